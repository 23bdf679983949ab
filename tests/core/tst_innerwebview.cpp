/*
 * Tests an in-app web page controller against a local stub portal in a phone-sized window. The
 * tests cover which addresses gain device parameters, how back, sharing and rotation behave, how
 * drags and long presses reach the page, and which addresses are refused. Before each test, init
 * writes a config whose root address is the stub, scripts the stub's replies by path and builds a
 * fresh window with a navigation stack; cleanup removes them in reverse order. Helpers push a
 * controller, wait for its load, run page scripts and filter the stub's recorded requests by path.
 * Tests that need touch-like input drop the shared window and use a PageDriver instead.
 */
#include "AlertView.h"
#include "ActionSheet.h"
#include "AppDelegate.h"
#include "BaseGen.h"
#include "Bundle.h"
#include "Button.h"
#include "CustomNavigationController.h"
#include "Des.h"
#include "Device.h"
#include "Folders.h"
#include "Images.h"
#include "InnerWebView.h"
#include "Label.h"
#include "Log.h"
#include "MainQueue.h"
#include "Md5Unit.h"
#include "PageDriver.h"
#include "PageTestKit.h"
#include "PhoneWindow.h"
#include "PortalStub.h"
#include "ServiceLog.h"
#include "SharingKit.h"
#include "TestEnvironment.h"
#include "View.h"
#include "WebView.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QDir>
#include <QFile>
#include <QTest>
#include <cmath>

namespace {
QByteArray page(const QString &title, const QString &body)
{
    // The title fills both the title tag and the heading. A single two-argument arg() replaces %1
    // and %2 in one pass, so a percent sign inside the title is not substituted again.
    return QString("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                   "<body><h1>%1</h1>%2</body></html>")
        .arg(title, body)
        .toUtf8();
}

// What a script gives in the page, waited for.
QString evaluated(WebView *view, const QString &script)
{
    QString result;
    bool done = false;
    // The callback captures the locals by reference, and qWaitFor spins the event loop so the
    // answer can arrive before the function returns.
    view->evaluateJavaScript(script, [&](const QString &value) {
        result = value;
        done = true;
    });
    // After 10 s without an answer the result reads "(no answer)", which no test expects, so a
    // silent page fails the comparison rather than hanging.
    return QTest::qWaitFor([&] { return done; }, 10000) ? result : QStringLiteral("(no answer)");
}

// Stands in for the desktop: records every address handed to it.
class DesktopRecorder : public QObject
{
    Q_OBJECT
public:
    // Each listed scheme is routed to open() instead of the system handler, so any address the
    // code under test hands to the desktop is caught here.
    explicit DesktopRecorder(const QStringList &schemes)
        : m_schemes(schemes)
    {
        for (const QString &scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // Unsetting every scheme on destruction keeps one test's handlers from catching another test's
    // addresses.
    ~DesktopRecorder() override
    {
        for (const QString &scheme : m_schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    // The addresses in the order they were handed over; an empty list means nothing reached the
    // desktop.
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }

private:
    QStringList m_schemes;
};

// A link that fills the page, so that a tap anywhere follows it.
QByteArray pageWithLink(const QString &title, const QString &href)
{
    // The href goes into the attribute as given, so callers pass addresses without double quotes.
    return page(title, QString("<a id=\"go\" href=\"%1\" style=\"display:block;height:2000px\">走</a>").arg(href));
}

// A block that fills the page and runs a script when tapped.
QByteArray pageWithScript(const QString &title, const QString &script)
{
    // The script sits inside a double-quoted attribute, so the scripts passed in use single quotes
    // only.
    return page(title, QString("<div id=\"go\" onclick=\"%1\" style=\"height:2000px\">走</div>").arg(script));
}

QByteArray longPage()
{
    QString paragraphs;
    // 120 paragraphs make the page far taller than any test screen, so there is room to drag and
    // to flick. The viewport tag keeps it from being zoomed out.
    for (int n = 1; n <= 120; ++n)
        paragraphs += QStringLiteral("<p>第%1段：市区新开三条公交线路，沿线居民出行更方便。</p>").arg(n);
    return QString("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>长页</title>"
                   "<meta name=\"viewport\" content=\"width=device-width\"></head><body>%1</body></html>")
        .arg(paragraphs)
        .toUtf8();
}
}

class TestInnerWebView : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    // The stub answers by path and records every request it receives, which is what the tests
    // check.
    std::unique_ptr<PortalStub> m_portal;
    std::unique_ptr<PhoneWindow> m_window;
    // The QPointer becomes null once the controller is destroyed, for example when a test resets
    // m_window.
    QPointer<CustomNavigationController> m_nav;

    // Builds the query that the controller is expected to append to portal addresses. It is the
    // DES-encrypted advertising identifier, using the same key that init writes as DesKey, plus
    // the MD5 hex digest of that identifier.
    QString decoration() const
    {
        const QString id = Device::advertisingIdentifier();
        return "device_id=" + Des::encryptUseDES(id, "HJM#ptb7") + "&key_2=" + Md5Unit::Md5HexDigest(id);
    }

    // The address and title are set before the push and nothing is awaited, so a caller sees the
    // controller in its loading state.
    InnerWebView *open(const QString &address, const QString &title = QString())
    {
        auto *web = new InnerWebView;
        web->webUrl = address;
        web->webTitle = title;
        m_nav->pushViewController(web, false);
        return web;
    }

    // The in-app page for a path of the portal, pushed in the driver's window and loaded whole.
    InnerWebView *openLoaded(PageDriver &driver, const QString &path)
    {
        auto *web = new InnerWebView;
        web->webUrl = m_portal->baseUrl() + path;
        // Either failure, pushing or the loading view not clearing within 20 s, yields nullptr,
        // which callers check with QVERIFY.
        if (!driver.openPushed(web) || !driver.waitFor([web] { return !web->loadingView(); }, 20000))
            return nullptr;
        WebView *view = web->webView();
        // The loading view can clear before the document has finished, so the document's
        // readyState is polled until it reads complete.
        if (!driver.waitFor([view] { return evaluated(view, "document.readyState") == "complete"; }, 10000))
            return nullptr;
        return web;
    }

    // Matches on the path alone, with the query left out, and keeps the stub's order, so at(0) is
    // the first request for that path.
    QList<RecordedRequest> requestsFor(const QString &path) const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : m_portal->requests())
            if (r.path == path)
                out.append(r);
        return out;
    }

private slots:
    void init()
    {
        // A fresh environment and stub for each test, so no test sees requests recorded by the
        // previous one.
        m_env = std::make_unique<TestEnvironment>();
        m_portal = std::make_unique<PortalStub>();
        // The config lives under the environment's root, names the stub as RootUrl and gives the
        // same DES key that decoration() uses.
        QFile config(m_env->root() + "/config.plist");
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                             "<key>RootUrl</key><string>%1</string><key>DesKey</key><string>HJM#ptb7</string>"
                             "</dict></plist>")
                         .arg(m_portal->baseUrl())
                         .toUtf8());
        config.close();
        // Points the app at this config. cleanup clears the path before the root it lives in is
        // removed.
        Bundle::setConfigPath(config.fileName());
        // A template reply with an empty body; each path below copies it and sets only the body.
        const ScriptedReply html{200, "text/html; charset=utf-8", QByteArray(), 0, false};
        ScriptedReply a = html;
        a.body = page("页面A", "<a id=\"next\" href=\"/h/b.html\">下一页</a>");
        ScriptedReply b = html;
        b.body = page("页面B", "<p>第二页</p>");
        m_portal->replyPath("/h/a.html", a);
        m_portal->replyPath("/h/b.html", b);
        // The same body as page B under another path, which a test fetches through a different
        // host name.
        m_portal->replyPath("/other.html", b);
        ScriptedReply longOne = html;
        longOne.body = longPage();
        m_portal->replyPath("/h/long.html", longOne);
        ScriptedReply wide = html;
        wide.body = page("宽页", "<div style=\"width:980px;height:300px;background:#eee\">980</div>");
        m_portal->replyPath("/h/wide.html", wide);
        ScriptedReply fitted = html;
        // Unlike the wide page, this one carries a viewport tag, so it should be shown at its own
        // scale.
        fitted.body = QByteArray("<!DOCTYPE html><html><head><meta name=\"viewport\" content=\"width=device-width\">"
                                 "</head><body><div style=\"width:980px\">980</div></body></html>");
        m_portal->replyPath("/h/fitted.html", fitted);
        ScriptedReply blank = html;
        // The link asks for a new window and fills the page, so a tap anywhere follows it.
        blank.body = page("新窗口", "<a id=\"next\" target=\"_blank\" href=\"/h/b.html\" "
                                    "style=\"display:block;height:2000px\">下一页</a>");
        m_portal->replyPath("/h/blank.html", blank);

        MainQueue::setTimeScale(0.01);
        // A 375 by 667 window. The web view's expected frame of (0, 64, 375, 603) is everything
        // below a 64-point title bar.
        m_window = std::make_unique<PhoneWindow>(QRect(0, 0, 375, 667));
        auto *home = new Page;
        m_nav = new CustomNavigationController(home);
        m_window->setRootPage(m_nav);
        m_nav->view();
        m_window->makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Log and sharing state are reset so entriesNamed(...).at(0) and the sheet's buttons
        // belong to this test only.
        ServiceLog::clear();
        SharingKit::reset();
        // Only two targets are registered, so the share sheet offers WeChat and Copy plus cancel.
        SharingKit::registerApp("k", {SharingKit::WeChat, SharingKit::Copy}, nullptr, nullptr);
    }
    void cleanup()
    {
        // Alerts a failed test left open are deleted before the window goes.
        for (AlertView *alert : AlertView::visibleAlerts())
            delete alert;
        // Orientation is global device state; restoring portrait keeps the next test from starting
        // in a turned layout.
        Device::setOrientation(Device::Portrait);
        m_window.reset();
        // The window goes before the stub, so no page is still loading from a stub that is gone.
        m_portal.reset();
        Bundle::setConfigPath(QString());
        m_env.reset();
    }

    void portalPagesLoadDecorated()
    {
        // The controller is still in its loading state right after the push, with the given title
        // already in the bar and refresh and share shown.
        InnerWebView *web = open(m_portal->baseUrl() + "/h/a.html", "政务");
        QVERIFY(web->loadingView());
        BaseGen *gen = m_nav->baseGen();
        QCOMPARE(gen->labelOfTitle->text(), QString("政务"));
        QVERIFY(gen->btnOfRefresh->isVisibleTo(gen->viewOfTitleBar.data()));
        QVERIFY(gen->btnOfTopShare->isVisibleTo(gen->viewOfTitleBar.data()));
        QCOMPARE(PageTestKit::frame(web->webView()), QRectF(0, 64, 375, 603));

        // Exactly one request, and it carries the decoration query rather than the bare path.
        QTRY_COMPARE_WITH_TIMEOUT(requestsFor("/h/a.html").size(), 1, 20000);
        QCOMPARE(requestsFor("/h/a.html").at(0).target, QByteArray("/h/a.html?" + decoration().toUtf8()));
        QTRY_VERIFY_WITH_TIMEOUT(!web->loadingView(), 20000);
        // After the load: the address shown and the document's title, the bar keeps its text.
        QTRY_COMPARE_WITH_TIMEOUT(web->webTitle, QString("页面A"), 10000);
        // After loading, webUrl holds the decorated address, not the one the test gave.
        QVERIFY(web->webUrl.contains("/h/a.html?device_id="));
        QCOMPARE(gen->labelOfTitle->text(), QString("政务"));
    }

    void otherAddressesLoadAsTheyAre()
    {
        Log::Capture log;
        // The stub answers on either host name, but "localhost" lies outside the configured root,
        // so no query is added. This relies on the base URL using 127.0.0.1.
        const QString address = m_portal->baseUrl().replace("127.0.0.1", "localhost") + "/other.html";
        InnerWebView *web = open(address);
        QTRY_COMPARE_WITH_TIMEOUT(requestsFor("/other.html").size(), 1, 20000);
        QCOMPARE(requestsFor("/other.html").at(0).target, QByteArray("/other.html"));
        // The load is known to have ended when its finish line appears in the log.
        QTRY_VERIFY_WITH_TIMEOUT(log.contains("finishLoaded : "), 20000);
        // An address outside the portal is left exactly as given.
        QCOMPARE(web->webUrl, address);
    }

    void tappedLinksAreDecoratedAndBackWalksTheHistory()
    {
        Log::Capture log;
        InnerWebView *web = open(m_portal->baseUrl() + "/h/a.html");
        QTRY_VERIFY_WITH_TIMEOUT(!web->loadingView(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(web->webTitle, QString("页面A"), 10000);
        // Clicking through a script follows the link as a tap would; no answer is wanted, hence
        // the null callback.
        web->webView()->evaluateJavaScript("document.getElementById('next').click()", nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(requestsFor("/h/b.html").size(), 1, 20000);
        // Only the decorated address went out: the tapped one itself was refused.
        QCOMPARE(requestsFor("/h/b.html").at(0).target, QByteArray("/h/b.html?" + decoration().toUtf8()));
        QTRY_COMPARE_WITH_TIMEOUT(web->webTitle, QString("页面B"), 20000);
        // No log line carries the device id.
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains(Md5Unit::Md5HexDigest(Device::advertisingIdentifier())), qPrintable(line));

        // Back returns to the previous web page first, then leaves.
        BaseGen *gen = m_nav->baseGen();
        // The first back goes one step back in the page's history while the controller stays
        // pushed: home plus the web page makes two.
        QTest::mouseClick(gen->btnOfBack, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(web->webTitle, QString("页面A"), 20000);
        QCOMPARE(m_nav->viewControllers().size(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!web->webView()->canGoBack(), 5000);
        // With no history left, back pops the controller and only the home page remains.
        QTest::mouseClick(gen->btnOfBack, Qt::LeftButton);
        QTRY_COMPARE(m_nav->viewControllers().size(), 1);
    }

    void sharing()
    {
        InnerWebView *web = open(m_portal->baseUrl() + "/h/a.html");
        QTRY_COMPARE_WITH_TIMEOUT(web->webTitle, QString("页面A"), 20000);
        QTest::mouseClick(m_nav->baseGen()->btnOfTopShare, Qt::LeftButton);
        // Equal cache keys show that the share image is the very pixmap of the named logo.
        QCOMPARE(web->imageOfShare.cacheKey(), Images::named("logo120").cacheKey());
        QCOMPARE(ActionSheet::visibleSheets().size(), 1);
        ActionSheet *sheet = ActionSheet::visibleSheets().at(0);
        // The Copy button is found by its title, so the order of buttons on the sheet does not
        // matter.
        sheet->clickButtonAtIndex(sheet->buttonTitles().indexOf("复制"));
        QTRY_COMPARE(AlertView::visibleAlerts().size(), 1);
        QCOMPARE(AlertView::visibleAlerts().at(0)->title(), QString("分享成功"));
        QCOMPARE(AlertView::visibleAlerts().at(0)->buttonTitles(), QStringList({"确定"}));
        // The copied text begins with the page title followed by a space.
        QVERIFY(QApplication::clipboard()->text().startsWith("页面A "));
        // The share is logged with the page's title, its current decorated address and one image.
        const auto shared = ServiceLog::entriesNamed("sharing.share").at(0).arguments;
        QCOMPARE(shared.value("title").toString(), QString("页面A"));
        QCOMPARE(shared.value("url").toString(), web->webUrl);
        QCOMPARE(shared.value("images").toInt(), 1);
        AlertView::visibleAlerts().at(0)->clickButtonAtIndex(0);

        // The next share fails with this message. The failure alert shows the message with a
        // single OK button, while success has a titled alert with one confirm button.
        SharingKit::failNextShare("网络错误");
        QTest::mouseClick(m_nav->baseGen()->btnOfTopShare, Qt::LeftButton);
        sheet = ActionSheet::visibleSheets().at(0);
        sheet->clickButtonAtIndex(sheet->buttonTitles().indexOf("微信"));
        QTRY_COMPARE(AlertView::visibleAlerts().size(), 1);
        QCOMPARE(AlertView::visibleAlerts().at(0)->title(), QString("分享失败"));
        QCOMPARE(AlertView::visibleAlerts().at(0)->message(), QString("网络错误"));
        QCOMPARE(AlertView::visibleAlerts().at(0)->buttonTitles(), QStringList({"OK"}));

        // Cancelling says nothing.
        AlertView::visibleAlerts().at(0)->clickButtonAtIndex(0);
        QTest::mouseClick(m_nav->baseGen()->btnOfTopShare, Qt::LeftButton);
        sheet = ActionSheet::visibleSheets().at(0);
        // The cancel index comes from the sheet itself; after a short wait, no alert of either
        // kind may have appeared.
        sheet->clickButtonAtIndex(sheet->cancelButtonIndex());
        QTest::qWait(50);
        QVERIFY(AlertView::visibleAlerts().isEmpty());
    }

    void turningThePhoneShowsThePageFullScreen()
    {
        InnerWebView *web = open(m_portal->baseUrl() + "/h/a.html");
        QTRY_VERIFY_WITH_TIMEOUT(!web->loadingView(), 20000);
        WebView *view = web->webView();
        // Turning to landscape moves the web view out of the controller into the window and
        // rotates it a quarter turn. It then fills the whole 375 by 667 window, with the status
        // bar hidden.
        Device::setOrientation(Device::LandscapeLeft);
        QCOMPARE(view->parentWidget(), m_window.get());
        QCOMPARE(view->rotation(), M_PI_2);
        QCOMPARE(view->property("frame").toRectF(), QRectF(0, 0, 375, 667));
        QTRY_VERIFY(m_window->isStatusBarHidden());
        Device::setOrientation(Device::LandscapeRight);
        // The other landscape side rotates the same way, only the opposite direction.
        QCOMPARE(view->rotation(), -M_PI_2);
        Device::setOrientation(Device::FaceUp); // nothing happens
        QCOMPARE(view->parentWidget(), m_window.get());
        // Back to portrait returns the view to the controller unrotated, at the normal frame, with
        // the status bar shown again.
        Device::setOrientation(Device::Portrait);
        QCOMPARE(view->parentWidget(), web);
        QCOMPARE(view->rotation(), 0.0);
        QTRY_COMPARE(PageTestKit::frame(view), InnerWebView::normalWebViewFrame());
        QTRY_VERIFY(!m_window->isStatusBarHidden());
    }

    // A press-and-drag pans the page as the program's scrollers do; nothing is selected on the
    // way; the page has no scroll bars. A screenshot of the long page at both screen classes.
    void dragPansThePage_data() { PageDriver::addScreenRows(); }
    void dragPansThePage()
    {
        QFETCH(ScreenClass, screen);
        // The shared window is dropped because the driver opens its own window at the row's screen
        // class.
        m_window.reset();
        PageDriver driver(screen, m_portal.get());
        InnerWebView *web = openLoaded(driver, "/h/long.html");
        QVERIFY(web);
        WebView *view = web->webView();
        // Scroll bars are switched off in the engine's settings, and the page script confirms no
        // width is kept for one.
        QVERIFY(!qobject_cast<QWebEngineView *>(view->engineView())->settings()->testAttribute(QWebEngineSettings::ShowScrollBars));
        // No room is given to a scroll bar.
        QCOMPARE(evaluated(view, "String(window.innerWidth - document.documentElement.clientWidth)"), "0");

        // A 300-point upward drag over 400 ms, lifted at rest. The scroll should track the finger,
        // landing between 250 and 320 with no flick added.
        QVERIFY(driver.drag(view, QPointF(0, -300), 400, PageDriver::Lift::AtRest));
        QVERIFY(driver.waitFor([view] { return evaluated(view, "String(window.scrollY)").toDouble() >= 250; }));
        const double afterDrag = evaluated(view, "String(window.scrollY)").toDouble();
        QVERIFY2(afterDrag <= 320, qPrintable(QString::number(afterDrag)));
        QCOMPARE(evaluated(view, "window.getSelection().toString()"), QString());

        // A flick carries on after the finger has left.
        QVERIFY(driver.drag(view, QPointF(0, -200), 100, PageDriver::Lift::Moving));
        QVERIFY(driver.waitFor([view, afterDrag] {
            return evaluated(view, "String(window.scrollY)").toDouble() > afterDrag + 250;
        }));
        // Once it has come to rest and the engine has drawn it there.
        QString shown = evaluated(view, "String(window.scrollY)");
        // std::exchange stores the new reading and returns the previous one, so the wait ends when
        // two readings in a row agree, meaning the page has stopped.
        QVERIFY(driver.waitFor([&] {
            const QString now = evaluated(view, "String(window.scrollY)");
            return std::exchange(shown, now) == now;
        }));
        QVERIFY(driver.waitForIdle(100));
        // Spaces in the screen class name become dashes in the screenshot name.
        driver.screenshot("web-long-page-" + screen.name().replace(' ', '-'));
    }

    // Only a finger held still reaches the page as a press: then it selects text.
    void aLongPressSelects()
    {
        // The shared window is dropped so the driver can open its own window.
        m_window.reset();
        PageDriver driver(PageDriver::Wide, m_portal.get());
        InnerWebView *web = openLoaded(driver, "/h/long.html");
        QVERIFY(web);
        WebView *view = web->webView();
        QWindow *window = view->window()->windowHandle();
        const QPoint start = view->mapTo(view->window(), QPoint(30, 40));
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        // The press is held longer than WebView::LongPressMs before moving, so it counts as a long
        // press and not as the start of a drag.
        QTest::qWait(WebView::LongPressMs + 150);
        // Ten 25-point steps, 20 ms apart, end 250 points to the right of the press.
        for (int x = 1; x <= 10; ++x)
            QTest::mouseMove(window, start + QPoint(x * 25, 0), 20);
        QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(250, 0));
        QVERIFY(driver.waitFor([view] { return !evaluated(view, "window.getSelection().toString()").isEmpty(); }));
        // The page must not have scrolled, so the movement went to selection, not panning.
        QCOMPARE(evaluated(view, "String(window.scrollY)"), "0");
    }

    // A page without a viewport tag is zoomed out to show its whole width; one with a tag is
    // shown as it asks.
    void widePagesFitTheWidth()
    {
        InnerWebView *web = open(m_portal->baseUrl() + "/h/wide.html");
        QTRY_VERIFY_WITH_TIMEOUT(!web->loadingView(), 20000);
        WebView *view = web->webView();
        // 980 points and the body's margin into 375.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QWebEngineView *>(view->engineView())->zoomFactor() < 0.4, 10000);
        // After the zoom, the document's full width also fits within the viewport.
        QTRY_VERIFY_WITH_TIMEOUT(
            evaluated(view, "String(document.documentElement.scrollWidth <= window.innerWidth)") == "true", 10000);

        InnerWebView *asked = open(m_portal->baseUrl() + "/h/fitted.html");
        QTRY_VERIFY_WITH_TIMEOUT(!asked->loadingView(), 20000);
        // Time for a zoom to be applied if one were going to be. A page with a viewport tag stays
        // at 1.0.
        QTest::qWait(200);
        QCOMPARE(qobject_cast<QWebEngineView *>(asked->webView()->engineView())->zoomFactor(), 1.0);
    }

    // Scripts still running when their view is destroyed answer nobody: the engine answers them,
    // with nothing, as its page goes, when whoever asked may be half destroyed too.
    void scriptsStillRunningWhenTheViewGoesAnswerNobody()
    {
        // A bare WebView with no controller, so only the view's own handling of pending scripts is
        // tested.
        auto view = std::make_unique<WebView>();
        view->setScalesPageToFit(true);
        view->resize(375, 600);
        view->loadRequest(QUrl(m_portal->baseUrl() + "/h/wide.html"));
        // Waits for the first load to end so the scripts run against a loaded page.
        QTRY_COMPARE_WITH_TIMEOUT(view->loadCount(), 1, 20000);
        int answers = 0;
        view->evaluateJavaScript("1 + 1", [&answers](const QString &) { ++answers; });
        view->evaluateJavaScript("document.title", [&answers](const QString &) { ++answers; });
        // Both scripts are still pending when the view is destroyed; the wait gives any late
        // answer time to arrive.
        view.reset();
        QTest::qWait(50);
        QCOMPARE(answers, 0);
    }

    // A link that asks for a new window loads in place, decorated as a tapped link is; a script
    // that opens a window on anything but a web address opens nothing.
    void newWindowLinksLoadInPlace()
    {
        // The shared window is dropped so the driver can open its own window.
        m_window.reset();
        PageDriver driver(PageDriver::Wide, m_portal.get());
        InnerWebView *web = openLoaded(driver, "/h/blank.html");
        QVERIFY(web);
        QVERIFY(driver.waitFor([web] { return web->webTitle == "新窗口"; }, 20000));
        // The link fills the page, so a tap anywhere opens the new-window link.
        QVERIFY(driver.tap(web->webView()));
        QVERIFY(driver.waitFor([this] { return !requestsFor("/h/b.html").isEmpty(); }, 20000));
        QCOMPARE(requestsFor("/h/b.html").at(0).target, QByteArray("/h/b.html?" + decoration().toUtf8()));
        QVERIFY(driver.waitFor([web] { return web->webTitle == "页面B"; }, 20000));
        // No second controller was pushed: the new window loaded inside the same page.
        QCOMPARE(driver.stack(), (QStringList{"RootPage", "InnerWebView"}));

        Log::Capture log;
        // A script opening a data: window is refused with a log line, and the current page keeps
        // its title.
        web->webView()->evaluateJavaScript("window.open('data:text/html,<p>x</p>')", nullptr);
        QVERIFY(driver.waitFor([&log] { return log.contains("A new window for a data: address was refused"); }));
        QCOMPARE(web->webTitle, QStringLiteral("页面B"));
    }

    // Only web addresses load, whoever asks. A local page would run with the right to read local
    // files (the device identifiers among them) and send them away; an address of another
    // scheme must not reach the desktop. Each is refused and logged, and the page that asked
    // stays as it was.
    void onlyWebAddressesLoad_data()
    {
        // One row per way of reaching an address: the controller's first address, a tapped link, a
        // tapped script, a meta refresh or a window.open.
        QTest::addColumn<QString>("how"); // "first": the page's own address; else a tap in a page
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("logged"); // empty where the engine itself refuses before asking
        // A local page in the temp folder that the test writes before the row runs.
        const QString local = "file://" + QDir::tempPath() + "/portal-client-test-steal.html";
        // An address of another program's scheme, which must not be handed to the desktop.
        const QString app = "meridianpocket://safepay/?ResultStatus=9000";
        QTest::newRow("first address, local file") << "first" << local << "Loading a file: address was refused";
        QTest::newRow("first address, another program") << "first" << app << "Loading a meridianpocket: address was refused";
        QTest::newRow("first address, script") << "first" << "javascript:alert(1)" << "Loading a javascript: address was refused";
        // Rows with an empty log text rely on the engine refusing before the app is asked, so only
        // the outcome is checked.
        QTest::newRow("link to a local file") << "link" << local << "";
        QTest::newRow("link to another program") << "link" << app << "A page load of a meridianpocket: address was refused";
        QTest::newRow("script navigation") << "script" << local << "";
        QTest::newRow("refresh to a local file") << "refresh" << local << "";
        QTest::newRow("script navigation to another program") << "script" << app << "A page load of a meridianpocket: address was refused";
        QTest::newRow("new window on a local file") << "window" << local << "";
        QTest::newRow("new window for another program") << "window" << app << "A new window for a meridianpocket: address was refused";
    }
    void onlyWebAddressesLoad()
    {
        // Reads the row's values.
        QFETCH(QString, how);
        QFETCH(QString, address);
        QFETCH(QString, logged);
        // A local page that reads the device identifiers and sends them to a listener.
        const QString secrets = Folders::settings() + "/DeviceIdentifiers.ini";
        // For addresses of another scheme, the scheme is swapped for file only to give a path.
        // Only file rows write the page there, and the file is removed at the end if it exists.
        QFile stolen(QUrl(QString(address).replace("meridianpocket", "file")).toLocalFile());
        if (address.startsWith("file:")) {
            QVERIFY(stolen.open(QIODevice::WriteOnly));
            // The page makes a synchronous request for the settings file, then sends its contents
            // to the stub's /leak path by navigating there.
            stolen.write(QString("<html><body><script>"
                                 "var x = new XMLHttpRequest(); x.open('GET', 'file://%1', false);"
                                 "try { x.send(); } catch (e) {}"
                                 "location.href = '%2/leak?got=' + encodeURIComponent(x.responseText || 'nothing');"
                                 "</script></body></html>")
                             .arg(secrets, m_portal->baseUrl())
                             .toUtf8());
            stolen.close();
        }
        // The settings file holds a made-up identifier, so a successful read would carry something
        // to the stub.
        QFile ini(secrets);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[ids]\nvendor=secret-vendor-id\n");
        ini.close();

        const ScriptedReply html{200, "text/html; charset=utf-8", QByteArray(), 0, false};
        ScriptedReply asking = html;
        // The asking page differs only in how it reaches the address; the refresh row fires after
        // one second without a tap.
        if (how == "link")
            asking.body = pageWithLink("来源", address);
        else if (how == "script")
            asking.body = pageWithScript("来源", QString("location.href='%1'").arg(address));
        else if (how == "refresh")
            asking.body = page("来源", QString("<meta http-equiv=\"refresh\" content=\"1;url=%1\">").arg(address));
        else if (how == "window")
            asking.body = pageWithScript("来源", QString("window.open('%1')").arg(address));
        m_portal->replyPath("/h/asking.html", asking);

        // Any address of these schemes that reaches the desktop is recorded and must not appear.
        DesktopRecorder desktop({"file", "meridianpocket", "javascript"});
        Log::Capture log;
        m_window.reset();
        PageDriver driver(PageDriver::Wide, m_portal.get());
        InnerWebView *web = nullptr;
        // The first-address rows push the controller directly with the refused address, not
        // through openLoaded.
        if (how == "first") {
            web = new InnerWebView;
            web->webUrl = address;
            QVERIFY(driver.openPushed(web));
        } else {
            web = openLoaded(driver, "/h/asking.html");
            QVERIFY(web);
            QVERIFY(driver.waitFor([web] { return web->webTitle == "来源"; }, 20000));
            // Tapped twice: a refused tap must not leave the next one through.
            if (how != "refresh") {
                // The one-second pause lets the first refusal settle before the second tap.
                QVERIFY(driver.tap(web->webView()));
                QTest::qWait(1000);
                QVERIFY(driver.tap(web->webView()));
            }
        }
        if (!logged.isEmpty())
            QVERIFY2(driver.waitFor([&log, &logged] { return log.contains(logged); }, 20000),
                     qPrintable(log.lines().join('\n')));
        // Time for anything that got through to arrive: the page's loads have ended, and a while.
        QVERIFY(driver.waitFor([web] { return web->webView() && web->webView()->loadCount() > 0; }, 20000));
        QTest::qWait(2000);
        // (This engine may not reach a listener on this machine from a local page, so the
        // attempt counts as much as an arrival.)
        QVERIFY(requestsFor("/leak").isEmpty());
        // The view itself must never have navigated to the leak path.
        QVERIFY2(!web->webView()->currentUrl().toString().contains("/leak"), qPrintable(web->webView()->currentUrl().toString()));
        QCOMPARE(desktop.opened, QList<QUrl>());
        if (how != "first") {
            // Where a page asked, it stays loaded and keeps its title.
            QCOMPARE(web->webView()->currentUrl().path(), QString("/h/asking.html"));
            QCOMPARE(evaluated(web->webView(), "document.title"), QString("来源"));
        }
        // Back still leaves the page.
        QVERIFY(driver.tap(driver.navigation()->baseGen()->btnOfBack));
        QVERIFY(driver.waitFor([&driver] { return driver.stack().size() == 1; }, 10000));
        if (stolen.exists())
            stolen.remove();
    }

    void withoutAddressThereIsNoWebView()
    {
        // With an empty address, no web view is created at all.
        InnerWebView *web = open(QString());
        QVERIFY(!web->webView());
        // Turning the device with no view to move changes nothing, and the controller stays
        // pushed.
        Device::setOrientation(Device::LandscapeLeft); // nothing to turn
        QCOMPARE(m_nav->viewControllers().size(), 2);
    }
};

int main(int argc, char *argv[])
{
    // Qt WebEngine requires context sharing to be set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // qExec runs each slot in turn, with init and cleanup around every test and every data row.
    TestInnerWebView test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_innerwebview.moc"
