#pragma once

#include "DocumentNewsReadingPage.h"
#include "TableSource.h"
#include "WebView.h"

#include <QImage>

class ImageView;
class TableView;
class VideoPlayerView;

// The page of one news document: the document's own web page under the title bar when it has
// one, otherwise the document itself — title, date and source, its video, the portal's HTML in
// the rich-text label, the author, related news, a share strip and a bottom bar with back,
// comment, comment list, share and favourite. The reading size, sharing and the video are in
// files of their own. Opened with a record (built a second later) or with an id (fetched).
class DocumentNewsDetailGen : public DocumentNewsReadingPage, public WebViewDelegate
{
    Q_OBJECT
public:
    explicit DocumentNewsDetailGen(QWidget *parent = nullptr);
    ~DocumentNewsDetailGen() override;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLoad() override;
    void handleSwipes();
    void btnClickOfbuttonOfBack(Button *sender) override;
    void goBack();
    void recountContentSize() override;
    void showLoadingView(QObject *sender);
    void btnClickOfRefresh(Button *sender);

    // Reading size: the size the slider's value snaps to.
    static double snapFontSize(double value);

    // Sharing.
    void btnClickOfbtnOfShare(Button *sender);
    void btnClickOfTopShare(Button *sender);
    // SiteUrl + "/h/" + channel + "/" + yyyyMMdd + "/" + id + "_m.html".
    static QString shareAddress(const QString &siteUrl, const DocumentNews &news);

    // Video and full screen.
    void btnClickOfplayBtn(Button *sender);
    void videoDidFinished();
    void fullScreenBtnClick(QObject *fullScreenButton);
    void closeTheVideo();
    void onDeviceOrientationChange();
    void toFullScreenOfVideoWithInterfaceOrientation(qint64 orientation);
    void toNormalOfVideo();
    void toFullScreenOfWebViewWithInterfaceOrientation(qint64 orientation);
    void toNormalOfWebView();

    // Loader and label answers.
    void ReturnDocumentNewsCollectionsOfRelative(const DocumentNewsCollectionsPtr &documentNewsCollections,
                                                 qint64 tag, qint64 loadMode, qint64 documentNewsId) override;
    void tesseraAttributedLabel(TesseraAttributedLabel *label, const QVariant &clickedOnLink) override;
    // The label never sends it.
    void tesseraAttributedLabelLoadImageComponents(const QImage &image, const QVariantList &components, qint32 i,
                                                   const QVariantList &matchResult) override;
    void tesseraAttributedLabelFinishLoadHtml() override;
    void webViewDidFinishLoad(WebView *webView) override;

    // The content's HTML with the portal's relative picture addresses made absolute.
    static QString prepareHtml(const QString &content, const QString &siteUrl);

    // Geometry of the screen class: the title bar and status band over the content, the bottom
    // bar under it.
    static double titleBarHeight();
    static double statusBand();
    static double bottomBarHeight();

private:
    bool isBuilt() const override;
    void buildWebMode() override;
    void buildNativeMode() override;
    void buildBottomBar();
    void buildShareStrip(double y);
    void buildVideo(const QRectF &frame);
    void setVideoCover();
    void releaseVideo();
    QImage sharePicture() const override;
    QRectF videoFrame() const;
    // The label refitted under its anchor; returns the content height it gives.
    double fitContent(double gap);
    void placeBelowContent(double contentHeight, double stripGap);
    bool isShown() const;

    // Web mode.
    QPointer<WebView> webView;
    QString webUrl;
    QString webTitle;
    QImage imageOfShare;

    // Native mode.
    QPointer<View> viewOfBot;
    QPointer<ScrollView> scrollView;
    QPointer<Label> labelDocumentNewsTitle;
    QPointer<Label> labelShowDate;
    QPointer<ImageView> imageViewLine;
    QPointer<Label> labelBotAuthor;
    QPointer<View> viewOfRelativeList;
    QPointer<ImageView> imageViewOfRelative;
    QPointer<Label> labelRelative;
    QPointer<TableView> relativeList;
    QList<DocumentNewsPtr> arrayDocumentNewsOfRelative;
    TableSource relativeRows;
    QPointer<View> viewOfShareButton;

    // Video.
    QPointer<VideoPlayerView> videoPlayerView;
    QPointer<Button> playBtn;
    bool m_videoReturning = false;
};
