#pragma once

#include "CommentDataDelegate.h"
#include "DocumentNews.h"
#include "DocumentNewsDataDelegate.h"
#include "DirectShares.h"
#include "ListPage.h"
#include "PicSliderDataDelegate.h"
#include "Previewing.h"
#include "ReaderActions.h"
#include "Site.h"
#include "TesseraAttributedLabel.h"
#include "TesseraAttributedLabelDelegate.h"

#include <QImage>
#include <QPointer>
#include <memory>

class Button;
class ImageView;
class Label;
class LoadingCover;
class PicSliderData;
class QSlider;
class ScrollView;
class View;
class WebView;

// The preview of a news document that the home page shows while a news row is pressed firmly:
// the news page's older sibling, built the same way but lighter. Its web form loads the
// document's own address as it stands; its native form shows title, date and source, the
// article (line breaks kept, paragraphs run on), three author labels and the share strip,
// without video or related news. Its share picture is the document's title picture. It offers
// one action, "分享", and reads the reading size in steps of its own, 11 to 23.
class Defalut3DTouchGen : public ListPage,
                          public DocumentNewsDataDelegate,
                          public PicSliderDataDelegate,
                          public CommentDataDelegate,
                          public TesseraAttributedLabelDelegate,
                          public PreviewActionSource,
                          public ReaderActions,
                          public DirectShares
{
    Q_OBJECT
public:
    explicit Defalut3DTouchGen(QWidget *parent = nullptr);
    ~Defalut3DTouchGen() override;

    // Set by the opener.
    DocumentNewsPtr currentSelectedDocumentNews;
    quint64 currentDocumentNewsId = 0;
    quint64 refType = 0;
    // Set by the page when its view loads.
    SitePtr site;
    // The record shown.
    DocumentNewsPtr documentNewsOfThis;
    // Up from the view's load until the article is laid out.
    QPointer<LoadingCover> viewOfLoading;

    void setPreferredContentSize(const QSizeF &size) { Previewing::setPreferredContentSize(this, size); }
    QSizeF preferredContentSize() const { return Previewing::preferredContentSize(this); }

    void viewDidLoad() override;
    void laodAd();
    void initLoading();
    void finishLoaded();
    void btnClickOfbuttonOfBack(Button *sender) override;
    void initView();
    void recountContentSize();
    void viewTapped();
    void showLoadingView(bool show);
    void btnClickOfbtnCancelShare(Button *sender);

    // The alert text of a favourite's answer.
    static QString favouriteResultText(int resultCode);

    // Reading size.
    void btnClickOfSetFontSize(Button *sender);
    void getFontSize();
    void initViewOfSetFontSize();
    void sliderValueChanged(QSlider *slider);
    void sliderDragUp(QSlider *slider);
    float contentFontSize() const { return m_contentFontSize; }
    // The size the slider's value snaps to: 11, 13 ... 23; a value right between two stays.
    static double snapFontSize(double value);

    // Sharing.
    void btnClickOfbtnOfShare(Button *sender);
    void share();
    // The share sheet anchored at a view, only with a title picture; nothing sends it.
    void showShareActionSheet(QWidget *view);
    QImage imageOfTitlePic1() const { return m_imageOfTitlePic1; }

    QList<PreviewAction> previewActionItems() const override;

    // Loader and label answers.
    void ReturnPicSliderCollections(const PicSliderCollectionsPtr &picSliderCollections, const ChannelPtr &channel,
                                    qint64 tag, qint64 loadMode) override;
    void ReturnDocumentNewsOfGetOne(int resultCode, const DocumentNewsPtr &documentNews) override;
    void ReturnCommentCreateResult(int resultCode, const CommentPtr &comment) override;
    void tesseraAttributedLabel(TesseraAttributedLabel *label, const QVariant &clickedOnLink) override;
    // The label never sends it.
    void tesseraAttributedLabelLoadImageComponents(const QImage &image, const QVariantList &components, qint32 i,
                                                   const QVariantList &matchResult) override;
    void tesseraAttributedLabelFinishLoadHtml() override;

    // The article as the preview shows it: the pictures addressed from the site as on the news
    // page, each pair of line breaks and each single one a line feed, paragraph tags gone,
    // entities replaced.
    static QString prepareHtml(const QString &content, const QString &siteUrl);

    TesseraAttributedLabel *labelDocumentNewsContent() const { return m_labelContent; }
    Label *labelDocumentNewsTitle() const;
    Label *labelShowDate() const;
    ScrollView *scrollView() const;
    WebView *webView() const;

private:
    void buildWebMode();
    void buildNativeMode();
    std::optional<SharingKit::Content> directShareContent() const override;
    // The label refitted 20 below the date line; returns the content height it gives.
    double fitContent();

    QPointer<class CustomNavigationController> customNavigationController;
    std::shared_ptr<PicSliderData> picSliderData;
    float m_contentFontSize = 0;
    QImage m_imageOfTitlePic1;

    QPointer<WebView> m_webView;
    QPointer<View> viewOfBot;
    QPointer<ScrollView> m_scrollView;
    QPointer<Label> m_labelTitle;
    QPointer<Label> m_labelShowDate;
    QPointer<TesseraAttributedLabel> m_labelContent;
    QPointer<ImageView> imageViewLine;
    QPointer<Label> labelBotAuthor;
    QPointer<Label> labelBotSourceName;
    QPointer<Label> labelBotManageName;
    QPointer<View> viewOfShareButton;
    QPointer<View> viewOfSetFontSize;
    QPointer<QSlider> sliderOfFontSize;
};
