/*
 * Shows a day's printed issue. loadData asks NewspaperData for channel 15's issue on publishDate;
 * ReturnNewResult then asks NewspaperPageData for its pages;
 * ReturnNewspaperPageCollectionsOfNewspaper stores them and calls finishLoaded, which builds
 * whatever of the page area, pager, foot bar and two panels is missing and refills the page
 * buttons. Answers are matched against the date text and m_pagesAskedFor, so replies for an
 * earlier choice are dropped. showEmptyState takes the pages' place when there is no issue or a
 * load fails. The foot bar slides the page panel and the calendar panel up from below the screen;
 * choosing a day or pulling the page area reloads.
 */
#include "NewspaperPageGen.h"

#include "Button.h"
#include "Channel.h"
#include "Clock.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageDownloader.h"
#include "ImageObject.h"
#include "Images.h"
#include "Label.h"
#include "MainQueue.h"
#include "NavigationController.h"
#include "NewspaperAllArticleListGen.h"
#include "NewspaperArticleListGen.h"
#include "NewspaperData.h"
#include "NewspaperPageArea.h"
#include "NewspaperPageData.h"
#include "Screen.h"
#include "View.h"
#include "PointAnimation.h"

#include <QVariantAnimation>

namespace {
// The printed newspaper's channel.
constexpr quint64 kNewspaperChannelId = 15;
// Shared by both close strips and the page buttons.
const QColor kStripBackground = Format::GetColorWithHex(0xF5F5F5);
const QColor kTitleColour = Format::GetColorWithHex(0x666666);
}

const QString NewspaperPageGen::NoIssueText = QStringLiteral("这一天没有报纸，请选择其他日期");
const QString NewspaperPageGen::LoadFailedText = QStringLiteral("报纸加载失败，请下拉重试");

NewspaperPageGen::NewspaperPageGen(QWidget *parent)
    : ListPage(parent)
{
    setObjectName(QStringLiteral("NewspaperPageGen"));
}

NewspaperPageGen::~NewspaperPageGen()
{
    // The views that call back into the page go while the page is still whole.
    delete viewOfOld.data();
    // QPointer::data() is null once a view has already gone, and deleting null does nothing, so
    // each of these steps is harmless then.
    delete viewOfPages.data();
    delete botView.data();
    delete scrollViewOfNewspaperPage.data();
}

// MARK: layout

double NewspaperPageGen::footBarHeight()
{
    // One of 45, 40 or 35 points, as Screen::pick chooses by screen class.
    return Screen::pick(45, 40, 35);
}

QRectF NewspaperPageGen::pageAreaFrame()
{
    const double S = Screen::statusBarHeight();
    const double T = Screen::titleBarHeight();
    // Between the title bar and the foot bar: with height 800, status 20, title 44 and foot 40 the
    // area starts at y 64 and is 696 tall.
    return QRectF(0, T + S, Screen::width(), Screen::height() - S - T - footBarHeight());
}

QRectF NewspaperPageGen::footBarFrame()
{
    const double B = footBarHeight();
    // On the screen's bottom edge: height 800 and bar 40 give y 760 to 800.
    return QRectF(0, Screen::height() - B, Screen::width(), B);
}

QRectF NewspaperPageGen::closeStripFrame()
{
    // The last 40 points of a 400-point panel, y 360 to 400.
    return QRectF(0, 360, Screen::width(), 40);
}

QRectF NewspaperPageGen::emptyLabelFrame()
{
    // The reader chooses another day with the calendar open, and the open panel covers the
    // page area's middle: the text stands in the middle of the part above the panel.
    const QRectF area = pageAreaFrame();
    const double uncovered = qMax(0.0, Screen::height() - PanelHeight - area.top());
    const double height = qMin(60.0, uncovered);
    // uncovered runs from the area's top to the panel's top, floored at 0: screen 800, top 64,
    // panel 400 give 336, so a 60-point label at y 138; below 60 the label shrinks to fit.
    return QRectF(20, (uncovered - height) / 2, area.width() - 40, height);
}

QRectF NewspaperPageGen::pageButtonFrame(int position)
{
    const double W = Screen::width();
    // Three buttons a row, 40 points tall: position 4 is column 1, row 1, at x W/3, y 40; 20 pages
    // end at y 280, above the close strip.
    return QRectF((position % 3) * W / 3, (position / 3) * 40, W / 3, 40);
}

// MARK: opening and loading

void NewspaperPageGen::viewDidLoad()
{
    ListPage::viewDidLoad();
    buildTitleBar(QString());
    initLoading();
    // Both go to the page-list request; pageSize also caps how many pages are kept.
    pageIndex = 1;
    pageSize = 20;
    // Opens on today's issue; publishDateText turns this into the local date.
    publishDate = Clock::now();
    arrayOfNewspaperPage.clear();
    newspaperPageLoaded = false;
    isRereshing = false;
    loadData();
}

void NewspaperPageGen::initLoading()
{
    // The whole screen, title bar and back button included.
    const QRectF frame(0, 0, Screen::width(), Screen::height());
    viewOfLoading = cover(frame);
    // When the cover gives up waiting, the failure text appears so the reader can pull to retry.
    viewOfLoading->gaveUp = [this] { showEmptyState(LoadFailedText); };
    showCover(this, frame);
    // Raised above the page area and panels that may already exist when a day is chosen.
    viewOfLoading->raise();
}

QString NewspaperPageGen::publishDateText() const
{
    // The same text is sent as publish_date and compared in ReturnNewResult, so both depend on
    // this one format.
    return publishDate.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
}

void NewspaperPageGen::loadData()
{
    // Read from the config on each load; the requests and imageAtIndex use it.
    site = Site::fromConfig();
    auto channel = std::make_shared<Channel>();
    channel->ChannelId = kNewspaperChannelId;
    // A new round of answers: pages still on their way for an earlier one are not shown.
    m_pagesAskedFor.reset();
    // The cast picks the NewspaperDataDelegate base, since the page has several delegate bases.
    renewLoader(newspaperData, static_cast<NewspaperDataDelegate *>(this));
    // A cached answer may serve; headerRereshing calls RemoveCacheDir on both loaders before
    // calling this.
    newspaperData->GetNew(site, channel, publishDateText(), true);
}

void NewspaperPageGen::ReturnNewResult(const NewspaperPtr &newspaper, int resultCode, const QString &date)
{
    // The answer of a day chosen before the one now asked for comes too late.
    if (date != publishDateText())
        return;
    // A code below 1 is the no-issue answer, which NewspaperData also does not cache.
    if (!newspaper || resultCode < 1) {
        // No issue that day: nothing of an earlier day stays on the page or within reach, not
        // its pages, its page list, its contents or its title.
        arrayOfNewspaperPage.clear();
        currentNewspaper.reset();
        currentNewspaperPageCollections.reset();
        if (titleBar().title)
            titleBar().title->setText(QString());
        // Takes the earlier day's pictures away; showEmptyState then finds no pager, empties the
        // list and builds an empty pager.
        delete pagePhotosView.data();
        showEmptyState(NoIssueText);
        return;
    }
    currentNewspaper = newspaper;
    if (titleBar().title)
        titleBar().title->setText(newspaper->NewspaperTitle);
    renewLoader(newspaperPageData, static_cast<NewspaperPageDataDelegate *>(this));
    // Set before the request, so an answer given straight from the cache still matches.
    m_pagesAskedFor = newspaper;
    newspaperPageData->GetListOfNewspaper(site, pageIndex, pageSize, newspaper, true);
}

void NewspaperPageGen::ReturnNewspaperPageCollectionsOfNewspaper(const NewspaperPageCollectionsPtr &list,
                                                                 const NewspaperPtr &newspaper)
{
    // Compared by pointer: only the Newspaper object asked for last passes, even if another
    // carries the same id.
    if (!newspaper || newspaper != m_pagesAskedFor)
        return;
    // Cleared so a page-loader failure no longer counts once the list has come.
    m_pagesAskedFor.reset();
    currentNewspaperPageCollections = list;
    arrayOfNewspaperPage.clear();
    if (list)
        arrayOfNewspaperPage = list->ArrayList.mid(0, qMax<qint64>(0, pageSize));
    // finishLoaded does nothing until this is set.
    newspaperPageLoaded = true;
    finishLoaded();
}

void NewspaperPageGen::RequestFailed(const BaseData *loader)
{
    // A failure counts from the issue loader always, and from the page loader only while its
    // answer is still awaited.
    const bool ours = (newspaperData && loader == newspaperData.get())
                      || (newspaperPageData && loader == newspaperPageData.get() && m_pagesAskedFor);
    if (ours)
        showEmptyState(LoadFailedText);
}

void NewspaperPageGen::finishLoaded()
{
    if (!newspaperPageLoaded)
        return;
    takeDownCover();
    // Taken before initScrollView, which would build a pager when none exists.
    const bool hadPager = pagePhotosView;
    initScrollView();
    endHeaderRefreshing();
    // On a pull with a pager already there, a new pager replaces it to show the new page list; a
    // pager just built needs no replacing.
    if (hadPager && isRereshing && scrollViewOfNewspaperPage) {
        delete pagePhotosView.data();
        const QRectF area = frameOf(scrollViewOfNewspaperPage);
        pagePhotosView = new PagePhotosView(QRectF(0, 0, area.width(), area.height()), this, false, 0,
                                            scrollViewOfNewspaperPage->contentView());
        pagePhotosView->setObjectName(QStringLiteral("pagePhotosView"));
        pagePhotosView->show();
    }
    // Reset so a later finishLoaded without a new pull keeps the pager.
    isRereshing = false;
    GenPagesButton();
    // An issue without pages reads as a day without an issue.
    if (arrayOfNewspaperPage.isEmpty())
        showEmptyState(NoIssueText);
    else
        hideEmptyState();
}

// Builds only what is missing, so it can run on every load; a deleted view comes back on the next
// call.
void NewspaperPageGen::initScrollView()
{
    const double W = Screen::width();
    if (!scrollViewOfNewspaperPage) {
        scrollViewOfNewspaperPage = new NewspaperPageArea(pageAreaFrame(), this);
        // Pulling the page area down calls headerRereshing.
        scrollViewOfNewspaperPage->addHeaderWithCallback([this] { headerRereshing(); });
        scrollViewOfNewspaperPage->show();
    }
    if (!pagePhotosView) {
        const QRectF area = frameOf(scrollViewOfNewspaperPage);
        pagePhotosView = new PagePhotosView(QRectF(0, 0, area.width(), area.height()), this, false, 0,
                                            scrollViewOfNewspaperPage->contentView());
        pagePhotosView->setObjectName(QStringLiteral("pagePhotosView"));
        pagePhotosView->show();
    }
    if (!botView) {
        const double B = footBarHeight();
        botView = new View(footBarFrame(), this);
        botView->setObjectName(QStringLiteral("botView"));
        // Each foot button is a B by B image button whose touch-up calls the given member function
        // on this page.
        const auto footButton = [&](const QString &picture, double x, const QString &name,
                                    void (NewspaperPageGen::*action)(Button *)) {
            auto *button = new Button(botView);
            button->setObjectName(name);
            setFrame(button, QRectF(x, 0, B, B));
            button->setImage(Images::named(picture));
            button->setImageAspectFit(true);
            button->setAdjustsImageWhenHighlighted(false);
            button->addAction(Button::Event::TouchUpInside, [this, action](Button *sender) { (this->*action)(sender); });
            button->show();
            return button;
        };
        const double C = Screen::pick(22, 20, 17);
        // Left, middle and right: W 375, B 40 and C 20 give x 20, 167.5 and 315.
        btnBM = footButton(QStringLiteral("n1"), 20, QStringLiteral("btnBM"), &NewspaperPageGen::btnClickOfbtnBM);
        btnML = footButton(QStringLiteral("n2"), W / 2 - C, QStringLiteral("btnML"), &NewspaperPageGen::btnClickOfbtnML);
        btnWQ = footButton(QStringLiteral("n3"), W - 20 - B, QStringLiteral("btnWQ"), &NewspaperPageGen::btnClickOfbtnWQ);
        botView->show();
    }
    // The page panel gets its buttons in GenPagesButton, not here.
    if (!viewOfPages)
        viewOfPages = makePanel(QStringLiteral("viewOfPages"));
    if (!viewOfOld) {
        viewOfOld = makePanel(QStringLiteral("viewOfOld"));
        // Centred across the panel, 10 points below its top.
        calendarView = new NewspaperCalendarView((W - NewspaperCalendarView::Width) / 2, 10, this, viewOfOld);
        Button *close = makeCloseStrip(viewOfOld, QStringLiteral("btnCloseViewOfOld"));
        // Acts on TouchDown, as the page panel's close strip does.
        close->addAction(Button::Event::TouchDown, [this](Button *sender) { btnClickOfbtnCloseViewOfOld(sender); });
        calendarView->reportShownMonth();
    }
}

// Each panel is PanelHeight tall; slidePanel opens it by moving its top up by PanelHeight.
View *NewspaperPageGen::makePanel(const QString &name)
{
    // Below the screen while closed.
    auto *panel = new View(QRectF(0, Screen::height(), Screen::width(), PanelHeight), this);
    panel->setObjectName(name);
    panel->setBackgroundColor(Qt::white);
    panel->show();
    return panel;
}

// A grey strip at closeStripFrame with the title 关闭; the caller attaches the action.
Button *NewspaperPageGen::makeCloseStrip(View *panel, const QString &name)
{
    auto *close = new Button(panel);
    close->setObjectName(name);
    setFrame(close, closeStripFrame());
    close->setBackgroundColor(kStripBackground);
    close->setTitle(QStringLiteral("关闭"));
    close->setTitleColor(kTitleColour);
    close->setFont(Fonts::named(QStringLiteral("Arial"), 18));
    close->show();
    return close;
}

void NewspaperPageGen::GenPagesButton()
{
    // Without a page panel there is nowhere to put the buttons.
    if (!viewOfPages)
        return;
    // The buttons of the pages shown before give way to those of the pages now shown.
    for (Button *old : viewOfPages->findChildren<Button *>(QString(), Qt::FindDirectChildrenOnly))
        delete old;
    for (int i = 0; i < arrayOfNewspaperPage.size(); ++i) {
        const NewspaperPagePtr &page = arrayOfNewspaperPage.at(i);
        // Set here too, so a page opened from the panel carries its position to the article list.
        page->NewspaperPageIndex = i;
        auto *button = new Button(viewOfPages);
        button->setObjectName(QStringLiteral("pageButton"));
        setFrame(button, pageButtonFrame(i));
        button->setTitle(QStringLiteral("%1(%2)").arg(page->NewspaperPageName, page->NewspaperPageNo));
        button->setTitleColor(kTitleColour);
        button->setFont(Fonts::named(QStringLiteral("Arial"), 15));
        button->setAdjustsImageWhenHighlighted(false);
        // openPages looks this id up in arrayOfNewspaperPage.
        button->setTag(qint64(page->NewspaperPageId));
        button->addAction(Button::Event::TouchDown, [this](Button *sender) { btnClickOfSelectPage(sender); });
        button->show();
    }
    // The strip is a direct Button child as well, so the loop above deletes it and it is rebuilt
    // on each call.
    Button *close = makeCloseStrip(viewOfPages, QStringLiteral("btnClose"));
    close->addAction(Button::Event::TouchDown, [this](Button *sender) { btnClickOfbtnClose(sender); });
}

NewspaperPagePtr NewspaperPageGen::getNewspaperPageByNewspaperPageId(qint64 newspaperPageId) const
{
    // A linear search returning null when absent, e.g. for a button left from a list since
    // replaced; ids compare as qint64, as tags carry them.
    for (const NewspaperPagePtr &page : arrayOfNewspaperPage)
        if (page && qint64(page->NewspaperPageId) == newspaperPageId)
            return page;
    return nullptr;
}

// MARK: empty page area

void NewspaperPageGen::showEmptyState(const QString &text)
{
    takeDownCover();
    endHeaderRefreshing();
    // Pages count as shown only with a pager and a non-empty list.
    const bool pagesShown = pagePhotosView && !arrayOfNewspaperPage.isEmpty();
    if (text == LoadFailedText && pagesShown) {
        // A refresh that failed keeps the pages it had; the reader can pull again.
        return;
    }
    // With no pager nothing shows the list, so it is emptied and GenPagesButton below leaves only
    // the close strip.
    if (!pagePhotosView)
        arrayOfNewspaperPage.clear();
    isRereshing = false;
    initScrollView();
    GenPagesButton();
    if (!scrollViewOfNewspaperPage)
        return;
    if (!labelOfEmpty) {
        // Made once in the page area's content and reused with new text.
        labelOfEmpty = new Label(emptyLabelFrame(), scrollViewOfNewspaperPage->contentView());
        labelOfEmpty->setObjectName(QStringLiteral("labelOfEmpty"));
        labelOfEmpty->setAlignment(Qt::AlignCenter);
        labelOfEmpty->setNumberOfLines(0);
        labelOfEmpty->setTextColor(Format::GetColorWithHex(0x999999));
        labelOfEmpty->setFont(Fonts::system(15));
    }
    labelOfEmpty->setText(text);
    labelOfEmpty->show();
    // Raised above the pager, which shares the content view.
    labelOfEmpty->raise();
}

void NewspaperPageGen::hideEmptyState()
{
    if (labelOfEmpty)
        labelOfEmpty->hide();
}

void NewspaperPageGen::endHeaderRefreshing()
{
    if (scrollViewOfNewspaperPage)
        scrollViewOfNewspaperPage->headerEndRefreshing();
}

// MARK: pager

quint64 NewspaperPageGen::numberOfPages(qint64)
{
    // Follows arrayOfNewspaperPage; the tag is not used.
    return quint64(arrayOfNewspaperPage.size());
}

QWidget *NewspaperPageGen::imageAtIndex(int index, qint64)
{
    // A blank view comes back even for an index out of range, so the pager always gets a widget.
    auto *pageView = new View;
    if (index < 0 || index >= arrayOfNewspaperPage.size())
        return pageView;
    const NewspaperPagePtr &page = arrayOfNewspaperPage.at(index);
    // Records the position so the article list opened from this picture knows it.
    page->NewspaperPageIndex = index;
    auto *button = new Button(pageView);
    button->setObjectName(QStringLiteral("btnPicSlider1"));
    button->setTag(qint64(page->NewspaperPageId));
    button->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnClickOfPicSlider1(sender); });
    // The path is relative and joined to the site address; with no path or no site the button has
    // no picture.
    if (!page->PicUploadFileCompressPath1.isEmpty() && site)
        ImageObject::setImageForUIButton(site->SiteUrl + page->PicUploadFileCompressPath1, button, QImage(), true);
    return pageView;
}

// MARK: actions

void NewspaperPageGen::openPages(Button *sender)
{
    if (!sender)
        return;
    // The tag holds the page id set in GenPagesButton or imageAtIndex.
    const NewspaperPagePtr page = getNewspaperPageByNewspaperPageId(sender->tag());
    NavigationController *stack = navigationController();
    // Nothing opens if the page has left the list or the page is not on a navigation stack.
    if (!page || !stack)
        return;
    auto *list = new NewspaperArticleListGen;
    list->currentNewspaperPage = page;
    list->currentNewspaperPageIndex = page->NewspaperPageIndex;
    stack->pushHidingBar(list, true);
}

// A tap on a picture and a choice in the page panel open the same article list.
void NewspaperPageGen::btnClickOfPicSlider1(Button *sender)
{
    openPages(sender);
}

void NewspaperPageGen::btnClickOfSelectPage(Button *sender)
{
    openPages(sender);
}

void NewspaperPageGen::btnClickOfbtnML(Button *)
{
    NavigationController *stack = navigationController();
    // No issue shown (a day without one): there are no contents to open.
    if (!stack || !currentNewspaper)
        return;
    auto *contents = new NewspaperAllArticleListGen;
    contents->currentNewspaper = currentNewspaper;
    // May be null while the page list has not come.
    contents->currentNewspaperPageCollections = currentNewspaperPageCollections;
    stack->pushHidingBar(contents, true);
}

void NewspaperPageGen::slidePanel(View *panel, double top)
{
    if (!panel)
        return;
    // Both the delay and the slide belong to the panel: they go with it.
    MainQueue::postAfter(
        SlideDelaySeconds,
        [panel, top] {
            // Stops a slide still running, so a quick open then close leaves one animation moving
            // the panel.
            for (QVariantAnimation *running :
                 panel->findChildren<QVariantAnimation *>(QString(), Qt::FindDirectChildrenOnly))
                stopAnimation(running);
            // A child of the panel, so the search above finds it and it goes with the panel.
            auto *slide = new QVariantAnimation(panel);
            slide->setStartValue(frameOf(panel).y());
            slide->setEndValue(top);
            // qMax keeps the duration at 1 ms or more.
            slide->setDuration(qMax(1, MainQueue::scaledMilliseconds(SlideSeconds)));
            // Each step moves only the panel's top; width and height stay.
            QObject::connect(slide, &QVariantAnimation::valueChanged, panel, [panel](const QVariant &y) {
                QRectF frame = frameOf(panel);
                frame.moveTop(y.toDouble());
                setFrame(panel, frame);
            });
            slide->start(QAbstractAnimation::DeleteWhenStopped);
        },
        panel);
}

void NewspaperPageGen::btnClickOfbtnBM(Button *)
{
    // Opens the page panel: top 800 − 400 = 400 on an 800-point screen.
    slidePanel(viewOfPages, Screen::height() - PanelHeight);
}

void NewspaperPageGen::btnClickOfbtnWQ(Button *)
{
    slidePanel(viewOfOld, Screen::height() - PanelHeight);
}

void NewspaperPageGen::btnClickOfbtnClose(Button *)
{
    // Back to the screen's bottom edge, out of sight.
    slidePanel(viewOfPages, Screen::height());
}

void NewspaperPageGen::btnClickOfbtnCloseViewOfOld(Button *)
{
    slidePanel(viewOfOld, Screen::height());
}

void NewspaperPageGen::headerRereshing()
{
    // Lets finishLoaded replace the pager.
    isRereshing = true;
    pageIndex = 1;
    // The cache folders and ImageDownloader's disk store are cleared, so the reload asks the
    // portal again.
    if (newspaperData)
        newspaperData->RemoveCacheDir();
    if (newspaperPageData)
        newspaperPageData->RemoveCacheDir();
    ImageDownloader::shared().cleanDisk();
    loadData();
}

// MARK: calendar

void NewspaperPageGen::calendarViewSwitchedToMonth(NewspaperCalendarView *view, int, int month)
{
    if (!view)
        return;
    // Marks the issue days of the month now shown; the year is not passed on.
    view->markIssueDays(month);
}

void NewspaperPageGen::calendarViewDateSelected(NewspaperCalendarView *, const QDate &date)
{
    if (!date.isValid())
        return;
    // The cover goes up at once, before any answer.
    initLoading();
    // The pager and page panel go; initScrollView rebuilds both when the answer comes.
    delete pagePhotosView.data();
    delete viewOfPages.data();
    // With the pager deleted, hadPager is false, so finishLoaded builds the pager in
    // initScrollView rather than in the refresh branch.
    isRereshing = true;
    // Midday, so that no change of clocks at midnight can make the day's time invalid.
    publishDate = QDateTime(date, QTime(12, 0));
    loadData();
}
