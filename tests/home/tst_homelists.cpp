// The home page's column lists driven as a person uses them, against the portal stub: rows and
// their heights, pulls and late answers, switching columns, the channel menu, the bottom bar,
// the foreground refresh and a portal of many columns.
#include "ArrivalOrder.h"
#include "HomePageFixture.h"
#include "LargePictures.h"
#include "Log.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using PageTestKit::frame;

namespace {
// Text-only documents first to first + count - 1, titled by their ids.
QByteArray newsPage(quint64 first, int count)
{
    QJsonArray list;
    for (quint64 id = first; id < first + quint64(count); ++id)
        list.append(QJsonObject{{"DocumentNewsId", QString::number(id)},
                                {"DocumentNewsTitle", QStringLiteral("新闻%1").arg(id)},
                                {"ShowMutiPicInClientList", "3"}});
    return answer("document_news", "document_news_list", list);
}
// What the first column (the site's news, page size 10) keeps of a page.
QString siteNewsCache(const QString &page)
{
    return QStringLiteral("GetListOfSite_1_1_%1_10").arg(page);
}
}

class TestHomeLists : public QObject, public HomePageFixture
{
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void rowsAndHeightsByLayout_data()
    {
        QTest::addColumn<ScreenClass>("screen");
        QTest::addColumn<QList<double>>("heights"); // slider row, then the documents of the fixture
        // The fixture's layouts: text only, big picture, normal, normal, big picture, text only,
        // normal, normal, three pictures, three pictures.
        QTest::newRow("320") << PageDriver::Narrow
                             << QList<double>{160, 83, 150, 78, 78, 150, 83, 78, 78, 117.6, 117.6};
        QTest::newRow("375") << PageDriver::Wide
                             << QList<double>{187.5, 92, 170.25, 93, 93, 170.25, 92, 93, 93, 131.8, 131.8};
    }
    void rowsAndHeightsByLayout()
    {
        QFETCH(ScreenClass, screen);
        QFETCH(QList<double>, heights);
        scriptPortal();
        startAndSettle(screen);
        TableView *table = shownTable();
        QCOMPARE(table->numberOfRowsInSection(0), heights.size());
        for (int row = 0; row < heights.size(); ++row)
            QVERIFY2(qAbs(table->rectForRowAtIndexPath(IndexPath{0, row}).height() - heights.at(row)) < 0.01,
                     qPrintable(QString::number(row)));
        QVERIFY(qobject_cast<DocumentNewsListCell *>(table->cellForRowAtIndexPath(IndexPath{0, 0}))
                    ->picSliderView->isVisible());
    }

    void normalRowBadge()
    {
        scriptPortal();
        startAndSettle();
        TableView *table = shownTable();
        titleAt(table, 4);
        // The fourth document has the client icon type 1: its badge, no channel name.
        auto *badged = qobject_cast<DocumentNewsListCell *>(table->cellForRowAtIndexPath(IndexPath{0, 4}));
        QVERIFY(badged->imageViewClientIcon->isVisible());
        QVERIFY(!badged->labelChannelName->isVisible());
        QCOMPARE(badged->imageViewClientIcon->image().cacheKey(), Images::named("client_icon_type_1").cacheKey());
        // The third has none: its channel name.
        auto *named = qobject_cast<DocumentNewsListCell *>(table->cellForRowAtIndexPath(IndexPath{0, 3}));
        QVERIFY(!named->imageViewClientIcon->isVisible());
        QVERIFY(named->labelChannelName->isVisible());
        QVERIFY(!named->labelChannelName->text().isEmpty());
    }

    // A camera's picture (8000 x 6000, JPEG) as the pictures of the site's news: a normal row
    // shows it, not its placeholder.
    void aCameraSizedPictureShowsInItsRow()
    {
        scriptPortal();
        const QColor teal(0x20, 0x90, 0xa0);
        const QByteArray camera = LargePictures::jpeg(QSize(8000, 6000), teal);
        QFile fixture(PortalStub::fixturesDir() + QStringLiteral("/document_news/list_of_site.json"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        static const QRegularExpression path(QStringLiteral("\"(/upload/[^\"]+\\.jpg)\""));
        for (auto it = path.globalMatch(QString::fromUtf8(fixture.readAll())); it.hasNext();)
            m_portal->replyPath(it.next().captured(1), ScriptedReply{200, "image/jpeg", camera, 0, false});
        startAndSettle();
        TableView *table = shownTable();
        titleAt(table, 3);
        auto *row = qobject_cast<DocumentNewsListCell *>(table->cellForRowAtIndexPath(IndexPath{0, 3}));
        QVERIFY(row && row->imageViewTitlePic1);
        const qint64 placeholder = Images::named("logo320_230").cacheKey();
        const auto shown = [&] {
            const QImage image = row->imageViewTitlePic1->image();
            return !image.isNull() && image.cacheKey() != placeholder;
        };
        QVERIFY(m_driver->waitFor(shown, 20000));
        const QImage image = row->imageViewTitlePic1->image();
        QVERIFY(qAbs(image.pixelColor(image.width() / 2, image.height() / 2).green() - teal.green()) <= 3);
    }

    void sliderPageParts()
    {
        scriptPortal();
        startAndSettle(PageDriver::Narrow); // a 640 x 1136 screen mode
        auto items = std::make_shared<PicSliderCollections>();
        for (int n = 1; n <= 5; ++n) {
            auto item = std::make_shared<PicSlider>();
            item->PicSliderId = quint64(n);
            item->PicSliderTitle = QStringLiteral("标题%1").arg(n);
            items->ArrayList.append(item);
        }
        std::unique_ptr<QWidget> page(m_home->getViewOfPicSlider(items, 1, 0));
        QMap<qint64, Label *> labels;
        for (Label *label : page->findChildren<Label *>())
            labels.insert(label->tag(), label);
        QCOMPARE(labels.value(-30)->text(), QStringLiteral("2"));
        QCOMPARE(labels.value(-30)->textColor(), QColor(Qt::red));
        QCOMPARE(labels.value(-40)->text(), QStringLiteral("/5"));
        QCOMPARE(labels.value(-20)->font().pixelSize(), 13);
        QCOMPARE(page->findChildren<Button *>().first()->tag(), 2);
        // Past the end: a button without an item.
        std::unique_ptr<QWidget> none(m_home->getViewOfPicSlider(items, 7, 0));
        QCOMPARE(none->findChildren<Button *>().first()->tag(), 0);
    }

    // Pulled up, the next page follows the first; pulled down, the first page comes alone again.
    void pullUpAndPullDown()
    {
        scriptPortal();
        startAndSettle();
        QVERIFY(m_portal->replyFixture("document_news", "list_of_site", "document_news/list_of_site@p=2.json"));
        const int asked = int(m_portal->requestsOf("document_news", "list_of_site").size());
        auto *table = m_driver->find<TableView>("tableView1");
        table->setContentOffset(QPointF(0, table->contentSize().height() - frame(table).height()));
        QVERIFY(m_driver->drag(table, QPointF(0, -300), 300));
        QVERIFY(m_driver->waitForRequest("document_news", "list_of_site", asked + 1));
        QVERIFY(m_driver->waitFor([this] { return rowsOf("tableView1") == 21 && loadEnded(); }));
        QCOMPARE(m_portal->requestsOf("document_news", "list_of_site").last().queryValue("p"), QStringLiteral("2"));
        QCOMPARE(titleAt(shownTable(), 11), kSiteSecondPageFirst);

        QVERIFY(m_portal->replyFixture("document_news", "list_of_site", "document_news/list_of_site.json"));
        shownTable()->setContentOffset(QPointF(0, 0));
        QVERIFY(m_driver->drag("tableView1", QPointF(0, 300), 300));
        QVERIFY(m_driver->waitFor([this] {
            return m_portal->requestsOf("document_news", "list_of_site").last().queryValue("p") == "1";
        }));
        QVERIFY(m_driver->waitFor([this] { return rowsOf("tableView1") == 11 && loadEnded(); }));
        QCOMPARE(titleAt(shownTable(), 1), kSiteFirst);
    }

    void aLateAnswerKeepsItsOwnPage()
    {
        scriptPortal();
        startAndSettle();
        // Page 2 is slow; a pull-down meanwhile asks page 1 again. The late page 2 neither wipes
        // page 1 nor joins it, nor is it kept: the pull-down started the column afresh.
        QFile second(PortalStub::fixturesDir() + "/document_news/list_of_site@p=2.json");
        QVERIFY(second.open(QIODevice::ReadOnly));
        m_portal->reply("document_news", "list_of_site", ScriptedReply{200, "text/html", second.readAll(), 500, false});
        const int asked = int(m_portal->requestsOf("document_news", "list_of_site").size());
        m_home->footerRefreshing();
        QVERIFY(m_driver->waitForRequest("document_news", "list_of_site", asked + 1));
        QVERIFY(m_portal->replyFixture("document_news", "list_of_site", "document_news/list_of_site.json"));
        m_home->headerRereshing();
        QVERIFY(ArrivalOrder::settle(*m_portal, 500));
        QVERIFY(!FileCache::HasCached("document_news", siteNewsCache("2")));
        QVERIFY(m_driver->waitFor([this] { return rowsOf("tableView1") == 11 && loadEnded(); }));
        QVERIFY(!m_driver->waitFor([this] { return rowsOf("tableView1") != 11; }, 300));
        QCOMPARE(titleAt(shownTable(), 1), kSiteFirst);
    }

    // Pulls whose answers overtake each other: the column ends with its pages in order.
    void answersInAnyOrder_data() { ArrivalOrder::addRows(DefaultGenV2::PageSize); }
    void answersInAnyOrder()
    {
        QFETCH(QList<TimedPull>, pulls);
        QFETCH(QList<quint64>, shown);
        scriptPortal();
        m_portal->replyJson("document_news", "list_of_site", newsPage(1, 10));
        startAndSettle();
        const QStringList pages = ArrivalOrder::run(
            *m_portal, "document_news", "list_of_site", pulls, newsPage,
            [this](TimedPull::Kind kind) { kind == TimedPull::Up ? m_home->footerRefreshing() : m_home->headerRereshing(); },
            "document_news", siteNewsCache);
        QCOMPARE(pages.size(), pulls.size());
        // The first row is the column's slider.
        QVERIFY(m_driver->waitFor([&] { return rowsOf("tableView1") == shown.size() + 1 && loadEnded(); }));
        QVERIFY(!m_driver->waitFor([&] { return rowsOf("tableView1") != shown.size() + 1; }, 300));
        QList<quint64> ids;
        for (int row = 1; row < rowsOf("tableView1"); ++row)
            ids.append(titleAt(shownTable(), row).mid(2).toULongLong());
        QCOMPARE(ids, shown);
    }

    // A pull-up whose request fails is asked again by the next one, and its page follows
    // page 1.
    void aFailedPullUpIsAskedAgain()
    {
        scriptPortal();
        m_portal->replyJson("document_news", "list_of_site", newsPage(1, 10));
        startAndSettle();
        TableView *table = shownTable();
        const int asked = int(m_portal->requestsOf("document_news", "list_of_site").size());
        m_portal->reply("document_news", "list_of_site", ScriptedReply{500, "text/plain", "down", 0, false});
        Log::Capture log; // the failure is logged in the step in which the page hears of it
        table->footerBeginRefreshing();
        QVERIFY(m_driver->waitForRequest("document_news", "list_of_site", asked + 1));
        QVERIFY(m_driver->waitFor([&log] { return log.contains("f=list_of_site"); }));
        m_portal->replyJson("document_news", "list_of_site", newsPage(11, 10));
        table->footerBeginRefreshing();
        const auto again = m_driver->waitForRequest("document_news", "list_of_site", asked + 2);
        QVERIFY(again);
        QCOMPARE(again->queryValue("p"), QStringLiteral("2"));
        QVERIFY(m_driver->waitFor([this] { return rowsOf("tableView1") == 21 && loadEnded(); }));
        QCOMPARE(titleAt(table, 11), QStringLiteral("新闻11"));
    }

    // A switch of columns sends the page back to its first page: a column paged on and returned
    // to shows what it kept without asking again, and its next pull-up asks for page 2.
    void aColumnReturnedToStartsAtItsFirstPage()
    {
        scriptPortal();
        m_portal->replyJson("document_news", "list_of_site", newsPage(1, 10));
        startAndSettle();
        m_portal->replyJson("document_news", "list_of_site", newsPage(11, 10));
        m_home->footerRefreshing();
        QVERIFY(m_driver->waitFor([this] { return rowsOf("tableView1") == 21 && loadEnded(); }));
        // Whatever the column asks from now on goes to the portal.
        QVERIFY(FileCache::RemoveDir("document_news"));
        const auto siteNews = [this] { return int(m_portal->requestsOf("document_news", "list_of_site").size()); };
        const int asked = siteNews();

        const double W = 375;
        QVERIFY(m_driver->drag("scrollViewOfRoot", QPointF(-W * 0.6, 0), 300, PageDriver::Lift::Moving));
        QVERIFY(m_driver->waitFor([this] { return shownTable() && shownTable()->objectName() == "tableView3"; }));
        QVERIFY(m_driver->drag("scrollViewOfRoot", QPointF(W * 0.6, 0), 300, PageDriver::Lift::Moving));
        QVERIFY(m_driver->waitFor([this] { return shownTable() && shownTable()->objectName() == "tableView1"; }));
        QVERIFY(!m_driver->waitFor([&] { return siteNews() != asked; }, 300));
        QCOMPARE(rowsOf("tableView1"), 21);

        m_portal->replyJson("document_news", "list_of_site", newsPage(31, 10));
        m_home->footerRefreshing();
        const auto again = m_driver->waitForRequest("document_news", "list_of_site", asked + 1);
        QVERIFY(again);
        QCOMPARE(again->queryValue("p"), QStringLiteral("2"));
        QVERIFY(m_driver->waitFor([this] { return titleAt(shownTable(), 11) == QStringLiteral("新闻31"); }));
        QCOMPARE(rowsOf("tableView1"), 21);
    }

    void aNewsAnswerOutsideTheColumnsIsDropped()
    {
        scriptPortal();
        startAndSettle();
        auto list = std::make_shared<DocumentNewsCollections>();
        list->ArrayList.append(std::make_shared<DocumentNews>());
        m_home->ReturnDocumentNewsCollectionsOfSite(list, 7, 1, nullptr);
        QCOMPARE(rowsOf("tableView1"), 11);
        QCOMPARE(titleAt(shownTable(), 1), kSiteFirst);
    }

    void switchingByDragAndByTitle()
    {
        QList<Column> five;
        for (int n = 0; n < 5; ++n)
            five.append(Column{300 + n, 0, 0, 100 + n, n});
        scriptPortal();
        m_portal->replyJson("client_column", "list_of_site", columnsAnswer(five));
        start();
        QVERIFY(m_driver->waitFor([this] { return loadEnded() && rowsOf("tableView1") == 6; }));
        skipSplash();
        const double W = 375;

        // Swipe to column 1: table 3 is current at W, table 1 stays at 0, table 2 goes to 2W
        // with column 2.
        QVERIFY(m_driver->drag("scrollViewOfRoot", QPointF(-W * 0.6, 0), 300, PageDriver::Lift::Moving));
        QVERIFY(m_driver->waitFor([this] { return shownTable() && shownTable()->objectName() == "tableView3"; }));
        QCOMPARE(frame(m_driver->find("viewOfList3")).x(), W);
        QCOMPARE(frame(m_driver->find("viewOfList1")).x(), 0.0);
        QCOMPARE(frame(m_driver->find("viewOfList2")).x(), 2 * W);
        QVERIFY(m_driver->waitFor([this] {
            const auto asked = m_portal->requestsOf("document_news", "list_of_channel");
            return std::any_of(asked.begin(), asked.end(), [](const RecordedRequest &r) { return r.queryValue("channel_id") == "102"; });
        }));
        QVERIFY(m_driver->waitFor([this] { return rowsOf("tableView2") == 6; }));

        // And back: table 1 current at 0, table 3 at W.
        QVERIFY(m_driver->drag("scrollViewOfRoot", QPointF(W * 0.6, 0), 300, PageDriver::Lift::Moving));
        QVERIFY(m_driver->waitFor([this] { return shownTable() && shownTable()->objectName() == "tableView1"; }));
        QCOMPARE(frame(m_driver->find("viewOfList3")).x(), W);

        // A title tap on column 3: the current table moves there, its neighbours around it.
        // (Once the bar has marked the current title again.)
        auto *bar = m_driver->find<CollectionView>("collectionViewOfNav");
        const auto title = [bar](int item) {
            auto *cell = qobject_cast<TopNavUICollectionViewCell *>(bar->cellForItemAtIndexPath(IndexPath{0, item}));
            return cell ? cell->labelTitle.data() : nullptr;
        };
        const QColor red(0xE0, 0x3E, 0x3C);
        QVERIFY(m_driver->waitFor([&] { return title(0) && title(0)->textColor() == red; }));
        QVERIFY(m_driver->tap(bar->cellForItemAtIndexPath(IndexPath{0, 3})));
        QCOMPARE(m_driver->find<ScrollView>("scrollViewOfRoot")->contentOffset().x(), 3 * W);
        QCOMPARE(frame(m_driver->find("viewOfList1")).x(), 3 * W);
        QCOMPARE(frame(m_driver->find("viewOfList2")).x(), 2 * W);
        QCOMPARE(frame(m_driver->find("viewOfList3")).x(), 4 * W);
        // Its pull-down asks page 1 of column 3 afresh.
        QVERIFY(m_driver->waitFor([this] {
            const QList<RecordedRequest> asked = m_portal->requestsOf("document_news", "list_of_channel");
            return asked.last().queryValue("channel_id") == "103" && asked.last().queryValue("p") == "1";
        }));

        // The current title is red and 2 points larger.
        QVERIFY(m_driver->waitFor([&] { return title(3) && title(3)->textColor() == red; }));
        Label *current = title(3);
        Label *other = title(2);
        QVERIFY(other);
        QCOMPARE(other->font().pixelSize() + 2, current->font().pixelSize());
    }

    // Dragging the first column to the right opens the channel menu past 60 points of the
    // pager's travel (a third of the finger's, against the edge).
    void pullingTheFirstColumnOpensTheMenu()
    {
        scriptPortal();
        startAndSettle();
        auto *menu = m_driver->find<LeftMenuView>("customView");
        QVERIFY(m_driver->drag("scrollViewOfRoot", QPointF(150, 0), 300));
        QVERIFY(!m_driver->waitFor([menu] { return menu->isOpen; }, 300));
        QVERIFY(m_driver->drag("scrollViewOfRoot", QPointF(240, 0), 300));
        QVERIFY(m_driver->waitFor([menu] { return menu->isOpen; }));
    }

    // With the menu open, a drag to the left only closes the menu: the pager comes back to the
    // current column, so the marked title, the list shown and the column that a pull-down
    // refreshes stay one, the first column's news from its first document.
    void aDragThatClosesTheMenuStaysOnTheColumn_data()
    {
        QTest::addColumn<ScreenClass>("screen");
        QTest::newRow("narrow") << PageDriver::Narrow;
        QTest::newRow("wide") << PageDriver::Wide;
    }
    void aDragThatClosesTheMenuStaysOnTheColumn()
    {
        QFETCH(ScreenClass, screen);
        scriptPortal();
        startAndSettle(screen);
        auto *menu = m_driver->find<LeftMenuView>("customView");
        auto *pager = m_driver->find<ScrollView>("scrollViewOfRoot");
        QVERIFY(m_driver->tap("btnBot1"));
        QVERIFY(m_driver->waitFor([menu] { return menu->isOpen && !menu->isAnimating(); }));
        QVERIFY(m_driver->drag(pager, QPointF(-frame(pager).width() * 0.6, 0), 300));
        QVERIFY(m_driver->waitFor([menu, pager] { return !menu->isOpen && !menu->isAnimating() && !pager->isDecelerating(); }));

        QCOMPARE(markedTitle(), 0);
        QCOMPARE(pager->contentOffset().x(), 0.0);
        QVERIFY(shownTable());
        QCOMPARE(shownTable()->objectName(), QStringLiteral("tableView1"));
        QCOMPARE(titleAt(shownTable(), 1), kSiteFirst);

        const int asked = int(m_portal->requestsOf("document_news", "list_of_site").size());
        QVERIFY(m_driver->drag(shownTable(), QPointF(0, 300), 300));
        QVERIFY(m_driver->waitForRequest("document_news", "list_of_site", asked + 1));
        QVERIFY(m_driver->waitFor([this] { return loadEnded(); }));
        QCOMPARE(shownTable()->objectName(), QStringLiteral("tableView1"));
        QCOMPARE(titleAt(shownTable(), 1), kSiteFirst);
    }

    void channelMenu()
    {
        scriptPortal();
        startAndSettle();
        HomeApplicationParts parts;
        AppDelegate app(&parts); // the chosen channel lives on the application delegate
        QVERIFY(m_driver->waitFor([this] { return rowsOf("tableViewOfLeftChannel") == 13; }));
        QVERIFY(m_driver->tap("btnBot1"));
        auto *menu = m_driver->find<LeftMenuView>("customView");
        QVERIFY(m_driver->waitFor([menu] { return menu->isOpen && !menu->isAnimating(); }));
        QVERIFY(m_driver->tapRow("tableViewOfLeftChannel", IndexPath{0, 1}));
        const ChannelPtr chosen = AppDelegate::shared()->currentSelectedChannelOfDocumentNews;
        QVERIFY(chosen);
        auto *table = m_driver->find<TableView>("tableViewOfLeftChannel");
        // The chosen row is marked (the channel's news list is pushed over the page meanwhile,
        // so the marks are read as set, not as seen).
        auto *row = qobject_cast<ChannelLeftMenuCell *>(table->cellForRowAtIndexPath(IndexPath{0, 1}));
        QCOMPARE(row->labelChannelName->text(), QStringLiteral("    %1").arg(chosen->ChannelName));
        QCOMPARE(row->labelChannelName->textColor(), QColor(Qt::white));
        QVERIFY(!row->imageViewArrow->isHidden());
        auto *plain = qobject_cast<ChannelLeftMenuCell *>(table->cellForRowAtIndexPath(IndexPath{0, 0}));
        QCOMPARE(plain->labelChannelName->textColor(), QColor(0x66, 0x66, 0x66));
        QVERIFY(plain->imageViewArrow->isHidden());
        QCOMPARE(frame(plain).height(), 45.0);
    }

    void bottomBarPages_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("page");
        QTest::newRow("government") << "btnBot2" << QStringLiteral("政务") << "/h/zhengwu.html";
        QTest::newRow("invitation") << "btnBot3" << QStringLiteral("青禾随身邀请码") << "/h/yaoqingma.html";
        QTest::newRow("life") << "btnBot4" << QStringLiteral("生活") << "/h/shenghuo.html";
    }
    void bottomBarPages()
    {
        QFETCH(QString, button);
        QFETCH(QString, title);
        QFETCH(QString, page);
        scriptPortal();
        startAndSettle();
        QVERIFY(m_driver->tap(button));
        QVERIFY(m_driver->waitForTopPage("InnerWebView"));
        auto *web = qobject_cast<InnerWebView *>(m_driver->topPage());
        QCOMPARE(web->webTitle, title);
        QVERIFY(web->webUrl.startsWith(m_portal->baseUrl() + page));
        QCOMPARE(m_driver->stack(), (QStringList{"DefaultGenV2", "InnerWebView"}));
    }

    void foregroundRefresh()
    {
        scriptPortal();
        startAndSettle();
        m_portal->clearRequests();
        HomeApplicationParts parts;
        parts.removeNewsCaches();
        parts.refreshHomePage(m_home);
        const auto asked = m_driver->waitForRequest("document_news", "list_of_site");
        QVERIFY(asked);
        QCOMPARE(asked->queryValue("p"), QStringLiteral("1"));
        QVERIFY(m_driver->waitFor([this] { return loadEnded(); }));
    }

    // Hundreds of columns are asked a slice at a time: the current column's own request goes
    // out among the first, not behind every other column's.
    void manyColumnsAreAskedASliceAtATime()
    {
        QList<Column> many;
        for (int n = 0; n < 150; ++n)
            many.append(Column{1000 + n, 0, 0, 200000 + n, n});
        scriptPortal();
        m_portal->replyJson("client_column", "list_of_site", columnsAnswer(many));
        start();
        // A hundred and fifty columns take their time to set up under the sanitizers on a busy
        // machine; the wait is as long as the one for all their lists below.
        QVERIFY(m_driver->waitFor([this] { return loadEnded() && rowsOf("tableView1") == 6; }, 20000));
        const auto first = m_driver->waitForRequest("document_news", "list_of_channel", 2);
        QVERIFY(first);
        QList<RecordedRequest> news = m_portal->requestsOf("document_news", "list_of_channel");
        int currentAgain = -1;
        for (int n = 1; n < news.size() && currentAgain < 0; ++n)
            if (news.at(n).queryValue("channel_id") == "200000")
                currentAgain = n;
        QVERIFY2(currentAgain >= 0 && currentAgain <= DefaultGenV2::PrefetchSlice + 1, qPrintable(QString::number(currentAgain)));
        QVERIFY(m_driver->waitFor([this] { return m_portal->requestsOf("document_news", "list_of_channel").size() >= 152; }, 20000));
    }
};

int main(int argc, char *argv[])
{
    // The bottom bar and splash open web pages.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestHomeLists test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_homelists.moc"
