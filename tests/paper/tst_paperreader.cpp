// The printed newspaper's page reader against the portal stub: the requests of an opening to the
// byte, the cached second opening, the layout at both screen classes, the pages, the panels and
// the calendar, a chosen day, the pull-down, the answers that leave nothing to show, bad page
// pictures, and the separate calendar page.
#include "Bundle.h"
#include "Button.h"
#include "Clock.h"
#include "CustomNavigationController.h"
#include "Device.h"
#include "Folders.h"
#include "Fonts.h"
#include "Geometry.h"
#include "Label.h"
#include "LoadingCover.h"
#include "Log.h"
#include "MainQueue.h"
#include "NavigationController.h"
#include "NewspaperAllArticleListGen.h"
#include "NewspaperArticleListGen.h"
#include "NewspaperCalendarView.h"
#include "NewspaperPageArea.h"
#include "NewspaperPageGen.h"
#include "NewspaperSelectDateGen.h"
#include "ImageView.h"
#include "PageControl.h"
#include "PageDriver.h"
#include "PageTestKit.h"
#include "PhoneWindow.h"
#include "PortalStub.h"
#include "ScreenshotCheck.h"
#include "Screen.h"
#include "TestEnvironment.h"
#include "View.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTableView>
#include <QTest>
#include <QTextCharFormat>
#include <algorithm>
#include <memory>

using PageTestKit::frame;

Q_DECLARE_METATYPE(ScriptedReply)

namespace {
const QString kIssueMod = QStringLiteral("newspaper");
const QString kPagesMod = QStringLiteral("newspaper_page");
const QString kPagesFixture = QStringLiteral("newspaper_page/list_of_newspaper@newspaper_id=301.json");

QByteArray issue(quint64 id, const QString &title, int code = 1)
{
    return QJsonDocument(QJsonObject{{"result_code", QString::number(code)},
                                     {"newspaper", QJsonObject{{"NewspaperId", QString::number(id)},
                                                               {"ChannelId", "15"},
                                                               {"NewspaperTitle", title}}}})
        .toJson(QJsonDocument::Compact);
}

// `count` pages of issue `id`, their pictures under /pic/<id>/<n>.png.
QByteArray pages(quint64 id, int count)
{
    QJsonArray rows;
    for (int n = 1; n <= count; ++n)
        rows.append(QJsonObject{{"NewspaperPageId", QString::number(id * 100 + n)},
                                {"NewspaperId", QString::number(id)},
                                {"NewspaperPageName", QStringLiteral("版面%1").arg(n)},
                                {"NewspaperPageNo", QStringLiteral("A%1").arg(n, 2, 10, QLatin1Char('0'))},
                                {"PicUploadFileCompressPath1", QStringLiteral("/pic/%1/%2.png").arg(id).arg(n)}});
    return QJsonDocument(QJsonObject{{"result_code", "1"}, {"newspaper_page", QJsonObject{{"list", rows}}}})
        .toJson(QJsonDocument::Compact);
}

// Whether answers are stored in that cache folder (looking an answer up makes the folder).
bool cached(const QString &folder)
{
    return !QDir(Folders::caches() + QLatin1Char('/') + folder).entryList(QDir::Files).isEmpty();
}
}

class TestPaperReader : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<PortalStub> portal;
    std::unique_ptr<PageDriver> driver;
    QPointer<NewspaperPageGen> reader;

    // The sample issue: its eleven pages, each picture a small PNG.
    void serveSampleIssue()
    {
        QVERIFY(portal->replyFixture(kIssueMod, "new", "newspaper/new.json"));
        QVERIFY(portal->replyFixture(kPagesMod, "list_of_newspaper", kPagesFixture));
        for (const char *no : {"a01", "a02", "a03", "a04", "a05", "a06", "b01", "b02", "c01", "c03", "c04"})
            portal->replyPath(QStringLiteral("/upload/newspaper/2000x3000/20261212/%1.jpg").arg(QLatin1String(no)),
                              {200, "image/png", PageTestKit::png(QSize(200, 300), QColor(0xd8c8a8))});
    }
    void serve(const QByteArray &issueAnswer, const QByteArray &pagesAnswer)
    {
        portal->replyJson(kIssueMod, "new", issueAnswer);
        portal->replyJson(kPagesMod, "list_of_newspaper", pagesAnswer);
    }
    bool open(const ScreenClass &screen = PageDriver::Narrow)
    {
        driver.reset();
        driver = std::make_unique<PageDriver>(screen, portal.get());
        reader = new NewspaperPageGen;
        return driver->openPushed(reader);
    }
    bool coverShown() const { return reader && reader->viewOfLoading && reader->viewOfLoading->isShown(); }
    int pagerCount() const
    {
        return reader && reader->pagePhotosView ? int(reader->pagePhotosView->imageViews.size()) : -1;
    }
    // The pages are on screen: the cover is gone and the pager holds `count` pages.
    bool shows(int count) const { return !coverShown() && pagerCount() == count; }
    QList<Button *> pageButtons() const
    {
        QList<Button *> buttons;
        if (reader && reader->viewOfPages)
            for (Button *b : reader->viewOfPages->findChildren<Button *>(QString(), Qt::FindDirectChildrenOnly))
                if (b->objectName() == QLatin1String("pageButton"))
                    buttons.append(b);
        return buttons;
    }
    Button *pictureButton(int page) const
    {
        if (!reader || !reader->pagePhotosView || page >= reader->pagePhotosView->imageViews.size())
            return nullptr;
        QWidget *view = reader->pagePhotosView->imageViews.at(page);
        return view ? view->findChild<Button *>(QStringLiteral("btnPicSlider1")) : nullptr;
    }
    QString emptyText() const
    {
        return reader && reader->labelOfEmpty && reader->labelOfEmpty->isVisible() ? reader->labelOfEmpty->text()
                                                                                   : QString();
    }
    bool panelAt(View *panel, double y) const { return panel && frameOf(panel).y() == y; }
    // Pulls the page area down from rest, far enough to refresh.
    bool pullDown()
    {
        NewspaperPageArea *area = reader->scrollViewOfNewspaperPage;
        if (!driver->waitFor([&] { return area && area->contentOffset().y() == 0; }) || !driver->waitForIdle())
            return false;
        return driver->drag(reader->scrollViewOfNewspaperPage, QPointF(0, 200), 300, PageDriver::Lift::AtRest);
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        portal = std::make_unique<PortalStub>();
        QVERIFY(env->usePortal(portal->baseUrl()));
        // Slides of 70 ms, and a cover that gives up after 3.5 s: long enough for a busy machine.
        MainQueue::setTimeScale(0.1);
        Clock::setNow(QDateTime(QDate(2026, 12, 12), QTime(8, 30)));
    }
    void cleanup()
    {
        driver.reset();
        portal.reset();
        Device::setOrientation(Device::Portrait);
        Clock::setNow(QDateTime());
        MainQueue::setTimeScale(1);
        Bundle::setConfigPath(QString());
        env.reset();
    }

    // MARK: opening

    // The issue of today, then its pages, to the byte; the title from the issue; a second
    // opening gets both from the cache before the requests would go, and sends nothing.
    void openingRequestsAndCache()
    {
        serveSampleIssue();
        QVERIFY(open());
        QVERIFY(driver->waitFor([&] { return shows(11); }));
        const QList<RecordedRequest> sent = portal->requests();
        QList<RecordedRequest> api;
        for (const RecordedRequest &r : sent)
            if (r.path == QLatin1String("/default.php"))
                api.append(r);
        QCOMPARE(api.size(), 2);
        QCOMPARE(api[0].method, QByteArray("POST"));
        QCOMPARE(api[0].target,
                 QByteArray("/default.php?client=iphone&mod=newspaper&f=new&site_id=7&channel_id=15&publish_date=2026-12-12"));
        const QStringList issueForm = api[0].formNames();
        QCOMPARE(issueForm.first(), QStringLiteral("UserPhoneIdentifier"));
        QCOMPARE(issueForm.mid(issueForm.size() - 2), QStringList({"SiteId", "ChannelId"}));
        QCOMPARE(api[0].formValue("SiteId"), QStringLiteral("7"));
        QCOMPARE(api[0].formValue("ChannelId"), QStringLiteral("15"));
        QCOMPARE(api[1].method, QByteArray("POST"));
        QCOMPARE(api[1].target,
                 QByteArray("/default.php?client=iphone&mod=newspaper_page&f=list_of_newspaper&site_id=7&newspaper_id=301&p=1&ps=20"));
        QCOMPARE(api[1].formNames().last(), QStringLiteral("device_id_md5"));

        QCOMPARE(reader->titleBar().title->text(), QStringLiteral("城市日报"));
        QCOMPARE(reader->currentNewspaper->NewspaperId, quint64(301));
        QCOMPARE(reader->arrayOfNewspaperPage.size(), 11);
        QVERIFY(reader->newspaperPageLoaded);
        QVERIFY(!reader->isRereshing);
        QCOMPARE(reader->pageIndex, qint64(1));
        QCOMPARE(reader->pageSize, qint64(20));
        QVERIFY(emptyText().isEmpty());
        // The first page's picture arrives as the button's background.
        QVERIFY(driver->waitFor([&] { return pictureButton(0) && !pictureButton(0)->backgroundImage().isNull(); }));
        QVERIFY(driver->waitForIdle());

        // Again: everything from the cache, inside the opening itself.
        portal->clearRequests();
        driver.reset();
        driver = std::make_unique<PageDriver>(PageDriver::Narrow, portal.get());
        reader = new NewspaperPageGen;
        QVERIFY(driver->openPushed(reader));
        QVERIFY(shows(11));
        QCOMPARE(reader->titleBar().title->text(), QStringLiteral("城市日报"));
        QVERIFY(driver->waitForIdle());
        int api2 = 0;
        for (const RecordedRequest &r : portal->requests())
            api2 += r.path == QLatin1String("/default.php");
        QCOMPARE(api2, 0);
    }

    // While the first answer is on its way the cover hides the whole screen, title bar
    // included, with its picture a square of half the width in the middle.
    void coverWhileWaiting()
    {
        portal->reply(kIssueMod, "new", {200, "text/html", issue(301, "城市日报"), 0, true});
        QVERIFY(open());
        QVERIFY(portal->waitForRequest(kIssueMod, "new"));
        QVERIFY(coverShown());
        QCOMPARE(frame(reader->viewOfLoading), QRectF(0, 0, 320, 568));
        QCOMPARE(frame(reader->viewOfLoading->picture()), QRectF(80, 284 - 80, 160, 160));
        QCOMPARE(reader->children().last(), reader->viewOfLoading.data());
        QVERIFY(!reader->scrollViewOfNewspaperPage && !reader->botView && !reader->viewOfPages && !reader->viewOfOld);
    }

    // MARK: layout

    void layout_data()
    {
        QTest::addColumn<ScreenClass>("screen");
        QTest::addColumn<QRectF>("area");
        QTest::addColumn<QRectF>("bar");
        QTest::addColumn<double>("ml");
        QTest::newRow("320x568 system 9") << PageDriver::Narrow << QRectF(0, 60, 320, 468) << QRectF(0, 528, 320, 40)
                                          << 140.0;
        QTest::newRow("375x667 system 9") << PageDriver::Wide << QRectF(0, 64, 375, 558) << QRectF(0, 622, 375, 45)
                                          << 375 / 2.0 - 22;
        QTest::newRow("320x480 system 6") << PageDriver::NarrowOld << QRectF(0, 35, 320, 410)
                                          << QRectF(0, 445, 320, 35) << 143.0;
    }
    void layout()
    {
        QFETCH(ScreenClass, screen);
        QFETCH(QRectF, area);
        QFETCH(QRectF, bar);
        QFETCH(double, ml);
        serve(issue(301, "城市日报"), pages(301, 7));
        QVERIFY(open(screen));
        QVERIFY(driver->waitFor([&] { return shows(7); }));
        const double W = screen.points.width();
        const double H = screen.points.height();
        const double B = bar.height();

        NewspaperPageArea *pageArea = reader->scrollViewOfNewspaperPage;
        QCOMPARE(frame(pageArea), area);
        QCOMPARE(pageArea->contentSize(), QSizeF(W, area.height() + 1));
        QVERIFY(!pageArea->showsHorizontalScrollIndicator());
        QVERIFY(pageArea->refreshHeader());
        QCOMPARE(frame(reader->pagePhotosView), QRectF(0, 0, W, area.height()));
        QCOMPARE(reader->pagePhotosView->parentWidget(), pageArea->contentView());
        QVERIFY(!reader->pagePhotosView->pageControl()->isVisible());
        QCOMPARE(reader->pagePhotosView->tag(), qint64(0));
        QCOMPARE(frame(pictureButton(0)), QRectF(0, 0, W, area.height()));
        QCOMPARE(pictureButton(0)->tag(), qint64(30101));

        QCOMPARE(frame(reader->botView), bar);
        QVERIFY(!reader->botView->backgroundColor().isValid() || reader->botView->backgroundColor().alpha() == 0);
        QCOMPARE(frame(reader->btnBM), QRectF(20, 0, B, B));
        QCOMPARE(frame(reader->btnML), QRectF(ml, 0, B, B));
        QCOMPARE(frame(reader->btnWQ), QRectF(W - 20 - B, 0, B, B));
        for (Button *b : {reader->btnBM.data(), reader->btnML.data(), reader->btnWQ.data()}) {
            QVERIFY(!b->image().isNull());
            QVERIFY(!b->adjustsImageWhenHighlighted());
        }

        for (View *panel : {reader->viewOfPages.data(), reader->viewOfOld.data()}) {
            QCOMPARE(frame(panel), QRectF(0, H, W, 400));
            QCOMPARE(panel->backgroundColor(), QColor(Qt::white));
        }
        for (const char *name : {"btnClose", "btnCloseViewOfOld"}) {
            auto *strip = reader->findChild<Button *>(QLatin1String(name));
            QVERIFY(strip);
            QCOMPARE(frame(strip), QRectF(0, 360, W, 40));
            QCOMPARE(strip->title(), QStringLiteral("关闭"));
            QCOMPARE(strip->backgroundColor(), QColor(0xF5F5F5));
            QCOMPARE(strip->titleColor(), QColor(0x666666));
            QCOMPARE(strip->font().family(), Fonts::named("Arial", 18).family());
            QCOMPARE(strip->font().pointSizeF(), Fonts::named("Arial", 18).pointSizeF());
        }
        QCOMPARE(frame(reader->calendarView), QRectF((W - 320) / 2, 10, 320, NewspaperCalendarView::Height));
        QCOMPARE(reader->calendarView->parentWidget(), reader->viewOfOld.data());

        // Seven pages: rows of 3, 3 and 1, titled "name(number)", tagged with the page id.
        const QList<Button *> buttons = pageButtons();
        QCOMPARE(buttons.size(), 7);
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(frame(buttons[i]), QRectF((i % 3) * W / 3, (i / 3) * 40, W / 3, 40));
            QCOMPARE(buttons[i]->title(), QStringLiteral("版面%1(A0%1)").arg(i + 1));
            QCOMPARE(buttons[i]->tag(), qint64(30101 + i));
            QCOMPARE(buttons[i]->titleColor(), QColor(0x666666));
            QCOMPARE(buttons[i]->font().pointSizeF(), Fonts::named("Arial", 15).pointSizeF());
            QVERIFY(!buttons[i]->adjustsImageWhenHighlighted());
            QCOMPARE(reader->arrayOfNewspaperPage[i]->NewspaperPageIndex, qint64(i));
        }
    }

    // More pages than one request asks for: the first 20 are shown.
    void twentyPagesAtMost()
    {
        serve(issue(301, "城市日报"), pages(301, 25));
        QVERIFY(open());
        QVERIFY(driver->waitFor([&] { return shows(20); }));
        QCOMPARE(pageButtons().size(), 20);
        QCOMPARE(pageButtons().last()->title(), QStringLiteral("版面20(A20)"));
        QCOMPARE(frame(pageButtons().last()), QRectF(320.0 / 3, 6 * 40, 320.0 / 3, 40));
    }

    // MARK: pages and panels

    // A tap on a page picture, or on a page of the panel, opens that page's articles with its
    // position; the contents button opens the issue's table of contents.
    void openingArticles()
    {
        serve(issue(301, "城市日报"), pages(301, 7));
        QVERIFY(open());
        QVERIFY(driver->waitFor([&] { return shows(7); }));
        auto *root = reader->navigationController();

        // Swipe to the second page and tap it.
        QVERIFY(driver->drag(reader->pagePhotosView->scrollView(), QPointF(-200, 0), 200, PageDriver::Lift::Moving));
        QVERIFY(driver->waitFor([&] { return reader->pagePhotosView->scrollView()->contentOffset().x() == 320; }));
        QVERIFY(driver->waitForIdle());
        QVERIFY(driver->tap(pictureButton(1)));
        QVERIFY(driver->waitForTopPage("NewspaperArticleListGen"));
        auto *articles = qobject_cast<NewspaperArticleListGen *>(driver->topPage());
        QCOMPARE(articles->currentNewspaperPage, reader->arrayOfNewspaperPage[1]);
        QCOMPARE(articles->currentNewspaperPageIndex, qint64(1));
        QVERIFY(root->isNavigationBarHidden());
        root->popViewControllerAnimated(false);
        QVERIFY(driver->waitForTopPage("NewspaperPageGen"));

        // The panel: open, tap the fifth page; the panel stays open behind the new page.
        QVERIFY(driver->tap("btnBM"));
        QVERIFY(driver->waitFor([&] { return panelAt(reader->viewOfPages, 568 - 400); }));
        QVERIFY(driver->tap(pageButtons()[4]));
        QVERIFY(driver->waitForTopPage("NewspaperArticleListGen"));
        articles = qobject_cast<NewspaperArticleListGen *>(driver->topPage());
        QCOMPARE(articles->currentNewspaperPage->NewspaperPageId, quint64(30105));
        QCOMPARE(articles->currentNewspaperPageIndex, qint64(4));
        root->popViewControllerAnimated(false);
        QVERIFY(driver->waitForTopPage("NewspaperPageGen"));
        QVERIFY(panelAt(reader->viewOfPages, 168));

        QVERIFY(driver->tap("btnClose"));
        QVERIFY(driver->waitFor([&] { return panelAt(reader->viewOfPages, 568); }));
        QVERIFY(driver->tap("btnML"));
        QVERIFY(driver->waitForTopPage("NewspaperAllArticleListGen"));
        auto *contents = qobject_cast<NewspaperAllArticleListGen *>(driver->topPage());
        QCOMPARE(contents->currentNewspaper, reader->currentNewspaper);
        QCOMPARE(contents->currentNewspaperPageCollections, reader->currentNewspaperPageCollections);
        QCOMPARE(contents->currentNewspaperPageCollections->ArrayList.size(), 7);
    }

    // Each panel slides up and back by its own buttons, the other staying where it is.
    void panels_data() { PageDriver::addScreenRows(); }
    void panels()
    {
        QFETCH(ScreenClass, screen);
        serveSampleIssue();
        QVERIFY(open(screen));
        QVERIFY(driver->waitFor([&] { return shows(11); }));
        QVERIFY(driver->waitFor([&] { return pictureButton(0) && !pictureButton(0)->backgroundImage().isNull(); }));
        const double H = screen.points.height();
        driver->screenshot(QStringLiteral("paper_reader_%1").arg(screen.size()));

        QVERIFY(driver->tap("btnBM"));
        QVERIFY(driver->waitFor([&] { return panelAt(reader->viewOfPages, H - 400); }));
        QVERIFY(panelAt(reader->viewOfOld, H));
        QVERIFY(driver->waitForIdle());
        driver->screenshot(QStringLiteral("paper_reader_pages_%1").arg(screen.size()));
        QVERIFY(driver->tap("btnClose"));
        QVERIFY(driver->waitFor([&] { return panelAt(reader->viewOfPages, H); }));

        QVERIFY(driver->tap("btnWQ"));
        QVERIFY(driver->waitFor([&] { return panelAt(reader->viewOfOld, H - 400); }));
        QVERIFY(panelAt(reader->viewOfPages, H));
        QVERIFY(driver->waitForIdle());
        driver->screenshot(QStringLiteral("paper_reader_calendar_%1").arg(screen.size()));
        QVERIFY(driver->tap("btnCloseViewOfOld"));
        QVERIFY(driver->waitFor([&] { return panelAt(reader->viewOfOld, H); }));
    }

    // Turned on either side, the reader stays upright and so does the window: its foot bar whole
    // along the window's foot, the page area as wide as the window.
    void turningThePhoneKeepsItUpright_data()
    {
        QTest::addColumn<ScreenClass>("screen");
        QTest::addColumn<int>("side");
        for (const ScreenClass &screen : {PageDriver::Narrow, PageDriver::Wide})
            for (int side : {int(Device::LandscapeLeft), int(Device::LandscapeRight)})
                QTest::addRow("%s %s", qPrintable(screen.size()), side == Device::LandscapeLeft ? "left" : "right")
                    << screen << side;
    }
    void turningThePhoneKeepsItUpright()
    {
        QFETCH(ScreenClass, screen);
        QFETCH(int, side);
        serveSampleIssue();
        QVERIFY(open(screen));
        QVERIFY(driver->waitFor([&] { return shows(11); }));
        QVERIFY(driver->waitFor([&] { return pictureButton(0) && !pictureButton(0)->backgroundImage().isNull(); }));
        PhoneWindow *window = driver->window();
        window->turn(side);
        QVERIFY(driver->waitForIdle());
        const QSize upright = screen.points;
        QCOMPARE(window->size(), upright);
        View *bar = reader->botView;
        QCOMPARE(QRect(bar->mapTo(window, QPoint()), bar->size()),
                 QRect(0, upright.height() - bar->height(), upright.width(), bar->height()));
        QCOMPARE(reader->scrollViewOfNewspaperPage->width(), upright.width());
        QVERIFY(PageTestKit::screenshotShowing(
            *driver, QStringLiteral("paper_reader_turned_%1_%2").arg(screen.size(), side == Device::LandscapeLeft ? "left" : "right"),
            {"botView", "labelOfTitle"}));
        // Its foot bar still works turned.
        QVERIFY(driver->tap("btnBM"));
        QVERIFY(driver->waitFor([&] { return panelAt(reader->viewOfPages, upright.height() - 400); }));
        window->turn(Device::Portrait);
        QCOMPARE(window->size(), upright);
    }

    // Days 1 and 5 are marked in the month with the current month's number, of any year;
    // nothing in other months.
    void calendarMarks()
    {
        serve(issue(301, "城市日报"), pages(301, 3));
        QVERIFY(open());
        QVERIFY(driver->waitFor([&] { return shows(3); }));
        NewspaperCalendarView *calendar = reader->calendarView;
        const auto marked = [&](const QDate &day) { return calendar->dateTextFormat(day).background().style() != Qt::NoBrush; };
        QCOMPARE(calendar->markedDates(), QList<QDate>({QDate(2026, 12, 1), QDate(2026, 12, 5)}));
        QVERIFY(marked(QDate(2026, 12, 1)) && marked(QDate(2026, 12, 5)) && !marked(QDate(2026, 12, 2)));
        calendar->setCurrentPage(2026, 11);
        QVERIFY(calendar->markedDates().isEmpty());
        QVERIFY(!marked(QDate(2026, 11, 1)) && !marked(QDate(2026, 12, 1)));
        calendar->setCurrentPage(2019, 12);
        QCOMPARE(calendar->markedDates(), QList<QDate>({QDate(2019, 12, 1), QDate(2019, 12, 5)}));
    }

    // The calendar marks the program's today (whatever day the system says) in its own cell, on
    // both calendars: a Sunday in the first column, a day of a month other than the system's.
    void calendarMarksToday_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("selectDatePage");
        for (const bool page : {false, true}) {
            const char *where = page ? "calendar page" : "reader";
            QTest::addRow("%s, Monday 14 December", where) << QDate(2026, 12, 14) << page;
            QTest::addRow("%s, Sunday 13 December", where) << QDate(2026, 12, 13) << page;
            QTest::addRow("%s, 1 March 2027", where) << QDate(2027, 3, 1) << page;
        }
    }
    void calendarMarksToday()
    {
        QFETCH(QDate, today);
        QFETCH(bool, selectDatePage);
        Clock::setNow(QDateTime(today, QTime(9, 0)));
        NewspaperCalendarView *calendar = nullptr;
        if (selectDatePage) {
            driver = std::make_unique<PageDriver>(PageDriver::Narrow, portal.get());
            auto *page = new NewspaperSelectDateGen;
            QVERIFY(driver->openPushed(page));
            calendar = page->calendarView;
        } else {
            serve(issue(301, "城市日报"), pages(301, 3));
            QVERIFY(open());
            QVERIFY(driver->waitFor([&] { return shows(3); }));
            calendar = reader->calendarView;
        }
        QVERIFY(calendar);
        QCOMPARE(calendar->firstDayOfWeek(), Qt::Sunday);
        QCOMPARE(calendar->selectedDate(), today);
        QCOMPARE(calendar->yearShown(), today.year());
        QCOMPARE(calendar->monthShown(), today.month());
        // The cell the calendar paints as marked holds that day, in that day's column.
        auto *days = calendar->findChild<QTableView *>();
        QVERIFY(days);
        const QModelIndexList marked = days->selectionModel()->selectedIndexes();
        QCOMPARE(marked.size(), 1);
        QCOMPARE(marked.first().data().toInt(), today.day());
        QCOMPARE(marked.first().column(), today.dayOfWeek() % 7);
        QCOMPARE(calendar->markedDates(), QList<QDate>({QDate(today.year(), today.month(), 1),
                                                        QDate(today.year(), today.month(), 5)}));
    }

    // MARK: another day

    // A chosen day: the cover, the pager and the page panel go, that day's issue is asked for
    // and comes with a new pager at its first page and a new, closed page panel; a pull-down
    // afterwards reloads the chosen day.
    void choosingADay()
    {
        portal->replyJson(kIssueMod, "new", issue(301, "城市日报"));
        portal->replyJson(kPagesMod, "list_of_newspaper", pages(301, 7));
        QVERIFY(open());
        QVERIFY(driver->waitFor([&] { return shows(7); }));
        // Both panels open: an open panel covers the foot bar, so the second one opens by its action.
        QVERIFY(driver->tap("btnWQ"));
        QVERIFY(driver->waitFor([&] { return panelAt(reader->viewOfOld, 168); }));
        reader->btnClickOfbtnBM(nullptr);
        QVERIFY(driver->waitFor([&] { return panelAt(reader->viewOfPages, 168); }));
        const QPointer<PagePhotosView> oldPager = reader->pagePhotosView;
        const QPointer<View> oldPanel = reader->viewOfPages;

        portal->replyJson(kIssueMod, "new", issue(302, "城市日报 往期"));
        portal->reply(kPagesMod, "list_of_newspaper", {200, "text/html", pages(302, 4), 200, false});
        reader->calendarView->chooseDate(QDate(2026, 11, 20));
        QVERIFY(coverShown());
        QVERIFY(!oldPager && !oldPanel);
        QVERIFY(reader->isRereshing);
        QVERIFY(driver->waitFor([&] { return shows(4); }));
        QCOMPARE(portal->requestsOf(kIssueMod, "new").last().queryValue("publish_date"), QStringLiteral("2026-11-20"));
        QCOMPARE(portal->requestsOf(kPagesMod, "list_of_newspaper").last().queryValue("newspaper_id"), QStringLiteral("302"));
        QCOMPARE(reader->titleBar().title->text(), QStringLiteral("城市日报 往期"));
        QCOMPARE(reader->pagePhotosView->scrollView()->contentOffset().x(), 0.0);
        QVERIFY(panelAt(reader->viewOfPages, 568));
        QCOMPARE(pageButtons().size(), 4);
        QVERIFY(panelAt(reader->viewOfOld, 168));
        QVERIFY(!reader->isRereshing);

        const int asked = portal->requestsOf(kIssueMod, "new").size();
        QVERIFY(driver->tap("btnCloseViewOfOld"));
        QVERIFY(driver->waitFor([&] { return panelAt(reader->viewOfOld, 568); }));
        QVERIFY(pullDown());
        QVERIFY(portal->waitForRequest(kIssueMod, "new", asked + 1));
        QCOMPARE(portal->requestsOf(kIssueMod, "new").last().queryValue("publish_date"), QStringLiteral("2026-11-20"));
        QVERIFY(driver->waitFor([&] { return shows(4) && !reader->scrollViewOfNewspaperPage->isHeaderRefreshing(); }));
    }

    // The calendar's own limits and the turn of a year give well-formed days.
    void daysAtTheLimits_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("sent");
        QTest::newRow("first day the calendar offers") << 0 << QString();
        QTest::newRow("last day the calendar offers") << 1 << QString();
        QTest::newRow("new year's eve") << 2 << "2026-12-31";
    }
    void daysAtTheLimits()
    {
        QFETCH(int, which);
        QFETCH(QString, sent);
        serve(issue(301, "城市日报"), pages(301, 3));
        QVERIFY(open());
        QVERIFY(driver->waitFor([&] { return shows(3); }));
        const QDate day = which == 0   ? reader->calendarView->minimumDate()
                          : which == 1 ? reader->calendarView->maximumDate()
                                       : QDate(2026, 12, 31);
        if (sent.isEmpty())
            sent = day.toString(QStringLiteral("yyyy-MM-dd"));
        portal->replyJson(kIssueMod, "new", issue(0, QString(), 0));
        reader->calendarView->chooseDate(day);
        QVERIFY(portal->waitForRequest(kIssueMod, "new", 2));
        QCOMPARE(portal->requestsOf(kIssueMod, "new").last().queryValue("publish_date"), sent);
        QVERIFY(driver->waitFor([&] { return !coverShown(); }));
        QCOMPARE(emptyText(), NewspaperPageGen::NoIssueText);
    }

    // MARK: pull-down

    // The pull removes both answer folders and asks the portal again for the same day; its
    // header turns until the pages are rebuilt.
    void pullDownRefresh()
    {
        serve(issue(301, "城市日报"), pages(301, 5));
        QVERIFY(open());
        QVERIFY(driver->waitFor([&] { return shows(5); }));
        QVERIFY(driver->waitForIdle());
        QVERIFY(cached("newspaper") && cached("newspaper_page"));
        const QPointer<PagePhotosView> before = reader->pagePhotosView;

        // Slow answers, so that the emptied folders can be seen before they fill again.
        portal->reply(kIssueMod, "new", {200, "text/html", issue(301, "城市日报"), 300, false});
        portal->reply(kPagesMod, "list_of_newspaper", {200, "text/html", pages(301, 6), 300, false});
        QVERIFY(pullDown());
        QVERIFY(reader->scrollViewOfNewspaperPage->isHeaderRefreshing());
        QVERIFY(!coverShown());
        QVERIFY(!cached("newspaper") && !cached("newspaper_page"));
        QVERIFY(portal->waitForRequest(kIssueMod, "new", 2));
        QVERIFY(portal->waitForRequest(kPagesMod, "list_of_newspaper", 2));
        QCOMPARE(portal->requestsOf(kIssueMod, "new").last().queryValue("publish_date"), QStringLiteral("2026-12-12"));
        QCOMPARE(portal->requestsOf(kPagesMod, "list_of_newspaper").last().queryValue("p"), QStringLiteral("1"));
        QVERIFY(driver->waitFor([&] { return shows(6); }));
        QVERIFY(!reader->scrollViewOfNewspaperPage->isHeaderRefreshing());
        QVERIFY(!before);
        QCOMPARE(pageButtons().size(), 6);
        QCOMPARE(reader->viewOfPages->findChildren<Button *>(QStringLiteral("btnClose")).size(), 1);
    }

    // MARK: nothing to show

    // No issue that day, an issue without pages, a request that fails, a portal that never
    // answers: the cover goes, the page area says why, and the foot bar still works.
    void nothingToShow_data()
    {
        QTest::addColumn<ScriptedReply>("issueReply");
        QTest::addColumn<ScriptedReply>("pagesReply");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pagesAsked");
        const ScriptedReply good{200, "text/html", pages(301, 3)};
        QTest::newRow("no issue") << ScriptedReply{200, "text/html", R"({"result_code":"0"})"} << good
                                  << NewspaperPageGen::NoIssueText << false;
        QTest::newRow("issue code -1") << ScriptedReply{200, "text/html", issue(301, "x", -1)} << good
                                       << NewspaperPageGen::NoIssueText << false;
        QTest::newRow("issue without pages")
            << ScriptedReply{200, "text/html", issue(301, "城市日报")}
            << ScriptedReply{200, "text/html", R"({"result_code":"1","newspaper_page":{"list":[]}})"}
            << NewspaperPageGen::NoIssueText << true;
        QTest::newRow("issue request fails") << ScriptedReply{500, "text/html", "oops"} << good
                                             << NewspaperPageGen::LoadFailedText << false;
        QTest::newRow("issue answer not json") << ScriptedReply{200, "text/html", "<html>"} << good
                                               << NewspaperPageGen::LoadFailedText << false;
        QTest::newRow("pages request fails") << ScriptedReply{200, "text/html", issue(301, "城市日报")}
                                             << ScriptedReply{404, "text/plain", "gone"}
                                             << NewspaperPageGen::LoadFailedText << true;
        QTest::newRow("portal never answers") << ScriptedReply{200, "text/html", "", 0, true} << good
                                              << NewspaperPageGen::LoadFailedText << false;
    }
    void nothingToShow()
    {
        QFETCH(ScriptedReply, issueReply);
        QFETCH(ScriptedReply, pagesReply);
        QFETCH(QString, text);
        QFETCH(bool, pagesAsked);
        portal->reply(kIssueMod, "new", issueReply);
        portal->reply(kPagesMod, "list_of_newspaper", pagesReply);
        QVERIFY(open());
        QVERIFY(driver->waitFor([&] { return !coverShown() && emptyText() == text; }, 10000));
        QCOMPARE(pagerCount(), 0);
        QCOMPARE(pageButtons().size(), 0);
        QVERIFY(reader->findChild<Button *>(QStringLiteral("btnClose")));
        QCOMPARE(portal->requestsOf(kPagesMod, "list_of_newspaper").size(), pagesAsked ? 1 : 0);
        // The label stands in the middle of the part of the page area that the open calendar
        // leaves uncovered.
        const QRectF area = frame(reader->scrollViewOfNewspaperPage);
        QCOMPARE(frame(reader->labelOfEmpty).center().y(), (568 - NewspaperPageGen::PanelHeight - area.top()) / 2);
        if (QTest::currentDataTag() == QByteArray("no issue"))
            driver->screenshot(QStringLiteral("paper_reader_no_issue_320x568"));
        // The calendar can be opened to choose another day.
        QVERIFY(driver->tap("btnWQ"));
        QVERIFY(driver->waitFor([&] { return panelAt(reader->viewOfOld, 168); }));

        // Another day that has an issue replaces the message by its pages.
        portal->reply(kIssueMod, "new", {200, "text/html", issue(303, "城市日报")});
        portal->reply(kPagesMod, "list_of_newspaper", {200, "text/html", pages(303, 2)});
        reader->calendarView->chooseDate(QDate(2026, 12, 11));
        QVERIFY(driver->waitFor([&] { return shows(2); }));
        QVERIFY(emptyText().isEmpty());
    }

    // A day without an issue after one with: the pages, the page list, the contents and the
    // title of the earlier issue all go; the calendar stays open for another day.
    void aDayWithoutAnIssueLeavesNothingOfTheDayBefore_data() { PageDriver::addScreenRows(); }
    void aDayWithoutAnIssueLeavesNothingOfTheDayBefore()
    {
        QFETCH(ScreenClass, screen);
        serve(issue(301, "城市日报"), pages(301, 3));
        QVERIFY(open(screen));
        QVERIFY(driver->waitFor([&] { return shows(3); }));
        QCOMPARE(reader->titleBar().title->text(), QStringLiteral("城市日报"));
        QVERIFY(driver->tap("btnWQ"));
        QVERIFY(driver->waitFor([&] { return panelAt(reader->viewOfOld, screen.points.height() - NewspaperPageGen::PanelHeight); }));

        portal->replyJson(kIssueMod, "new", R"({"result_code":"0"})");
        reader->calendarView->chooseDate(QDate(2026, 11, 3));
        QVERIFY(driver->waitFor([&] { return !coverShown() && emptyText() == NewspaperPageGen::NoIssueText; }));
        QCOMPARE(reader->titleBar().title->text(), QString());
        QCOMPARE(pagerCount(), 0);
        QCOMPARE(pageButtons().size(), 0);
        const double panelTop = screen.points.height() - NewspaperPageGen::PanelHeight;
        QVERIFY(panelAt(reader->viewOfOld, panelTop));
        // The reason is seen with the calendar open: whole, inside the page area, above the
        // panel, its text painted there.
        Label *reason = reader->labelOfEmpty;
        const QRectF shown(reason->mapTo(reader, QPoint(0, 0)), QSizeF(reason->size()));
        QVERIFY(frame(reader->scrollViewOfNewspaperPage).contains(shown));
        QVERIFY(shown.bottom() <= panelTop);
        QVERIFY(shown.height() >= reason->fontMetrics().height());
        // Its text is painted where the reader sees the page.
        const QImage page = reader->grab().toImage();
        const double ratio = page.devicePixelRatio();
        int textPixels = 0;
        for (int y = int(shown.top() * ratio); y < int(shown.bottom() * ratio); ++y)
            for (int x = int(shown.left() * ratio); x < int(shown.right() * ratio); ++x)
                textPixels += qGray(page.pixel(x, y)) < 0xc0;
        QVERIFY(textPixels > 50);
        driver->screenshot(QStringLiteral("paper_reader_no_issue_after_one_") + screen.size());

        // No contents to open: the earlier issue's are out of reach, and nothing is asked.
        QVERIFY(driver->tap("btnCloseViewOfOld"));
        QVERIFY(driver->waitFor([&] { return panelAt(reader->viewOfOld, screen.points.height()); }));
        QVERIFY(!reader->currentNewspaper && !reader->currentNewspaperPageCollections);
        const int articlesAsked = portal->requestsOf("newspaper_article", "list_of_newspaper").size();
        QVERIFY(driver->tap("btnML"));
        QVERIFY(driver->waitForIdle());
        QCOMPARE(driver->topPage(), static_cast<Page *>(reader.data()));
        QCOMPARE(portal->requestsOf("newspaper_article", "list_of_newspaper").size(), articlesAsked);
    }

    // After a failure the pull asks again and shows the pages that now come.
    void pullRetriesAfterFailure()
    {
        portal->reply(kIssueMod, "new", {500, "text/html", "down"});
        QVERIFY(open());
        QVERIFY(driver->waitFor([&] { return emptyText() == NewspaperPageGen::LoadFailedText; }));
        QVERIFY(!cached("newspaper"));
        serve(issue(301, "城市日报"), pages(301, 3));
        QVERIFY(pullDown());
        QVERIFY(driver->waitFor([&] { return shows(3); }));
        QVERIFY(emptyText().isEmpty());
        QVERIFY(!reader->scrollViewOfNewspaperPage->isHeaderRefreshing());

        // A refresh that fails keeps the pages shown and stops turning.
        portal->reply(kIssueMod, "new", {500, "text/html", "down"});
        QVERIFY(pullDown());
        QVERIFY(portal->waitForRequest(kIssueMod, "new", 3));
        QVERIFY(driver->waitFor([&] { return !reader->scrollViewOfNewspaperPage->isHeaderRefreshing(); }));
        QCOMPARE(pagerCount(), 3);
        QVERIFY(emptyText().isEmpty());
    }

    // MARK: bad pictures

    // Pictures that are missing, no picture at all, or 50 MB of bytes: each page stays blank
    // and can still be tapped.
    void badPictures()
    {
        QByteArray huge(50 * 1024 * 1024, '\x5a');
        huge.replace(0, 8, QByteArray("\x89PNG\r\n\x1a\n", 8));
        portal->replyPath("/pic/301/2.png", {200, "image/png", "not a picture at all"});
        portal->replyPath("/pic/301/3.png", {200, "image/jpeg", huge});
        serve(issue(301, "城市日报"), pages(301, 3)); // page 1's picture is not served: 404
        QVERIFY(open());
        QVERIFY(driver->waitFor([&] { return shows(3); }));
        const auto asked = [&](int page) {
            const QString path = QStringLiteral("/pic/301/%1.png").arg(page + 1);
            const QList<RecordedRequest> requests = portal->requests();
            return std::any_of(requests.cbegin(), requests.cend(),
                               [&path](const RecordedRequest &r) { return r.path == path; });
        };
        // Each page stays until its picture has been asked for: the picture of a page let go of
        // before is not asked for any more.
        for (int page = 0; page < 3; ++page) {
            reader->pagePhotosView->scrollView()->setContentOffset(QPointF(page * 320.0, 0));
            QVERIFY(driver->waitFor([&] { return pictureButton(page) != nullptr && asked(page); }));
        }
        QVERIFY(driver->waitForIdle(300, 20000));
        for (int page = 0; page < 3; ++page) {
            reader->pagePhotosView->scrollView()->setContentOffset(QPointF(page * 320.0, 0));
            QVERIFY(driver->waitForIdle());
            QVERIFY(pictureButton(page)->backgroundImage().isNull());
            QVERIFY(driver->tap(pictureButton(page)));
            QVERIFY(driver->waitForTopPage("NewspaperArticleListGen"));
            QCOMPARE(qobject_cast<NewspaperArticleListGen *>(driver->topPage())->currentNewspaperPageIndex, qint64(page));
            reader->navigationController()->popViewControllerAnimated(false);
            QVERIFY(driver->waitForTopPage("NewspaperPageGen"));
        }
    }

    // A page without a picture path stays blank and tappable; nothing is fetched for it.
    void pageWithoutPicture()
    {
        serve(issue(301, "城市日报"),
              R"({"result_code":"1","newspaper_page":{"list":[
                 {"NewspaperPageId":"9","NewspaperPageName":"头版","NewspaperPageNo":"A01","PicUploadFileCompressPath1":null},
                 {"NewspaperPageId":"10","NewspaperPageName":"二版","NewspaperPageNo":"A02","PicUploadFileCompressPath1":""}]}})");
        QVERIFY(open());
        QVERIFY(driver->waitFor([&] { return shows(2); }));
        QVERIFY(driver->waitForIdle());
        for (const RecordedRequest &r : portal->requests())
            QCOMPARE(r.path, QStringLiteral("/default.php"));
        QVERIFY(driver->tap(pictureButton(0)));
        QVERIFY(driver->waitForTopPage("NewspaperArticleListGen"));
    }

    // MARK: the page going away

    // A slide under way, a slide still waiting for its start and a request on its way all end
    // quietly with the page.
    void leavingMidway()
    {
        serve(issue(301, "城市日报"), pages(301, 3));
        QVERIFY(open());
        QVERIFY(driver->waitFor([&] { return shows(3); }));
        MainQueue::setTimeScale(1); // a real 0.7 s slide
        QVERIFY(driver->tap("btnBM"));
        QVERIFY(driver->waitFor([&] { return frameOf(reader->viewOfPages).y() < 568; }));
        QVERIFY(driver->tap("btnWQ")); // its delay has not run yet
        portal->reply(kIssueMod, "new", {200, "text/html", issue(301, "城市日报"), 0, true});
        reader->calendarView->chooseDate(QDate(2026, 12, 1));
        reader->navigationController()->popViewControllerAnimated(false);
        QVERIFY(driver->waitFor([&] { return reader.isNull(); }));
        QVERIFY(driver->waitForIdle(300));
        QCOMPARE(driver->stack(), QStringList({"RootPage"}));
    }

    // MARK: the calendar page

    void selectDatePage_data()
    {
        QTest::addColumn<ScreenClass>("screen");
        QTest::addColumn<double>("top");
        QTest::newRow("320x568 system 9") << PageDriver::Narrow << 40.0 + 30;
        QTest::newRow("375x667 system 9") << PageDriver::Wide << 44.0 + 30;
        QTest::newRow("320x480 system 6") << PageDriver::NarrowOld << 35.0 + 10;
    }
    void selectDatePage()
    {
        QFETCH(ScreenClass, screen);
        QFETCH(double, top);
        driver = std::make_unique<PageDriver>(screen, portal.get());
        auto *page = new NewspaperSelectDateGen;
        QVERIFY(driver->openPushed(page));
        QCOMPARE(page->titleBar().title->text(), QStringLiteral("往期"));
        QCOMPARE(frame(page->calendarView), QRectF((screen.points.width() - 320) / 2.0, top, 320, NewspaperCalendarView::Height));
        QCOMPARE(page->calendarView->markedDates(), QList<QDate>({QDate(2026, 12, 1), QDate(2026, 12, 5)}));
        driver->screenshot(QStringLiteral("paper_select_date_%1").arg(screen.size()));
        page->calendarView->setCurrentPage(2027, 1);
        QVERIFY(page->calendarView->markedDates().isEmpty());
        Log::Capture log;
        page->calendarView->chooseDate(QDate(2026, 12, 3));
        QVERIFY(log.contains(QStringLiteral("Selected date = 2026-12-03")));
        QVERIFY(driver->waitForIdle());
        QCOMPARE(portal->requestCount(), 0);
        QCOMPARE(driver->stack(), QStringList({"RootPage", "NewspaperSelectDateGen"}));
        QVERIFY(driver->tap("btnOfBack"));
        QVERIFY(driver->waitForTopPage("RootPage"));
    }
};

QTEST_MAIN(TestPaperReader)
#include "tst_paperreader.moc"
