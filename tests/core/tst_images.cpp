#include "AlertMessage.h"
#include "AlertView.h"
#include "BlockingFetch.h"
#include "Button.h"
#include "Clock.h"
#include "FileCache.h"
#include "ImageDownloader.h"
#include "ImageObject.h"
#include "ImageView.h"
#include "PortalStub.h"
#include "TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTest>

namespace {
QByteArray png(const QSize &size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

ScriptedReply picture(const QByteArray &bytes, int delayMs = 0)
{
    return ScriptedReply{200, "image/png", bytes, delayMs, false};
}
}

class TestImages : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<PortalStub> m_portal;

    QString url(const QString &path) const { return m_portal->baseUrl() + path; }

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_portal = std::make_unique<PortalStub>();
        ImageDownloader::shared().clearMemory();
    }
    void cleanup()
    {
        m_portal.reset();
        BlockingFetch::setTimeoutSeconds(20);
        BlockingFetch::setMaxBytes(20 * 1024 * 1024);
        m_env.reset();
    }

    void blockingFetchStoresAndReuses()
    {
        m_portal->replyPath("/upload/a.png", picture(png(QSize(40, 30), Qt::red)));
        const QImage first = ImageObject::getUIImageFromUrl(url("/upload/a.png"), "a.png");
        QCOMPARE(first.size(), QSize(40, 30));
        QVERIFY(FileCache::HasCached("images", "a.png"));
        const QImage again = ImageObject::getUIImageFromUrl(url("/upload/a.png"), "a.png");
        QCOMPARE(again.size(), QSize(40, 30));
        QCOMPARE(m_portal->requestCount(), 1);
    }

    void picturesThatFailAreNotStored_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not found") << 404 << png(QSize(4, 4), Qt::blue);
        QTest::newRow("server error") << 500 << QByteArray();
        QTest::newRow("not a picture") << 200 << QByteArray("<html>moved</html>");
    }
    void picturesThatFailAreNotStored()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_portal->replyPath("/upload/bad.png", ScriptedReply{status, "image/png", body, 0, false});
        QVERIFY(ImageObject::getUIImageFromUrl(url("/upload/bad.png"), "bad.png").isNull());
        QVERIFY(!FileCache::HasCached("images", "bad.png"));
    }

    void blockingFetchIsBounded()
    {
        // A stalled server and an oversized picture both give up without storing anything.
        BlockingFetch::setTimeoutSeconds(0.5);
        m_portal->replyPath("/upload/slow.png", ScriptedReply{200, "image/png", QByteArray(), 0, true});
        QElapsedTimer timer;
        timer.start();
        QVERIFY(ImageObject::getUIImageFromUrl(url("/upload/slow.png"), "slow.png").isNull());
        QVERIFY(timer.elapsed() < 5000);

        BlockingFetch::setMaxBytes(1000);
        m_portal->replyPath("/upload/big.png", picture(QByteArray(5000, 'x')));
        const FetchResult result = BlockingFetch::get(url("/upload/big.png"));
        QVERIFY(!result.ok);
        QVERIFY(!FileCache::HasCached("images", "big.png"));

        QVERIFY(ImageObject::getUIImageFromUrl(QStringLiteral("http://127.0.0.1:%1/x.png").arg(PortalStub::unusedPort()),
                                               "x.png").isNull());
    }

    void aDamagedStoredPictureIsFetchedAgain()
    {
        FileCache::Set("images", "d.png", "not a picture");
        m_portal->replyPath("/upload/d.png", picture(png(QSize(8, 8), Qt::green)));
        QCOMPARE(ImageObject::getUIImageFromUrl(url("/upload/d.png"), "d.png").size(), QSize(8, 8));
        QCOMPARE(m_portal->requestCount(), 1);
    }

    void pictureNamesHoldingAddressesStayInTheirFolder()
    {
        const QString address = url("/upload/2026/12/p.png");
        m_portal->replyPath("/upload/2026/12/p.png", picture(png(QSize(5, 5), Qt::black)));
        QVERIFY(!ImageObject::getUIImageFromUrl(address, address).isNull());
        QVERIFY(FileCache::HasCached("images", address));
        QCOMPARE(QDir(m_env->root() + "/Caches/images").entryList(QDir::Files).size(), 1);
    }

    void downloaderShowsThePlaceholderAtOnce()
    {
        m_portal->replyPath("/upload/v.png", picture(png(QSize(20, 10), Qt::red), 100));
        ImageView view;
        QImage placeholder(2, 2, QImage::Format_RGB32);
        placeholder.fill(Qt::gray);
        ImageObject::setImageForUIImageView(url("/upload/v.png"), &view, placeholder);
        QCOMPARE(view.image().size(), QSize(2, 2));
        QTRY_COMPARE(view.image().size(), QSize(20, 10));
        QVERIFY(QFile::exists(ImageDownloader::shared().diskPath(url("/upload/v.png"))));

        // From memory the picture is there at once; from disk after a restart without a request.
        ImageView second;
        ImageObject::setImageForUIImageView(url("/upload/v.png"), &second, placeholder);
        QCOMPARE(second.image().size(), QSize(20, 10));
        ImageDownloader::shared().clearMemory();
        ImageView third;
        ImageObject::setImageForUIImageView(url("/upload/v.png"), &third, placeholder);
        QTRY_COMPARE(third.image().size(), QSize(20, 10));
        QCOMPARE(m_portal->requestCount(), 1);
    }

    void downloaderAppliesOnlyTheLatestAddress()
    {
        m_portal->replyPath("/upload/slow.png", picture(png(QSize(30, 30), Qt::red), 300));
        m_portal->replyPath("/upload/fast.png", picture(png(QSize(10, 10), Qt::blue)));
        Button button;
        ImageObject::setImageForUIButton(url("/upload/slow.png"), &button, QImage(), true);
        ImageObject::setImageForUIButton(url("/upload/fast.png"), &button, QImage(), true);
        QTRY_COMPARE(button.backgroundImage().size(), QSize(10, 10));
        QCOMPARE(button.backgroundImage(Button::State::Highlighted).size(), QSize(10, 10));
        QTest::qWait(500);
        QCOMPARE(button.backgroundImage().size(), QSize(10, 10));
        QVERIFY(button.image().isNull());

        // A view destroyed before its picture arrives is simply skipped.
        auto *gone = new ImageView;
        ImageObject::setImageForUIImageView(url("/upload/slow.png"), gone, QImage());
        delete gone;
        QTest::qWait(400);
        // A failed download leaves the placeholder.
        m_portal->replyPath("/upload/missing.png", ScriptedReply{404, "text/html", "no", 0, false});
        ImageView view;
        QImage placeholder(3, 3, QImage::Format_RGB32);
        ImageObject::setImageForUIImageView(url("/upload/missing.png"), &view, placeholder);
        QTest::qWait(200);
        QCOMPARE(view.image().size(), QSize(3, 3));
        ImageObject::setImageForUIImageView(url("/upload/fast.png"), nullptr, placeholder); // no view: nothing
    }

    void cleanDiskRemovesOnlyOldPictures()
    {
        auto &downloader = ImageDownloader::shared();
        const QString oldPath = downloader.diskPath("http://x/old.png");
        const QString newPath = downloader.diskPath("http://x/new.png");
        for (const QString &path : {oldPath, newPath}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        Clock::setNow(QDateTime::currentDateTime().addSecs(downloader.maxAgeSeconds() - 60));
        QFile f(oldPath);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTime().addSecs(-120), QFileDevice::FileModificationTime);
        f.close();
        downloader.cleanDisk();
        QVERIFY(!QFile::exists(oldPath));
        QVERIFY(QFile::exists(newPath));
    }

    void scaling()
    {
        QImage image(100, 40, QImage::Format_RGB32);
        image.fill(Qt::red);
        QCOMPARE(ImageObject::scaleImage(image, 0.5f).size(), QSize(50, 20));
        QCOMPARE(ImageObject::reSizeImage(image, QSize(30, 30)).size(), QSize(30, 30));
        QCOMPARE(ImageObject::reSizeImage(image, QSize(30, 30)).pixelColor(15, 15), QColor(Qt::red));
        QVERIFY(ImageObject::scaleImage(QImage(), 2).isNull());
    }

    void alertMessageShowsOneButton()
    {
        AlertMessage::Show("提示", "网络不给力", "确定");
        QCOMPARE(AlertView::visibleAlerts().size(), 1);
        AlertView *alert = AlertView::visibleAlerts().at(0);
        QCOMPARE(alert->title(), QString("提示"));
        QCOMPARE(alert->message(), QString("网络不给力"));
        QCOMPARE(alert->buttonTitles(), QStringList({"确定"}));
        QCOMPARE(alert->cancelButtonIndex(), 0);
        alert->clickButtonAtIndex(0);
        QVERIFY(AlertView::visibleAlerts().isEmpty());
    }
};

QTEST_MAIN(TestImages)
#include "tst_images.moc"
