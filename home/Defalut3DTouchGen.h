#pragma once

#include "DocumentNewsReadingPage.h"
#include "Previewing.h"

#include <QImage>

class ImageView;
class WebView;

// The preview of a news document that the home page shows while a news row is pressed firmly:
// the news page's older sibling, built the same way but lighter. Its web form loads the
// document's own address as it stands; its native form shows title, date and source, the
// article (line breaks kept, paragraphs run on), three author labels and the share strip,
// without video or related news. Its share picture is the document's title picture. It offers
// one action, "分享", and reads the reading size in steps of its own, 11 to 23.
class Defalut3DTouchGen : public DocumentNewsReadingPage, public PreviewActionSource
{
    Q_OBJECT
public:
    explicit Defalut3DTouchGen(QWidget *parent = nullptr);
    ~Defalut3DTouchGen() override;

    void setPreferredContentSize(const QSizeF &size) { Previewing::setPreferredContentSize(this, size); }
    QSizeF preferredContentSize() const { return Previewing::preferredContentSize(this); }

    void btnClickOfbuttonOfBack(Button *sender) override;
    void recountContentSize() override;

    // The alert text of a favourite's answer.
    static QString favouriteResultText(int resultCode);

    // Reading size: the size the slider's value snaps to: 11, 13 ... 23; a value right between two stays.
    static double snapFontSize(double value);

    // Sharing.
    void btnClickOfbtnOfShare(Button *sender);
    void share();
    // The share sheet anchored at a view, only with a title picture; nothing sends it.
    void showShareActionSheet(QWidget *view);
    QImage imageOfTitlePic1() const { return m_imageOfTitlePic1; }

    QList<PreviewAction> previewActionItems() const override;

    // Label answers.
    void tesseraAttributedLabel(TesseraAttributedLabel *label, const QVariant &clickedOnLink) override;
    // The label never sends it.
    void tesseraAttributedLabelLoadImageComponents(const QImage &image, const QVariantList &components, qint32 i,
                                                   const QVariantList &matchResult) override;
    void tesseraAttributedLabelFinishLoadHtml() override;

    // The article as the preview shows it: the pictures addressed from the site as on the news
    // page, each pair of line breaks and each single one a line feed, paragraph tags gone,
    // entities replaced.
    static QString prepareHtml(const QString &content, const QString &siteUrl);

    Label *labelDocumentNewsTitle() const;
    Label *labelShowDate() const;
    ScrollView *scrollView() const;
    WebView *webView() const;

private:
    bool isBuilt() const override;
    void buildWebMode() override;
    void buildNativeMode() override;
    QImage sharePicture() const override;
    // The label refitted 20 below the date line; returns the content height it gives.
    double fitContent();

    QImage m_imageOfTitlePic1;

    QPointer<WebView> m_webView;
    QPointer<View> viewOfBot;
    QPointer<ScrollView> m_scrollView;
    QPointer<Label> m_labelTitle;
    QPointer<Label> m_labelShowDate;
    QPointer<ImageView> imageViewLine;
    QPointer<Label> labelBotAuthor;
    QPointer<Label> labelBotSourceName;
    QPointer<Label> labelBotManageName;
    QPointer<View> viewOfShareButton;
};
