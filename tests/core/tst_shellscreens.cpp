/*
 * Renders the app's shared page chrome, the in-app web page and the forced-update page at two
 * screen sizes, saving a named screenshot of each for people to look at. Each data row sets the
 * screen, serves a sample page from a local PortalStub and builds a PhoneWindow whose root is a
 * CustomNavigationController. It then uses the controller's BaseGen to build the title bar, bottom
 * bar, share panel and comment composer on successive pages. Next it writes a config file that
 * points the app's root address at the stub and pushes an InnerWebView. Last, it swaps the
 * window's root for the forced-update page.
 */
#include "AppDelegate.h"
#include "BaseGen.h"
#include "Bundle.h"
#include "Button.h"
#include "ClientAppForceUpdateGen.h"
#include "CustomNavigationController.h"
#include "InnerWebView.h"
#include "Label.h"
#include "MainQueue.h"
#include "PageTestKit.h"
#include "PhoneWindow.h"
#include "PortalStub.h"
#include "ScreenshotCheck.h"
#include "TestEnvironment.h"
#include "TextView.h"
#include "View.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTest>

// Renders the shared page chrome, the in-app web page and the forced-update page at both
// screen sizes into build/screens, for people to look at.
class TestShellScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;

private slots:
    // QTest runs init and cleanup around every data row, so each screen size gets its own fresh
    // environment.
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup()
    {
        // The row changes the screen size and the config path through static setters. Both are put
        // back here, to the 375x667 screen, so later rows and tests start from the same settings.
        PageTestKit::useScreen(QSize(375, 667), "9.0");
        Bundle::setConfigPath(QString());
        // The environment is dropped last, after the config path no longer names the config.plist
        // written inside its root.
        m_env.reset();
    }

    void screens_data()
    {
        // One row per screen size. Each row's sizes also go into its screenshot names.
        QTest::addColumn<QSize>("screen");
        QTest::newRow("320x568") << QSize(320, 568);
        QTest::newRow("375x667") << QSize(375, 667);
    }
    void screens()
    {
        QFETCH(QSize, screen);
        PageTestKit::useScreen(screen, "9.0");
        // For the 320x568 row this gives "-320x568", so the two rows write separate files.
        const QString suffix = QStringLiteral("-%1x%2").arg(screen.width()).arg(screen.height());
        MainQueue::setTimeScale(0.01);

        PortalStub portal;
        ScriptedReply html{200, "text/html; charset=utf-8", QByteArray(), 0, false};
        QFile sample(QStringLiteral(PORTAL_SAMPLE_PAGE));
        // A failed QVERIFY returns from the row at once, so a missing sample page stops it before
        // any window is built.
        QVERIFY(sample.open(QIODevice::ReadOnly));
        html.body = sample.readAll();
        // The web page later loads the stub's base address plus this same path, which is the only
        // path the stub serves.
        portal.replyPath("/h/zhengwu.html", html);

        PhoneWindow window(QRect(QPoint(0, 0), screen));
        auto *home = new Page;
        auto *nav = new CustomNavigationController(home);
        window.setRootPage(nav);
        nav->view();
        window.makeKeyAndVisible();
        // Screenshots are taken only after the window is really on screen, so they hold painted
        // content.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The chrome: title bar, bottom bar, share panel and composer on one page each.
        BaseGen *gen = nav->baseGen();
        // The generator's control members are read right after each Gen call. Each screenshot
        // below therefore names the controls from the most recent call on the current page.
        gen->GenBar(home, home);
        gen->labelOfTitle->setText(QStringLiteral("城市新闻"));
        gen->btnOfTopShare->show();
        gen->btnOfSetFontSize->show();
        gen->GenBotNav(home, home);
        // The call's result is checked, so a screenshot that cannot show the listed controls fails
        // the row.
        QVERIFY(PageTestKit::screenshotShowingControls(&window, "shell-titlebar-bottombar" + suffix,
                                                       {gen->labelOfTitle, gen->backViewOfBot}));

        auto *sharePage = new Page;
        nav->pushViewController(sharePage, false);
        gen->GenBar(sharePage, sharePage);
        gen->labelOfTitle->setText(QStringLiteral("分享"));
        gen->GenShare(sharePage, sharePage);
        QVERIFY(PageTestKit::screenshotShowingControls(&window, "shell-sharepanel" + suffix,
                                                       {gen->labelOfTitle, gen->viewOfShareBack}));

        auto *commentPage = new Page;
        nav->pushViewController(commentPage, false);
        gen->GenBar(commentPage, commentPage);
        gen->labelOfTitle->setText(QStringLiteral("发表评论"));
        gen->GenCommentCreate(commentPage, commentPage);
        gen->tvCommentCreateContent->setText(QStringLiteral("这篇报道写得很好，希望多关注城市交通。"));
        QVERIFY(PageTestKit::screenshotShowingControls(&window, "shell-comment" + suffix,
                                                       {gen->viewOfCommentCreate, gen->tvCommentCreateContent}));

        // The in-app web page over a local portal page.
        QFile config(m_env->root() + "/config.plist");
        QVERIFY(config.open(QIODevice::WriteOnly));
        // RootUrl is set to the stub's base address, so whatever the app resolves against its root
        // stays on the local stub.
        config.write(QString("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>RootUrl</key><string>%1"
                             "</string><key>DesKey</key><string>HJM#ptb7</string></dict></plist>")
                         .arg(portal.baseUrl())
                         .toUtf8());
        config.close();
        // The path is handed over only after the file is closed, so it is fully written when read.
        Bundle::setConfigPath(config.fileName());
        auto *web = new InnerWebView;
        web->webUrl = portal.baseUrl() + "/h/zhengwu.html";
        web->webTitle = QStringLiteral("政务");
        nav->pushViewController(web, false);
        // The page counts as loaded once loadingView returns null. Loading gets up to 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!web->loadingView(), 30000);
        // The page paints in its own time after it loads.
        QVERIFY(PageTestKit::waitUntilShown(&window, {web->webView()}));
        QVERIFY(PageTestKit::screenshotShowingControls(&window, "shell-webpage" + suffix,
                                                       {gen->labelOfTitle, web->webView()}));

        // The forced-update page.
        auto *force = new ClientAppForceUpdateGen;
        // The navigation controller is replaced as the window's root, so only the forced-update
        // page is shown.
        window.setRootPage(force);
        force->view();
        QVERIFY(PageTestKit::screenshotShowingControls(&window, "shell-forceupdate" + suffix, {force->btnUpdate}));
    }
};

int main(int argc, char *argv[])
{
    // Qt only honours this attribute when it is set before the application object is constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestShellScreens test;
    // The command line is passed through, so a single row can be run by name, e.g.
    // "screens:320x568".
    return QTest::qExec(&test, argc, argv);
}
#include "tst_shellscreens.moc"
