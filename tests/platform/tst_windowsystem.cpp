#include "Device.h"
#include "Page.h"
#include "PageDriver.h"
#include "PhoneWindow.h"
#include "PortalStub.h"
#include "TestEnvironment.h"
#include "WebView.h"

#include <QApplication>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
// The home folder the test runs with: its own, empty at the start.
QTemporaryDir *home()
{
    static QTemporaryDir dir;
    return &dir;
}

struct Loads : WebViewDelegate
{
    int finished = 0;
    void webViewDidFinishLoad(WebView *) override { ++finished; }
};
}

// The phone window on a real window system, a virtual X server: what the window system does to
// the window (handing it the keyboard, or not) does not happen offscreen. Its OpenGL is real too.
class TestWindowSystem : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<PortalStub> m_portal;

    // A web view across the page below its title bar, loading a page of the portal.
    WebView *loadWebPage(Page *page, Loads *loads)
    {
        auto *view = new WebView(page);
        view->setDelegate(loads);
        view->setGeometry(0, 64, page->width(), page->height() - 64);
        view->show();
        view->loadRequest(QUrl(m_portal->baseUrl() + "/page.html"));
        return view;
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server: CTest runs it on a virtual one");
    }

    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_portal = std::make_unique<PortalStub>();
        m_portal->replyPath("/page.html", ScriptedReply{200, "text/html; charset=utf-8",
                                                        "<!DOCTYPE html><html><body><h1>政务</h1><p>页面</p></body></html>",
                                                        0, false});
    }

    void cleanup()
    {
        Device::setOrientation(Device::Portrait);
        m_portal.reset();
        m_env.reset();
    }

    // The first web page brings OpenGL in, and Qt makes the window's native window anew for it.
    // A window that had the keyboard, or was just pressed (the click that opened the page, its
    // keyboard not yet come), has it again: Ctrl+arrows turn the phone at once, with no click on
    // the page first. A window nobody touched, or left for another, is not pushed to the front.
    void theTurningKeysWorkOnAFreshWebPage_data()
    {
        QTest::addColumn<ScreenClass>("screen");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("turns");
        for (const ScreenClass &screen : {PageDriver::Narrow, PageDriver::Wide}) {
            const QByteArray size = screen.size().toLatin1();
            QTest::newRow(size + ", active") << screen << "active" << true;
            QTest::newRow(size + ", pressed") << screen << "pressed" << true;
        }
        QTest::newRow("untouched") << PageDriver::Wide << "untouched" << false;
        QTest::newRow("left for another window") << PageDriver::Wide << "left" << false;
    }
    void theTurningKeysWorkOnAFreshWebPage()
    {
        QFETCH(ScreenClass, screen);
        QFETCH(QString, before);
        QFETCH(bool, turns);
        PageDriver driver(screen, m_portal.get());
        auto *page = new Page;
        QVERIFY(driver.openRoot(page));
        PhoneWindow *window = driver.window();
        if (before == "active") {
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
        } else if (before == "pressed") {
            // Without the window system's part: the keyboard a click asks for never comes.
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(100, 300));
            QVERIFY(!window->isActiveWindow());
        }
        QWidget elsewhere;
        if (before == "left") {
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
            elsewhere.setGeometry(500, 0, 200, 200);
            elsewhere.show();
            elsewhere.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        }
        const WId native = window->internalWinId();

        Loads loads;
        loadWebPage(page, &loads);
        QVERIFY(driver.waitFor([&] { return loads.finished > 0 && window->internalWinId() != native; }, 30000));

        // The window system hands the keyboard over a moment later, if at all.
        driver.waitFor([window] { return QApplication::activeWindow() == window; }, turns ? 5000 : 1000);
        QTest::keyClick(window->windowHandle(), Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(Device::orientation(), turns ? Device::LandscapeRight : Device::Portrait);
        QCOMPARE(window->isActiveWindow(), turns);
        if (!turns)
            return;
        QTest::keyClick(window->windowHandle(), Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(Device::orientation(), Device::Portrait);
    }

    // Nothing of a web page, OpenGL's shader binaries included, lands in the user's home folder.
    void aWebPageLeavesTheHomeFolderAlone()
    {
        PageDriver driver(PageDriver::Wide, m_portal.get());
        auto *page = new Page;
        QVERIFY(driver.openRoot(page));
        Loads loads;
        loadWebPage(page, &loads);
        QVERIFY(driver.waitFor([&] { return loads.finished > 0; }, 30000));
        QVERIFY(driver.waitForIdle(300));
        QStringList written;
        QDirIterator it(home()->path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            written << it.next().mid(home()->path().size());
        QCOMPARE(written, QStringList());
    }
};

int main(int argc, char *argv[])
{
    // Whatever would be written into the home folder lands in the test's own.
    qputenv("HOME", home()->path().toUtf8());
    for (const char *name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        qunsetenv(name);
    QApplication app(argc, argv);
    TestWindowSystem test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_windowsystem.moc"
