#pragma once

#include "ListPage.h"
#include "Newspaper.h"
#include "NewspaperCalendarView.h"
#include "NewspaperDataDelegate.h"
#include "NewspaperPage.h"
#include "NewspaperPageCollections.h"
#include "NewspaperPageDataDelegate.h"
#include "PagePhotosView.h"
#include "Site.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <memory>

class Button;
class Label;
class NewspaperData;
class NewspaperPageArea;
class NewspaperPageData;
class View;

// The printed newspaper's front page: the issue of a day, its pages as pictures the reader
// swipes through, a bar at the foot with the page panel, the table of contents and the calendar
// of past issues. Pulling the pages down asks the portal again.
class NewspaperPageGen : public ListPage,
                         public NewspaperDataDelegate,
                         public NewspaperPageDataDelegate,
                         public PagePhotosDataSource,
                         public NewspaperCalendarViewDelegate
{
    Q_OBJECT
public:
    explicit NewspaperPageGen(QWidget *parent = nullptr);
    ~NewspaperPageGen() override;

    SitePtr site;
    QDateTime publishDate;
    qint64 pageIndex = 1;
    qint64 pageSize = 20;
    std::shared_ptr<NewspaperData> newspaperData;
    std::shared_ptr<NewspaperPageData> newspaperPageData;
    NewspaperPtr currentNewspaper;
    NewspaperPageCollectionsPtr currentNewspaperPageCollections;
    QList<NewspaperPagePtr> arrayOfNewspaperPage;
    bool newspaperPageLoaded = false;
    bool isRereshing = false;

    QPointer<LoadingCover> viewOfLoading;
    QPointer<NewspaperPageArea> scrollViewOfNewspaperPage;
    QPointer<PagePhotosView> pagePhotosView;
    QPointer<View> botView;
    QPointer<Button> btnBM, btnML, btnWQ;
    QPointer<View> viewOfPages;
    QPointer<View> viewOfOld;
    QPointer<NewspaperCalendarView> calendarView;
    // Says why the page area is empty: no issue that day, or a request that failed.
    QPointer<Label> labelOfEmpty;

    static const QString NoIssueText;     // "这一天没有报纸，请选择其他日期"
    static const QString LoadFailedText;  // "报纸加载失败，请下拉重试"
    static constexpr double PanelHeight = 400;
    static constexpr double SlideDelaySeconds = 0.01;
    static constexpr double SlideSeconds = 0.7;

    void viewDidLoad() override;

    // Data source of the pager.
    quint64 numberOfPages(qint64 tag) override;
    QWidget *imageAtIndex(int index, qint64 tag) override;

    void ReturnNewResult(const NewspaperPtr &newspaper, int resultCode, const QString &publishDate) override;
    void ReturnNewspaperPageCollectionsOfNewspaper(const NewspaperPageCollectionsPtr &newspaperPageCollections,
                                                   const NewspaperPtr &newspaper) override;
    void RequestFailed(const BaseData *loader) override;

    void calendarViewSwitchedToMonth(NewspaperCalendarView *view, int year, int month) override;
    void calendarViewDateSelected(NewspaperCalendarView *view, const QDate &date) override;

    void btnClickOfbtnBM(Button *sender);
    void btnClickOfbtnML(Button *sender);
    void btnClickOfbtnWQ(Button *sender);
    void btnClickOfSelectPage(Button *sender);
    void btnClickOfbtnClose(Button *sender);
    void btnClickOfbtnCloseViewOfOld(Button *sender);
    void btnClickOfPicSlider1(Button *sender);
    void headerRereshing() override;

    void loadData();
    void initLoading();
    void finishLoaded();
    void initScrollView();
    void GenPagesButton();
    NewspaperPagePtr getNewspaperPageByNewspaperPageId(qint64 newspaperPageId) const;

    // The date text asked for: publishDate as "yyyy-MM-dd" in the device's time zone.
    QString publishDateText() const;
    // The frames of the layout, by screen class.
    static double footBarHeight();
    static QRectF pageAreaFrame();
    static QRectF footBarFrame();
    static QRectF closeStripFrame();
    static QRectF pageButtonFrame(int position);
    // The text of an empty page area, in the page area's coordinates.
    static QRectF emptyLabelFrame();

private:
    // Slides a panel to that top, after the short delay, for SlideSeconds.
    void slidePanel(View *panel, double top);
    View *makePanel(const QString &name);
    Button *makeCloseStrip(View *panel, const QString &name);
    void openPages(Button *sender);
    // The page cannot show an issue: the cover goes, the page area and its bar are there (so
    // another day can be chosen or the pull tried again) and the text says why.
    void showEmptyState(const QString &text);
    void hideEmptyState();
    void endHeaderRefreshing();

    // The issue whose pages were asked for last; answers for any other are late and dropped.
    NewspaperPtr m_pagesAskedFor;
};
