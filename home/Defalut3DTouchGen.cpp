#include "Defalut3DTouchGen.h"

#include "BaseGen.h"
#include "Button.h"
#include "CustomNavigationController.h"
#include "DocumentNewsData.h"
#include "DocumentNewsDetailGen.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageObject.h"
#include "ImageView.h"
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
#include "WebView.h"

#include <limits>

namespace {
// The text of a favourite the user keeps already.
QString alreadyFavouriteText()
{
    return QStringLiteral("收藏失败，您已经收藏过此内容了");
}
}

Defalut3DTouchGen::Defalut3DTouchGen(QWidget *parent)
    : ListPage(parent),
      ReaderActions(this, ReaderComments::documentNews(alreadyFavouriteText()), ReaderComments::answering(this), &site,
                    shownId(&documentNewsOfThis, &DocumentNews::DocumentNewsId), &customNavigationController)
{
    setObjectName(QStringLiteral("Defalut3DTouchGen"));
}

Defalut3DTouchGen::~Defalut3DTouchGen() = default;

Label *Defalut3DTouchGen::labelDocumentNewsTitle() const
{
    return m_labelTitle;
}

Label *Defalut3DTouchGen::labelShowDate() const
{
    return m_labelShowDate;
}

ScrollView *Defalut3DTouchGen::scrollView() const
{
    return m_scrollView;
}

WebView *Defalut3DTouchGen::webView() const
{
    return m_webView;
}

void Defalut3DTouchGen::viewDidLoad()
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
    if (documentNewsOfThis) {
        // The loading view stays a second first, as on the news page. The build is dropped
        // when the preview has ended by then.
        MainQueue::postAfter(
            1.0,
            [this] {
                initViewOfSetFontSize();
                initView();
            },
            this);
    } else if (currentDocumentNewsId != 0) {
        // Not kept: the loader lives until it has answered, and the page hears it only when it
        // is still there.
        auto loader = std::make_shared<DocumentNewsData>();
        loader->delegate.reset(static_cast<DocumentNewsDataDelegate *>(this));
        loader->GetOne(site, qint64(currentDocumentNewsId), true);
    }
}

void Defalut3DTouchGen::laodAd()
{
    auto channel = std::make_shared<Channel>();
    channel->ChannelId = 100347;
    picSliderData->GetList(site, channel, 10, -1, -1, true);
}

void Defalut3DTouchGen::ReturnPicSliderCollections(const PicSliderCollectionsPtr &, const ChannelPtr &, qint64, qint64)
{
}

void Defalut3DTouchGen::ReturnDocumentNewsOfGetOne(int, const DocumentNewsPtr &documentNews)
{
    documentNewsOfThis = documentNews;
    initViewOfSetFontSize();
    initView();
}

void Defalut3DTouchGen::initLoading()
{
    const double W = Screen::width();
    const double H = Screen::height();
    LoadingCover *loading = cover(QRectF(0, 0, W, H));
    viewOfLoading = loading;
    loading->setPictureFrame(QRectF(W / 2 - 30, H / 2 - 80 + 8, 60, 60));
    showCover(this, QRectF(0, 0, W, H));
}

void Defalut3DTouchGen::finishLoaded()
{
    takeDownCover();
}

void Defalut3DTouchGen::btnClickOfbuttonOfBack(Button *)
{
    if (customNavigationController)
        customNavigationController->popViewControllerAnimated(true);
}

void Defalut3DTouchGen::viewTapped()
{
}

void Defalut3DTouchGen::showLoadingView(bool)
{
}

void Defalut3DTouchGen::btnClickOfbtnCancelShare(Button *)
{
    if (BaseGen *gen = CustomNavigationController::baseGenOf(this))
        if (gen->viewOfShareBack)
            gen->viewOfShareBack->hide();
}

// ---------------------------------------------------------------------------------------------
// Building

void Defalut3DTouchGen::initView()
{
    // A page builds once, whatever answers come later.
    if (m_webView || m_scrollView || !documentNewsOfThis)
        return;
    if (!documentNewsOfThis->DirectUrl.isEmpty())
        buildWebMode();
    else
        buildNativeMode();
}

void Defalut3DTouchGen::buildWebMode()
{
    // The document's own address as it stands: no parameters, no device id, no delegate.
    m_webView = new WebView(this);
    m_webView->setObjectName(QStringLiteral("webView"));
    setFrame(m_webView, contentFrame());
    m_webView->loadRequest(QUrl(documentNewsOfThis->DirectUrl));
    m_webView->show();
    finishLoaded();
}

QString Defalut3DTouchGen::prepareHtml(const QString &content, const QString &siteUrl)
{
    QString html = DocumentNewsDetailGen::prepareHtml(content, siteUrl);
    // Line feeds of the source are white space in HTML; only the markup's breaks are lines.
    html.remove(QLatin1Char('\n'));
    html.remove(QLatin1Char('\r'));
    html.replace(QStringLiteral("<br /><br />"), QStringLiteral("\n"));
    html.replace(QStringLiteral("<br />"), QStringLiteral("\n"));
    html.remove(QStringLiteral("<p>"));
    html.remove(QStringLiteral("</p>"));
    // Entities line by line: the conversion drops every line feed it is given, and these are
    // the article's lines.
    QStringList lines = html.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = Format::convHTML(line);
    return lines.join(QLatin1Char('\n'));
}

void Defalut3DTouchGen::buildNativeMode()
{
    const double W = Screen::width();
    const double H = Screen::height();
    const double t = Screen::titleBarHeight();
    const double s = Screen::statusBarHeight();
    const double b = PageBottomBar::height();
    const bool wide = Screen::isWide();
    const DocumentNews &news = *documentNewsOfThis;

    viewOfBot = readerBottomBar([this](Button *sender) { btnClickOfbtnOfShare(sender); });

    m_scrollView = new ScrollView(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    setFrame(m_scrollView, Screen::isSystem7() ? QRectF(0, t + s, W, H - t - s - b)
                                               : QRectF(0, t + s - 20, W, H - t - s - b - 20));
    m_scrollView->setContentSize(QSizeF(W, H + 90));
    m_scrollView->show();
    QWidget *content = m_scrollView->contentView();

    m_labelTitle = PageControls::label(content, QRectF(10, 10, W - 20, wide ? 70 : 65), "Arial-BoldMT", wide ? 25 : 21,
                                       0x000000);
    m_labelTitle->setObjectName(QStringLiteral("labelDocumentNewsTitle"));
    m_labelTitle->setNumberOfLines(0);
    m_labelTitle->setLineBreakMode(Label::LineBreakMode::CharWrapping);
    m_labelShowDate = PageControls::label(
        content, QRectF(10, frameOf(m_labelTitle).bottom() + 10, W - 20, wide ? 19 : 17), "ArialMT", wide ? 15 : 13,
        0x8a8889);
    m_labelShowDate->setObjectName(QStringLiteral("labelShowDate"));

    m_labelContent = new TesseraAttributedLabel(content);
    m_labelContent->setObjectName(QStringLiteral("labelDocumentNewsContent"));
    m_labelContent->setDelegate(this);
    m_labelContent->show();

    m_labelTitle->setText(news.DocumentNewsTitle);
    m_labelShowDate->setText(QStringLiteral("%1  来源：%2").arg(news.ShowDate, news.SourceName));

    // Not shown: it is what a share carries. It comes in the background.
    if (!news.TitlePic1UploadFileMobilePath.isEmpty())
        ImageObject::getUIImageFromUrl((site ? site->SiteUrl : QString()) + news.TitlePic1UploadFileMobilePath,
                                       QStringLiteral("document_news_title_pic1_%1").arg(news.DocumentNewsId), this,
                                       [this](const QImage &picture) { m_imageOfTitlePic1 = picture; });

    m_labelContent->setFont(Fonts::named(QStringLiteral("ArialMT"), m_contentFontSize));
    m_labelContent->setLineSpacing(10);
    m_labelContent->setTextColor(Format::GetColorWithHex(0x555555));
    // The label reads its line breaks from the markup only: each line feed goes back to it as
    // the end of a paragraph, which it turns into exactly one line feed again. It answers
    // tesseraAttributedLabelFinishLoadHtml before the append returns.
    QString html = prepareHtml(news.DocumentNewsContent, site ? site->SiteUrl : QString());
    html.replace(QLatin1Char('\n'), QStringLiteral("</p>"));
    m_labelContent->appendHtml(html, Images::named(QStringLiteral("left1")));
    double contentHeight = fitContent();

    imageViewLine = new ImageView(content);
    imageViewLine->setObjectName(QStringLiteral("imageViewLine"));
    setFrame(imageViewLine, QRectF(10, frameOf(m_labelContent).bottom() + 10, W - 20, 0.5));
    imageViewLine->setImage(Images::named(QStringLiteral("line2")));
    imageViewLine->show();

    const double third = (W - 20) / 3;
    const double y = frameOf(imageViewLine).bottom() + 10;
    labelBotAuthor = PageControls::label(content, QRectF(10, y, third, 20), "ArialMT", 13, 0x666666);
    labelBotAuthor->setObjectName(QStringLiteral("labelBotAuthor"));
    labelBotAuthor->setText(QStringLiteral("作者：%1").arg(news.Author));
    labelBotSourceName = PageControls::label(content, QRectF(frameOf(labelBotAuthor).right() + 10, y, third, 20),
                                             "ArialMT", 13, 0x666666);
    labelBotSourceName->setObjectName(QStringLiteral("labelBotSourceName"));
    labelBotSourceName->setText(QStringLiteral("来源：%1").arg(news.SourceName));
    labelBotManageName = PageControls::label(
        content, QRectF(frameOf(labelBotSourceName).right() + 10, y, third, 20), "ArialMT", 13, 0x666666);
    labelBotManageName->setObjectName(QStringLiteral("labelBotManageName"));
    labelBotManageName->setText(QStringLiteral("编辑：%1").arg(news.ManageUserName));

    viewOfShareButton = shareStrip(content, frameOf(labelBotManageName).bottom() + 20);
    contentHeight += 0.35 * W + 50;
    m_scrollView->setContentSize(QSizeF(W, contentHeight));
}

double Defalut3DTouchGen::fitContent()
{
    const double W = Screen::width();
    const double fitted = m_labelContent->sizeThatFits(QSizeF(W - 20, std::numeric_limits<double>::max())).height();
    const double top = frameOf(m_labelShowDate).bottom() + 20;
    m_labelContent->setFrame(QRectF(10, top, W - 20, fitted));
    const double height = fitted + top + 50;
    if (m_scrollView)
        m_scrollView->setContentSize(QSizeF(W, height));
    return height;
}

void Defalut3DTouchGen::tesseraAttributedLabelFinishLoadHtml()
{
    finishLoaded();
    if (m_labelContent)
        fitContent();
}

void Defalut3DTouchGen::recountContentSize()
{
    if (!m_labelContent)
        return;
    const double W = Screen::width();
    double contentHeight = fitContent();
    // What stands under the article goes with it, so that a larger size never runs the text
    // under the separator and the author labels.
    const double contentBottom = frameOf(m_labelContent).bottom();
    if (imageViewLine)
        setFrame(imageViewLine, QRectF(10, contentBottom + 10, W - 20, 0.5));
    const double y = contentBottom + 10 + 0.5 + 10;
    for (Label *label : {labelBotAuthor.data(), labelBotSourceName.data(), labelBotManageName.data()}) {
        if (label) {
            const QRectF frame = frameOf(label);
            setFrame(label, QRectF(frame.x(), y, frame.width(), frame.height()));
        }
    }
    if (viewOfShareButton && labelBotManageName)
        setFrame(viewOfShareButton, QRectF(0, frameOf(labelBotManageName).bottom() + 10, W, 0.35 * W));
    contentHeight += 0.35 * W + 50;
    if (m_scrollView)
        m_scrollView->setContentSize(QSizeF(W, contentHeight));
}

void Defalut3DTouchGen::tesseraAttributedLabel(TesseraAttributedLabel *, const QVariant &)
{
    // Links in the preview open nothing.
}

void Defalut3DTouchGen::tesseraAttributedLabelLoadImageComponents(const QImage &image, const QVariantList &components,
                                                                  qint32 i, const QVariantList &matchResult)
{
    if (!m_labelContent || i < 0)
        return;
    const double W = Screen::width();
    if (i < components.size())
        m_labelContent->appendText(components.at(i).toString());
    QSizeF size = image.size();
    if (size.width() > W - 20)
        size = QSizeF(W - 20, (W - 20) * size.height() / size.width());
    auto *picture = new ImageView;
    picture->setImage(image);
    picture->resize(size.toSize());
    m_labelContent->appendView(picture);
    if (matchResult.size() == i + 1) {
        finishLoaded();
        if (i + 1 < components.size())
            m_labelContent->appendText(components.at(i + 1).toString());
    }
    fitContent();
}

// ---------------------------------------------------------------------------------------------
// Comments and favourite

void Defalut3DTouchGen::ReturnCommentCreateResult(int resultCode, const CommentPtr &)
{
    commentAnswered(resultCode);
}

QString Defalut3DTouchGen::favouriteResultText(int resultCode)
{
    return ReaderActions::favouriteResultText(resultCode, alreadyFavouriteText());
}
