#pragma once

#include "CommentDataDelegate.h"
#include "DirectShares.h"
#include "DocumentNews.h"
#include "DocumentNewsDataDelegate.h"
#include "PicSliderDataDelegate.h"
#include "ReadingPage.h"
#include "ReadingSizePanel.h"
#include "TesseraAttributedLabel.h"

#include <QPointer>
#include <memory>

class Button;
class Label;
class ScrollView;
class DocumentNewsData;
class PicSliderData;
class QSlider;
class View;

// What the news page and its firm-press preview do alike: the record they are opened with or
// fetch, the loading cover until the article is laid out, the title bar with its reading-size
// button, the reading-size panel and the article label's size, the comment and favourite
// actions. Each page builds its own article and keeps its own reading sizes.
class DocumentNewsReadingPage : public ReadingPage,
                                public DocumentNewsDataDelegate,
                                public PicSliderDataDelegate,
                                public DirectShares,
                                public CommentDataDelegate
{
    Q_OBJECT
public:
    ~DocumentNewsReadingPage() override;

    // Set by the opener.
    DocumentNewsPtr currentSelectedDocumentNews;
    quint64 currentDocumentNewsId = 0;
    quint64 refType = 0;
    // The record shown.
    DocumentNewsPtr documentNewsOfThis;

    void viewDidLoad() override;
    void laodAd();
    // The cover with its picture where the page's animated one would be.
    void initLoading() override;
    void viewTapped();
    void btnClickOfSetFontSize(Button *sender);
    void ReturnCommentCreateResult(int resultCode, const CommentPtr &comment) override;

    // Builds the page once the record is at hand: its own web page when it has an address of
    // its own, else the article. Once only, whatever answers come later.
    void initView();
    // The article's size changed: what stands under it moves with it.
    virtual void recountContentSize() = 0;

    // How a page reads its sizes: the smallest and the largest, the step names under the slider
    // (each `at` step widths plus its own offset from the left, the steps spreading evenly over
    // the width less 40) and the size a slider value snaps to.
    struct ReadingSizes
    {
        struct Step
        {
            QString name;
            int at = 0;
            double offset = 0;
        };
        double smallest = 0;
        double largest = 0;
        QList<Step> steps;
        double (*snap)(double) = nullptr;
    };
    // The size kept across starts, when it is one of the page's.
    void getFontSize();
    // The reading-size panel with its slider; made once.
    void initViewOfSetFontSize();
    // The knob snaps to a step as it moves.
    void sliderValueChanged(QSlider *slider);
    // Keeps the size the released slider snaps to, sets the article in it and closes the panel.
    void sliderDragUp(QSlider *slider);
    float contentFontSize() const { return m_contentFontSize; }

    void ReturnPicSliderCollections(const PicSliderCollectionsPtr &picSliderCollections, const ChannelPtr &channel,
                                    qint64 tag, qint64 loadMode) override;
    void ReturnDocumentNewsOfGetOne(int resultCode, const DocumentNewsPtr &documentNews) override;

    TesseraAttributedLabel *labelDocumentNewsContent() const { return m_labelContent; }

protected:
    DocumentNewsReadingPage(const QString &alreadyFavouriteText, ReadingSizes sizes, QWidget *parent);

    // A share of the record: its intro, the page's share picture when there is one, its
    // address on the site and its title.
    std::optional<SharingKit::Content> directShareContent() const override;
    virtual QImage sharePicture() const = 0;
    virtual bool isBuilt() const = 0;
    virtual void buildWebMode() = 0;
    virtual void buildNativeMode() = 0;
    // The article's scroller between the title bar and the bottom bar, with the title and the
    // date line at its top; returns the scroller's content.
    QWidget *buildArticleHead(QPointer<ScrollView> &scrollView, QPointer<Label> &title, QPointer<Label> &date);
    // The article label, made in the scroll view's content with the page's font, spacing and
    // colour.
    void makeContentLabel(QWidget *content, float fontSize);

    std::shared_ptr<DocumentNewsData> documentNewsData;
    std::shared_ptr<PicSliderData> picSliderData;
    QPointer<TesseraAttributedLabel> m_labelContent;
    QPointer<View> viewOfSetFontSize;
    QPointer<QSlider> sliderOfFontSize;

private:
    ReadingSizes m_sizes;
    float m_contentFontSize = 0;
};
