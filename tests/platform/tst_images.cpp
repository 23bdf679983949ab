// Bundle pictures decoded ahead on worker threads are the same pictures named() gives, and
// named() never waits for a decode that no worker has started; a held picture is decoded once.
// Pictures for what is on screen go before the others on the wire, which never take every place.
// A picture decoder pool keeps heavy work from the light work's threads, and never runs a job
// let go of before it began.
#include "ImageDownloader.h"
#include "Images.h"
#include "PictureDecoding.h"
#include "ScrollView.h"
#include "SendQueue.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <QWidget>
#include <atomic>
#include <memory>

namespace {
QImage direct(const QString &name)
{
    QImage image(QStringLiteral(":/bundle/images/%1.png").arg(name));
    if (!image.isNull())
        image.setDevicePixelRatio(2.0);
    return image;
}

// A wire that only records what it was asked to send, and answers when told.
class RecordingTransport : public Transport
{
public:
    QStringList started; // addresses, in the order they went
    QHash<QString, quint64> transfers;
    QHash<quint64, std::function<void(const HttpAnswer &)>> done;

    quint64 start(Outgoing request, double, qint64) override
    {
        const quint64 transfer = ++m_last;
        started.append(request.address);
        transfers.insert(request.address, transfer);
        done.insert(transfer, std::move(request.done));
        return transfer;
    }
    void drop(quint64 transfer) override { done.remove(transfer); }
    void answer(const QString &address)
    {
        if (const auto answered = done.take(transfers.value(address)))
            answered(HttpAnswer{200, "image/png", "x", {}});
    }

private:
    quint64 m_last = 0;
};

qint64 noLimit()
{
    return 1 << 20;
}

// "a+" is a request to host a for something on screen, "a-" one for something that is not, "a"
// one that does not say; each is named by its position in the list.
struct Asked
{
    QString address;
    std::shared_ptr<bool> onScreen;
};
QList<Asked> ask(SendQueue &queue, const QString &requests)
{
    QList<Asked> asked;
    const QStringList words = requests.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words.at(i);
        Asked one{QStringLiteral("http://%1.example/%2.jpg").arg(word.left(1)).arg(i), nullptr};
        Outgoing request;
        request.address = one.address;
        request.verb = "GET";
        request.done = [](const HttpAnswer &) {};
        SendQueue::OnScreen onScreen;
        if (word.size() > 1) {
            one.onScreen = std::make_shared<bool>(word.endsWith(QLatin1Char('+')));
            onScreen = [flag = one.onScreen] { return *flag; };
        }
        queue.add(std::move(request), std::move(onScreen));
        asked.append(one);
    }
    return asked;
}

QList<int> positions(const QList<Asked> &asked, const QStringList &started)
{
    QList<int> found;
    for (const QString &address : started)
        for (qsizetype i = 0; i < asked.size(); ++i)
            if (asked.at(i).address == address)
                found.append(int(i));
    return found;
}
}

class TestImages : public QObject
{
    Q_OBJECT

private slots:
    void decodedAheadIsTheNamedPicture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("waitForWorkers");
        // Each row a name of its own: named() keeps what it gave.
        QTest::newRow("large, taken at once") << "loading1" << false;
        QTest::newRow("large, taken after the workers") << "logo480_150" << true;
        QTest::newRow("small") << "SkipAd" << true;
        QTest::newRow("no such picture") << "no-such-picture" << true;
        QTest::newRow("no name") << "" << false;
    }

    void decodedAheadIsTheNamedPicture()
    {
        QFETCH(QString, name);
        QFETCH(bool, waitForWorkers);
        Images::decodeAhead({name, name});
        if (waitForWorkers)
            QThreadPool::globalInstance()->waitForDone();
        const QImage named = Images::named(name);
        const QImage expected = direct(name);
        QCOMPARE(named.isNull(), expected.isNull());
        QCOMPARE(named.size(), expected.size());
        QCOMPARE(named.devicePixelRatio(), expected.devicePixelRatio());
        QVERIFY(named == expected);
        // Asked again after it was taken: the picture kept, no second decode.
        Images::decodeAhead({name});
        QVERIFY(Images::named(name) == expected);
    }

    // A large picture that no view keeps between its uses is decoded once while a hold names it,
    // and goes like any other once the hold has gone.
    void aHeldPictureIsDecodedOnce()
    {
        const QString name = QStringLiteral("logo480_150");
        Images::clearKept();
        const int before = Images::decodes(name);
        {
            const Images::Hold hold({name, QStringLiteral("logo320_230")});
            for (int use = 0; use < 5; ++use)
                QVERIFY(Images::named(name) == direct(name)); // nobody keeps it after the use
            QCOMPARE(Images::decodes(name), before + 1);
        }
        Images::named(QStringLiteral("b1")); // any later use drops what nobody shows
        QVERIFY(!Images::named(name).isNull());
        QCOMPARE(Images::decodes(name), before + 2);
    }

    void namedDoesNotWaitForABusyPool()
    {
        // Every worker of the pool held: the decode asked ahead cannot start.
        QThreadPool *pool = QThreadPool::globalInstance();
        QSemaphore hold;
        QSemaphore started;
        const int workers = pool->maxThreadCount();
        for (int i = 0; i < workers; ++i)
            pool->start([&] {
                started.release();
                hold.acquire();
            });
        QVERIFY(started.tryAcquire(workers, 10000));
        Images::decodeAhead({QStringLiteral("logo320_230")});
        const QImage named = Images::named(QStringLiteral("logo320_230"));
        hold.release(workers);
        pool->waitForDone();
        QVERIFY(named == direct(QStringLiteral("logo320_230")));
    }

    // With 12 places and 6 for each host, a third of each is kept for what is on screen.
    void picturesOffScreenLeavePlacesForThoseOnScreen_data()
    {
        QTest::addColumn<QString>("requests");
        QTest::addColumn<QList<int>>("started");
        QTest::newRow("off screen, a host's share") << "a- a- a- a- a- a-" << QList<int>{0, 1, 2, 3};
        QTest::newRow("on screen, past them") << "a- a- a- a- a- a- a+" << QList<int>{0, 1, 2, 3, 6};
        QTest::newRow("on screen, every place of a host") << "a+ a+ a+ a+ a+ a+ a+" << QList<int>{0, 1, 2, 3, 4, 5};
        QTest::newRow("saying nothing counts as on screen") << "a a a a a a a" << QList<int>{0, 1, 2, 3, 4, 5};
        QTest::newRow("off screen behind a host filled on screen") << "a+ a+ a+ a+ a- b-"
                                                                   << QList<int>{0, 1, 2, 3, 5};
        QTest::newRow("off screen, the overall share")
            << "a- a- a- a- b- b- b- b- c- c+" << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 9};
    }
    void picturesOffScreenLeavePlacesForThoseOnScreen()
    {
        QFETCH(QString, requests);
        QFETCH(QList<int>, started);
        RecordingTransport wire;
        SendQueue queue(wire, 12, 6, &noLimit);
        const QList<Asked> asked = ask(queue, requests);
        QCOMPARE(positions(asked, wire.started), started);
    }

    // A place set free goes to the first picture on screen, however late it was asked for.
    void aFreedPlaceGoesToWhatIsOnScreen()
    {
        RecordingTransport wire;
        SendQueue queue(wire, 12, 6, &noLimit);
        const QList<Asked> asked = ask(queue, "a+ a+ a+ a+ a+ a+ a- a- a+");
        QCOMPARE(positions(asked, wire.started), (QList<int>{0, 1, 2, 3, 4, 5}));
        wire.answer(asked.at(0).address);
        QCOMPARE(positions(asked, wire.started), (QList<int>{0, 1, 2, 3, 4, 5, 8}));
        // The host still holds more than its share for what is off screen.
        wire.answer(asked.at(1).address);
        QCOMPARE(wire.started.size(), 7);
        wire.answer(asked.at(2).address);
        wire.answer(asked.at(3).address);
        QCOMPARE(positions(asked, wire.started), (QList<int>{0, 1, 2, 3, 4, 5, 8, 6}));
    }

    // Whether a waiting picture is on screen is asked again while it waits for that alone: one
    // scrolled into view goes though nothing on the wire has finished.
    void aPictureScrolledIntoViewMovesUp()
    {
        RecordingTransport wire;
        SendQueue queue(wire, 12, 6, &noLimit);
        const QList<Asked> asked = ask(queue, "a- a- a- a- a- a-");
        QCOMPARE(wire.started.size(), 4);
        QTest::qWait(int(SendQueue::LookAgainSeconds * 1000 * 3));
        QCOMPARE(wire.started.size(), 4);
        *asked.at(5).onScreen = true;
        QTRY_COMPARE_WITH_TIMEOUT(positions(asked, wire.started), (QList<int>{0, 1, 2, 3, 5}), 5000);
    }

    // What a pager shows is on screen; its pages beside the one shown, hidden widgets and what
    // is no widget are not.
    void onScreenIsWhatTheWindowShows_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("onScreen");
        QTest::newRow("on the page shown") << "shown page" << true;
        QTest::newRow("on the page beside it") << "next page" << false;
        QTest::newRow("on the page beside it, scrolled to") << "next page, scrolled to" << true;
        QTest::newRow("an edge on the page shown") << "edge" << true;
        QTest::newRow("hidden") << "hidden" << false;
        QTest::newRow("in a window not shown") << "window not shown" << false;
        QTest::newRow("no size") << "no size" << false;
        QTest::newRow("not a widget") << "object" << false;
    }
    void onScreenIsWhatTheWindowShows()
    {
        QFETCH(QString, where);
        QFETCH(bool, onScreen);
        QWidget window;
        window.resize(375, 667);
        auto *pager = new ScrollView(&window);
        pager->setGeometry(0, 64, 375, 558);
        pager->setContentSize(QSizeF(3 * 375, 558));
        auto *target = new QWidget(pager->contentView());
        target->setGeometry(20, 20, 100, 80);
        QObject object;
        const QObject *asked = target;
        if (where.startsWith("next page"))
            target->move(375 + 20, 20);
        if (where == "next page, scrolled to")
            pager->setContentOffset(QPointF(375, 0));
        if (where == "edge")
            target->move(375 - 10, 20);
        if (where == "hidden")
            target->hide();
        if (where == "no size")
            target->resize(0, 0);
        if (where == "object")
            asked = &object;
        if (where != "window not shown") {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        QCOMPARE(ImageDownloader::isOnScreen(asked), onScreen);
    }

    // Heavy work waits for one of the heavy lane's threads, never more at once; light work
    // asked afterwards goes on beside it.
    void heavyWorkLeavesTheLightThreadsFree()
    {
        QSemaphore hold;
        QSemaphore heavyStarted;
        std::atomic<int> heavyNow{0};
        std::atomic<int> heavyMost{0};
        const int heavyJobs = PictureDecoderPool::HeavyThreads + 1;
        PictureDecoderPool pool(QStringLiteral("test"));
        // Whatever fails, the work held goes before the pool does.
        const auto letGo = qScopeGuard([&] { hold.release(heavyJobs); });
        for (int i = 0; i < heavyJobs; ++i)
            pool.start(DecodeCancel::newToken(), [&] {
                return PictureDecoderPool::Work{[&] {
                                                    const int now = ++heavyNow;
                                                    for (int most = heavyMost; most < now;)
                                                        heavyMost.compare_exchange_weak(most, now);
                                                    heavyStarted.release();
                                                    hold.acquire();
                                                    --heavyNow;
                                                },
                                                true};
            });
        QVERIFY(heavyStarted.tryAcquire(PictureDecoderPool::HeavyThreads, 10000));
        QSemaphore lightDone;
        const int lightJobs = 3 * PictureDecoderPool::LightThreads;
        for (int i = 0; i < lightJobs; ++i)
            pool.start(DecodeCancel::newToken(), [&] { return PictureDecoderPool::Work{[&] { lightDone.release(); }}; });
        QVERIFY(lightDone.tryAcquire(lightJobs, 10000));
        QCOMPARE(heavyMost.load(), PictureDecoderPool::HeavyThreads);
        hold.release(heavyJobs);
        pool.waitForDone();
        QCOMPARE(heavyStarted.available(), 1);
        QCOMPARE(heavyMost.load(), PictureDecoderPool::HeavyThreads);
    }

    // A job let go of while it waits for a thread never runs, nor does the rest of one let go
    // of while it looked at its picture; the jobs of other tokens do.
    void aJobLetGoOfNeverRuns()
    {
        QSemaphore hold;
        QSemaphore started;
        PictureDecoderPool pool(QStringLiteral("test"));
        const auto letGo = qScopeGuard([&] { hold.release(PictureDecoderPool::LightThreads); });
        for (int i = 0; i < PictureDecoderPool::LightThreads; ++i)
            pool.start(DecodeCancel::newToken(), [&] {
                started.release();
                hold.acquire();
                return PictureDecoderPool::Work{};
            });
        QVERIFY(started.tryAcquire(PictureDecoderPool::LightThreads, 10000));
        QStringList ran;
        QMutex ranMutex;
        const auto note = [&](const QString &what) {
            QMutexLocker locker(&ranMutex);
            ran.append(what);
        };
        const DecodeCancel::Token waiting = DecodeCancel::newToken();
        pool.start(waiting, [&] {
            note(QStringLiteral("waiting looked"));
            return PictureDecoderPool::Work{[&] { note(QStringLiteral("waiting decoded")); }};
        });
        const DecodeCancel::Token looking = DecodeCancel::newToken();
        pool.start(looking, [&] {
            note(QStringLiteral("looking looked"));
            looking->store(true); // let go of while it looks
            return PictureDecoderPool::Work{[&] { note(QStringLiteral("looking decoded")); }, true};
        });
        pool.start(DecodeCancel::newToken(), [&] {
            note(QStringLiteral("kept looked"));
            return PictureDecoderPool::Work{[&] { note(QStringLiteral("kept decoded")); }, true};
        });
        pool.cancel(waiting);
        hold.release(PictureDecoderPool::LightThreads);
        pool.waitForDone();
        ran.sort();
        QCOMPARE(ran, QStringList({"kept decoded", "kept looked", "looking looked"}));
    }
};

QTEST_MAIN(TestImages)
#include "tst_images.moc"
