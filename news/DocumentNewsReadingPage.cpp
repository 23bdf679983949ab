/*
 * Shared base of the news reading pages: it takes the opener's record or fetches one by id, then
 * has the subclass build the page once, in web mode or native mode. Before building, viewDidLoad
 * makes the two data loaders, the title bar and the stored reading size. The reading-size panel is
 * made once, after the record is known. While its slider moves it snaps to a step; on release it
 * keeps the size, sets the article label in it, lets the subclass move what lies below, and closes
 * the panel. It also builds the article's scroller, title and date, and the share content, from
 * the shown record.
 */
#include "DocumentNewsReadingPage.h"

#include "BaseGen.h"
#include "Button.h"
#include "CustomNavigationController.h"
#include "DocumentNewsData.h"
#include "DocumentNewsDetailGen.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "Images.h"
#include "Label.h"
#include "LoadingCover.h"
#include "MainQueue.h"
#include "PageBottomBar.h"
#include "PageControls.h"
#include "PicSliderData.h"
#include "ReaderComments.h"
#include "Screen.h"
#include "ScrollView.h"
#include "View.h"

#include <QSlider>
#include <limits>

// The shown id is given as the address of documentNewsOfThis with the id member, not as a value,
// because the record only arrives later, in viewDidLoad or in the fetch answer.
DocumentNewsReadingPage::DocumentNewsReadingPage(const QString &alreadyFavouriteText, ReadingSizes sizes,
                                                 QWidget *parent)
    : ReadingPage(ReaderComments::documentNews(alreadyFavouriteText), ReaderComments::answering(this),
                  shownId(&documentNewsOfThis, &DocumentNews::DocumentNewsId), parent),
      m_sizes(std::move(sizes))
{
}

DocumentNewsReadingPage::~DocumentNewsReadingPage() = default;

// Only the result code goes on to the base page; the created comment is not used here.
void DocumentNewsReadingPage::ReturnCommentCreateResult(int resultCode, const CommentPtr &)
{
    commentAnswered(resultCode);
}

void DocumentNewsReadingPage::viewDidLoad()
{
    ReadingPage::viewDidLoad();
    // The cast picks this page's PicSliderDataDelegate base, since the page is the delegate of
    // several loaders.
    makeLoader(picSliderData, static_cast<PicSliderDataDelegate *>(this));

    // Previewed, the page is on no navigation stack: no title bar is built then.
    const TitleBar &bar = buildTitleBar(QString());
    // Both button states get the same arrow, so the back button looks the same while pressed.
    if (bar.back) {
        bar.back->setBackgroundImage(Images::named(QStringLiteral("arrow4")), Button::State::Normal);
        bar.back->setBackgroundImage(Images::named(QStringLiteral("arrow4")), Button::State::Highlighted);
    }
    if (bar.fontSize) {
        bar.fontSize->show();
        // The tap is wired here, but the panel it shows is only made in initViewOfSetFontSize,
        // once the record is known.
        bar.fontSize->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnClickOfSetFontSize(sender); });
    }
    // The stored size is read before anything is built, so the panel's slider and the article
    // label start at it.
    getFontSize();

    // The opener's record wins. Without it, a nonzero id is fetched. With neither, nothing is
    // built or fetched.
    documentNewsOfThis = currentSelectedDocumentNews;
    makeLoader(documentNewsData, static_cast<DocumentNewsDataDelegate *>(this));
    if (documentNewsOfThis) {
        // The loading view stays a second first. The build is dropped when the page has gone
        // by then.
        MainQueue::postAfter(
            1.0,
            [this] {
                initViewOfSetFontSize();
                initView();
            },
            this);
    } else if (currentDocumentNewsId != 0) {
        // The answer arrives in ReturnDocumentNewsOfGetOne, which builds the page.
        documentNewsData->GetOne(site, qint64(currentDocumentNewsId), true);
    }
}

void DocumentNewsReadingPage::laodAd()
{
    // The slider list of a fixed channel, at most 10 items, with tag and load mode both -1; its
    // answer comes to ReturnPicSliderCollections.
    auto channel = std::make_shared<Channel>();
    channel->ChannelId = 100347;
    picSliderData->GetList(site, channel, 10, -1, -1, true);
}

void DocumentNewsReadingPage::ReturnPicSliderCollections(const PicSliderCollectionsPtr &, const ChannelPtr &, qint64,
                                                         qint64)
{
}

void DocumentNewsReadingPage::ReturnDocumentNewsOfGetOne(int, const DocumentNewsPtr &documentNews)
{
    // A later or repeated answer replaces the record, but both build calls return early once their
    // part exists.
    documentNewsOfThis = documentNews;
    initViewOfSetFontSize();
    initView();
}

void DocumentNewsReadingPage::initView()
{
    // The build runs at most once. A call before any record is known does nothing, so the delayed
    // build and the fetch answer cannot both build.
    if (isBuilt() || !documentNewsOfThis)
        return;
    // A nonempty DirectUrl shows that address in web mode; otherwise the article is laid out
    // natively.
    if (!documentNewsOfThis->DirectUrl.isEmpty())
        buildWebMode();
    else
        buildNativeMode();
}

void DocumentNewsReadingPage::initLoading()
{
    // The base cover is made first, then its picture is moved. On a 320 by 480 screen the 60-point
    // square sits at x 130, y 168.
    ReadingPage::initLoading();
    // The loading picture stands where the page's animated one would, centred in a strip under
    // the middle of the screen.
    viewOfLoading->setPictureFrame(QRectF(Screen::width() / 2 - 30, Screen::height() / 2 - 80 + 8, 60, 60));
}

void DocumentNewsReadingPage::viewTapped()
{
}

void DocumentNewsReadingPage::btnClickOfSetFontSize(Button *)
{
    ReadingSizePanel::show(viewOfSetFontSize);
}

void DocumentNewsReadingPage::getFontSize()
{
    // The page's own smallest and largest sizes go with the read, so each page gets its size in
    // its own range.
    m_contentFontSize = ReadingSizePanel::storedFontSize(m_sizes.smallest, m_sizes.largest);
}

void DocumentNewsReadingPage::initViewOfSetFontSize()
{
    // A second call keeps the existing panel, so the slider's signals are never connected twice.
    if (viewOfSetFontSize)
        return;
    // q is the width of one step, which spreads the steps over the screen width less 40. With
    // width 320 and five steps, q is 280 / 4 = 70, and a step with at 2 and offset 3 stands at
    // 143.
    const double q = (Screen::width() - 40) / double(m_sizes.steps.size() - 1);
    QList<std::pair<QString, double>> steps;
    for (const ReadingSizes::Step &step : std::as_const(m_sizes.steps))
        steps.append({step.name, step.at * q + step.offset});
    QSlider *slider = nullptr;
    viewOfSetFontSize =
        ReadingSizePanel::make(this, m_sizes.smallest, m_sizes.largest, m_contentFontSize, steps, q, &slider);
    sliderOfFontSize = slider;
    // The lambdas read sliderOfFontSize when the signal fires. Being connected with this as
    // context, they end with the page.
    connect(sliderOfFontSize, &QSlider::valueChanged, this, [this] { sliderValueChanged(sliderOfFontSize); });
    connect(sliderOfFontSize, &QSlider::sliderReleased, this, [this] { sliderDragUp(sliderOfFontSize); });
}

void DocumentNewsReadingPage::sliderValueChanged(QSlider *slider)
{
    // Snapping uses the page's own snap function from its reading sizes.
    ReadingSizePanel::snapSlider(slider, m_sizes.snap);
}

void DocumentNewsReadingPage::sliderDragUp(QSlider *slider)
{
    if (!slider)
        return;
    // The released slider's value is snapped and kept, and becomes the page's reading size.
    m_contentFontSize = ReadingSizePanel::keepFontSize(slider, m_sizes.snap);
    // The article label exists only once the native article is built. Before that, or in web mode,
    // only the size is kept.
    if (m_labelContent) {
        m_labelContent->setFont(Fonts::named(QStringLiteral("ArialMT"), m_contentFontSize));
        // The label's height changes with its font, so the subclass moves what stands below it.
        recountContentSize();
    }
    ReadingSizePanel::hide(viewOfSetFontSize);
}

std::optional<SharingKit::Content> DocumentNewsReadingPage::directShareContent() const
{
    // With no record there is nothing to share.
    if (!documentNewsOfThis)
        return std::nullopt;
    const DocumentNews &news = *documentNewsOfThis;
    SharingKit::Content content;
    content.text = news.DocumentNewsIntro;
    const QImage picture = sharePicture();
    // Without a share picture the content carries no image.
    if (!picture.isNull())
        content.images = {picture};
    // Without a site, the address is made from an empty site address.
    content.url = DocumentNewsDetailGen::shareAddress(site ? site->SiteUrl : QString(), news);
    content.title = news.DocumentNewsTitle;
    content.contentType = 0;
    return content;
}

QWidget *DocumentNewsReadingPage::buildArticleHead(QPointer<ScrollView> &scrollView, QPointer<Label> &title,
                                                   QPointer<Label> &date)
{
    const double W = Screen::width();
    const double H = Screen::height();
    const double t = Screen::titleBarHeight();
    const double s = Screen::statusBarHeight();
    const double b = PageBottomBar::height();
    const bool wide = Screen::isWide();

    // On system-7 screens the scroller starts right under the status and title bars. Otherwise it
    // starts 20 higher and is 20 shorter, since it also loses 20 at the bottom. With H 480, t 44,
    // s 20 and b 49 that gives y 64 and height 367, or y 44 and height 347.
    scrollView = makeArticleScroller(Screen::isSystem7() ? QRectF(0, t + s, W, H - t - s - b)
                                                         : QRectF(0, t + s - 20, W, H - t - s - b - 20),
                                     H + 90);
    QWidget *content = scrollView->contentView();

    // The title is 70 high in 25-point type on wide screens, and 65 high in 21-point type on
    // narrow ones. It wraps by character over any number of lines.
    title = PageControls::label(content, QRectF(10, 10, W - 20, wide ? 70 : 65), "Arial-BoldMT", wide ? 25 : 21,
                                0x000000);
    title->setObjectName(QStringLiteral("labelDocumentNewsTitle"));
    title->setNumberOfLines(0);
    title->setLineBreakMode(Label::LineBreakMode::CharWrapping);
    // The date starts 10 below the title's frame. On a narrow screen that is y 85.
    date = PageControls::label(content, QRectF(10, frameOf(title).bottom() + 10, W - 20, wide ? 19 : 17), "ArialMT",
                               wide ? 15 : 13, 0x8a8889);
    date->setObjectName(QStringLiteral("labelShowDate"));
    return content;
}

void DocumentNewsReadingPage::makeContentLabel(QWidget *content, float fontSize)
{
    // The label is kept in m_labelContent so that a released slider can set its font again.
    m_labelContent = makeArticleLabel(content, "labelDocumentNewsContent", fontSize, 0x555555);
}
