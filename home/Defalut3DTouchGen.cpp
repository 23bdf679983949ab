/*
 * Builds the firm-press preview of a news document, in web form (a web view on the document's own
 * address) or native form (a scroll view with head, article label, separator, three author labels
 * and share strip). The native article's height is refitted with fitContent whenever the label
 * finishes its HTML, appends a picture or the reading size changes. recountContentSize then moves
 * everything under the article down with it. The title picture loads in the background and is kept
 * for sharing.
 */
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
    // Shared by the constructor and favouriteResultText, so both answer a repeated favourite
    // alike.
    return QStringLiteral("收藏失败，您已经收藏过此内容了");
}
}

// The reading-size settings pass the bounds 11 and 23, the seven named steps and snapFontSize as
// the snapping rule.
Defalut3DTouchGen::Defalut3DTouchGen(QWidget *parent)
    : DocumentNewsReadingPage(alreadyFavouriteText(),
                              {11, 23,
                               {{QStringLiteral("最小"), 0, 20}, {QStringLiteral("小"), 1, 23},
                                {QStringLiteral("稍小"), 2, 14}, {QStringLiteral("标准"), 3, 9},
                                {QStringLiteral("稍大"), 4, 7}, {QStringLiteral("大"), 5, 7},
                                {QStringLiteral("最大"), 6, 2}},
                               &Defalut3DTouchGen::snapFontSize},
                              parent)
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

// Without a navigation controller the back button does nothing.
void Defalut3DTouchGen::btnClickOfbuttonOfBack(Button *)
{
    if (customNavigationController)
        customNavigationController->popViewControllerAnimated(true);
}


// ---------------------------------------------------------------------------------------------
// Building

bool Defalut3DTouchGen::isBuilt() const
{
    // True once either build has made its root view.
    return m_webView || m_scrollView;
}

void Defalut3DTouchGen::buildWebMode()
{
    // The document's own address as it stands: no parameters, no device id, no delegate.
    m_webView = new WebView(this);
    m_webView->setObjectName(QStringLiteral("webView"));
    // The web view fills the content frame. finishLoaded runs at once, not when the page has
    // loaded.
    setFrame(m_webView, contentFrame());
    m_webView->loadRequest(QUrl(documentNewsOfThis->DirectUrl));
    m_webView->show();
    finishLoaded();
}

QString Defalut3DTouchGen::prepareHtml(const QString &content, const QString &siteUrl)
{
    // Raw line feeds go first, so only the markup's breaks become lines. A double break is
    // replaced before a single one, so "a<br /><br />b<br />c" gives "a\nb\nc" and not a blank
    // line.
    QString html = DocumentNewsDetailGen::prepareHtml(content, siteUrl);
    // Line feeds of the source are white space in HTML; only the markup's breaks are lines.
    html.remove(QLatin1Char('\n'));
    html.remove(QLatin1Char('\r'));
    html.replace(QStringLiteral("<br /><br />"), QStringLiteral("\n"));
    html.replace(QStringLiteral("<br />"), QStringLiteral("\n"));
    // Paragraph tags are dropped, so paragraphs run on into one another.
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
    const DocumentNews &news = *documentNewsOfThis;

    // The bottom bar's share button shares the same way as the preview action.
    viewOfBot = readerBottomBar([this](Button *sender) { btnClickOfbtnOfShare(sender); });
    QWidget *content = buildArticleHead(m_scrollView, m_labelTitle, m_labelShowDate);

    makeContentLabel(content, contentFontSize());

    m_labelTitle->setText(news.DocumentNewsTitle);
    m_labelShowDate->setText(QStringLiteral("%1  来源：%2").arg(news.ShowDate, news.SourceName));

    // Not shown: it is what a share carries. It comes in the background.
    if (!news.TitlePic1UploadFileMobilePath.isEmpty())
        ImageObject::getUIImageFromUrl((site ? site->SiteUrl : QString()) + news.TitlePic1UploadFileMobilePath,
                                       QStringLiteral("document_news_title_pic1_%1").arg(news.DocumentNewsId), this,
                                       [this](const QImage &picture) { m_imageOfTitlePic1 = picture; });

    // The label reads its line breaks from the markup only: each line feed goes back to it as
    // the end of a paragraph, which it turns into exactly one line feed again. It answers
    // tesseraAttributedLabelFinishLoadHtml before the append returns.
    QString html = prepareHtml(news.DocumentNewsContent, site ? site->SiteUrl : QString());
    // Each line feed becomes the end of a paragraph, which the label turns back into one line
    // feed.
    html.replace(QLatin1Char('\n'), QStringLiteral("</p>"));
    m_labelContent->appendHtml(html, Images::named(QStringLiteral("left1")));
    // The label has its text by now, so this height already covers the article.
    double contentHeight = fitContent();

    imageViewLine = new ImageView(content);
    imageViewLine->setObjectName(QStringLiteral("imageViewLine"));
    // The separator is 0.5 high, 10 below the article and inset 10 on each side.
    setFrame(imageViewLine, QRectF(10, frameOf(m_labelContent).bottom() + 10, W - 20, 0.5));
    imageViewLine->setImage(Images::named(QStringLiteral("line2")));
    imageViewLine->show();

    // With W = 320, third is 100 and the three labels start at x 10, 120 and 230.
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

    // The share strip starts 20 below the labels.
    viewOfShareButton = shareStrip(content, frameOf(labelBotManageName).bottom() + 20);
    // Room for the share strip: with W = 320 this adds 112 + 50 = 162.
    contentHeight += 0.35 * W + 50;
    m_scrollView->setContentSize(QSizeF(W, contentHeight));
}

double Defalut3DTouchGen::fitContent()
{
    // The article starts at x 10, 20 below the date line. fitArticle gets the scroll view along
    // with the label.
    return fitArticle(m_labelContent, 10, frameOf(m_labelShowDate).bottom() + 20, m_scrollView);
}

void Defalut3DTouchGen::tesseraAttributedLabelFinishLoadHtml()
{
    // The label may be gone by the time the load answers, so the refit is guarded.
    finishLoaded();
    if (m_labelContent)
        fitContent();
}

void Defalut3DTouchGen::recountContentSize()
{
    // Before the native build there is nothing to move.
    if (!m_labelContent)
        return;
    const double W = Screen::width();
    double contentHeight = fitContent();
    // What stands under the article goes with it, so that a larger size never runs the text
    // under the separator and the author labels.
    const double contentBottom = frameOf(m_labelContent).bottom();
    // The separator goes 10 under the article's new bottom.
    if (imageViewLine)
        setFrame(imageViewLine, QRectF(10, contentBottom + 10, W - 20, 0.5));
    // The labels go 10 under the 0.5-high separator, that is 20.5 below the article.
    const double y = contentBottom + 10 + 0.5 + 10;
    // These are QPointers, so any of them may be null.
    for (Label *label : {labelBotAuthor.data(), labelBotSourceName.data(), labelBotManageName.data()}) {
        if (label) {
            const QRectF frame = frameOf(label);
            setFrame(label, QRectF(frame.x(), y, frame.width(), frame.height()));
        }
    }
    // After a resize the strip goes 10 below the labels, not the 20 of the build, and is 0.35 W
    // high.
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
    // A negative index carries no component.
    if (!m_labelContent || i < 0)
        return;
    const double W = Screen::width();
    // Component i is the text in front of picture i, and it is appended first.
    if (i < components.size())
        m_labelContent->appendText(components.at(i).toString());
    QSizeF size = image.size();
    // Wide pictures keep their aspect ratio at W - 20: with W = 320, a 600x400 image becomes
    // 300x200.
    if (size.width() > W - 20)
        size = QSizeF(W - 20, (W - 20) * size.height() / size.width());
    auto *picture = new ImageView;
    picture->setImage(image);
    picture->resize(size.toSize());
    m_labelContent->appendView(picture);
    // At the last matched picture, loading counts as finished and the text after it is appended.
    if (matchResult.size() == i + 1) {
        finishLoaded();
        if (i + 1 < components.size())
            m_labelContent->appendText(components.at(i + 1).toString());
    }
    fitContent();
}

// ---------------------------------------------------------------------------------------------
// Favourite

QString Defalut3DTouchGen::favouriteResultText(int resultCode)
{
    // The same already-favourite text the page was built with.
    return ReaderActions::favouriteResultText(resultCode, alreadyFavouriteText());
}
