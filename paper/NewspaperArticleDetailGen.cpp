/*
 * Builds the article page in stages, each driven by a loader answer. viewDidLoad takes the
 * opener's record or fetches it by id. The record asks for its picture list, and the picture
 * answer builds the titles and date. That build starts the bought check, and its answer or failure
 * builds the picture and the text. A reload notice runs the bought check again. Views are
 * discarded before each rebuild, a build counter keeps a late picture from an earlier build off
 * the page, and m_checksAsked counts open checks per article so stray answers are ignored.
 */
#include "NewspaperArticleDetailGen.h"

#include "AlertMessage.h"
#include "AppDelegate.h"
#include "Button.h"
#include "CustomNavigationController.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageObject.h"
#include "Images.h"
#include "Label.h"
#include "NewspaperArticleData.h"
#include "NewspaperArticlePicData.h"
#include "NotificationCenter.h"
#include "PageBottomBar.h"
#include "PageControls.h"
#include "ReaderComments.h"
#include "Screen.h"
#include "ScrollView.h"
#include "TesseraAttributedLabel.h"
#include "TextView.h"
#include "UserData.h"
#include "View.h"


namespace {
// Posting this notice makes a shown page ask the bought check again; see receivedNotify.
const char *const kReloadNotice = "ReloadNewspaperArticleGen";

ReaderActions::Kind articleKind()
{
    // How the portal names a newspaper article among comments and among favourites; the login
    // page's reference from the write button, then from submitting or keeping.
    return {8, 6, 6, 7, 7, QStringLiteral("收藏失败，您已经收藏过此内容了")};
}

Label *titleLabel(QWidget *parent, const QRectF &frame, const char *font, double wide, double narrow, qint64 colour,
                  const char *name)
{
    // Wide screens get the first of the two sizes. For example, the title is 25 points on a wide
    // screen and 21 on a narrow one.
    Label *label = PageControls::label(parent, frame, font, Screen::isWide() ? wide : narrow, colour);
    label->setObjectName(QLatin1String(name));
    return label;
}

// A title line that grows to as many lines as its text needs, broken as asked.
void setWrappedText(Label *label, Label::LineBreakMode mode, const QString &text)
{
    label->setNumberOfLines(0);
    label->setLineBreakMode(mode);
    label->setText(text);
}

template <class T>
void discard(QPointer<T> &view)
{
    // Hidden first so the view leaves the screen at once. deleteLater waits for the event loop
    // before freeing it, so a view that is still inside one of its own callbacks stays valid.
    if (view) {
        view->hide();
        view->deleteLater();
    }
    // Cleared at once so that code after this call, such as contentAnchorBottom or the check in
    // placeSinglePicture, no longer sees the old view while it waits to be deleted.
    view = nullptr;
}
}

NewspaperArticleDetailGen::NewspaperArticleDetailGen(QWidget *parent)
    : ReadingPage(articleKind(), ReaderComments::answering(this), shownId(&newspaperArticleOfThis, &NewspaperArticle::NewspaperArticleId), parent)
{
    setObjectName(QStringLiteral("NewspaperArticleDetailGen"));
}

NewspaperArticleDetailGen::~NewspaperArticleDetailGen()
{
    // Removes the reload observer added in viewDidLoad, so its captured this is not called after
    // destruction.
    NotificationCenter::defaultCenter().removeObserver(this);
}

// ---------------------------------------------------------------------------------------------
// Loading

void NewspaperArticleDetailGen::viewDidLoad()
{
    ReadingPage::viewDidLoad();
    // Registered before anything loads. A notice that comes while loading is ignored by
    // receivedNotify until the scroller exists.
    NotificationCenter::defaultCenter().addObserver(this, QLatin1String(kReloadNotice),
                                                    [this](const QVariantMap &info) { receivedNotify(info); });
    hasNewspaperPic = false;
    buildTitleBar(QStringLiteral("详情"));

    // The page keeps its own pointers. Later answers replace only these, never the opener's
    // fields.
    newspaperArticleOfThis = currentNewspaperArticle;
    newspaper = currentNewspaper;
    // The cast picks the article-delegate base, because the page is a delegate of several loaders.
    makeLoader(newspaperArticleData, static_cast<NewspaperArticleDataDelegate *>(this));

    AppDelegate *app = AppDelegate::shared();
    // With a record, the pictures are asked for at once. With only an id, the record is fetched
    // first and its answer asks for the pictures. With neither, nothing loads.
    if (newspaperArticleOfThis) {
        currentNewspaperArticleId = newspaperArticleOfThis->NewspaperArticleId;
        if (app)
            app->returnNewspaperArticleId = currentNewspaperArticleId;
        askForPictures(newspaperArticleOfThis);
    } else if (currentNewspaperArticleId != 0) {
        if (app)
            app->returnNewspaperArticleId = currentNewspaperArticleId;
        // Set before the call so that RequestFailed can tell that a failure of this loader belongs
        // to the article fetch.
        m_waitingForArticle = true;
        if (newspaperArticleData->GetOne(site, qint64(currentNewspaperArticleId), true) != 0) {
            // Refused at once (no site address, an id out of range): nothing will answer.
            m_waitingForArticle = false;
            finishLoaded();
        }
    }
}

void NewspaperArticleDetailGen::viewDidAppear(bool animated)
{
    ListPage::viewDidAppear(animated);
    // finishLoaded runs on every appearance, and again whenever the label finishes its HTML.
    finishLoaded();
}

void NewspaperArticleDetailGen::askForPictures(const NewspaperArticlePtr &article)
{
    // Made for this one request; it lives until the answer has been handed on.
    auto pictures = std::make_shared<NewspaperArticlePicData>();
    // Cast to the picture-delegate base for the same reason as the article loader.
    pictures->delegate.reset(static_cast<NewspaperArticlePicDataDelegate *>(this));
    // Asks for the first page of 20 pictures, using the cache when it can.
    pictures->GetList(site, 1, 20, article, true);
}

void NewspaperArticleDetailGen::ReturnNewspaperArticleOfGetOne(qint64, const NewspaperArticlePtr &newspaperArticle)
{
    // The wait ends here, so any later failure of the same loader is treated as a bought check's.
    m_waitingForArticle = false;
    newspaperArticleOfThis = newspaperArticle;
    // The result code is not looked at: the record that came goes straight on to the picture
    // request.
    askForPictures(newspaperArticle);
}

void NewspaperArticleDetailGen::ReturnNewspaperArticlePicCollectionsOfNewspaperArticle(
    const NewspaperArticlePicCollectionsPtr &list, const NewspaperArticlePtr &)
{
    // A missing or empty list counts as no pictures, so initContent places neither a single
    // picture nor a pager.
    if (list && !list->ArrayList.isEmpty()) {
        newspaperArticlePicCollections = list;
        hasNewspaperPic = true;
    } else {
        newspaperArticlePicCollections = nullptr;
        hasNewspaperPic = false;
    }
    // Every picture answer, even an empty one, leads to the title build and so to a bought check.
    initView();
}

void NewspaperArticleDetailGen::ReturnCommentCreateResult(int resultCode, const CommentPtr &)
{
    commentAnswered(resultCode);
}

void NewspaperArticleDetailGen::RequestFailed(const BaseData *loader)
{
    ListPage::RequestFailed(loader);
    if (!loader || loader != newspaperArticleData.get())
        return; // the picture list (the cover is down), a comment or a favourite
    if (m_waitingForArticle) {
        // Without its article the page has nothing to show but that it could not load it.
        m_waitingForArticle = false;
        showLoadFailed();
        return;
    }
    // A bought check that brought no answer: the reader still gets the text, and is told that
    // the purchase could not be confirmed.
    if (m_checksAsked.isEmpty())
        return;
    // A failure carries no article id, so one count is taken from whichever entry the hash yields
    // first. For example, {12: 2} becomes {12: 1}, and {12: 1} is removed.
    const auto first = m_checksAsked.begin();
    if (--first.value() <= 0)
        m_checksAsked.erase(first);
    // The article is treated as not bought and the text is built anyway.
    IsBought = false;
    initContent();
    AlertMessage::Show(QStringLiteral("购买查询"), QStringLiteral("暂时无法确认是否已购买，请稍后再试"),
                       QStringLiteral("关闭"));
}

// ---------------------------------------------------------------------------------------------
// Building

void NewspaperArticleDetailGen::initView()
{
    const double W = Screen::width();
    const double H = Screen::height();
    const double B = PageBottomBar::height();
    const bool wide = Screen::isWide();

    // The bottom bar and the scroller are made once and kept across rebuilds. Only the labels
    // below them are replaced.
    if (!viewOfBot)
        viewOfBot = readerBottomBarAtFoot([this](Button *sender) { btnClickOfbtnOfShare(sender); });
    if (!scrollView) {
        const double T = Screen::contentTop();
        // The scroller spans from the content top down to the bottom bar. For example, H 800, T 64
        // and B 49 give a height of 687 points.
        scrollView = makeArticleScroller(QRectF(0, T, W, H - T - B), H + 290);
    }
    // Without an article, only the bar and the scroller are built.
    if (!newspaperArticleOfThis)
        return;
    const NewspaperArticle &article = *newspaperArticleOfThis;

    // The old title labels are dropped because every picture answer builds them again.
    discard(labelNewsArticleCiteTitle);
    discard(labelNewsArticleTitle);
    discard(labelNewsArticleSubTitle);
    discard(labelShowDate);
    QWidget *content = scrollView->contentView();

    // An empty cite title takes no height. On a narrow screen the title then starts at 5 + 0 + 5 =
    // 10 instead of 5 + 17 + 5 = 27.
    const double citeHeight = article.NewspaperArticleCiteTitle.isEmpty() ? 0 : (wide ? 19 : 17);
    labelNewsArticleCiteTitle = titleLabel(content, QRectF(10, 5, W - 20, citeHeight), "ArialMT", 15, 13, 0x666666,
                                           "labelNewsArticleCiteTitle");
    setWrappedText(labelNewsArticleCiteTitle, Label::LineBreakMode::CharWrapping, article.NewspaperArticleCiteTitle);

    // Each label is placed 5 points below the bottom of the one above it, so the order in which
    // they are made matters.
    labelNewsArticleTitle = titleLabel(content,
                                       QRectF(10, frameOf(labelNewsArticleCiteTitle).bottom() + 5, W - 20, wide ? 70 : 65),
                                       "Arial-BoldMT", 25, 21, 0x000000, "labelNewsArticleTitle");
    setWrappedText(labelNewsArticleTitle, Label::LineBreakMode::WordWrapping, article.NewspaperArticleTitle);

    labelNewsArticleSubTitle = titleLabel(content,
                                          QRectF(10, frameOf(labelNewsArticleTitle).bottom() + 5, W - 20, wide ? 19 : 17),
                                          "ArialMT", 15, 13, 0x666666, "labelNewsArticleSubTitle");
    setWrappedText(labelNewsArticleSubTitle, Label::LineBreakMode::CharWrapping, article.NewspaperArticleSubTitle);

    labelShowDate = titleLabel(content, QRectF(10, frameOf(labelNewsArticleSubTitle).bottom() + 5, W - 20, wide ? 19 : 17),
                               "ArialMT", 15, 13, 0x8A8889, "labelShowDate");
    labelShowDate->setText(Format::GetTimeInfoWithDateString(article.CreateDate));

    // The text is built only after the bought check answers or is skipped, so the titles appear
    // before the body.
    loadIsBought(article.NewspaperArticleId);
}

void NewspaperArticleDetailGen::loadIsBought(quint64 newspaperArticleId)
{
    const UserInfoPtr user = UserData().getUserInfo();
    // Nobody to ask for, or nothing the portal could be asked: the text is shown at once.
    if (!user || !UserInfo::HasAccount(user) || newspaperArticleId < 1 || !BaseData::HasSiteUrl(site)) {
        IsBought = false;
        initContent();
        return;
    }
    // Counted before sending, because an answer is only accepted against a count that is already
    // there. Two checks on one article give a count of 2.
    ++m_checksAsked[newspaperArticleId];
    // The false it returns is not used; the answer comes to ReturnNewspaperArticleCheckIsBought.
    newspaperArticleData->isBought(site, user, qint64(newspaperArticleId));
}

void NewspaperArticleDetailGen::ReturnNewspaperArticleCheckIsBought(qint64 resultCode,
                                                                    const NewspaperArticlePtr &newspaperArticle)
{
    // Only an answer about an article this page asked about counts.
    const quint64 id = newspaperArticle ? newspaperArticle->NewspaperArticleId : 0;
    const auto asked = m_checksAsked.find(id);
    if (asked == m_checksAsked.end())
        return;
    // One answer settles one request. With a count of 2, the first answer leaves 1 and the entry
    // stays.
    if (--asked.value() <= 0)
        m_checksAsked.erase(asked);
    // Any result code of 1 or more counts as bought, and 0 or below does not. The text is built
    // either way.
    IsBought = resultCode >= 1;
    initContent();
}

void NewspaperArticleDetailGen::receivedNotify(const QVariantMap &)
{
    // The page checks the article it shows; one still waiting for its view checks when the view
    // is built.
    if (!newspaperArticleOfThis || !scrollView)
        return;
    loadIsBought(newspaperArticleOfThis->NewspaperArticleId);
}

QString NewspaperArticleDetailGen::pictureCacheName(quint64 newspaperArticlePicId)
{
    // For example, picture id 42 gives newspaper_article_pic_42.
    return QStringLiteral("newspaper_article_pic_%1").arg(newspaperArticlePicId);
}

QString NewspaperArticleDetailGen::sharePictureCacheName(quint64 newspaperArticlePicId)
{
    return QStringLiteral("newspaper_article_pic_compress_%1").arg(newspaperArticlePicId);
}

QString NewspaperArticleDetailGen::prepareHtml(const QString &content, const QString &siteUrl)
{
    QString html = content;
    // Only the exact text src="/upload is matched, so sources written another way stay relative.
    // An empty site address leaves the HTML as it was.
    html.replace(QStringLiteral("src=\"/upload"), QStringLiteral("src=\"") + siteUrl + QStringLiteral("/upload"));
    return html;
}

void NewspaperArticleDetailGen::initContent()
{
    if (!newspaperArticleOfThis || !scrollView)
        return;
    const double W = Screen::width();
    const bool wide = Screen::isWide();
    // Without a site, the address is empty and pictures keep their relative paths.
    const QString siteUrl = site ? site->SiteUrl : QString();
    QWidget *content = scrollView->contentView();
    // The pictures start 10 points below the date, or at 10 when there is no date label.
    const double below = labelShowDate ? frameOf(labelShowDate).bottom() + 10 : 10;

    // A rebuild replaces the previous text and picture; the pager stays.
    discard(buttonOfSinglePic);
    discard(labelNewsArticleContent);

    // Each build gets a new number. A picture fetched for an earlier build finds a different
    // number in placeSinglePicture and is dropped.
    const quint64 build = ++m_contentBuild;
    if (hasNewspaperPic && newspaperArticlePicCollections) {
        const QList<NewspaperArticlePicPtr> &pictures = newspaperArticlePicCollections->ArrayList;
        // Exactly one picture becomes a tappable button, and two or more go to the pager. The
        // pager is made only once and then kept.
        if (pictures.size() == 1) {
            const NewspaperArticlePicPtr &picture = pictures.first();
            // Fetched in the background: the text stands under the date until the picture
            // comes, then moves down under it.
            if (picture && !picture->UploadFileWatermarkPath1.isEmpty())
                ImageObject::getUIImageFromUrl(siteUrl + picture->UploadFileWatermarkPath1,
                                               pictureCacheName(picture->NewspaperArticlePicId), this,
                                               [this, picture, build](const QImage &image) {
                                                   placeSinglePicture(picture, image, build);
                                               });
        } else if (!pagePhotosView) {
            pagePhotosView = new PagePhotosView(QRectF(10, below, W - 20, 200), this, true, 0, content);
            pagePhotosView->setObjectName(QStringLiteral("pagePhotosView"));
            pagePhotosView->show();
        }
    }

    labelNewsArticleContent = makeArticleLabel(content, "labelNewsArticleContent", wide ? 22 : 19, 0x666666);
    // The label answers tesseraAttributedLabelFinishLoadHtml before the append returns.
    labelNewsArticleContent->appendHtml(prepareHtml(newspaperArticleOfThis->NewspaperArticleContent, siteUrl),
                                        Images::named(QStringLiteral("left1")));
    // Lays the text out at once under whatever is already there. A picture that comes later lays
    // it out again.
    layoutContent();
}

void NewspaperArticleDetailGen::placeSinglePicture(const NewspaperArticlePicPtr &picture, QImage image, quint64 build)
{
    // A picture that never came or never decoded leaves no empty button behind.
    if (build != m_contentBuild || image.isNull() || !scrollView || buttonOfSinglePic)
        return;
    const double W = Screen::width();
    const double below = labelShowDate ? frameOf(labelShowDate).bottom() + 10 : 10;
    QSizeF size = image.size();
    // A picture wider than the column is scaled down to the column's width, keeping its shape.
    // With W 320, a 600×400 picture becomes 300×200; narrower pictures keep their size.
    if (size.width() > W - 20) {
        const float width = float(W - 20);
        const float height = float((W - 20) / (size.width() / size.height()));
        size = QSizeF(width, height);
        // The height is kept at 1 or more, so a very wide picture still gives a valid size.
        image = ImageObject::reSizeImage(image, QSize(qRound(width), qMax(1, qRound(height))));
    }
    buttonOfSinglePic = new Button(scrollView->contentView());
    buttonOfSinglePic->setObjectName(QStringLiteral("buttonOfSinglePic"));
    setFrame(buttonOfSinglePic, QRectF(QPointF(10, below), size));
    buttonOfSinglePic->setImage(image, Button::State::Normal);
    // The tag carries the picture id to btnClickOfPic.
    buttonOfSinglePic->setTag(qint64(picture->NewspaperArticlePicId));
    buttonOfSinglePic->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnClickOfPic(sender); });
    buttonOfSinglePic->show();
    // Moves the text down to sit under the new picture.
    layoutContent();
}

double NewspaperArticleDetailGen::contentAnchorBottom() const
{
    // When both exist, the single picture is used before the pager.
    if (buttonOfSinglePic)
        return frameOf(buttonOfSinglePic).bottom();
    if (pagePhotosView)
        return frameOf(pagePhotosView).bottom();
    // No pictures, or a single picture without an address: the text follows the date.
    return labelShowDate ? frameOf(labelShowDate).bottom() : 0;
}

void NewspaperArticleDetailGen::layoutContent()
{
    if (labelNewsArticleContent && scrollView)
        fitArticle(labelNewsArticleContent, 20, contentAnchorBottom() + 10, scrollView);
}

void NewspaperArticleDetailGen::tesseraAttributedLabelFinishLoadHtml()
{
    // Lays out again once the label has finished, so the text follows the label's final content.
    finishLoaded();
    layoutContent();
}

void NewspaperArticleDetailGen::tesseraAttributedLabelLoadImageComponents(const QImage &, const QVariantList &, qint32,
                                                                          const QVariantList &)
{
}

// ---------------------------------------------------------------------------------------------
// Pager

quint64 NewspaperArticleDetailGen::numberOfPages(qint64)
{
    // No list means no pages.
    return newspaperArticlePicCollections ? quint64(newspaperArticlePicCollections->ArrayList.size()) : 0;
}

QWidget *NewspaperArticleDetailGen::imageAtIndex(int index, qint64)
{
    // A bad index or a missing picture still gets an empty page, so the pager is always handed a
    // widget.
    auto *page = new View;
    if (!newspaperArticlePicCollections || index < 0 || index >= newspaperArticlePicCollections->ArrayList.size())
        return page;
    const NewspaperArticlePicPtr &picture = newspaperArticlePicCollections->ArrayList.at(index);
    if (!picture)
        return page;
    auto *button = new Button(page);
    button->setObjectName(QStringLiteral("buttonOfPic"));
    button->setTag(qint64(picture->NewspaperArticlePicId));
    button->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnClickOfPic(sender); });
    // Without a watermark path, the button gets no image but can still be tapped.
    if (!picture->UploadFileWatermarkPath1.isEmpty()) {
        ImageObject::setImageForUIButton((site ? site->SiteUrl : QString()) + picture->UploadFileWatermarkPath1, button,
                                         QImage(), false);
        button->setImageAspectFit(true);
    }
    button->show();
    return page;
}

void NewspaperArticleDetailGen::initPic()
{
}

void NewspaperArticleDetailGen::viewTapped()
{
}
