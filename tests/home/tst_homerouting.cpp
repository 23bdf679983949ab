// Every way out of the home page: slider items by their table type, the channel menu's rows,
// the two top-bar buttons and the bottom bar's pages of later builds.
#include "ActivityDetailGen.h"
#include "HomePageFixture.h"

#include "DocumentNewsCustomListGen.h"
#include "DocumentNewsDetailGen.h"
#include "DocumentNewsListGen.h"
#include "Log.h"
#include "PicSlider.h"

#include <QTest>

class TestHomeRouting : public QObject, public HomePageFixture
{
    Q_OBJECT

    // A tap that opens nothing leaves the stack as it was.
    void expectNothingOpens()
    {
        // The short wait gives a page that a tap pushed late the chance to appear before the stack
        // is checked.
        QTest::qWait(50);
        // The stack must be exactly the home page, so any pushed page, even the wrong one, fails
        // the row.
        QCOMPARE(m_driver->stack(), QStringList{"DefaultGenV2"});
    }

    void openMenuAndTapChannel(int row)
    {
        // The menu table must hold all 13 rows, numbered 0 to 12, before the tap, so the rows 1,
        // 11 and 12 that the data uses already exist.
        QVERIFY(m_driver->waitFor([this] { return rowsOf("tableViewOfLeftChannel") == 13; }));
        QVERIFY(m_driver->tap("btnBot1"));
        auto *menu = m_driver->find<LeftMenuView>("customView");
        // The row is tapped only once the menu is open and its slide has stopped, so the tap lands
        // on a table that is not moving.
        QVERIFY(m_driver->waitFor([menu] { return menu->isOpen && !menu->isAnimating(); }));
        QVERIFY(m_driver->tapRow("tableViewOfLeftChannel", IndexPath{0, row}));
    }

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void sliderItems_data()
    {
        QTest::addColumn<quint64>("tableType");
        QTest::addColumn<quint64>("tableId");
        QTest::addColumn<QString>("directUrl");
        QTest::addColumn<QString>("opens");   // the page pushed, or empty
        QTest::addColumn<QString>("logLine"); // a line the tap writes, or empty
        // Each row pairs a slider item's table type, id and address with the page the tap must
        // push; an empty page means the stack must stay unchanged.
        QTest::newRow("news without id") << quint64(101) << quint64(0) << QString() << QString() << QString();
        QTest::newRow("news by id") << quint64(101) << quint64(55) << QString() << "DocumentNewsDetailGen" << QString();
        QTest::newRow("activity without id") << quint64(103) << quint64(0) << QString() << QString() << QString();
        QTest::newRow("activity") << quint64(103) << quint64(9) << QString() << "ActivityDetailGen" << QString();
        QTest::newRow("address, empty") << quint64(0) << quint64(0) << QString() << QString() << QString();
        QTest::newRow("address") << quint64(0) << quint64(0) << "/h/special.html" << "InnerWebView" << QString();
        // This row keeps an address but uses another table type, so it checks that an address
        // alone does not open a web page.
        QTest::newRow("other type") << quint64(102) << quint64(5) << "/h/special.html" << QString() << QString();
    }
    void sliderItems()
    {
        QFETCH(quint64, tableType);
        QFETCH(quint64, tableId);
        QFETCH(QString, directUrl);
        QFETCH(QString, opens);
        QFETCH(QString, logLine);
        scriptPortal();
        startAndSettle();
        auto item = std::make_shared<PicSlider>();
        item->TableType = tableType;
        item->TableId = tableId;
        // A relative path is put after the stub's base address, so "/h/special.html" becomes base
        // plus "/h/special.html"; an empty column leaves the address null for the "address, empty"
        // row.
        item->DirectUrl = directUrl.isEmpty() ? QString() : m_portal->baseUrl() + directUrl;
        Log::Capture log;
        m_home->picSliderClick(item);
        if (!logLine.isEmpty())
            QVERIFY(log.contains(logLine));
        if (opens.isEmpty()) {
            expectNothingOpens();
            return;
        }
        QVERIFY(m_driver->waitForTopPage(opens));
        // Detail pages get only the id and no preloaded object, so each must fetch its own
        // content; a news page also records reference type 1.
        if (auto *news = qobject_cast<DocumentNewsDetailGen *>(m_driver->topPage())) {
            QVERIFY(!news->currentSelectedDocumentNews);
            QCOMPARE(news->currentDocumentNewsId, tableId);
            QCOMPARE(news->refType, quint64(1));
        }
        // Only the block whose cast matches the pushed page runs, so each row checks just the
        // fields of its own page.
        if (auto *activity = qobject_cast<ActivityDetailGen *>(m_driver->topPage())) {
            QVERIFY(!activity->currentActivity);
            QCOMPARE(activity->currentActivityId, tableId);
        }
        if (auto *web = qobject_cast<InnerWebView *>(m_driver->topPage())) {
            // The page adds its device fields to the address when it loads.
            QVERIFY(web->webUrl.startsWith(item->DirectUrl));
            QVERIFY(web->webTitle.isEmpty());
        }
    }

    // Any channel of the menu opens its news list; the district channel its grid. The menu
    // stays open behind the pushed page and marks the chosen row.
    void channelMenuRows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("page");
        QTest::addColumn<quint64>("channel");
        QTest::newRow("local news") << 1 << "DocumentNewsListGen" << quint64(100002);
        QTest::newRow("districts") << 11 << "DocumentNewsCustomListGen" << quint64(100076);
        QTest::newRow("special topics") << 12 << "DocumentNewsListGen" << quint64(154);
    }
    void channelMenuRows()
    {
        QFETCH(int, row);
        QFETCH(QString, page);
        QFETCH(quint64, channel);
        scriptPortal();
        startAndSettle();
        // These objects live for the whole test, and the chosen channel is read back below through
        // AppDelegate::shared().
        HomeApplicationParts parts;
        AppDelegate app(&parts);
        openMenuAndTapChannel(row);
        QVERIFY(m_driver->waitForTopPage(page));
        QCOMPARE(m_driver->stack(), (QStringList{"DefaultGenV2", page}));
        QCOMPARE(AppDelegate::shared()->currentSelectedChannelOfDocumentNews->ChannelId, channel);
        QVERIFY(m_driver->find<LeftMenuView>("customView")->isOpen);
        if (page == "DocumentNewsListGen") {
            // Seeing one request is not enough: the last list request must carry the chosen
            // channel, so row 12 waits for channel_id "154".
            const auto request = m_driver->waitForRequest("document_news", "list_of_channel");
            QVERIFY(request);
            QVERIFY(m_driver->waitFor([&] {
                const auto asked = m_portal->requestsOf("document_news", "list_of_channel");
                return !asked.isEmpty() && asked.last().queryValue("channel_id") == QString::number(channel);
            }));
        }
    }

    // The search button closes an open menu first.
    void searchButton_data()
    {
        QTest::addColumn<bool>("menuOpen");
        QTest::newRow("menu closed") << false;
        QTest::newRow("menu open") << true;
    }
    void searchButton()
    {
        QFETCH(bool, menuOpen);
        scriptPortal();
        startAndSettle();
        auto *menu = m_driver->find<LeftMenuView>("customView");
        if (menuOpen) {
            QVERIFY(m_driver->tap("btnBot1"));
            QVERIFY(m_driver->waitFor([menu] { return menu->isOpen && !menu->isAnimating(); }));
        }
        QVERIFY(m_driver->tap("buttonOfTopRight"));
        QVERIFY(m_driver->waitForTopPage("SearchInputGen"));
        QCOMPARE(m_driver->stack(), (QStringList{"DefaultGenV2", "SearchInputGen"}));
        QVERIFY(m_driver->waitFor([menu] { return !menu->isOpen; }));
    }

    void userCentreButton()
    {
        scriptPortal();
        startAndSettle();
        // The bottom bar's fifth button opens the user centre on top of the home page.
        QVERIFY(m_driver->tap("btnBot5"));
        QVERIFY(m_driver->waitForTopPage("UserCenterGen"));
        QCOMPARE(m_driver->stack(), (QStringList{"DefaultGenV2", "UserCenterGen"}));
    }

    void newspaperButton()
    {
        scriptPortal();
        startAndSettle();
        Log::Capture log;
        QVERIFY(m_driver->tap("buttonOfTopLeft"));
        QVERIFY(m_driver->waitForTopPage("NewspaperPageGen"));
        QCOMPARE(m_driver->stack(), (QStringList{"DefaultGenV2", "NewspaperPageGen"}));
        // The log is captured before the tap, so any line the tap writes saying the page is left
        // out of this build fails the test.
        QVERIFY(!log.contains(QStringLiteral("is not part of this build")));
    }
};

QTEST_MAIN(TestHomeRouting)
#include "tst_homerouting.moc"
