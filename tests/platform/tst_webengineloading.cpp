/*
 * Checks that the web engine is loaded only when the first web view is made, and that its resident
 * pages are given back once no view is left. Pages are served on loopback by a PortalStub, and the
 * engine's presence is read from this process's /proc maps and smaps. The slots rely on Qt Test
 * running them in declaration order: the first must see no engine at all, the second loads it, and
 * the third waits out the idle release, shortened through MainQueue's time scale.
 */
#include "MainQueue.h"
#include "PortalStub.h"
#include "WebEngineLoader.h"
#include "WebView.h"

#include <QApplication>
#include <QFile>
#include <QOpenGLContext>
#include <QTest>
#include <memory>

namespace {
// Resident kB of the mappings of files whose name contains `part` (0 when none is mapped).
qint64 residentOf(const QString &part)
{
    // In smaps each mapping opens with a header line whose first field is the address range and
    // whose sixth field, when present, is the file path; the attribute lines after it belong to
    // that mapping. If the file cannot be read the result is -1.
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    qint64 total = 0;
    bool inside = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.isEmpty())
            continue;
        // Attribute names such as Rss: end in a colon and address ranges never do; an anonymous
        // mapping has fewer than six fields, so inside becomes false and its Rss is not counted.
        if (fields.at(0).contains('-') && !fields.at(0).endsWith(':'))
            inside = fields.size() >= 6 && fields.at(5).contains(part.toUtf8());
        else if (inside && fields.at(0) == "Rss:")
            total += fields.value(1).toLongLong();
    }
    return total;
}

bool mapped(const QString &part)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(part.toUtf8());
}

class Recorder : public WebViewDelegate
{
public:
    int finished = 0;
    int failed = 0;
    void webViewDidFinishLoad(WebView *) override { ++finished; }
    void webViewDidFailLoad(WebView *) override { ++failed; }
};

QString evaluated(WebView *view, const QString &script)
{
    QString result;
    bool done = false;
    view->evaluateJavaScript(script, [&](const QString &value) {
        result = value;
        done = true;
    });
    // Waits up to 10 s for the asynchronous callback; on timeout a marker string is returned, so a
    // failed comparison shows it instead of an empty value.
    return QTest::qWaitFor([&] { return done; }, 10000) ? result : QStringLiteral("(no answer)");
}

const QString EngineLibrary = QStringLiteral("libQt6WebEngineCore");

// A web page served on loopback (web views load nothing but web addresses).
QUrl served(PortalStub &server, const QString &path, const QByteArray &html)
{
    server.replyPath(path, ScriptedReply{200, "text/html; charset=utf-8", html, 0, false});
    return QUrl(server.baseUrl() + path);
}
}

// The web engine and its OpenGL set-up come with the first web view, not with the program; once
// the last view has gone, the libraries' pages it brought in are handed back.
class TestWebEngineLoading : public QObject
{
    Q_OBJECT

private slots:
    void nothingOfTheEngineBeforeTheFirstView()
    {
        QWidget window;
        window.resize(375, 667);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Declared first, so it runs before any other slot has made a view.
        QVERIFY(!WebEngineLoader::isLoaded());
        QVERIFY(!mapped(EngineLibrary));
        QVERIFY(!mapped(QStringLiteral("libQt6Quick")));
        QVERIFY(!QOpenGLContext::globalShareContext());
    }

    void theFirstViewLoadsTheEngineAndShowsPages()
    {
        auto view = std::make_unique<WebView>();
        QVERIFY2(WebEngineLoader::isLoaded(), "the module was not found in " +
                                                   WebEngineLoader::searchPaths().join(", ").toUtf8());
        QVERIFY(mapped(EngineLibrary));
        QVERIFY(view->engineView());
        QCOMPARE(view->engineView()->parentWidget(), view.get());
        QCOMPARE(WebEngineLoader::liveViews(), 1);

        Recorder recorder;
        view->setDelegate(&recorder);
        view->resize(375, 600);
        view->show();
        PortalStub server;
        view->loadRequest(served(server, QStringLiteral("/one.html"), "<title>one</title><p>1</p>"));
        QTRY_COMPARE_WITH_TIMEOUT(recorder.finished, 1, 30000);
        QCOMPARE(recorder.failed, 0);
        // The arithmetic proves the script ran inside the page: the title "one" followed by 42.
        QCOMPARE(evaluated(view.get(), QStringLiteral("document.title + (6 * 7)")), QStringLiteral("one42"));
        QCOMPARE(view->engineView()->size(), QSize(375, 600));

        // A second view shares the loaded engine.
        auto second = std::make_unique<WebView>();
        QCOMPARE(WebEngineLoader::liveViews(), 2);
        second.reset();
        view.reset();
        // The count drops with each destroyed view, down to zero.
        QCOMPARE(WebEngineLoader::liveViews(), 0);
    }

    void theEnginesPagesAreHandedBackOnceNoViewIsLeft()
    {
        // Shrinks the idle release delay so the wait below is short.
        MainQueue::setTimeScale(0.01);
        {
            PortalStub server;
            WebView view;
            Recorder recorder;
            view.setDelegate(&recorder);
            view.resize(375, 600);
            view.show();
            view.loadRequest(served(server, QStringLiteral("/two.html"), "<p>two</p>"));
            QTRY_COMPARE_WITH_TIMEOUT(recorder.finished, 1, 30000);
        }
        // Read after the last view is gone but before the scaled release is due, so the pages are
        // still resident; more than 4096 kB shows the engine was really used.
        const qint64 shown = residentOf(EngineLibrary);
        QVERIFY2(shown > 4096, qPrintable(QString::number(shown)));
        // A view made before the release is due keeps the engine's pages.
        auto again = std::make_unique<WebView>();
        // Three release delays pass while a view is alive; its pages must stay above half of what
        // was measured.
        QTest::qWait(MainQueue::scaledMilliseconds(WebEngineLoader::IdleReleaseSeconds) * 3);
        QVERIFY(residentOf(EngineLibrary) > shown / 2);
        again.reset();
        // With no view left, the release must bring the resident size under half within 5 s.
        QTRY_VERIFY_WITH_TIMEOUT(residentOf(EngineLibrary) < shown / 2, 5000);
        MainQueue::setTimeScale(1.0);
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TestWebEngineLoading test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_webengineloading.moc"
