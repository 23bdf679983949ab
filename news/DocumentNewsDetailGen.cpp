/*
 * Shows one news document in one of two ways. Web mode loads its DirectUrl in an in-page web view.
 * Native mode lays out, in one scroll view, a title and date head, an optional video, the article
 * HTML in a TesseraAttributedLabel, an author line, a table of related news and a share strip.
 * Native mode stacks each item below the frame of the one before, so recountContentSize walks the
 * same chain again whenever the article's height changes. The related-news request sent at the end
 * of buildNativeMode answers into arrayDocumentNewsOfRelative, which feeds relativeRows.
 * Notifications are registered in viewDidLoad and removed first in the destructor.
 */
#include "DocumentNewsDetailGen.h"

#include "BaseGen.h"
#include "Button.h"
#include "CloudBackend.h"
#include "CustomNavigationController.h"
#include "Device.h"
#include "DocumentNewsData.h"
#include "DocumentNewsListCell3.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageView.h"
#include "InPageWeb.h"
#include "Images.h"
#include "Label.h"
#include "Log.h"
#include "MainQueue.h"
#include "NotificationCenter.h"
#include "PageBottomBar.h"
#include "PageControls.h"
#include "PicSliderData.h"
#include "ReaderComments.h"
#include "Screen.h"
#include "ScrollView.h"
#include "SwipeGestureRecognizer.h"
#include "TableView.h"
#include "TesseraAttributedLabel.h"
#include "VideoPlayerView.h"
#include "View.h"

#include <limits>

namespace {
// Forwards to PageControls::label. Colours are given as 0xRRGGBB numbers.
Label *label(QWidget *parent, const QRectF &frame, const char *font, double size, qint64 colour)
{
    return PageControls::label(parent, frame, font, size, colour);
}
}

DocumentNewsDetailGen::DocumentNewsDetailGen(QWidget *parent)
    : DocumentNewsReadingPage(QStringLiteral("你已经收藏过了"),
                              {16, 28,
                               {{QStringLiteral("最小"), 0, 20}, {QStringLiteral("稍小"), 1, 15},
                                {QStringLiteral("标准"), 2, 10}, {QStringLiteral("稍大"), 3, 5},
                                {QStringLiteral("最大"), 4, 0}},
                               &DocumentNewsDetailGen::snapFontSize},
                              parent)
{
    setObjectName(QStringLiteral("DocumentNewsDetailGen"));
    // Rows are a fixed 30 high. ReturnDocumentNewsCollectionsOfRelative sizes the table to 30 per
    // row to match.
    relativeRows.count = [this] { return int(arrayDocumentNewsOfRelative.size()); };
    relativeRows.height = [](int) { return 30.0; };
    relativeRows.cell = [this](TableView *table, int row) -> TableViewCell * {
        auto *cell = static_cast<DocumentNewsListCell3 *>(
            table->dequeueReusableCellWithIdentifier(QStringLiteral("TABLE_VIEW_CELL")));
        // An empty cell or a row past the list is returned without text, or as null.
        if (cell && row < arrayDocumentNewsOfRelative.size())
            cell->labelDocumentNewsTitle->setText(arrayDocumentNewsOfRelative.at(row)->DocumentNewsTitle);
        return cell;
    };
    relativeRows.select = [this](int row) {
        if (row < 0 || row >= arrayDocumentNewsOfRelative.size() || !customNavigationController)
            return;
        // Opens the tapped related record in a new detail page. It does nothing for a row out of
        // range or without a navigation controller.
        auto *next = new DocumentNewsDetailGen;
        next->currentSelectedDocumentNews = arrayDocumentNewsOfRelative.at(row);
        next->currentDocumentNewsId = 0;
        customNavigationController->pushViewController(next, true);
    };
}

DocumentNewsDetailGen::~DocumentNewsDetailGen()
{
    // Nothing posted while the page is taken apart (the player stopping) reaches it.
    NotificationCenter::defaultCenter().removeObserver(this);
    // The player goes first, then the web view, both after the observers are gone.
    releaseVideo();
    InPageWeb::release(webView, this);
}

double DocumentNewsDetailGen::titleBarHeight()
{
    return Screen::titleBarHeight();
}

double DocumentNewsDetailGen::statusBand()
{
    return Screen::statusBarHeight();
}

double DocumentNewsDetailGen::bottomBarHeight()
{
    return PageBottomBar::height();
}

bool DocumentNewsDetailGen::isShown() const
{
    // A page under another page, or one on its way out, hears nothing.
    return customNavigationController && customNavigationController->topViewController() == this && isVisible();
}

void DocumentNewsDetailGen::viewWillAppear(bool animated)
{
    ListPage::viewWillAppear(animated);
    // Paired with endLogPageView in viewWillDisappear, so each appearance is logged as one page
    // view.
    CloudBackend::beginLogPageView(QStringLiteral("DocumentNewsDetailGen"));
}

void DocumentNewsDetailGen::viewWillDisappear(bool animated)
{
    ListPage::viewWillDisappear(animated);
    CloudBackend::endLogPageView(QStringLiteral("DocumentNewsDetailGen"));
}

void DocumentNewsDetailGen::viewDidLoad()
{
    // Registered once, for the page's life; handlers look whether the page is the one shown and
    // the notification is about its own player.
    NotificationCenter &centre = NotificationCenter::defaultCenter();
    centre.addObserver(this, VideoPlayerView::PlayedToEndNotice, [this](const QVariantMap &) {
        if (isShown())
            videoDidFinished();
    });
    centre.addObserver(this, VideoPlayerView::FullScreenNotice, [this](const QVariantMap &info) {
        // Only the full-screen button of this page's own player counts. A notice from another
        // page's player carries another object.
        QObject *button = info.value(VideoPlayerView::ObjectKey).value<QObject *>();
        if (isShown() && videoPlayerView && button == videoPlayerView->fullScreenButton())
            fullScreenBtnClick(button);
    });
    centre.addObserver(this, VideoPlayerView::CloseNotice, [this](const QVariantMap &) {
        if (isShown())
            closeTheVideo();
    });
    centre.addObserver(this, QLatin1String(Device::OrientationDidChange), [this](const QVariantMap &) {
        if (isShown())
            onDeviceOrientationChange();
    });
    (new SwipeGestureRecognizer(SwipeGestureRecognizer::Direction::Right, [this] { handleSwipes(); }, this))
        ->attach(this);
    // Cleared before the base load, because that load may already build the page and ask for
    // related news.
    arrayDocumentNewsOfRelative.clear();
    // Last: a record read from the cache may be built before it returns.
    DocumentNewsReadingPage::viewDidLoad();
}

void DocumentNewsDetailGen::handleSwipes()
{
    goBack();
}

void DocumentNewsDetailGen::btnClickOfbuttonOfBack(Button *)
{
    goBack();
}

// Both the right swipe and the back button come here.
void DocumentNewsDetailGen::goBack()
{
    InPageWeb::back(webView, customNavigationController);
}

void DocumentNewsDetailGen::showLoadingView(QObject *)
{
}

void DocumentNewsDetailGen::btnClickOfRefresh(Button *)
{
    if (webView)
        webView->reload();
}

// ---------------------------------------------------------------------------------------------
// Building

bool DocumentNewsDetailGen::isBuilt() const
{
    // True once either build has made its main view.
    return webView || scrollView;
}

void DocumentNewsDetailGen::buildWebMode()
{
    QString address = documentNewsOfThis->DirectUrl;
    // For example, "a?id=3" becomes "a?id=3&show_nav=0", and "a" becomes "a?show_nav=0".
    address += address.contains(QLatin1Char('?')) ? QStringLiteral("&show_nav=0") : QStringLiteral("?show_nav=0");
    webUrl = BaseGen::GenAppendStringOfUUIDForUrl(address);
    webView = InPageWeb::open(this, contentFrame(), webUrl, this);
    webView->setObjectName(QStringLiteral("webView"));
    webTitle = documentNewsOfThis->DocumentNewsTitle;

    const TitleBar &bar = titleBar();
    // Web mode has no content label, so the font size button has nothing to act on and is hidden.
    if (bar.fontSize)
        bar.fontSize->hide();
    if (bar.share) {
        bar.share->show();
        bar.share->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnClickOfTopShare(sender); });
    }
    if (bar.refresh) {
        bar.refresh->show();
        bar.refresh->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnClickOfRefresh(sender); });
    }
    finishLoaded();
}

void DocumentNewsDetailGen::webViewDidFinishLoad(WebView *view)
{
    // Passes webUrl and webTitle by address, so InPageWeb can update them from the loaded page.
    InPageWeb::readBack(view, this, &webUrl, &webTitle);
}

void DocumentNewsDetailGen::buildBottomBar()
{
    viewOfBot = readerBottomBar([this](Button *sender) { btnClickOfbtnOfShare(sender); });
}

namespace {
// The article without its script and style elements: the label shows text, and their code is
// not text for the reader. An element that is never closed is left to the tag stripping.
QString withoutElements(const QString &html, QLatin1String name)
{
    // For example, "a<script>x</script>b" gives "ab": the text before the opening tag is kept, and
    // the search resumes after the '>' of the closing tag.
    const QString open = QLatin1Char('<') + name;
    const QString close = QStringLiteral("</") + name;
    QString kept;
    qsizetype from = 0;
    for (;;) {
        qsizetype start = html.indexOf(open, from, Qt::CaseInsensitive);
        // "<scripts" or "<styled" are other tags.
        while (start >= 0) {
            const qsizetype after = start + open.size();
            // The tag name must end at a non-letter, non-digit character or at the end of the
            // text. "<script>" and "<script src" match, and "<scripts" does not.
            if (after >= html.size() || !html.at(after).isLetterOrNumber())
                break;
            start = html.indexOf(open, after, Qt::CaseInsensitive);
        }
        if (start < 0)
            break;
        const qsizetype end = html.indexOf(close, start + open.size(), Qt::CaseInsensitive);
        const qsizetype closing = end < 0 ? -1 : html.indexOf(QLatin1Char('>'), end);
        // An element without a closing tag ends the whole search, so it and every element after it
        // stay in the text.
        if (closing < 0)
            break;
        // Memory is reserved only on the first removal, sized to the whole input.
        if (kept.isNull())
            kept.reserve(html.size());
        kept += QStringView(html).mid(from, start - from);
        from = closing + 1;
    }
    // Nothing was removed, so the original string is returned as it is.
    if (from == 0)
        return html;
    kept += QStringView(html).mid(from);
    return kept;
}
}

// Only double-quoted src values are rewritten. For site "S", src="/upload/a.jpg" and
// src="upload/a.jpg" both become src="S/upload/a.jpg". With an empty site address,
// src="upload/..." becomes src="/upload/...".
QString DocumentNewsDetailGen::prepareHtml(const QString &content, const QString &siteUrl)
{
    const QString prefix = QStringLiteral("src=\"") + siteUrl + QStringLiteral("/upload");
    QString html = withoutElements(withoutElements(content, QLatin1String("script")), QLatin1String("style"));
    html.replace(QStringLiteral("src=\"/upload"), prefix);
    html.replace(QStringLiteral("src=\"upload"), prefix);
    return html;
}

void DocumentNewsDetailGen::buildNativeMode()
{
    const double W = Screen::width();
    const DocumentNews &news = *documentNewsOfThis;

    // The bottom bar and the head come first, because the video frame and fitContent are placed
    // against the head's date line.
    buildBottomBar();
    QWidget *content = buildArticleHead(scrollView, labelDocumentNewsTitle, labelShowDate);

    if (!news.VideoUrl.isEmpty())
        buildVideo(videoFrame());

    makeContentLabel(content, contentFontSize());

    labelDocumentNewsTitle->setText(news.DocumentNewsTitle);
    labelShowDate->setText(QStringLiteral("%1  来源：%2")
                               .arg(Format::GetTimeInfoWithDateString(news.ShowFullDate), news.SourceName));
    setVideoCover();

    // The label answers tesseraAttributedLabelFinishLoadHtml before the append returns.
    m_labelContent->appendHtml(prepareHtml(news.DocumentNewsContent, site ? site->SiteUrl : QString()),
                               Images::named(QStringLiteral("left1")));
    // The label has already loaded its HTML here, so this height is final for the current font
    // size.
    double contentHeight = fitContent(10);

    imageViewLine = new ImageView(content);
    imageViewLine->setObjectName(QStringLiteral("imageViewLine"));
    setFrame(imageViewLine, QRectF(10, frameOf(m_labelContent).bottom() + 10, W - 20, 0.5));
    imageViewLine->setImage(Images::named(QStringLiteral("line2")));
    imageViewLine->show();

    labelBotAuthor = label(content, QRectF(10, frameOf(imageViewLine).bottom() + 10, W - 20, 20), "ArialMT", 13, 0x666666);
    labelBotAuthor->setObjectName(QStringLiteral("labelBotAuthor"));
    labelBotAuthor->setText(QStringLiteral("作者：%1  ｜  编辑：%2").arg(news.Author, news.ManageUserName));

    viewOfRelativeList = new View(QRectF(0, frameOf(labelBotAuthor).bottom() + 10, W, 30), content);
    viewOfRelativeList->setObjectName(QStringLiteral("viewOfRelativeList"));
    viewOfRelativeList->setBackgroundColor(Format::GetColorWithHex(0xe5e5e5));
    imageViewOfRelative = new ImageView(viewOfRelativeList);
    setFrame(imageViewOfRelative, QRectF(10, 5, 20, 20));
    imageViewOfRelative->setImage(Images::named(QStringLiteral("relative")));
    labelRelative = label(viewOfRelativeList, QRectF(40, 5, 200, 20), "ArialMT", 15, 0x333333);
    labelRelative->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    labelRelative->setText(QStringLiteral("相关新闻"));
    viewOfRelativeList->show();

    relativeList = new TableView(QRectF(0, frameOf(viewOfRelativeList).bottom() + 15, W, 150), content);
    relativeList->setObjectName(QStringLiteral("relativeList"));
    relativeList->setSeparatorStyle(TableView::SeparatorStyle::None);
    relativeRows.attach(relativeList);
    relativeList->registerCellClass(QStringLiteral("TABLE_VIEW_CELL"), [](const QString &reuse) -> TableViewCell * {
        return new DocumentNewsListCell3(reuse);
    });
    relativeList->show();

    buildShareStrip(frameOf(relativeList).bottom() + 20);
    // Adds room for the parts below the article: the 30 header, the 150 table, a 15 gap, the share
    // strip of 0.35 × width, and 5 more. At a width of 400 that is 30 + 150 + 15 + 140 + 5 = 340.
    contentHeight += 30 + 150 + 15 + 0.35 * W + 5;
    scrollView->setContentSize(QSizeF(W, contentHeight));

    // Asks for five related documents with tag 0 and load mode 0, cache allowed. The answer
    // arrives in ReturnDocumentNewsCollectionsOfRelative.
    documentNewsData->GetListOfRelative(site, qint64(news.DocumentNewsId), 5, 0, 0, true);
}

double DocumentNewsDetailGen::fitContent(double gap)
{
    // The player is made only for a document with a video; its place in the page is fixed even
    // while it is shown full screen.
    const double anchorBottom = videoPlayerView ? videoFrame().bottom() : frameOf(labelShowDate).bottom();
    // The article starts gap below the video when there is one, else gap below the date line.
    // fitArticle's return value becomes the base of the scroll height.
    return fitArticle(m_labelContent, 10, anchorBottom + gap, scrollView);
}

void DocumentNewsDetailGen::tesseraAttributedLabelLoadImageComponents(const QImage &, const QVariantList &, qint32,
                                                                      const QVariantList &)
{
    Log::write(QStringLiteral("tesseraAttributedLabelLoadImage"));
}

// Refits once the HTML is in, since only then does the label know its height.
void DocumentNewsDetailGen::tesseraAttributedLabelFinishLoadHtml()
{
    finishLoaded();
    if (m_labelContent)
        fitContent(10);
}

void DocumentNewsDetailGen::recountContentSize()
{
    if (!m_labelContent)
        return;
    const double W = Screen::width();
    // Below the video when there is one, else twenty below the date line.
    double contentHeight = fitContent(videoPlayerView ? 10 : 20);
    const double contentBottom = frameOf(m_labelContent).bottom();
    // The separator goes with the article, into the gap above the author line, so that it never
    // crosses the text of a larger size.
    if (imageViewLine)
        setFrame(imageViewLine, QRectF(10, contentBottom + 5, W - 20, 0.5));
    if (labelBotAuthor)
        setFrame(labelBotAuthor, QRectF(10, contentBottom + 10, frameOf(labelBotAuthor).width(), 20));
    if (viewOfRelativeList && labelBotAuthor)
        setFrame(viewOfRelativeList, QRectF(0, frameOf(labelBotAuthor).bottom() + 10, W, 30));
    if (relativeList && viewOfRelativeList)
        setFrame(relativeList, QRectF(0, frameOf(viewOfRelativeList).bottom() + 15, W, 150));
    if (viewOfShareButton && relativeList)
        setFrame(viewOfShareButton, QRectF(0, frameOf(relativeList).bottom() + 10, W, 0.35 * W));
    // The same allowance as in buildNativeMode, so both give one height for one layout.
    contentHeight += 30 + 150 + 15 + 0.35 * W + 5;
    if (scrollView)
        scrollView->setContentSize(QSizeF(W, contentHeight));
}

void DocumentNewsDetailGen::ReturnDocumentNewsCollectionsOfRelative(const DocumentNewsCollectionsPtr &list, qint64,
                                                                    qint64, qint64)
{
    if (!list)
        return;
    // The list is replaced, not appended to.
    arrayDocumentNewsOfRelative = list->ArrayList;
    // The table becomes 30 per row, so 5 rows give 150, the height the content size allows for.
    // Fewer rows leave the rest of that space empty.
    if (relativeList && viewOfRelativeList)
        setFrame(relativeList, QRectF(0, frameOf(viewOfRelativeList).bottom() + 15, Screen::width(),
                                      30.0 * double(arrayDocumentNewsOfRelative.size())));
    if (relativeList)
        relativeList->reloadData();
}

void DocumentNewsDetailGen::tesseraAttributedLabel(TesseraAttributedLabel *, const QVariant &clickedOnLink)
{
    // A tapped link opens in a pushed web page, and only while the page has a navigation
    // controller.
    if (customNavigationController)
        pushWebPage(clickedOnLink.toString(), 1);
}
