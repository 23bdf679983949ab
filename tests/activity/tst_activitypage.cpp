// The activity page driven as a reader uses it, against the portal stub: opening by id (read
// cache first) and by record, the activity's own web page with its enciphered ids, the native
// layout with the sign-up or e-ticket button, the sign-up and its alerts, the e-ticket page,
// comments, favourite, sharing, bad records and answers that find the page gone.
#include "ActivityDetailGen.h"
#include "ActivityTicketDetailGen.h"
#include "AlertView.h"
#include "AppDelegate.h"
#include "Bundle.h"
#include "Button.h"
#include "Clock.h"
#include "CommentListGen.h"
#include "CustomNavigationController.h"
#include "FileCache.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageObject.h"
#include "InnerWebView.h"
#include "Label.h"
#include "LoadingCover.h"
#include "MainQueue.h"
#include "PageDriver.h"
#include "PageTestCase.h"
#include "PageTestKit.h"
#include "PortalStub.h"
#include "ScreenshotCheck.h"
#include "ScrollView.h"
#include "ServiceLog.h"
#include "SharingKit.h"
#include "TesseraAttributedLabel.h"
#include "TestEnvironment.h"
#include "UserData.h"
#include "UserInfo.h"
#include "UserLoginGen.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrlQuery>

namespace {
// The test configuration's key "HJM#ptb7": "1" and "501" encipher to base64 with "/", "+" and "=".
const char *const kActivity1Cipher = "w91%2F7gv%2BX3Y%3D";
const char *const kActivity1Md5 = "c4ca4238a0b923820dcc509a6f75849b";
const char *const kUser501Cipher = "%2F1nfe78QRDI%3D";
const char *const kUser501Md5 = "5b69b9cb83065d403869739ae7f0995e";

// Builds an activity record with the portal's field names. Every value is a string, including the
// id and the ticket flag, so rows can pass a flag such as "abc". An empty DirectUrl keeps the page
// native. A set one sends the reader to the activity's own web page, as ownWebPage shows.
QJsonObject fields(quint64 id, const QString &enableTicket = QStringLiteral("0"), const QString &directUrl = QString())
{
    return QJsonObject{{"ActivityId", QString::number(id)},
                       {"ChannelId", "100034"},
                       {"ActivityTitle", QStringLiteral("城市马拉松志愿者招募")},
                       {"ActivityIntro", QStringLiteral("为12月城市马拉松招募200名赛道志愿者。")},
                       {"ActivityContent", QStringLiteral("<p>报名成功后请留意短信通知。<br />按时到场签到。</p>")},
                       {"CreateDate", "2026-11-20 10:00:00"},
                       {"PublishDate", "2026-11-20 10:30:00"},
                       {"DirectUrl", directUrl},
                       {"EnableTicket", enableTicket}};
}

// Wraps a record in the answer shape the stub returns: result_code plus activity, as compact JSON.
// The code defaults to "1", which the tests treat as accepted. answersAfterThePageWentAway also
// uses this body for the sign-up reply.
QByteArray answer(const QJsonObject &activity, const char *code = "1")
{
    return QJsonDocument(QJsonObject{{"result_code", code}, {"activity", activity}}).toJson(QJsonDocument::Compact);
}

// Parses the object through Activity::ParseJson into the shared pointer that openRecord hands the
// page. That is why opening by record asks the portal nothing.
ActivityPtr record(const QJsonObject &object)
{
    auto activity = std::make_shared<Activity>();
    activity->ParseJson(object);
    return activity;
}

// The address without the device fields that the portal's own pages get.
QString withoutDevice(const QString &address)
{
    // Cuts the address one character before the first "device_id=", dropping the joining "&" and
    // everything after it. For example, "x?a=1&device_id=9&key_2=z" becomes "x?a=1". An address
    // without device_id comes back unchanged.
    const qsizetype at = address.indexOf(QLatin1String("device_id="));
    return at < 0 ? address : address.left(at - 1);
}
}

using PageTestKit::alertText;
using PageTestKit::reader;

// Each test pushes one activity page through a fresh PageDriver on the portal stub. m_page is a
// QPointer, so it reads null once the page is deleted; several tests wait on exactly that.
class TestActivityPage : public PageTestCase
{
    Q_OBJECT

    QPointer<ActivityDetailGen> m_page;

    // The page gets either a record or an id, never both here, and is then pushed. The result is
    // openPushed's answer, so callers can QVERIFY it.
    bool open(const ActivityPtr &activity, quint64 id, const ScreenClass &screen = PageDriver::Narrow)
    {
        // The driver before puts the default screen back when it goes: it goes first.
        m_driver.reset();
        // The old driver is reset on the line above before this one is made. Its destructor
        // restores the default screen, so destroying it after the new driver is built would undo
        // the new screen.
        m_driver = std::make_unique<PageDriver>(screen, m_portal.get());
        m_page = new ActivityDetailGen;
        m_page->currentActivity = activity;
        m_page->currentActivityId = id;
        return m_driver->openPushed(m_page);
    }
    // Passes id 0, so the page has only the record to work from.
    bool openRecord(const QJsonObject &object, const ScreenClass &screen = PageDriver::Narrow)
    {
        return open(record(object), 0, screen);
    }
    // Passes no record. With id 0 as well, the page has neither, which withNeitherOnlyTheTitleBar
    // covers.
    bool openId(quint64 id, const ScreenClass &screen = PageDriver::Narrow) { return open(nullptr, id, screen); }
    // The page's scrollView appearing is taken as the sign that the body is built. The lambda
    // checks the QPointer copy first, so a deleted page makes the wait time out and return false
    // instead of touching freed memory.
    bool built(int timeoutMs = 5000)
    {
        QPointer<ActivityDetailGen> p(m_page);
        return m_driver->waitFor([p] { return p && p->scrollView; }, timeoutMs);
    }
    QString contentText() const
    {
        // Plain text of the content label. Pictures show as U+FFFC and breaks as paragraph
        // separators, per contentHtml's rows. Returns empty when there is no page or no label.
        return m_page && m_page->labelActivityContent ? m_page->labelActivityContent->attributedString().string()
                                                       : QString();
    }
    // Looks a child up by object name and returns its frame, so layout checks can name views
    // directly.
    QRectF frame(const char *name) { return frameOf(m_driver->find(QLatin1String(name))); }
    bool alertShown() const
    {
        // True once any alert is visible; the text is checked separately through alertText.
        return m_driver->waitFor([] { return !AlertView::visibleAlerts().isEmpty(); });
    }
    // The cover counts as down when the page is gone, never made a cover, or has hidden it.
    bool coverDown() const { return !m_page || !m_page->viewOfLoading || !m_page->viewOfLoading->isShown(); }

private slots:
    // Each test starts a fresh portal session and gives comment/list a fixture answer, so the
    // comment list page has data. The service log and sharing state are cleared so that counts
    // such as "exactly one share sheet" see only this test.
    void init()
    {
        QVERIFY(startSessionOnPortal());
        QVERIFY(m_portal->replyFixture("comment", "list", "comment/list.json"));
        ServiceLog::clear();
        SharingKit::reset();
    }
    void cleanup()
    {
        // Ends the session that init started, once per test.
        endSession();
    }

    // MARK: opening
    void opensByIdThenFromTheCache()
    {
        // The answer is scripted before opening because openId starts the request at once.
        m_portal->replyJson("activity", "get_one", answer(fields(1)));
        QVERIFY(openId(1));
        const auto request = m_driver->waitForRequest("activity", "get_one");
        QVERIFY(request);
        QCOMPARE(request->method, QByteArray("GET"));
        // The id travels in the GET query together with site_id 7 and the client and mod fields.
        QCOMPARE(request->target, QByteArray("/default.php?client=iphone&mod=activity&f=get_one&site_id=7&activity_id=1"));
        QVERIFY(built());
        // The title bar shows a fixed caption; the activity's own title goes to
        // labelActivityTitle.
        QCOMPARE(m_driver->find<Label>("labelOfTitle")->text(), QStringLiteral("详情"));
        QCOMPARE(m_driver->find<Label>("labelActivityTitle")->text(), QStringLiteral("城市马拉松志愿者招募"));
        QVERIFY(contentText().contains(QStringLiteral("按时到场签到")));
        QVERIFY(coverDown());
        // A second visit is built from the stored answer before the page is even shown, and
        // asks nothing: a sign-up that closed since still shows as open.
        m_portal->replyJson("activity", "get_one", answer(fields(1, "1")));
        m_driver.reset();
        m_driver = std::make_unique<PageDriver>(PageDriver::Narrow, m_portal.get());
        auto *again = new ActivityDetailGen;
        again->currentActivityId = 1;
        // Loading the view before the push must already build the scroll view. This shows the body
        // comes from the cache without waiting for a request.
        again->loadViewIfNeeded();
        QVERIFY(again->scrollView);
        m_page = again;
        QVERIFY(m_driver->openPushed(again));
        // Still one request in all: only the first visit asked.
        QCOMPARE(count("activity", "get_one"), 1);
        QVERIFY(m_driver->isShowing("btnOfActivityUserCreate"));
    }
    void opensByRecordWithoutAsking()
    {
        QVERIFY(openRecord(fields(3)));
        QVERIFY(built());
        QVERIFY(m_driver->waitForIdle());
        QCOMPARE(count("activity", "get_one"), 0);
        // The page adopts the given record as its activity.
        QCOMPARE(m_page->activity, m_page->currentActivity);
        QVERIFY(coverDown());
    }
    void withNeitherOnlyTheTitleBar()
    {
        QVERIFY(openId(0));
        QVERIFY(m_driver->waitForIdle());
        // With neither a record nor an id, no request is made at all.
        QCOMPARE(m_portal->requestCount(), 0);
        QVERIFY(m_driver->isShowing("btnOfBack"));
        // Only the title bar is built: no bottom bar and no scroll view.
        QVERIFY(!m_page->viewOfBot);
        QVERIFY(!m_page->scrollView);
        QVERIFY(coverDown());
    }
    void failedLoadLeavesAWayBack_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // One failure at the HTTP level and one where the status is fine but the body is not JSON.
        QTest::newRow("server error") << 500 << QByteArray("down");
        QTest::newRow("not JSON") << 200 << QByteArray("<html>维护中</html>");
    }
    void failedLoadLeavesAWayBack()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_portal->reply("activity", "get_one", ScriptedReply{status, "text/html", body, 0, false});
        QVERIFY(openId(4));
        QVERIFY(m_driver->waitForRequest("activity", "get_one"));
        // Short idle wait so that the failed answer has been handled before the checks.
        QVERIFY(m_driver->waitForIdle(100));
        QVERIFY(coverDown());
        // No content label means the body was never built, yet the back button still leads out.
        QVERIFY(!m_page->labelActivityContent);
        QVERIFY(m_driver->tap("btnOfBack"));
        QVERIFY(m_driver->waitForTopPage("RootPage"));
    }
    // An answer with a failing code still builds the page from what it held.
    void failingCodeBuildsAnEmptyPage()
    {
        // The answer has no activity field, so the page builds from an empty activity.
        m_portal->replyJson("activity", "get_one", R"({"result_code":"-1"})");
        QVERIFY(openId(4));
        QVERIFY(built());
        QCOMPARE(m_driver->find<Label>("labelActivityTitle")->text(), QString());
        // With no ticket flag in the answer, the sign-up button is the one shown.
        QVERIFY(m_driver->isShowing("btnOfActivityUserCreate"));
        QVERIFY(!m_driver->isShowing("btnOfActivityTicketCreate"));
    }

    // MARK: the activity's own web page
    void ownWebPage_data()
    {
        QTest::addColumn<QString>("directUrl");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("expected");
        // The activity part of the address: the enciphered id, escaped, then its md5 field.
        const QString a = QStringLiteral("activity_id=%1&activity_id_md5=%2").arg(kActivity1Cipher, kActivity1Md5);
        const QString u = QStringLiteral("&user_id=%1&user_id_md5=%2").arg(kUser501Cipher, kUser501Md5);
        // Without a "?" in DirectUrl, the page adds one. A logged-out reader gives empty user
        // fields, and des_type=0 always comes last.
        QTest::newRow("no question mark, logged out")
            << "http://hd.example.cn/a/1.html" << false
            << "http://hd.example.cn/a/1.html?" + a + "&user_id=&user_id_md5=&des_type=0";
        // When the address already has a query, the fields are joined with "&". The user part
        // carries the logged-in reader's enciphered id.
        QTest::newRow("with question mark, logged in")
            << "http://hd.example.cn/a.php?x=1" << true << "http://hd.example.cn/a.php?x=1&" + a + u + "&des_type=0";
    }
    void ownWebPage()
    {
        QFETCH(QString, directUrl);
        QFETCH(bool, loggedIn);
        QFETCH(QString, expected);
        if (loggedIn)
            UserData().setUser(reader());
        // The flag is "1" here, yet a set DirectUrl still wins over the native e-ticket layout.
        m_portal->replyJson("activity", "get_one", answer(fields(1, "1", directUrl)));
        QVERIFY(openId(1));
        QVERIFY(m_driver->waitForTopPage("InnerWebView"));
        auto *web = qobject_cast<InnerWebView *>(m_driver->topPage());
        QCOMPARE(web->webUrl, expected);
        // The web page is opened with no title.
        QVERIFY(web->webTitle.isEmpty());
        // It stands in for the activity page, which had nothing to show: back leaves both.
        QVERIFY(m_driver->waitFor([this] { return !m_page; }));
        // The activity page has left the stack, so only the root and the web page remain.
        QCOMPARE(m_driver->stack(), (QStringList{"RootPage", "InnerWebView"}));
        // The back button belongs to the navigation's base page, not to the web page.
        QVERIFY(m_driver->tap(m_driver->navigation()->baseGen()->btnOfBack));
        QVERIFY(m_driver->waitForTopPage("RootPage"));
        QCOMPARE(m_driver->stack(), QStringList{"RootPage"});
    }
    void ownWebPageOnThePortalCarriesTheDevice()
    {
        // The address lies on the portal's own base, so the portal's device fields are added after
        // des_type=0. The arguments are activity 1, user 0 and the test key.
        const QString address = ActivityDetailGen::directAddress(base() + "/h/act/1.html", 1, 0, "HJM#ptb7");
        QVERIFY2(address.contains("&des_type=0&device_id="), qPrintable(address));
        QVERIFY(address.contains("&key_2="));
    }

    // MARK: native layout
    void nativeLayout_data()
    {
        QTest::addColumn<ScreenClass>("screen");
        QTest::addColumn<QString>("enableTicket");
        QTest::addColumn<bool>("ticket");
        // Both screen classes get a sign-up row and a ticket row.
        for (const ScreenClass &screen : {PageDriver::Narrow, PageDriver::Wide}) {
            QTest::newRow(qPrintable(screen.size() + " sign-up")) << screen << "0" << false;
            QTest::newRow(qPrintable(screen.size() + " ticket 1")) << screen << "1" << true;
        }
        // A flag of "2" also gives the ticket button, while "abc" reads as no ticket.
        QTest::newRow("ticket 2") << PageDriver::Narrow << "2" << true;
        QTest::newRow("ticket not a number") << PageDriver::Narrow << "abc" << false;
    }
    void nativeLayout()
    {
        QFETCH(ScreenClass, screen);
        QFETCH(QString, enableTicket);
        QFETCH(bool, ticket);
        QVERIFY(openRecord(fields(1, enableTicket), screen));
        QVERIFY(built());
        const double W = screen.points.width();
        const double H = screen.points.height();
        // Screens wider than 320 points use the larger bars. On a 320-wide screen, B=40 and T=60,
        // so the sign-up button spans y=H-81 to H-41, one point above the 40-high bottom bar.
        const bool wide = W > 320;
        const double B = wide ? 50 : 40;
        const double T = wide ? 64 : 60;
        QCOMPARE(m_driver->isShowing("btnOfActivityTicketCreate"), ticket);
        QCOMPARE(m_driver->isShowing("btnOfActivityUserCreate"), !ticket);
        // Both buttons exist whichever one is shown, and they share one frame.
        for (const char *name : {"btnOfActivityUserCreate", "btnOfActivityTicketCreate"}) {
            auto *button = m_page->findChild<Button *>(QLatin1String(name));
            QVERIFY(button);
            QCOMPARE(frameOf(button), QRectF(0, H - 41 - B, W, 40));
            QCOMPARE(button->font(), Fonts::named(QStringLiteral("ArialMT"), 19));
        }
        QCOMPARE(m_page->btnOfActivityUserCreate->text(), QStringLiteral("我要报名"));
        QCOMPARE(m_page->btnOfActivityTicketCreate->text(), QStringLiteral("生成电子券"));
        QCOMPARE(frame("viewOfBot"), QRectF(0, H - B, W, B));
        // The comment-writing button starts B in from the left. The comment list button follows
        // it, so the list button's x is B plus the writing button's width.
        QCOMPARE(frame("btnOfCommentCreate"), QRectF(B, 0, wide ? 125 : 100, B));
        QCOMPARE(frame("btnOfComment"), QRectF(B + (wide ? 125 : 100), 0, B, B));
        // Share and favourite are placed from the right edge, 120 and 70 points in.
        QCOMPARE(frame("btnOfShare"), QRectF(W - 120, 0, B, B));
        QCOMPARE(frame("btnOfFav"), QRectF(W - 70, 0, B, B));
        // The scroll view fills the space between the top bar and the sign-up strip above the
        // bottom bar. For example, a narrow 480-high screen gives 480-60-40-40=340.
        QCOMPARE(frame("scrollView"), QRectF(0, T, W, H - T - B - 40));
        QCOMPARE(frame("labelActivityTitle"), QRectF(10, 10, W - 20, 80));
        QCOMPARE(frame("labelShowDate"), QRectF(10, 100, W - 20, 15));
        auto *title = m_driver->find<Label>("labelActivityTitle");
        QCOMPARE(title->font(), Fonts::named(QStringLiteral("FZTYSK--GBK1-0"), 33));
        QCOMPARE(title->lineBreakMode(), Label::LineBreakMode::CharWrapping);
        // Unlimited lines: the label shows what the fixed height holds whole.
        QCOMPARE(title->numberOfLines(), 0);
        auto *date = m_driver->find<Label>("labelShowDate");
        QCOMPARE(date->font(), Fonts::named(QStringLiteral("FZZYSK--GBK1-0"), 13));
        QCOMPARE(date->text(), QStringLiteral("2026-11-20 10:00:00"));
        auto *text = m_page->labelActivityContent.data();
        QCOMPARE(text->font(), Fonts::named(QStringLiteral("ArialMT"), wide ? 22 : 19));
        QCOMPARE(text->lineSpacing(), 10.0);
        const QRectF textFrame = frameOf(text);
        // The body starts below the date label (100+15) plus a 10-point gap, and is indented 20
        // with 10 spare on the right.
        QCOMPARE(textFrame.topLeft(), QPointF(20, 125));
        QCOMPARE(textFrame.width(), W - 30);
        QVERIFY(textFrame.height() > 0);
        // The scroll content ends 50 points below the body text.
        QCOMPARE(m_driver->find<ScrollView>("scrollView")->contentSize().height(), textFrame.bottom() + 50);
    }
    void contentHtml_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("prepared");
        QTest::addColumn<QString>("shown"); // the label's text: the breaks kept, none ahead of it
        const QChar end(QChar::ParagraphSeparator);
        // A root-relative src gets the base prepended. The picture then shows as the object
        // replacement character.
        QTest::newRow("portal picture") << R"(<img src="/upload/a.jpg" />)" << R"(<img src="http://s.cn/upload/a.jpg" />)"
                                        << QString(QChar(0xFFFC));
        QTest::newRow("other picture stays") << R"(<img src="http://c.cn/upload/a.jpg" />)"
                                             << R"(<img src="http://c.cn/upload/a.jpg" />)" << QString(QChar(0xFFFC));
        // Each <p> becomes two newlines and each <br /> one; closing </p> tags vanish. The label
        // drops the leading breaks and keeps the rest as paragraph separators.
        QTest::newRow("breaks and paragraphs") << "<p>一<br />二</p><p>三</p>" << "\n\n一\n二\n\n三"
                                               << QString("一") + end + "二" + end + end + "三";
        // The source's CRLF survives preparation but shows as a single separator.
        QTest::newRow("source line breaks") << "<p>一\r\n二</p>" << "\n\n一\r\n二" << QString("一") + end + "二";
        QTest::newRow("empty") << QString() << QString() << QString();
    }
    void contentHtml()
    {
        QFETCH(QString, content);
        QFETCH(QString, prepared);
        QFETCH(QString, shown);
        // prepareHtml is checked directly first, then the same content goes through a page.
        QCOMPARE(ActivityDetailGen::prepareHtml(content, "http://s.cn"), prepared);
        QJsonObject object = fields(1);
        object.insert("ActivityContent", content);
        QVERIFY(openRecord(object));
        QVERIFY(built());
        QCOMPARE(contentText(), shown);
    }
    // Records the portal may send: no page crashes and each one goes back.
    void badRecordsStillShowThePage_data()
    {
        QTest::addColumn<QJsonObject>("object");
        QJsonObject noDates = fields(5);
        noDates.remove("CreateDate");
        QJsonObject badDate = fields(5);
        badDate.insert("CreateDate", "去年");
        QJsonObject future = fields(5);
        future.insert("CreateDate", "2099-01-01 00:00:00");
        QJsonObject past = fields(5);
        past.insert("CreateDate", "1970-01-01 00:00:00");
        QJsonObject empty = fields(5);
        empty.insert("ActivityContent", QJsonValue::Null);
        QString huge;
        // Repeats a paragraph until the text passes 300000 characters, to stress the content
        // label.
        while (huge.size() < 300000)
            huge += QStringLiteral("<p>活动说明，很长很长的一段文字。</p>");
        QJsonObject big = fields(5);
        big.insert("ActivityContent", huge);
        QJsonObject longTitle = fields(5);
        // 400 copies of one character, far more than the title's fixed frame holds.
        longTitle.insert("ActivityTitle", QString(400, QChar(0x6d3b)));
        QTest::newRow("no date") << noDates;
        QTest::newRow("bad date") << badDate;
        QTest::newRow("far future") << future;
        QTest::newRow("long past") << past;
        QTest::newRow("no content") << empty;
        QTest::newRow("huge content") << big;
        QTest::newRow("long title") << longTitle;
        // A record with no fields at all.
        QTest::newRow("empty record") << QJsonObject();
    }
    void badRecordsStillShowThePage()
    {
        QFETCH(QJsonObject, object);
        QVERIFY(openRecord(object));
        // The huge content can take long to lay out, hence the 60-second wait.
        QVERIFY(built(60000));
        // Whatever the record, the title keeps its fixed 80-point height.
        QCOMPARE(frame("labelActivityTitle").height(), 80.0);
        auto *scroll = m_driver->find<ScrollView>("scrollView");
        // Some records may leave no content label. The scroll height rule is checked only when one
        // exists.
        if (m_page->labelActivityContent)
            QCOMPARE(scroll->contentSize().height(), frameOf(m_page->labelActivityContent).bottom() + 50);
        // Leaving goes through the bottom bar's back button.
        QVERIFY(m_driver->tap("btnOfBotBack"));
        QVERIFY(m_driver->waitForTopPage("RootPage"));
    }

    // MARK: sign-up and e-ticket
    void loggedOutGoesToLogin_data()
    {
        QTest::addColumn<QString>("enableTicket");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("reference");
        // The page hands the login page a reference: 8 for sign-up, e-ticket and favourite, 6 for
        // writing a comment.
        QTest::newRow("sign-up") << "0" << "btnOfActivityUserCreate" << 8;
        QTest::newRow("e-ticket") << "1" << "btnOfActivityTicketCreate" << 8;
        QTest::newRow("favourite") << "0" << "btnOfFav" << 8;
        QTest::newRow("write a comment") << "0" << "btnOfCommentCreate" << 6;
    }
    void loggedOutGoesToLogin()
    {
        QFETCH(QString, enableTicket);
        QFETCH(QString, button);
        QFETCH(int, reference);
        QVERIFY(openRecord(fields(1, enableTicket)));
        QVERIFY(built());
        QVERIFY(m_driver->tap(button));
        QVERIFY(m_driver->waitForTopPage("UserLoginGen"));
        QCOMPARE(qobject_cast<UserLoginGen *>(m_driver->topPage())->UserLoginReference, reference);
        QVERIFY(m_driver->waitForIdle());
        // Nothing was sent for any of the three actions.
        QCOMPARE(count("activity_user", "create") + count("user_favorite", "create") + count("comment", "create"), 0);
    }
    void signUpAlertsByCode_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("accepted") << QByteArray("1") << QStringLiteral("申请成功");
        QTest::newRow("already") << QByteArray("-9") << QStringLiteral("申请失败，您已经申请过此活动了");
        // Code 0 and any other code not listed share one message.
        QTest::newRow("zero") << QByteArray("0") << QStringLiteral("申请失败，请注意活动是否结束，或等待技术人员处理");
        QTest::newRow("other") << QByteArray("-3") << QStringLiteral("申请失败，请注意活动是否结束，或等待技术人员处理");
    }
    void signUpAlertsByCode()
    {
        QFETCH(QByteArray, code);
        QFETCH(QString, text);
        UserData().setUser(reader());
        // The sign-up answer carries only the row's result code.
        m_portal->replyJson("activity_user", "create", QByteArray("{\"result_code\":\"") + code + "\"}");
        QVERIFY(openRecord(fields(12)));
        QVERIFY(built());
        QVERIFY(m_driver->tap("btnOfActivityUserCreate"));
        const auto request = m_driver->waitForRequest("activity_user", "create");
        QVERIFY(request);
        QCOMPARE(request->method, QByteArray("POST"));
        // site_id goes in the query while the credentials and activity id go in the form.
        QCOMPARE(request->queryValue("site_id"), QStringLiteral("7"));
        const QStringList form = request->formPairs();
        // Only the last three form pairs are fixed: account, password field and activity id.
        QCOMPARE(form.mid(form.size() - 3),
                 QStringList({"UserAccount=reader01", "UserPass=c2VjcmV0", "activity_id=12"}));
        QVERIFY(alertShown());
        // alertText joins the alert's title and message with "|".
        QCOMPARE(alertText(), QStringLiteral("操作|") + text);
        QCOMPARE(AlertView::visibleAlerts().last()->buttonTitles(), QStringList({"关闭"}));
    }
    // The enciphered values are escaped: unescaped, "+" would reach the portal as a space.
    void eTicketAddressIsEscaped()
    {
        UserData().setUser(reader());
        QVERIFY(openRecord(fields(1, "1")));
        QVERIFY(built());
        QVERIFY(m_driver->tap("btnOfActivityTicketCreate"));
        QVERIFY(m_driver->waitForTopPage("InnerWebView"));
        auto *web = qobject_cast<InnerWebView *>(m_driver->topPage());
        // The device fields are cut off before comparing, since they follow des_type=0 here.
        QCOMPARE(withoutDevice(web->webUrl),
                 base() + QStringLiteral("/default.php?mod=activity_ticket&a=create&site_id=7&activity_id=%1"
                                         "&activity_id_md5=%2&user_id=%3&user_id_md5=%4&des_type=0")
                              .arg(kActivity1Cipher, kActivity1Md5, kUser501Cipher, kUser501Md5));
        QVERIFY(web->webUrl.contains("&device_id="));
        QVERIFY(web->webTitle.isEmpty());
        // The query is read fully encoded and then decoded per item. Only escaped values come back
        // with their "/", "+" and "=" intact.
        const QUrlQuery query(QUrl(web->webUrl).query(QUrl::FullyEncoded));
        QCOMPARE(query.queryItemValue("activity_id", QUrl::FullyDecoded), QStringLiteral("w91/7gv+X3Y="));
    }
    // Unlike the activity's own web page, the e-ticket lies over the activity page, and back
    // from it returns there, the e-ticket button still offered.
    void eTicketIsPushedOverTheActivity()
    {
        UserData().setUser(reader());
        QVERIFY(openRecord(fields(1, "1")));
        QVERIFY(built());
        QVERIFY(m_driver->tap("btnOfActivityTicketCreate"));
        QVERIFY(m_driver->waitForTopPage("InnerWebView"));
        QVERIFY(m_driver->waitForIdle());
        // The activity page stays under the web page, unlike the activity's own web page which
        // replaces it.
        QCOMPARE(m_driver->stack(), (QStringList{"RootPage", "ActivityDetailGen", "InnerWebView"}));
        QVERIFY(m_page);
        QVERIFY(m_driver->tap(m_driver->navigation()->baseGen()->btnOfBack));
        QVERIFY(m_driver->waitForTopPage("ActivityDetailGen"));
        QCOMPARE(m_driver->topPage(), m_page.data());
        QCOMPARE(m_driver->stack(), (QStringList{"RootPage", "ActivityDetailGen"}));
        // Back from the e-ticket shows the same page instance, with the ticket button still
        // offered.
        QVERIFY(m_driver->waitFor([this] { return m_driver->isShowing("btnOfActivityTicketCreate"); }));
    }

    // MARK: comments and favourite
    void commentIsSentAndAnswered_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("alert");
        QTest::newRow("accepted") << QByteArray(R"({"result_code":"1","comment":{"CommentId":"9001"}})")
                                  << QStringLiteral("发表评论|评论成功");
        QTest::newRow("refused") << QByteArray(R"({"result_code":"-3"})")
                                 << QStringLiteral("发表评论|评论失败，请等待技术人员处理！");
    }
    void commentIsSentAndAnswered()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, alert);
        UserData().setUser(reader());
        m_portal->replyJson("comment", "create", answer);
        QVERIFY(openRecord(fields(12)));
        QVERIFY(built());
        QVERIFY(m_driver->tap("btnOfCommentCreate"));
        // The compose view opens on the page itself; no new page is pushed.
        QVERIFY(m_driver->isShowing("viewOfCommentCreate"));
        QVERIFY(m_driver->type("tvCommentCreateContent", QStringLiteral("我也想报名")));
        QVERIFY(m_driver->tap("btnCommentCreateSubmit"));
        const auto request = m_driver->waitForRequest("comment", "create");
        QVERIFY(request);
        // The form names the activity as table 12 of table type 3 and carries the typed text.
        QCOMPARE(request->formPairs(), QStringList({"UserAccount=reader01", "UserPass=c2VjcmV0", "table_id=12",
                                                   "table_type=3", QStringLiteral("content=我也想报名")}));
        QVERIFY(alertShown());
        QCOMPARE(alertText(), alert);
        // The compose view closes whether the comment was accepted or refused.
        QVERIFY(!m_driver->isShowing("viewOfCommentCreate"));
    }
    void submitAfterLogoutGoesToLogin()
    {
        UserData().setUser(reader());
        QVERIFY(openRecord(fields(12)));
        QVERIFY(built());
        QVERIFY(m_driver->tap("btnOfCommentCreate"));
        // Logging out after the compose view opened shows that login is checked again at submit
        // time.
        UserData().Logout();
        QVERIFY(m_driver->tap("btnCommentCreateSubmit"));
        QVERIFY(m_driver->waitForTopPage("UserLoginGen"));
        QCOMPARE(qobject_cast<UserLoginGen *>(m_driver->topPage())->UserLoginReference, 6);
        // No comment request was sent; submitting led to login instead.
        QCOMPARE(count("comment", "create"), 0);
    }
    void commentListOfTheActivity()
    {
        QVERIFY(openRecord(fields(12)));
        QVERIFY(built());
        QVERIFY(m_driver->tap("btnOfComment"));
        QVERIFY(m_driver->waitForTopPage("CommentListGen"));
        // Before the list page opens, the app records which table and type the comments belong to:
        // 12 and 3.
        QCOMPARE(m_app->currentCommentTableId, quint64(12));
        QCOMPARE(m_app->currentCommentTableType, quint64(3));
    }
    void favouriteAnswers_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("saved") << QByteArray("1") << QStringLiteral("收藏成功");
        QTest::newRow("bad arguments") << QByteArray("-6") << QStringLiteral("收藏失败，参数错误，请联系技术人员处理");
        QTest::newRow("already") << QByteArray("-12") << QStringLiteral("收藏失败，您已经收藏过此内容了");
        QTest::newRow("other") << QByteArray("-1") << QStringLiteral("收藏失败，请联系技术人员");
    }
    void favouriteAnswers()
    {
        QFETCH(QByteArray, code);
        QFETCH(QString, text);
        UserData().setUser(reader());
        m_portal->replyJson("user_favorite", "create", QByteArray("{\"result_code\":\"") + code + "\"}");
        QVERIFY(openRecord(fields(12)));
        QVERIFY(built());
        QVERIFY(m_driver->tap("btnOfFav"));
        const auto request = m_driver->waitForRequest("user_favorite", "create");
        QVERIFY(request);
        const QStringList form = request->formPairs();
        // The last five pairs: credentials, table id and type, and an empty tag.
        QCOMPARE(form.mid(form.size() - 5), QStringList({"UserAccount=reader01", "UserPass=c2VjcmV0", "TableId=12",
                                                         "TableType=3", "UserFavoriteTag="}));
        QVERIFY(alertShown());
        QCOMPARE(alertText(), QStringLiteral("收藏操作|") + text);
    }
    // An activity without an id: the favourites loader refuses it, and nothing is said.
    void favouriteOfAnEmptyRecordAsksNothing()
    {
        UserData().setUser(reader());
        // A record with no fields has no id, so the favourite tap ends without a request or an
        // alert.
        QVERIFY(openRecord(QJsonObject()));
        QVERIFY(built());
        QVERIFY(m_driver->tap("btnOfFav"));
        QVERIFY(m_driver->waitForIdle());
        QCOMPARE(count("user_favorite", "create"), 0);
        QVERIFY(AlertView::visibleAlerts().isEmpty());
    }

    // MARK: sharing
    void shareSheet_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("alert");
        QTest::newRow("with picture, shared") << true << QString() << QStringLiteral("分享成功|");
        QTest::newRow("without picture, failed") << false << QStringLiteral("网络不可用") << QStringLiteral("分享失败|网络不可用");
    }
    void shareSheet()
    {
        QFETCH(bool, picture);
        QFETCH(QString, failure);
        QFETCH(QString, alert);
        // Registers one sharing target, the one the sheet's button is pressed for below.
        SharingKit::registerApp(QStringLiteral("test"), {SharingKit::SinaWeibo}, nullptr, nullptr);
        QJsonObject object = fields(12);
        if (picture) {
            // A title picture path is given, and the stub serves a 120x80 image at that path.
            object.insert("TitlePic1UploadFilePath", "/upload/activity/12.jpg");
            m_portal->replyPath("/upload/activity/12.jpg",
                                ScriptedReply{200, "image/png", PageTestKit::png(QSize(120, 80)), 0, false});
        }
        QVERIFY(openRecord(object));
        QVERIFY(built());
        // The next share is made to fail with this message, and the alert then shows it.
        if (!failure.isEmpty())
            SharingKit::failNextShare(failure);
        QVERIFY(m_driver->tap("btnOfShare"));
        // The sheet comes once the share picture has come, in the background.
        QVERIFY(m_driver->waitFor([this] { return m_driver->sheet() != nullptr; }));
        const auto shown = ServiceLog::entriesNamed("sharing.showShareActionSheet");
        QCOMPARE(shown.size(), 1);
        // The shared link is the portal's detail address, with ".html" after the id.
        QCOMPARE(shown.first().arguments.value("url").toString(),
                 base() + "/default.php?mod=activity&a=detail&activity_id=12.html");
        // The sheet is titled with the intro, while the shared text below is the activity title.
        QCOMPARE(shown.first().arguments.value("title").toString(), QStringLiteral("为12月城市马拉松招募200名赛道志愿者。"));
        // The picture is stored in the image cache under a key made from the id, only when the
        // record had one.
        QCOMPARE(FileCache::HasCached(ImageObject::CacheFolder, QStringLiteral("activity_title_pic_1_12")), picture);
        QVERIFY(m_driver->pressSheetButton(SharingKit::targetName(SharingKit::SinaWeibo)));
        const auto shared = ServiceLog::entriesNamed("sharing.share");
        QCOMPARE(shared.size(), 1);
        QCOMPARE(shared.first().arguments.value("text").toString(), QStringLiteral("城市马拉松志愿者招募"));
        // One image is shared when the picture came, none otherwise.
        QCOMPARE(shared.first().arguments.value("images").toInt(), picture ? 1 : 0);
        QVERIFY(alertShown());
        QCOMPARE(alertText(), alert);
    }
    void wxLinkAddress()
    {
        const ActivityPtr activity = record(fields(12));
        // The link is built from the given base, the record's channel id and its id; the whole
        // path is pinned here.
        QCOMPARE(ActivityDetailGen::wxLinkAddress("http://s.cn", *activity), QStringLiteral("http://s.cn/h/100034/20261120/12_m.html"));
    }

    // MARK: the page's end
    void answersAfterThePageWentAway_data()
    {
        QTest::addColumn<QString>("mod");
        QTest::addColumn<QString>("f");
        QTest::newRow("get_one") << "activity" << "get_one";
        QTest::newRow("sign-up") << "activity_user" << "create";
    }
    void answersAfterThePageWentAway()
    {
        QFETCH(QString, mod);
        QFETCH(QString, f);
        UserData().setUser(reader());
        // The same JSON body serves both mods, so only the timing of its arrival matters.
        m_portal->reply(mod, f, ScriptedReply{200, "text/html; charset=utf-8", answer(fields(12)), 400, false});
        if (f == "get_one") {
            QVERIFY(openId(12));
        } else {
            QVERIFY(openRecord(fields(12)));
            QVERIFY(built());
            QVERIFY(m_driver->tap("btnOfActivityUserCreate"));
        }
        QVERIFY(m_driver->waitForRequest(mod, f));
        // The page is popped without animation while its request is still open.
        m_driver->navigation()->popViewControllerAnimated(false);
        QVERIFY(m_driver->waitFor([this] { return !m_page; }));
        // Waiting after the page has gone gives any answer still in flight time to arrive. No
        // alert and an unchanged stack then show it was dropped.
        QTest::qWait(600);
        QVERIFY(m_driver->waitForIdle());
        QVERIFY(AlertView::visibleAlerts().isEmpty());
        QCOMPARE(m_driver->stack(), QStringList({"RootPage"}));
    }
    void ticketPageIsEmpty()
    {
        // The ticket page builds no child widgets of its own.
        ActivityTicketDetailGen page;
        page.loadViewIfNeeded();
        QVERIFY(page.findChildren<QWidget *>().isEmpty());
    }

    // MARK: screenshots
    void screenshots_data() { PageDriver::addScreenRows(); }
    void screenshots()
    {
        QFETCH(ScreenClass, screen);
        const QString size = screen.size();
        // An image the fixtures' content can point to, served at its upload path.
        m_portal->replyPath("/upload/activity/640x360/act1_body.jpg",
                            ScriptedReply{200, "image/png", PageTestKit::png(QSize(640, 360), QColor(0x7aa6c2)), 0, false});
        const struct
        {
            quint64 id;
            const char *name;
            const char *button;
        } shots[] = {{1, "sign-up", "btnOfActivityUserCreate"}, {2, "e-ticket", "btnOfActivityTicketCreate"}};
        for (const auto &shot : shots) {
            const QString id = QString::number(shot.id);
            // The fixture file is chosen by activity id.
            QVERIFY(m_portal->replyFixture("activity", "get_one", "activity/get_one@activity_id=" + id + ".json"));
            QVERIFY(openId(shot.id, screen));
            QVERIFY(built());
            QVERIFY(m_driver->waitForIdle(200));
            QVERIFY(PageTestKit::screenshotShowing(*m_driver,
                                                   QStringLiteral("activity-page-%1-%2").arg(shot.name, size),
                                                   {shot.button, "labelActivityTitle"}));
        }

        // Further down: the paragraphs stand apart, a blank line between them.
        const QString paragraphEnd(2, QChar(QChar::ParagraphSeparator));
        // After the loop, the page shows the last fixture. Two separators in a row put a blank
        // line between its paragraphs.
        QVERIFY(contentText().contains(QStringLiteral("请携带有效证件。") + paragraphEnd + QStringLiteral("冬日书香")));
        // Drags the content up 450 points to reach the lower paragraphs.
        QVERIFY(m_driver->drag("scrollView", QPointF(0, -450)));
        QVERIFY(m_driver->waitForIdle(200));
        QVERIFY(PageTestKit::screenshotShowing(*m_driver, QStringLiteral("activity-page-further-down-%1").arg(size),
                                               {"btnOfActivityTicketCreate", "viewOfBot"}));

        // The e-ticket page has nothing of its own to show.
        m_driver.reset();
        // As in open, the previous driver goes before this one is made, so the chosen screen stays
        // set.
        m_driver = std::make_unique<PageDriver>(screen, m_portal.get());
        QVERIFY(m_driver->openPushed(new ActivityTicketDetailGen));
        QVERIFY(m_driver->waitForIdle(100));
        QVERIFY(PageTestKit::screenshotShowing(*m_driver, QStringLiteral("activity-ticket-page-%1").arg(size),
                                               {"ActivityTicketDetailGen"}));
    }
};

// Runs every private slot as a test, with init and cleanup around each.
QTEST_MAIN(TestActivityPage)
#include "tst_activitypage.moc"
