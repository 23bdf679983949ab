#pragma once

#include "Newspaper.h"
#include "CommentDataDelegate.h"
#include "NewspaperArticle.h"
#include "NewspaperArticleDataDelegate.h"
#include "NewspaperArticlePicCollections.h"
#include "NewspaperArticlePicDataDelegate.h"
#include "PagePhotosView.h"
#include "ReadingPage.h"

#include <QHash>
#include <QPointer>
#include <memory>

class Button;
class Label;
class NewspaperArticleData;
class ScrollView;
class TesseraAttributedLabel;
class View;

// One article of the printed newspaper: cite title, title, subtitle and date, its pictures (one
// as a tappable picture, several in a pager) and its text, over a bottom bar with back, comment,
// comment list, share and favourite. Opened with the record, or with the id alone (fetched).
// For a logged-in reader the text follows the portal's bought check, whatever it answers.
class NewspaperArticleDetailGen : public ReadingPage,
                                  public NewspaperArticleDataDelegate,
                                  public NewspaperArticlePicDataDelegate,
                                  public PagePhotosDataSource,
                                  public CommentDataDelegate
{
    Q_OBJECT
public:
    explicit NewspaperArticleDetailGen(QWidget *parent = nullptr);
    ~NewspaperArticleDetailGen() override;

    // Set by the opener.
    NewspaperArticlePtr currentNewspaperArticle;
    quint64 currentNewspaperArticleId = 0;
    NewspaperPtr currentNewspaper;

    // The page's own state.
    NewspaperArticlePtr newspaperArticleOfThis;
    NewspaperPtr newspaper;
    std::shared_ptr<NewspaperArticleData> newspaperArticleData;
    NewspaperArticlePicCollectionsPtr newspaperArticlePicCollections;
    bool hasNewspaperPic = false;
    // The last answer of the bought check; nothing decides on it.
    bool IsBought = false;

    QPointer<View> viewOfBot;
    QPointer<ScrollView> scrollView;
    QPointer<Label> labelNewsArticleCiteTitle;
    QPointer<Label> labelNewsArticleTitle;
    QPointer<Label> labelNewsArticleSubTitle;
    QPointer<Label> labelShowDate;
    QPointer<Button> buttonOfSinglePic;
    QPointer<PagePhotosView> pagePhotosView;
    QPointer<TesseraAttributedLabel> labelNewsArticleContent;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void initView();
    void loadIsBought(quint64 newspaperArticleId);
    void initContent();
    void receivedNotify(const QVariantMap &notification);

    // Loader and label answers.
    void ReturnNewspaperArticleOfGetOne(qint64 resultCode, const NewspaperArticlePtr &newspaperArticle) override;
    void ReturnNewspaperArticlePicCollectionsOfNewspaperArticle(
        const NewspaperArticlePicCollectionsPtr &newspaperArticlePicCollections,
        const NewspaperArticlePtr &newspaperArticle) override;
    void ReturnNewspaperArticleCheckIsBought(qint64 resultCode, const NewspaperArticlePtr &newspaperArticle) override;
    void RequestFailed(const BaseData *loader) override;
    void ReturnCommentCreateResult(int resultCode, const CommentPtr &comment) override;
    void tesseraAttributedLabel(TesseraAttributedLabel *label, const QVariant &clickedOnLink) override;
    void tesseraAttributedLabelFinishLoadHtml() override;
    void tesseraAttributedLabelLoadImageComponents(const QImage &image, const QVariantList &components, qint32 i,
                                                   const QVariantList &matchResult) override;

    // The pager's pages: one per picture.
    quint64 numberOfPages(qint64 tag) override;
    QWidget *imageAtIndex(int index, qint64 tag) override;

    // Controls.
    void btnClickOfbtnOfShare(Button *sender);
    void showShareActionSheet(QWidget *sender);
    void btnClickOfPic(Button *sender);
    void viewTapped();
    void initPic();

    // Opens the order confirmation for a year of reading: table type 1, this article's id and
    // its issue's id (0 when the page has no issue). No control of the page calls it.
    void btnClickOfMustPay(Button *sender);

    // The article's HTML with the portal's root-relative picture addresses (`src="/upload`)
    // made absolute; nothing else changes.
    static QString prepareHtml(const QString &content, const QString &siteUrl);
    // SiteUrl + "/newspaper_article-detail-<id>.html".
    static QString shareAddress(const QString &siteUrl, quint64 newspaperArticleId);
    // Picture cache names: the shown picture and the share sheet's picture of an article picture.
    static QString pictureCacheName(quint64 newspaperArticlePicId);
    static QString sharePictureCacheName(quint64 newspaperArticlePicId);

private:
    void askForPictures(const NewspaperArticlePtr &article);
    // The single article picture, once it has come for the content built `build`-th: a button
    // above the text, which moves down under it.
    void placeSinglePicture(const NewspaperArticlePicPtr &picture, QImage image, quint64 build);
    void layoutContent();
    double contentAnchorBottom() const;

    // Waiting for the single article.
    bool m_waitingForArticle = false;
    // Counts the builds of the content, so that a picture asked for by an earlier one is not shown.
    quint64 m_contentBuild = 0;
    // Bought checks asked and not answered yet, by article id.
    QHash<quint64, int> m_checksAsked;
};
