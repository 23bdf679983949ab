// The page driver against a small page of its own: every action goes through real events, so
// what passes here is what a page test can lean on.
#include "ActionSheet.h"
#include "AlertView.h"
#include "Button.h"
#include "Label.h"
#include "NavigationController.h"
#include "Page.h"
#include "PageDriver.h"
#include "PhoneWindow.h"
#include "PortalStub.h"
#include "Screen.h"
#include "ScrollView.h"
#include "TableView.h"
#include "TestEnvironment.h"
#include "TextView.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

Q_DECLARE_METATYPE(PortalStub::FixtureBase)

namespace {

class SecondPage : public Page
{
public:
    SecondPage() { setObjectName(QStringLiteral("SecondPage")); }

    void viewDidLoad() override
    {
        auto *back = new Button(this);
        back->setObjectName(QStringLiteral("backButton"));
        back->setTitle(QStringLiteral("返回"));
        back->setGeometry(0, int(Screen::statusBarHeight()), 60, 44);
        back->addAction(Button::Event::TouchUpInside,
                        [this](Button *) { navigationController()->popViewControllerAnimated(true); });
        auto *title = new Label(QRectF(60, Screen::statusBarHeight(), 200, 44), this);
        title->setObjectName(QStringLiteral("titleLabel"));
        title->setText(QStringLiteral("第二页"));
    }
};

struct AlertRecorder : AlertViewDelegate
{
    QList<int> pressed;
    void alertViewClickedButtonAtIndex(AlertView *, int buttonIndex) override { pressed.append(buttonIndex); }
};

struct RowsRecorder : TableViewDataSource, TableViewDelegate
{
    QStringList selected;
    int tableViewNumberOfRowsInSection(TableView *, int) override { return 30; }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override
    {
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("row"));
        auto *label = cell->findChild<Label *>();
        label->setText(QStringLiteral("第 %1 行").arg(indexPath.row));
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &indexPath) override
    {
        selected.append(QStringLiteral("%1.%2").arg(indexPath.section).arg(indexPath.row));
    }
};

// A page with one of everything the driver works: buttons acting on touch up and touch down,
// a text field and view, an alert, a sheet, a sideways strip with a button and a list. Its
// "load" button asks the portal for news and the channels, counting pages from 1.
class SamplePage : public Page
{
public:
    explicit SamplePage(const QString &portal) : m_portal(portal) { setObjectName(QStringLiteral("SamplePage")); }

    AlertRecorder alerts;
    RowsRecorder rows;
    QList<int> sheetChoices;
    int stripTaps = 0;
    QHash<QString, QByteArray> answers; // by f

    void viewDidLoad() override
    {
        const int w = int(Screen::width());
        const int top = int(Screen::contentTop());
        const int third = w / 3;
        addButton(QStringLiteral("openButton"), QRect(0, top, third, 40), Button::Event::TouchUpInside,
                  [this]() { navigationController()->pushViewController(new SecondPage, true); });
        addButton(QStringLiteral("alertButton"), QRect(third, top, third, 40), Button::Event::TouchDown, [this]() {
            (new AlertView(QStringLiteral("提示"), QStringLiteral("确定要离开吗？"), &alerts, QStringLiteral("取消"),
                           {QStringLiteral("确定")}))
                ->show();
        });
        addButton(QStringLiteral("sheetButton"), QRect(2 * third, top, third, 40), Button::Event::TouchUpInside,
                  [this]() {
                      (new ActionSheet(QString(), {QStringLiteral("分享"), QStringLiteral("收藏")},
                                       QStringLiteral("取消"), [this](int index) { sheetChoices.append(index); }))
                          ->show();
                  });
        addButton(QStringLiteral("loadButton"), QRect(0, top + 44, third, 40), Button::Event::TouchUpInside,
                  [this]() { load(); });

        auto *title = new Label(QRectF(10, top + 240, w - 20, 10), this);
        title->setObjectName(QStringLiteral("titleLabel"));

        auto *field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("nameField"));
        field->setGeometry(third, top + 44, w - third - 10, 40);
        auto *note = new TextView(this);
        note->setObjectName(QStringLiteral("noteView"));
        note->setGeometry(10, top + 90, w - 20, 60);

        auto *strip = new ScrollView(this);
        strip->setObjectName(QStringLiteral("strip"));
        strip->setGeometry(0, top + 160, w, 80);
        strip->setContentSize(QSizeF(3 * w, 80));
        auto *inStrip = new Button(strip->contentView());
        inStrip->setObjectName(QStringLiteral("stripButton"));
        inStrip->setTitle(QStringLiteral("图集"));
        inStrip->setGeometry(w / 2 - 60, 10, 120, 60);
        inStrip->addAction(Button::Event::TouchUpInside, [this](Button *) { ++stripTaps; });

        auto *table = new TableView(QRectF(0, top + 250, w, Screen::height() - (top + 250)), this);
        table->setObjectName(QStringLiteral("rowsTable"));
        table->registerCellClass(QStringLiteral("row"), [](const QString &identifier) {
            auto *cell = new TableViewCell(identifier);
            new Label(QRectF(10, 0, 200, 44), cell);
            return cell;
        });
        table->setDataSource(&rows);
        table->setTableDelegate(&rows);
    }

private:
    void addButton(const QString &name, const QRect &frame, Button::Event event, std::function<void()> action)
    {
        auto *button = new Button(this);
        button->setObjectName(name);
        button->setTitle(name);
        button->setGeometry(frame);
        button->addAction(event, [action](Button *) { action(); });
    }

    void load()
    {
        ++m_page;
        ask(QStringLiteral("mod=channel&f=list_by_site_id"));
        ask(QStringLiteral("mod=document_news&f=list_of_site&p=%1").arg(m_page));
    }

    void ask(const QString &query)
    {
        const QUrl url(m_portal + QStringLiteral("/default.php?client=iphone&") + query);
        QNetworkReply *reply = m_network.get(QNetworkRequest(url));
        connect(reply, &QNetworkReply::finished, this, [this, reply, url]() {
            answers.insert(QUrlQuery(url).queryItemValue(QStringLiteral("f")), reply->readAll());
            reply->deleteLater();
        });
    }

    QString m_portal;
    QNetworkAccessManager m_network;
    int m_page = 0;
};

QByteArray fixtureFile(const QString &path)
{
    QFile file(QDir(PortalStub::fixturesDir()).filePath(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void addScreens(const QList<ScreenClass> &screens = {PageDriver::Narrow, PageDriver::Wide})
{
    QTest::addColumn<ScreenClass>("screen");
    for (const ScreenClass &screen : screens)
        QTest::newRow(qPrintable(screen.name())) << screen;
}

}

class TestPageDriver : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<PortalStub> m_portal;

    SamplePage *newSamplePage() { return new SamplePage(m_portal->baseUrl()); }

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_portal = std::make_unique<PortalStub>();
    }

    void cleanup()
    {
        m_portal.reset();
        m_env.reset();
    }

    void opensAtTheScreenClass_data()
    {
        QTest::addColumn<ScreenClass>("screen");
        QTest::addColumn<bool>("pushed");
        for (const ScreenClass &screen : {PageDriver::Narrow, PageDriver::Wide, PageDriver::NarrowOld}) {
            QTest::addRow("%s as root", qPrintable(screen.name())) << screen << false;
            QTest::addRow("%s pushed", qPrintable(screen.name())) << screen << true;
        }
    }
    void opensAtTheScreenClass()
    {
        QFETCH(ScreenClass, screen);
        QFETCH(bool, pushed);
        PageDriver driver(screen, m_portal.get());
        SamplePage *page = newSamplePage();
        QVERIFY(pushed ? driver.openPushed(page) : driver.openRoot(page));
        const QStringList opened = pushed ? QStringList{"RootPage", "SamplePage"} : QStringList{"SamplePage"};
        QCOMPARE(driver.stack(), opened);
        QCOMPARE(driver.topPage(), static_cast<Page *>(page));
        QCOMPARE(driver.window()->size(), screen.points);
        QCOMPARE(page->width(), screen.points.width());
        QVERIFY(driver.waitForTopPage("SamplePage"));

        // The pushed page slides in on a touch-up and out again from its own back button.
        QVERIFY(!driver.isShowing("backButton"));
        QCOMPARE(driver.find("titleLabel")->parentWidget(), page);
        QVERIFY(driver.tap("openButton"));
        QVERIFY(driver.waitForTopPage("SecondPage"));
        QCOMPARE(driver.stack(), opened + QStringList{"SecondPage"});
        QVERIFY(!page->isVisible());
        // Both pages have a title label: the one on screen is found.
        QVERIFY(driver.isShowing("backButton"));
        QCOMPARE(driver.find("titleLabel")->parentWidget(), driver.topPage());
        QVERIFY(driver.tap("backButton"));
        QVERIFY(driver.waitForTopPage("SamplePage"));
        QCOMPARE(driver.stack(), opened);

        const QString path = driver.screenshot("pagedriver_sample_" + screen.name().replace(' ', '_')
                                               + (pushed ? "_pushed" : ""));
        const QImage shot(path);
        QCOMPARE(shot.size(), screen.points * 2);
    }

    void typingLands_data()
    {
        QTest::addColumn<ScreenClass>("screen");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("before"); // long enough that a tap at the centre lands inside it
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("result");
        const QString lines = QStringLiteral("一\n二\n三\n四\n五\n六");
        const QString line = QStringLiteral("城市新闻网城市新闻网城市新闻网城市新闻网城市新闻网");
        for (const ScreenClass &screen : {PageDriver::Narrow, PageDriver::Wide}) {
            QTest::addRow("%s text view", qPrintable(screen.name()))
                << screen << "noteView" << lines << QStringLiteral("Hello 城市 1\nnext") << QStringLiteral(" 再见!")
                << lines + QStringLiteral("Hello 城市 1\nnext 再见!");
            // A line break on a field is its return key, not text.
            QTest::addRow("%s text field", qPrintable(screen.name()))
                << screen << "nameField" << line << QStringLiteral("张三 a\n") << QStringLiteral("B")
                << line + QStringLiteral("张三 aB");
        }
    }
    void typingLands()
    {
        QFETCH(ScreenClass, screen);
        QFETCH(QString, field);
        QFETCH(QString, before);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, result);
        PageDriver driver(screen, m_portal.get());
        QVERIFY(driver.openRoot(newSamplePage()));
        QWidget *typed = driver.find(field);
        QVERIFY(typed);
        auto *view = qobject_cast<TextView *>(typed);
        auto *line = qobject_cast<QLineEdit *>(typed);
        auto text = [&] { return view ? view->text() : line->text(); };
        if (view)
            view->setText(before);
        else
            line->setText(before);

        // Typing goes on at the end, wherever the tap that focused the field put the cursor.
        QVERIFY(driver.type(field, first));
        QVERIFY(driver.type(field, second));
        QCOMPARE(text(), result);
    }

    void alertAndSheetButtonsReachTheirPages_data()
    {
        QTest::addColumn<ScreenClass>("screen");
        QTest::addColumn<bool>("sheet");
        QTest::addColumn<QString>("title"); // pressed by title when set, else by index
        QTest::addColumn<int>("index");
        for (const ScreenClass &screen : {PageDriver::Narrow, PageDriver::Wide}) {
            const QByteArray name = screen.name().toUtf8();
            QTest::addRow("%s alert cancel by index", name.data()) << screen << false << QString() << 0;
            QTest::addRow("%s alert other by index", name.data()) << screen << false << QString() << 1;
            QTest::addRow("%s alert by title", name.data()) << screen << false << QStringLiteral("确定") << 1;
            QTest::addRow("%s sheet by index", name.data()) << screen << true << QString() << 1;
            QTest::addRow("%s sheet cancel by title", name.data()) << screen << true << QStringLiteral("取消") << 2;
        }
    }
    void alertAndSheetButtonsReachTheirPages()
    {
        QFETCH(ScreenClass, screen);
        QFETCH(bool, sheet);
        QFETCH(QString, title);
        QFETCH(int, index);
        PageDriver driver(screen, m_portal.get());
        auto *page = newSamplePage();
        QVERIFY(driver.openRoot(page));
        QVERIFY(driver.tap(sheet ? "sheetButton" : "alertButton"));
        QVERIFY(sheet ? driver.sheet() != nullptr : driver.alert() != nullptr);
        if (sheet)
            QVERIFY(title.isEmpty() ? driver.pressSheetButton(index) : driver.pressSheetButton(title));
        else
            QVERIFY(title.isEmpty() ? driver.pressAlertButton(index) : driver.pressAlertButton(title));
        QCOMPARE(sheet ? page->sheetChoices : page->alerts.pressed, QList<int>{index});
        QVERIFY(driver.waitFor([&] { return !driver.alert() && !driver.sheet(); }));
    }

    void dragsScrollAndTapsStayTaps_data()
    {
        QTest::addColumn<ScreenClass>("screen");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QPointF>("finger");
        QTest::addColumn<PageDriver::Lift>("lift");
        QTest::addColumn<QPointF>("least"); // the content offset at rest, at least
        QTest::addColumn<QPointF>("most");
        QTest::addColumn<int>("stripTaps");
        for (const ScreenClass &screen : {PageDriver::Narrow, PageDriver::Wide}) {
            const QByteArray name = screen.name().toUtf8();
            QTest::addRow("%s tap on a button in a strip", name.data())
                << screen << "stripButton" << QPointF() << PageDriver::Lift::AtRest << QPointF() << QPointF() << 1;
            QTest::addRow("%s strip dragged from its button", name.data())
                << screen << "stripButton" << QPointF(-150, 0) << PageDriver::Lift::AtRest << QPointF(150, 0)
                << QPointF(150, 0) << 0;
            QTest::addRow("%s list dragged up", name.data())
                << screen << "rowsTable" << QPointF(0, -100) << PageDriver::Lift::AtRest << QPointF(0, 100)
                << QPointF(0, 100) << 0;
            // A finger lifted while moving throws the content on past where it let go, as far as
            // its speed over the drag's time carries it (about 500 points a second here).
            QTest::addRow("%s list flicked up", name.data())
                << screen << "rowsTable" << QPointF(0, -100) << PageDriver::Lift::Moving << QPointF(0, 101)
                << QPointF(0, 400) << 0;
        }
    }
    void dragsScrollAndTapsStayTaps()
    {
        QFETCH(ScreenClass, screen);
        QFETCH(QString, control);
        QFETCH(QPointF, finger);
        QFETCH(PageDriver::Lift, lift);
        QFETCH(QPointF, least);
        QFETCH(QPointF, most);
        QFETCH(int, stripTaps);
        PageDriver driver(screen, m_portal.get());
        auto *page = newSamplePage();
        QVERIFY(driver.openRoot(page));
        if (finger.isNull())
            QVERIFY(driver.tap(control));
        else
            QVERIFY(driver.drag(control, finger, 200, lift));
        auto *scroll = control == "rowsTable" ? driver.find<ScrollView>("rowsTable") : driver.find<ScrollView>("strip");
        QVERIFY(scroll);
        QVERIFY(driver.waitFor([scroll] { return !scroll->isDragging() && !scroll->isDecelerating(); }));
        const QPointF offset = scroll->contentOffset();
        QVERIFY2(offset.x() >= least.x() && offset.y() >= least.y() && offset.x() <= most.x() && offset.y() <= most.y(),
                 qPrintable(QStringLiteral("content offset (%1, %2)").arg(offset.x()).arg(offset.y())));
        QCOMPARE(page->stripTaps, stripTaps);
        QVERIFY(page->rows.selected.isEmpty());
    }

    void tapRowSelectsIt_data()
    {
        addScreens();
    }
    void tapRowSelectsIt()
    {
        QFETCH(ScreenClass, screen);
        PageDriver driver(screen, m_portal.get());
        auto *page = newSamplePage();
        QVERIFY(driver.openRoot(page));
        QVERIFY(driver.tapRow("rowsTable", {0, 1}));
        // A row below the fold is scrolled into sight first.
        QVERIFY(driver.tapRow("rowsTable", {0, 27}));
        QCOMPARE(page->rows.selected, QStringList({"0.1", "0.27"}));
        QVERIFY(driver.find<ScrollView>("rowsTable")->contentOffset().y() > 0);
    }

    void requestsAreAnsweredFromFixtures_data()
    {
        QTest::addColumn<PortalStub::FixtureBase>("base");
        QTest::newRow("addresses point at the stub") << PortalStub::FixtureBase::Stub;
        QTest::newRow("addresses as written") << PortalStub::FixtureBase::AsWritten;
    }
    void requestsAreAnsweredFromFixtures()
    {
        QFETCH(PortalStub::FixtureBase, base);
        const QString file = QStringLiteral("document_news/list_of_site.json");
        QVERIFY(m_portal->replyFixture("document_news", "list_of_site", file, base));
        QVERIFY(m_portal->replyFixture("channel", "list_by_site_id", "channel/list_by_site_id.json", base));
        PageDriver driver(PageDriver::Narrow, m_portal.get());
        auto *page = newSamplePage();
        QVERIFY(driver.openRoot(page));
        QVERIFY(driver.tap("loadButton"));
        QVERIFY(driver.tap("loadButton"));

        // The second news request, counted apart from the channel requests between them.
        const std::optional<RecordedRequest> second = driver.waitForRequest("document_news", "list_of_site", 2);
        QVERIFY(second);
        QCOMPARE(second->queryValue("p"), QStringLiteral("2"));
        QCOMPARE(m_portal->requestsOf("channel", "list_by_site_id").size(), 2);

        QVERIFY(driver.waitFor([page] { return page->answers.size() == 2; }));
        QByteArray expected = fixtureFile(file);
        QVERIFY(expected.contains("{{BASE}}"));
        if (base == PortalStub::FixtureBase::Stub)
            expected.replace("{{BASE}}", m_portal->baseUrl().toUtf8());
        QCOMPARE(page->answers.value("list_of_site"), expected);
    }

    void aMissingFixtureScriptsNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("no such file") << "document_news/nothing_here.json";
        QTest::newRow("outside the folder by absolute path") << QDir(PortalStub::fixturesDir()).filePath("channel/list_by_site_id.json");
    }
    void aMissingFixtureScriptsNothing()
    {
        QFETCH(QString, path);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^PortalStub: "));
        QVERIFY(!m_portal->replyFixture("channel", "list_by_site_id", path));
        PageDriver driver(PageDriver::Narrow, m_portal.get());
        auto *page = newSamplePage();
        QVERIFY(driver.openRoot(page));
        QVERIFY(driver.tap("loadButton"));
        QVERIFY(driver.waitFor([page] { return page->answers.contains("list_by_site_id"); }));
        QVERIFY(page->answers.value("list_by_site_id").startsWith("no scripted reply"));
    }

    void waitsEndWithinTheirBound_data()
    {
        QTest::addColumn<QString>("wait");
        QTest::newRow("condition") << "condition";
        QTest::newRow("top page") << "top page";
        QTest::newRow("request") << "request";
        QTest::newRow("idle while a timer ticks") << "idle";
    }
    void waitsEndWithinTheirBound()
    {
        QFETCH(QString, wait);
        PageDriver driver(PageDriver::Narrow, m_portal.get());
        QVERIFY(driver.openRoot(newSamplePage()));
        QTimer ticking;
        ticking.start(10);
        const int bound = 300;
        QElapsedTimer clock;
        clock.start();
        bool happened = true;
        if (wait == "condition")
            happened = driver.waitFor([] { return false; }, bound);
        else if (wait == "top page")
            happened = driver.waitForTopPage("SecondPage", bound);
        else if (wait == "request")
            happened = driver.waitForRequest("document_news", "list_of_site", 1, bound).has_value();
        else
            happened = driver.waitForIdle(50, bound);
        const qint64 took = clock.elapsed();
        QVERIFY(!happened);
        QVERIFY2(took >= bound && took < bound + 2000, qPrintable(QString::number(took)));
    }

    void idleWaitsForWhatIsPending()
    {
        PageDriver driver(PageDriver::Narrow, m_portal.get());
        QVERIFY(driver.openRoot(newSamplePage()));
        // A chain of short timers, each arming the next: idle only after the last one ran.
        int fired = 0;
        std::function<void()> next = [&]() {
            if (++fired < 5)
                QTimer::singleShot(20, next);
        };
        QTimer::singleShot(20, next);
        QVERIFY(driver.waitForIdle(50, 3000));
        QCOMPARE(fired, 5);
    }

    void actionsFailSayingWhy_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message"); // a pattern
        QTest::newRow("misspelt name")
            << "tap openButon" << R"(^no control named "openButon" \(top page "SamplePage"\); nearest names: openButton, )";
        QTest::newRow("hidden control") << "tap hidden" << R"(^"hiddenButton" \(Button\) is hidden$)";
        QTest::newRow("covered control")
            << "tap covered" << R"(^"alertButton" \(Button\) is covered by .*"AlertView" \(AlertView\))";
        QTest::newRow("no alert") << "press alert" << "^no alert on screen$";
        QTest::newRow("no such alert button") << "press alert title" << R"(^the alert has no button "好的"; its buttons: 取消, 确定$)";
        QTest::newRow("row past the end")
            << "row 30" << R"(^"rowsTable" \(TableView\) has 30 rows in section 0, no row 30$)";
        QTest::newRow("typing into a button") << "type into button" << R"(^"openButton" \(Button\) takes no typing$)";
        QTest::newRow("drag off the screen") << "drag far" << "leaves the screen$";
        QTest::newRow("wrong kind") << "find table as text view" << R"(^"rowsTable" is a TableView, not a TextView$)";
    }
    void actionsFailSayingWhy()
    {
        QFETCH(QString, action);
        QFETCH(QString, message);
        PageDriver driver(PageDriver::Narrow, m_portal.get());
        auto *page = newSamplePage();
        QVERIFY(driver.openRoot(page));
        auto *hidden = new Button(page);
        hidden->setObjectName("hiddenButton");
        hidden->hide();
        if (action == "tap covered" || action == "press alert title") {
            QVERIFY(driver.tap("alertButton"));
            QVERIFY(driver.alert());
        }
        // The alert stands over the middle of the window; a button moved under it is out of reach.
        if (action == "tap covered")
            driver.find("alertButton")->move(driver.alert()->geometry().center() - QPoint(20, 20));

        QEXPECT_FAIL("", "the driver reports the fault itself", Continue);
        bool done = true;
        if (action == "tap openButon")
            done = driver.tap("openButon");
        else if (action == "tap hidden")
            done = driver.tap("hiddenButton");
        else if (action == "tap covered")
            done = driver.tap("alertButton");
        else if (action == "press alert")
            done = driver.pressAlertButton(0);
        else if (action == "press alert title")
            done = driver.pressAlertButton(QStringLiteral("好的"));
        else if (action == "row 30")
            done = driver.tapRow("rowsTable", {0, 30});
        else if (action == "type into button")
            done = driver.type("openButton", "x");
        else if (action == "drag far")
            done = driver.drag("strip", QPointF(0, -2000));
        else
            done = driver.find<TextView>("rowsTable") != nullptr;
        QVERIFY(!done);
        QVERIFY2(driver.failure().contains(QRegularExpression(message)), qPrintable(driver.failure()));
    }
};

QTEST_MAIN(TestPageDriver)
#include "tst_pagedriver.moc"
