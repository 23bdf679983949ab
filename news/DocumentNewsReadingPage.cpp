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

DocumentNewsReadingPage::DocumentNewsReadingPage(const QString &alreadyFavouriteText, QWidget *parent)
    : ListPage(parent),
      ReaderActions(this, ReaderComments::documentNews(alreadyFavouriteText), ReaderComments::answering(this), &site,
                    shownId(&documentNewsOfThis, &DocumentNews::DocumentNewsId), &customNavigationController)
{
}

DocumentNewsReadingPage::~DocumentNewsReadingPage() = default;

void DocumentNewsReadingPage::viewDidLoad()
{
    ListPage::viewDidLoad();
    // The page's background is white from the start.
    initLoading();
    site = Site::fromConfig();
    makeLoader(picSliderData, static_cast<PicSliderDataDelegate *>(this));

    // Previewed, the page is on no navigation stack: no title bar is built then.
    customNavigationController = qobject_cast<CustomNavigationController *>(navigationController());
    const TitleBar &bar = buildTitleBar(QString());
    if (bar.back) {
        bar.back->setBackgroundImage(Images::named(QStringLiteral("arrow4")), Button::State::Normal);
        bar.back->setBackgroundImage(Images::named(QStringLiteral("arrow4")), Button::State::Highlighted);
    }
    if (bar.fontSize) {
        bar.fontSize->show();
        bar.fontSize->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnClickOfSetFontSize(sender); });
    }
    getFontSize();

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
        documentNewsData->GetOne(site, qint64(currentDocumentNewsId), true);
    }
}

void DocumentNewsReadingPage::laodAd()
{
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
    documentNewsOfThis = documentNews;
    initViewOfSetFontSize();
    initView();
}

void DocumentNewsReadingPage::initLoading()
{
    const double W = Screen::width();
    const double H = Screen::height();
    // The loading picture stands where the page's animated one would, centred in a strip under
    // the middle of the screen.
    LoadingCover *loading = cover(QRectF(0, 0, W, H));
    viewOfLoading = loading;
    loading->setPictureFrame(QRectF(W / 2 - 30, H / 2 - 80 + 8, 60, 60));
    showCover(this, QRectF(0, 0, W, H));
}

void DocumentNewsReadingPage::finishLoaded()
{
    takeDownCover();
}

void DocumentNewsReadingPage::viewTapped()
{
}

void DocumentNewsReadingPage::btnClickOfbtnCancelShare(Button *)
{
    if (BaseGen *gen = CustomNavigationController::baseGenOf(this))
        if (gen->viewOfShareBack)
            gen->viewOfShareBack->hide();
}

void DocumentNewsReadingPage::btnClickOfSetFontSize(Button *)
{
    ReadingSizePanel::show(viewOfSetFontSize);
}

void DocumentNewsReadingPage::makeReadingSizePanel(double smallest, double largest, float size,
                                                   const QList<std::pair<QString, double>> &steps, double labelWidth)
{
    if (viewOfSetFontSize)
        return;
    QSlider *slider = nullptr;
    viewOfSetFontSize = ReadingSizePanel::make(this, smallest, largest, size, steps, labelWidth, &slider);
    sliderOfFontSize = slider;
    connect(sliderOfFontSize, &QSlider::valueChanged, this, [this] { sliderValueChanged(sliderOfFontSize); });
    connect(sliderOfFontSize, &QSlider::sliderReleased, this, [this] { sliderDragUp(sliderOfFontSize); });
}

float DocumentNewsReadingPage::applyReadingSize(QSlider *slider, double (*snap)(double))
{
    const float size = ReadingSizePanel::keepFontSize(slider, snap);
    if (m_labelContent) {
        m_labelContent->setFont(Fonts::named(QStringLiteral("ArialMT"), size));
        recountContentSize();
    }
    ReadingSizePanel::hide(viewOfSetFontSize);
    return size;
}

std::optional<SharingKit::Content> DocumentNewsReadingPage::directShareContent() const
{
    if (!documentNewsOfThis)
        return std::nullopt;
    const DocumentNews &news = *documentNewsOfThis;
    SharingKit::Content content;
    content.text = news.DocumentNewsIntro;
    const QImage picture = sharePicture();
    if (!picture.isNull())
        content.images = {picture};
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

    scrollView = new ScrollView(this);
    scrollView->setObjectName(QStringLiteral("scrollView"));
    setFrame(scrollView, Screen::isSystem7() ? QRectF(0, t + s, W, H - t - s - b)
                                             : QRectF(0, t + s - 20, W, H - t - s - b - 20));
    scrollView->setContentSize(QSizeF(W, H + 90));
    scrollView->show();
    QWidget *content = scrollView->contentView();

    title = PageControls::label(content, QRectF(10, 10, W - 20, wide ? 70 : 65), "Arial-BoldMT", wide ? 25 : 21,
                                0x000000);
    title->setObjectName(QStringLiteral("labelDocumentNewsTitle"));
    title->setNumberOfLines(0);
    title->setLineBreakMode(Label::LineBreakMode::CharWrapping);
    date = PageControls::label(content, QRectF(10, frameOf(title).bottom() + 10, W - 20, wide ? 19 : 17), "ArialMT",
                               wide ? 15 : 13, 0x8a8889);
    date->setObjectName(QStringLiteral("labelShowDate"));
    return content;
}

double DocumentNewsReadingPage::fitArticle(double top, ScrollView *scrollView)
{
    const double W = Screen::width();
    const double fitted = m_labelContent->sizeThatFits(QSizeF(W - 20, std::numeric_limits<double>::max())).height();
    m_labelContent->setFrame(QRectF(10, top, W - 20, fitted));
    const double height = fitted + top + 50;
    if (scrollView)
        scrollView->setContentSize(QSizeF(W, height));
    return height;
}

void DocumentNewsReadingPage::makeContentLabel(QWidget *content, float fontSize)
{
    m_labelContent = new TesseraAttributedLabel(content);
    m_labelContent->setObjectName(QStringLiteral("labelDocumentNewsContent"));
    m_labelContent->setDelegate(this);
    m_labelContent->show();
    m_labelContent->setFont(Fonts::named(QStringLiteral("ArialMT"), fontSize));
    m_labelContent->setLineSpacing(10);
    m_labelContent->setTextColor(Format::GetColorWithHex(0x555555));
}

// ---------------------------------------------------------------------------------------------
// Comments and favourite

void DocumentNewsReadingPage::ReturnCommentCreateResult(int resultCode, const CommentPtr &)
{
    commentAnswered(resultCode);
}
