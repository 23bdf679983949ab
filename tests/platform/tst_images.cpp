// Bundle pictures decoded ahead on worker threads are the same pictures named() gives, and
// named() never waits for a decode that no worker has started; a held picture is decoded once.
#include "Images.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

namespace {
QImage direct(const QString &name)
{
    QImage image(QStringLiteral(":/bundle/images/%1.png").arg(name));
    if (!image.isNull())
        image.setDevicePixelRatio(2.0);
    return image;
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
};

QTEST_MAIN(TestImages)
#include "tst_images.moc"
