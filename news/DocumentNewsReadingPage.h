#pragma once

#include "CommentDataDelegate.h"
#include "DirectShares.h"
#include "DocumentNews.h"
#include "DocumentNewsDataDelegate.h"
#include "ListPage.h"
#include "PicSliderDataDelegate.h"
#include "ReaderActions.h"
#include "ReadingSizePanel.h"
#include "Site.h"
#include "TesseraAttributedLabel.h"
#include "TesseraAttributedLabelDelegate.h"

#include <QPointer>
#include <memory>

class Button;
class Label;
class ScrollView;
class DocumentNewsData;
class LoadingCover;
class PicSliderData;
class QSlider;
class View;

// What the news page and its firm-press preview do alike: the record they are opened with or
// fetch, the loading cover until the article is laid out, the title bar with its reading-size
// button, the reading-size panel and the article label's size, the comment and favourite
// actions. Each page builds its own article and keeps its own reading sizes.
class DocumentNewsReadingPage : public ListPage,
                                public DocumentNewsDataDelegate,
                                public PicSliderDataDelegate,
                                public CommentDataDelegate,
                                public TesseraAttributedLabelDelegate,
                                public ReaderActions,
                                public DirectShares
{
    Q_OBJECT
public:
    ~DocumentNewsReadingPage() override;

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

    void viewDidLoad() override;
    void laodAd();
    void initLoading();
    void finishLoaded();
    void viewTapped();
    void btnClickOfbtnCancelShare(Button *sender);
    void btnClickOfSetFontSize(Button *sender);

    virtual void initView() = 0;
    virtual void initViewOfSetFontSize() = 0;
    virtual void getFontSize() = 0;
    // The article's size changed: what stands under it moves with it.
    virtual void recountContentSize() = 0;
    virtual void sliderValueChanged(QSlider *slider) = 0;
    virtual void sliderDragUp(QSlider *slider) = 0;

    void ReturnPicSliderCollections(const PicSliderCollectionsPtr &picSliderCollections, const ChannelPtr &channel,
                                    qint64 tag, qint64 loadMode) override;
    void ReturnDocumentNewsOfGetOne(int resultCode, const DocumentNewsPtr &documentNews) override;
    void ReturnCommentCreateResult(int resultCode, const CommentPtr &comment) override;

    TesseraAttributedLabel *labelDocumentNewsContent() const { return m_labelContent; }

protected:
    DocumentNewsReadingPage(const QString &alreadyFavouriteText, QWidget *parent);

    // The reading-size panel with its slider wired to the page's handlers; made once.
    void makeReadingSizePanel(double smallest, double largest, float size,
                              const QList<std::pair<QString, double>> &steps, double labelWidth);
    // Keeps the size the released slider snaps to, sets the article in it and closes the
    // panel; returns the size.
    float applyReadingSize(QSlider *slider, double (*snap)(double));
    // A share of the record: its intro, the page's share picture when there is one, its
    // address on the site and its title.
    std::optional<SharingKit::Content> directShareContent() const override;
    virtual QImage sharePicture() const = 0;
    // The article's scroller between the title bar and the bottom bar, with the title and the
    // date line at its top; returns the scroller's content.
    QWidget *buildArticleHead(QPointer<ScrollView> &scrollView, QPointer<Label> &title, QPointer<Label> &date);
    // The article label fitted to its text at `top`, the scroller's content reaching 50 below
    // it; returns that content height.
    double fitArticle(double top, ScrollView *scrollView);
    // The article label, made in the scroll view's content with the page's font, spacing and
    // colour.
    void makeContentLabel(QWidget *content, float fontSize);

    QPointer<class CustomNavigationController> customNavigationController;
    std::shared_ptr<DocumentNewsData> documentNewsData;
    std::shared_ptr<PicSliderData> picSliderData;
    QPointer<TesseraAttributedLabel> m_labelContent;
    QPointer<View> viewOfSetFontSize;
    QPointer<QSlider> sliderOfFontSize;
};
