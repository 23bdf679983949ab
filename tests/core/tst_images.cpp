#include "AlertMessage.h"
#include "AlertView.h"
#include "Button.h"
#include "Clock.h"
#include "Device.h"
#include "FileCache.h"
#include "Folders.h"
#include "HttpClient.h"
#include "ImageDownloader.h"
#include "ImageObject.h"
#include "ImagePicker.h"
#include "ImageView.h"
#include "Images.h"
#include "LargePictures.h"
#include "PictureDecoderPool.h"
#include "PictureLibraryModel.h"
#include "PictureStore.h"
#include "PortalStub.h"
#include "ScrollView.h"
#include "TesseraAttributedLabel.h"
#include "TesseraAttributedLabelAttachment.h"
#include "TesseraAttributedLabelHtml.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A JPEG written progressive is written as libjpeg writes one: its own script of ten scans.
QByteArray encoded(const QSize &size, QColor color, const char *format, bool progressive = false)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

QByteArray png(const QSize &size, QColor color)
{
    return encoded(size, color, "PNG");
}

// A JPEG of as many scans as are read, each refining every block of its 24.6 megapixels (as
// many as a picture read whole may have): seconds to decode (about seven here) for 100 KB.
const QByteArray &slowJpeg()
{
    static const QByteArray bytes = LargePictures::jpegOfScans(QSize(5600, 4400), QColor(0x20, 0x90, 0xa0),
                                                               PictureDecoding::MaxJpegScans, true);
    return bytes;
}

// How long one slow picture takes to decode whole on this machine as it is now, for the smallest
// size any of them is asked for (less than any other size takes), measured once.
qint64 slowJpegDecodeMs()
{
    static const qint64 took = [] {
        QBuffer buffer;
        buffer.setData(slowJpeg());
        buffer.open(QIODevice::ReadOnly);
        QElapsedTimer timer;
        timer.start();
        const PictureRead read = PictureDecoding::read(&buffer, QSize(80, 60), ImageDownloader::MaxDecodedBytes);
        return read.outcome == PictureRead::Outcome::Read ? timer.elapsed() : qint64(-1);
    }();
    return took;
}

quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : data) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small PNG whose header claims a picture of the given size (a decompression bomb's
// opening): the header's chunk is rewritten with a valid checksum.
QByteArray claimingPng(const QSize &claimed)
{
    QByteArray bytes = png(QSize(4, 4), Qt::white);
    const qsizetype ihdr = bytes.indexOf("IHDR");
    auto put = [&](qsizetype at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
    };
    put(ihdr + 4, quint32(claimed.width()));
    put(ihdr + 8, quint32(claimed.height()));
    put(ihdr + 17, crc32(bytes.mid(ihdr, 17)));
    return bytes;
}

// A GIF of two colours whose logical screen declares `screen`, with a frame for each rectangle
// (place and size as its descriptor declares them, a few pixels of data each): a few dozen
// bytes whichever sizes they claim.
QByteArray gif(const QSize &screen, const QList<QRect> &frames)
{
    QByteArray bytes("GIF89a");
    const auto put16 = [&bytes](int value) {
        bytes.append(char(value & 0xFF));
        bytes.append(char((value >> 8) & 0xFF));
    };
    put16(screen.width());
    put16(screen.height());
    bytes.append("\x80\x00\x00", 3);                 // a global table of two colours
    bytes.append("\x00\x00\x00\xff\xff\xff", 6);
    for (const QRect &frame : frames) {
        bytes.append('\x2C');
        put16(frame.x());
        put16(frame.y());
        put16(frame.width());
        put16(frame.height());
        bytes.append("\x00\x02\x02\x44\x01\x00", 6); // no table of its own; code size 2; one block
    }
    bytes.append('\x3B');
    return bytes;
}

// An icon file of one picture, the bytes given, whose directory says it is 16 x 16.
QByteArray icon(const QByteArray &picture)
{
    QByteArray bytes("\x00\x00\x01\x00\x01\x00", 6);
    bytes.append("\x10\x10\x00\x00\x01\x00\x20\x00", 8);
    for (const quint32 value : {quint32(picture.size()), quint32(6 + 16)})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.append(char((value >> shift) & 0xFF));
    return bytes + picture;
}

// The process's resident memory at its highest since resetPeak() (what was resident then), in
// kB; 0 where /proc does not tell.
qint64 peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Screens and frames that claim more than the largest picture taken; each decode of the first
// frame would allocate the screen (or the frame's extent where there is no screen).
void addLyingGifRows()
{
    QTest::newRow("a GIF whose screen dwarfs its frame") << 200 << gif(QSize(5600, 5600), {QRect(0, 0, 8, 8)});
    QTest::newRow("a GIF with no screen and a frame placed far out")
        << 200 << gif(QSize(0, 0), {QRect(5000, 5000, 600, 600)});
    QTest::newRow("a GIF whose later frame claims too much")
        << 200 << gif(QSize(8, 8), {QRect(0, 0, 8, 8), QRect(0, 0, 5600, 5600)});
}

// Larger than any answer the client takes (16 MB).
QByteArray hugeAnswer()
{
    QByteArray bytes = png(QSize(4, 4), Qt::white);
    bytes.append(QByteArray(50 * 1024 * 1024, '\0'));
    return bytes;
}

bool aspectKept(const QSize &source, const QSize &shown)
{
    // Rounding to whole pixels moves the ratio by at most one pixel's worth.
    const double ratio = double(source.width()) / source.height();
    return std::abs(shown.width() - shown.height() * ratio) <= 1.0 + ratio;
}

// Pictures are meant for the display's pixel ratio, or the least one set when it is higher.
QSize timesRatio(const QSize &points, const QWidget *widget)
{
    const qreal r = qMax(ImageDownloader::leastPixelRatio(), widget->devicePixelRatioF());
    return QSize(int(std::ceil(points.width() * r)), int(std::ceil(points.height() * r)));
}

ScriptedReply picture(const QByteArray &bytes, int delayMs = 0)
{
    return ScriptedReply{200, "image/png", bytes, delayMs, false};
}

// Waits for `done` while the main thread serves nothing: what comes meanwhile came without it.
bool comesWithoutTheMainThread(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

// Asks ImageObject for a stored or downloaded picture and waits for its answer, which never
// comes inside the call. False when it did, or when none came in time.
bool fetched(const QString &address, const QString &name, QImage *picture, QObject *receiver = nullptr)
{
    QObject own;
    auto answer = std::make_shared<std::optional<QImage>>();
    ImageObject::getUIImageFromUrl(address, name, receiver ? receiver : &own,
                                   [answer](const QImage &image) { *answer = image; });
    if (answer->has_value())
        return false;
    if (!QTest::qWaitFor([&answer] { return answer->has_value(); }, 20000))
        return false;
    *picture = **answer;
    return true;
}
}

// A requester of a picture, of one of the kinds pages use, and whether its picture has come.
// Destroying the owner is the requester going (a page going destroys its widgets).
struct Requester
{
    std::unique_ptr<QObject> owner;
    std::function<bool()> has;
};

// The requester is shown on the page given, in its top left corner.
Requester askFor(const QString &kind, const QString &address, QWidget *page)
{
    Requester requester;
    if (kind == QLatin1String("image view")) {
        auto *view = new ImageView(page);
        view->setGeometry(10, 10, 80, 60);
        view->show();
        requester.owner.reset(view);
        ImageObject::setImageForUIImageView(address, view, QImage());
        requester.has = [view] { return !view->image().isNull(); };
    } else if (kind == QLatin1String("rich-text label")) {
        auto *label = new TesseraAttributedLabel(QRect(10, 10, 300, 100), page);
        label->show();
        requester.owner.reset(label);
        label->appendHtml(QStringLiteral("<img src=\"%1\">").arg(address), QImage());
        requester.has = [label] {
            return !label->hasPicturesOnTheirWay() && !label->attachments().isEmpty()
                   && !label->attachments().first()->image().isNull();
        };
    } else {
        // A page's own picture (a share or title picture), the page its receiver.
        auto *receiver = new QWidget(page);
        receiver->setGeometry(0, 0, 375, 600);
        receiver->show();
        requester.owner.reset(receiver);
        auto got = std::make_shared<bool>(false);
        ImageObject::getUIImageFromUrl(address, QUrl(address).fileName(), receiver,
                                       [got](const QImage &image) { *got = !image.isNull(); });
        requester.has = [got] { return *got; };
    }
    return requester;
}

// Requesters of the kind on the page, each wanting a picture of its own that the portal never
// answers.
std::vector<Requester> stalledRequesters(PortalStub &portal, const QString &kind, int count, QWidget *page)
{
    std::vector<Requester> stalled;
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("/upload/stalled%1.png").arg(i);
        portal.replyPath(path, ScriptedReply{200, "image/png", {}, 0, true});
        stalled.push_back(askFor(kind, portal.baseUrl() + path, page));
    }
    return stalled;
}

// A phone window whose pager shows the first of its three pages; the others lie beside it, out
// of sight, as the home page's neighbour columns do.
struct PagerWindow
{
    QWidget window;
    ScrollView *pager = nullptr;
    QWidget *shown = nullptr;
    QWidget *beside = nullptr;
    QWidget *further = nullptr;

    PagerWindow()
    {
        window.resize(375, 667);
        pager = new ScrollView(&window);
        pager->setGeometry(0, 0, 375, 667);
        pager->setContentSize(QSizeF(3 * 375, 667));
        const auto page = [this](int position) {
            auto *made = new QWidget(pager->contentView());
            made->setGeometry(375 * position, 0, 375, 667);
            return made;
        };
        shown = page(0);
        beside = page(1);
        further = page(2);
        window.show();
    }
};

void addRequesterKinds()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("image view") << "image view";
    QTest::newRow("rich-text label") << "rich-text label";
    QTest::newRow("page's picture") << "page's picture";
}

class TestImages : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<PortalStub> m_portal;
    std::unique_ptr<PagerWindow> m_screen;

    QString url(const QString &path) const { return m_portal->baseUrl() + path; }

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_portal = std::make_unique<PortalStub>();
        ImageDownloader::shared().clearMemory();
        m_screen = std::make_unique<PagerWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(&m_screen->window));
    }
    void cleanup()
    {
        m_screen.reset();
        m_portal.reset();
        HttpClient::setTimeoutSeconds(30);
        HttpClient::setMaxAnswerBytes(0);
        ImageDownloader::shared().setMemoryLimitBytes(ImageDownloader::DefaultMemoryLimitBytes);
        m_env.reset();
    }

    void fetchStoresAndReuses()
    {
        m_portal->replyPath("/upload/a.png", picture(png(QSize(40, 30), Qt::red)));
        QImage first;
        QVERIFY(fetched(url("/upload/a.png"), "a.png", &first));
        QCOMPARE(first.size(), QSize(40, 30));
        QVERIFY(FileCache::HasCached("images", "a.png"));
        QImage again;
        QVERIFY(fetched(url("/upload/a.png"), "a.png", &again));
        QCOMPARE(again.size(), QSize(40, 30));
        // Read from the disk too once memory has let it go.
        PictureStore::shared().setMemoryLimitBytes(0);
        QVERIFY(fetched(url("/upload/a.png"), "a.png", &again));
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
        QTest::newRow("claims a huge size") << 200 << claimingPng(QSize(60000, 60000));
        QTest::newRow("claims more than can be held") << 200 << claimingPng(QSize(9000, 9000));
        QTest::newRow("truncated") << 200 << png(QSize(300, 300), Qt::red).left(60);
        QTest::newRow("a 50 MB answer") << 200 << hugeAnswer();
        addLyingGifRows();
    }
    void picturesThatFailAreNotStored()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_portal->replyPath("/upload/bad.png", ScriptedReply{status, "image/png", body, 0, false});
        QImage shown(1, 1, QImage::Format_RGB32);
        QVERIFY(fetched(url("/upload/bad.png"), "bad.png", &shown));
        QVERIFY(shown.isNull());
        QVERIFY(!FileCache::HasCached("images", "bad.png"));
    }

    // A stalled server, an oversized picture and a refused connection all give up without
    // storing anything; only web addresses are asked for.
    void fetchIsBounded()
    {
        HttpClient::setTimeoutSeconds(0.5);
        m_portal->replyPath("/upload/slow.png", ScriptedReply{200, "image/png", QByteArray(), 0, true});
        QImage shown(1, 1, QImage::Format_RGB32);
        QVERIFY(fetched(url("/upload/slow.png"), "slow.png", &shown));
        QVERIFY(shown.isNull());

        HttpClient::setMaxAnswerBytes(1000);
        m_portal->replyPath("/upload/big.png", picture(png(QSize(200, 200), Qt::red) + QByteArray(5000, 'x')));
        shown = QImage(1, 1, QImage::Format_RGB32);
        QVERIFY(fetched(url("/upload/big.png"), "big.png", &shown));
        QVERIFY(shown.isNull());
        QVERIFY(!FileCache::HasCached("images", "big.png"));

        shown = QImage(1, 1, QImage::Format_RGB32);
        QVERIFY(fetched(QStringLiteral("http://127.0.0.1:%1/x.png").arg(PortalStub::unusedPort()), "x.png", &shown));
        QVERIFY(shown.isNull());

        const QString file = m_env->root() + QStringLiteral("/local.png");
        QVERIFY(png(QSize(4, 4), Qt::red).size() > 0);
        {
            QFile local(file);
            QVERIFY(local.open(QIODevice::WriteOnly));
            local.write(png(QSize(4, 4), Qt::red));
        }
        shown = QImage(1, 1, QImage::Format_RGB32);
        QVERIFY(fetched(QUrl::fromLocalFile(file).toString(), "local.png", &shown));
        QVERIFY(shown.isNull());
    }

    void aDamagedStoredPictureIsFetchedAgain()
    {
        FileCache::Set("images", "d.png", "not a picture");
        m_portal->replyPath("/upload/d.png", picture(png(QSize(8, 8), Qt::green)));
        QImage shown;
        QVERIFY(fetched(url("/upload/d.png"), "d.png", &shown));
        QCOMPARE(shown.size(), QSize(8, 8));
        QCOMPARE(m_portal->requestCount(), 1);
    }

    void pictureNamesHoldingAddressesStayInTheirFolder()
    {
        const QString address = url("/upload/2026/12/p.png");
        m_portal->replyPath("/upload/2026/12/p.png", picture(png(QSize(5, 5), Qt::black)));
        QImage shown;
        QVERIFY(fetched(address, address, &shown));
        QVERIFY(!shown.isNull());
        QVERIFY(FileCache::HasCached("images", address));
        QCOMPARE(QDir(m_env->root() + "/Caches/images").entryList(QDir::Files).size(), 1);
    }

    // An address whose picture failed is not asked for again for a minute; for a receiver that
    // asked it, not while the receiver lives. Pictures asked for together come from one download.
    void failuresAreRememberedForAMinuteAndPerReceiver()
    {
        Clock::setNow(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
        m_portal->replyPath("/upload/gone.png", ScriptedReply{404, "text/plain", "no", 0, false});
        auto page = std::make_unique<QObject>();
        QImage shown;
        QVERIFY(fetched(url("/upload/gone.png"), "gone.png", &shown, page.get()));
        QVERIFY(shown.isNull());
        QVERIFY(fetched(url("/upload/gone.png"), "gone.png", &shown));
        QCOMPARE(m_portal->requestCount(), 1);

        Clock::advance(PictureStore::FailureMemorySeconds + 1);
        QVERIFY(fetched(url("/upload/gone.png"), "gone.png", &shown, page.get()));
        QCOMPARE(m_portal->requestCount(), 1);
        QVERIFY(fetched(url("/upload/gone.png"), "gone.png", &shown));
        QCOMPARE(m_portal->requestCount(), 2);

        Clock::advance(PictureStore::FailureMemorySeconds + 1);
        page.reset();
        auto next = std::make_unique<QObject>();
        QVERIFY(fetched(url("/upload/gone.png"), "gone.png", &shown, next.get()));
        QCOMPARE(m_portal->requestCount(), 3);

        // Ten at once, one download; a receiver gone before the answer hears nothing.
        m_portal->replyPath("/upload/once.png", picture(png(QSize(6, 6), Qt::blue), 200));
        int answers = 0;
        auto gone = std::make_unique<QObject>();
        ImageObject::getUIImageFromUrl(url("/upload/once.png"), "once.png", gone.get(),
                                       [](const QImage &) { QFAIL("answered a receiver that has gone"); });
        gone.reset();
        for (int i = 0; i < 10; ++i)
            ImageObject::getUIImageFromUrl(url("/upload/once.png"), "once.png", next.get(),
                                           [&answers](const QImage &image) { answers += image.size() == QSize(6, 6); });
        QTRY_COMPARE_WITH_TIMEOUT(answers, 10, 15000);
        int downloads = 0;
        for (const auto &request : m_portal->requests())
            downloads += request.path == QLatin1String("/upload/once.png");
        QCOMPARE(downloads, 1);
    }

    // The pictures of a requester that has gone are cancelled: their places go at once to the
    // pictures still wanted, long before the stalled ones would run out their time.
    void aGoneRequesterFreesItsPlaces_data() { addRequesterKinds(); }
    void aGoneRequesterFreesItsPlaces()
    {
        QFETCH(QString, kind);
        HttpClient::setTimeoutSeconds(30);
        std::vector<Requester> stalled =
            stalledRequesters(*m_portal, kind, HttpClient::MaxPicturesPerHost, m_screen->shown);
        QVERIFY(m_portal->waitForRequests(HttpClient::MaxPicturesPerHost));
        m_portal->replyPath("/upload/next.png", picture(png(QSize(8, 8), Qt::green)));
        const Requester next = askFor(kind, url("/upload/next.png"), m_screen->shown);
        stalled.clear();
        QTRY_VERIFY_WITH_TIMEOUT(next.has(), 10000);
        QCOMPARE(m_portal->requestCount(), HttpClient::MaxPicturesPerHost + 1);
    }

    // A picture that another requester still wants keeps going when the first one goes.
    void aPictureStillWantedKeepsGoing_data() { addRequesterKinds(); }
    void aPictureStillWantedKeepsGoing()
    {
        QFETCH(QString, kind);
        m_portal->replyPath("/upload/shared.png", picture(png(QSize(12, 6), Qt::red), 500));
        Requester first = askFor(kind, url("/upload/shared.png"), m_screen->shown);
        const Requester second = askFor(kind, url("/upload/shared.png"), m_screen->shown);
        QVERIFY(m_portal->waitForRequests(1));
        first.owner.reset();
        QTRY_VERIFY_WITH_TIMEOUT(second.has(), 10000);
        QCOMPARE(m_portal->requestCount(), 1);
    }

    // A host that never answers holds at most its own share of the pictures' places: the
    // pictures of another host go at once.
    void aStalledHostHoldsNoOtherHostBack_data() { addRequesterKinds(); }
    void aStalledHostHoldsNoOtherHostBack()
    {
        QFETCH(QString, kind);
        HttpClient::setTimeoutSeconds(30);
        const std::vector<Requester> stalled =
            stalledRequesters(*m_portal, kind, HttpClient::MaxPicturesInFlight, m_screen->shown);
        QVERIFY(m_portal->waitForRequests(HttpClient::MaxPicturesPerHost));
        PortalStub otherHost;
        otherHost.replyPath("/upload/other.png", picture(png(QSize(8, 8), Qt::blue)));
        const Requester other = askFor(kind, otherHost.baseUrl() + "/upload/other.png", m_screen->shown);
        QTRY_VERIFY_WITH_TIMEOUT(other.has(), 10000);
        QCOMPARE(m_portal->requestCount(), HttpClient::MaxPicturesPerHost);
    }

    // The stalled pictures of a page out of sight take no more than their share of the host's
    // places: the pictures of the page shown go at once, and so do those of another page once
    // it is scrolled into view.
    void stalledPicturesOffScreenHoldNothingOnScreenBack_data() { addRequesterKinds(); }
    void stalledPicturesOffScreenHoldNothingOnScreenBack()
    {
        QFETCH(QString, kind);
        HttpClient::setTimeoutSeconds(30);
        const std::vector<Requester> stalled =
            stalledRequesters(*m_portal, kind, HttpClient::MaxPicturesPerHost, m_screen->further);
        QVERIFY(m_portal->waitForRequests(1));
        QTest::qWait(200);
        const int offScreenAsked = m_portal->requestCount();

        m_portal->replyPath("/upload/shown.png", picture(png(QSize(8, 8), Qt::green)));
        const Requester shown = askFor(kind, url("/upload/shown.png"), m_screen->shown);
        QTRY_VERIFY_WITH_TIMEOUT(shown.has(), 10000);
        QVERIFY2(offScreenAsked < HttpClient::MaxPicturesPerHost, qPrintable(QString::number(offScreenAsked)));

        m_portal->replyPath("/upload/beside.png", picture(png(QSize(8, 8), Qt::blue)));
        const Requester beside = askFor(kind, url("/upload/beside.png"), m_screen->beside);
        QTest::qWait(300);
        QVERIFY(!beside.has());
        m_screen->pager->setContentOffset(QPointF(375, 0));
        QTRY_VERIFY_WITH_TIMEOUT(beside.has(), 10000);
        QCOMPARE(m_portal->requestCount(), offScreenAsked + 2);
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

    void picturesAreDecodedAtTheShownSize_data()
    {
        QTest::addColumn<QString>("target");  // "button" or "view"
        QTest::addColumn<QSize>("frame");     // points; empty: never given a size
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("source");
        QTest::addColumn<qreal>("leastRatio");
        QTest::addColumn<QSize>("expected");  // empty: checked against the bound only
        QTest::newRow("page picture into a page button") << "button" << QSize(375, 560) << QByteArray("JPG")
                                                         << QSize(2000, 3000) << 2.0 << QSize();
        QTest::newRow("page picture as PNG") << "button" << QSize(375, 560) << QByteArray("PNG") << QSize(2000, 3000)
                                             << 2.0 << QSize();
        QTest::newRow("wide picture into a list picture") << "view" << QSize(80, 60) << QByteArray("PNG")
                                                          << QSize(1200, 400) << 2.0 << QSize();
        QTest::newRow("small picture is not enlarged") << "button" << QSize(375, 560) << QByteArray("PNG")
                                                       << QSize(40, 30) << 2.0 << QSize();
        QTest::newRow("no size yet: bounded by the screen") << "view" << QSize() << QByteArray("JPG")
                                                            << QSize(2000, 3000) << 2.0 << QSize();
        // On a display of one pixel per point a phone-sized advertisement is decoded at the
        // window's size, not at twice it.
        QTest::newRow("advertisement on a display of ratio 1") << "button" << QSize(320, 568) << QByteArray("JPG")
                                                                << QSize(640, 1136) << 1.0 << QSize(320, 568);
        QTest::newRow("advertisement at the phone's scale") << "button" << QSize(320, 568) << QByteArray("JPG")
                                                             << QSize(640, 1136) << 2.0 << QSize(640, 1136);
    }
    void picturesAreDecodedAtTheShownSize()
    {
        QFETCH(QString, target);
        QFETCH(QSize, frame);
        QFETCH(QByteArray, format);
        QFETCH(QSize, source);
        QFETCH(qreal, leastRatio);
        QFETCH(QSize, expected);
        ImageDownloader::setLeastPixelRatio(leastRatio);
        const QByteArray bytes = encoded(source, Qt::darkCyan, format.constData());
        m_portal->replyPath("/upload/page.img", picture(bytes));
        const QString address = url("/upload/page.img");

        Button button;
        ImageView view;
        QWidget *widget = target == "button" ? static_cast<QWidget *>(&button) : &view;
        if (frame.isValid())
            widget->resize(frame);
        auto shown = [&] { return target == "button" ? button.backgroundImage() : view.image(); };
        QImage placeholder(2, 2, QImage::Format_RGB32);
        if (target == "button")
            ImageObject::setImageForUIButton(address, &button, placeholder, true);
        else
            ImageObject::setImageForUIImageView(address, &view, placeholder);
        QCOMPARE(shown().size(), QSize(2, 2));
        QTRY_VERIFY(shown().size() != QSize(2, 2));

        const QSize bound = timesRatio(frame.isValid() ? frame : Device::screenSize(), widget);
        const QSize got = shown().size();
        QVERIFY2(got.width() <= bound.width() && got.height() <= bound.height(),
                 qPrintable(QString("%1x%2").arg(got.width()).arg(got.height())));
        QVERIFY(got.width() <= source.width() && got.height() <= source.height());
        QVERIFY(aspectKept(source, got));
        // As large as the bound lets it be: one side touches it, or the picture is whole.
        QVERIFY(got == source || got.width() >= bound.width() - 1 || got.height() >= bound.height() - 1);
        if (expected.isValid())
            QCOMPARE(got, expected);

        // The disk keeps the bytes as they came; memory holds the picture as shown.
        QFile stored(ImageDownloader::shared().diskPath(address));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), bytes);
        QCOMPARE(ImageDownloader::shared().memoryCount(), 1);
        QCOMPARE(ImageDownloader::shared().memoryBytes(), shown().sizeInBytes());
    }

    void targetsOfDifferentSizesEachGetTheirPicture()
    {
        const QSize source(2000, 3000);
        m_portal->replyPath("/upload/p.jpg", picture(encoded(source, Qt::darkRed, "JPG"), 100));
        const QString address = url("/upload/p.jpg");
        Button page;
        page.resize(375, 560);
        ImageView thumb;
        thumb.resize(60, 90);
        ImageView unsized;
        ImageObject::setImageForUIButton(address, &page, QImage(), true);
        ImageObject::setImageForUIImageView(address, &thumb, QImage());
        ImageObject::setImageForUIImageView(address, &unsized, QImage());
        QTRY_VERIFY(!page.backgroundImage().isNull() && !thumb.image().isNull() && !unsized.image().isNull());
        QCOMPARE(m_portal->requestCount(), 1);
        QCOMPARE(thumb.image().size(), timesRatio(QSize(60, 90), &thumb));
        QCOMPARE(page.backgroundImage().size(), source.scaled(timesRatio(QSize(375, 560), &page), Qt::KeepAspectRatio));
        QCOMPARE(unsized.image().size(), source.scaled(timesRatio(Device::screenSize(), &unsized), Qt::KeepAspectRatio));
        QCOMPARE(ImageDownloader::shared().memoryCount(), 3);

        // Memory holds each size: a target of a size already shown gets it at once, a new size
        // is decoded from the disk without a request.
        Button again;
        again.resize(375, 560);
        ImageObject::setImageForUIButton(address, &again, QImage(), true);
        QCOMPARE(again.backgroundImage().cacheKey(), page.backgroundImage().cacheKey());
        ImageView other;
        other.resize(200, 200);
        ImageObject::setImageForUIImageView(address, &other, QImage());
        QVERIFY(other.image().isNull());
        QTRY_COMPARE(other.image().size(), source.scaled(timesRatio(QSize(200, 200), &other), Qt::KeepAspectRatio));
        QCOMPARE(ImageDownloader::shared().memoryCount(), 4);

        // A target that grows before its picture is decoded gets the picture of its new size.
        ImageDownloader::shared().clearMemory();
        ImageView growing;
        growing.resize(10, 15);
        ImageObject::setImageForUIImageView(address, &growing, QImage());
        growing.resize(100, 150);
        QTRY_VERIFY(!growing.image().isNull());
        QCOMPARE(growing.image().size(), timesRatio(QSize(100, 150), &growing));
        QCOMPARE(m_portal->requestCount(), 1);
    }

    // The memory cache holds decoded pictures up to its limit in bytes, dropping the least
    // recently shown first; a picture larger than the whole limit is shown but not kept.
    void theMemoryCacheIsBoundedByBytes()
    {
        const QStringList paths{"/upload/m1.png", "/upload/m2.png", "/upload/m3.png"};
        const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
        for (int i = 0; i < paths.size(); ++i)
            m_portal->replyPath(paths[i], picture(png(QSize(400, 400), colours[i])));
        ImageView probe;
        probe.resize(100, 100);
        const QSize shownSize = timesRatio(QSize(100, 100), &probe);
        const qint64 one = QImage(shownSize, QImage::Format_RGB32).sizeInBytes();
        ImageDownloader::shared().setMemoryLimitBytes(one * 5 / 2);

        std::vector<std::unique_ptr<ImageView>> views;
        for (const QString &path : paths) {
            views.push_back(std::make_unique<ImageView>());
            views.back()->resize(100, 100);
            ImageObject::setImageForUIImageView(url(path), views.back().get(), QImage());
            QTRY_VERIFY(!views.back()->image().isNull());
            QVERIFY(ImageDownloader::shared().memoryBytes() <= ImageDownloader::shared().memoryLimitBytes());
        }
        QCOMPARE(ImageDownloader::shared().memoryCount(), 2);
        QCOMPARE(ImageDownloader::shared().memoryBytes(), 2 * one);

        // The latest comes from memory at once; the oldest was dropped and is read again.
        ImageView latest;
        latest.resize(100, 100);
        ImageObject::setImageForUIImageView(url(paths[2]), &latest, QImage());
        QCOMPARE(latest.image().cacheKey(), views[2]->image().cacheKey());
        ImageView oldest;
        oldest.resize(100, 100);
        ImageObject::setImageForUIImageView(url(paths[0]), &oldest, QImage());
        QVERIFY(oldest.image().isNull());
        QTRY_COMPARE(oldest.image().pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(m_portal->requestCount(), 3);

        // Smaller than one picture: each is shown, none is kept.
        ImageDownloader::shared().clearMemory();
        ImageDownloader::shared().setMemoryLimitBytes(one / 2);
        ImageView alone;
        alone.resize(100, 100);
        ImageObject::setImageForUIImageView(url(paths[1]), &alone, QImage());
        QTRY_COMPARE(alone.image().size(), shownSize);
        QCOMPARE(ImageDownloader::shared().memoryCount(), 0);
        QCOMPARE(ImageDownloader::shared().memoryBytes(), 0);
    }

    // The application's own pictures: small ones are kept for the next use within a bound in
    // bytes; a large one (the launch picture) is shared while shown and dropped once no view
    // holds it.
    void bundlePicturesAreKeptWithinABound_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("keptWhenUnused");
        QTest::newRow("small icon") << "arrow4" << true << true;
        QTest::newRow("launch picture") << "loading1" << true << false;
        QTest::newRow("missing") << "no_such_picture" << false << true;
    }
    void bundlePicturesAreKeptWithinABound()
    {
        QFETCH(QString, name);
        QFETCH(bool, present);
        QFETCH(bool, keptWhenUnused);
        Images::clearKept();
        QImage first = Images::named(name);
        QCOMPARE(!first.isNull(), present);
        if (!present) {
            QVERIFY(Images::named(name).isNull());
            return;
        }
        // Two views showing it at once share one copy.
        const qint64 key = first.cacheKey();
        QCOMPARE(Images::named(name).cacheKey(), key);
        QCOMPARE(Images::keptBytes() > 0, keptWhenUnused);

        first = QImage();
        Images::named(QStringLiteral("b1")); // any later use drops what nobody shows
        QCOMPARE(Images::named(name).cacheKey() == key, keptWhenUnused);
        QVERIFY(Images::keptBytes() <= Images::KeptBytes);
    }

    void badPicturesLeaveThePlaceholder_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not found") << 404 << png(QSize(4, 4), Qt::blue);
        QTest::newRow("empty") << 200 << QByteArray();
        QTest::newRow("garbage") << 200 << QByteArray("\x89PNG\r\n\x1a\n this is not a picture");
        QTest::newRow("truncated") << 200 << png(QSize(300, 300), Qt::red).left(60);
        QTest::newRow("claims a huge size") << 200 << claimingPng(QSize(60000, 60000));
        QTest::newRow("claims more than can be held") << 200 << claimingPng(QSize(9000, 9000));
        QTest::newRow("a 50 MB answer") << 200 << hugeAnswer();
        addLyingGifRows();
        // Decoded at an eighth of its size it would make a small picture, but its decoder
        // stores the coefficients of the whole picture first (144 MB).
        QTest::newRow("a progressive JPEG of a camera's size")
            << 200 << LargePictures::jpeg(QSize(8000, 6000), Qt::darkCyan, true);
        QTest::newRow("a JPEG of more scans than are read")
            << 200 << LargePictures::jpegOfScans(QSize(640, 400), Qt::darkCyan, PictureDecoding::MaxJpegScans + 1);
    }
    void badPicturesLeaveThePlaceholder()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_portal->replyPath("/upload/bad.png", ScriptedReply{status, "image/png", body, 0, false});
        const QString address = url("/upload/bad.png");
        QImage placeholder(3, 3, QImage::Format_RGB32);
        placeholder.fill(Qt::gray);
        ImageView view;
        view.resize(375, 560);
        ImageObject::setImageForUIImageView(address, &view, placeholder);

        // The load ends, and nothing was kept: asked again, the downloader goes to the portal.
        QVERIFY(m_portal->waitForRequests(1));
        ImageView second;
        auto askedAgain = [&] {
            ImageObject::setImageForUIImageView(address, &second, placeholder);
            return m_portal->requestCount() >= 2;
        };
        QTRY_VERIFY_WITH_TIMEOUT(askedAgain(), 20000);
        QCOMPARE(view.image().cacheKey(), placeholder.cacheKey());
        QCOMPARE(second.image().cacheKey(), placeholder.cacheKey());
        QVERIFY(!QFile::exists(ImageDownloader::shared().diskPath(address)));
        QCOMPARE(ImageDownloader::shared().memoryCount(), 0);
    }

    // A picture sent packed whose packed stream stops short (the transfer itself ending
    // cleanly) is no picture: not shown grey-filled, not kept, asked for again; sent whole, it
    // shows.
    void aPackedPictureCutShortIsNotKept()
    {
        // A photograph's worth of detail, so that the cut falls inside the picture's data.
        QImage photo(200, 150, QImage::Format_RGB32);
        QRandomGenerator noise(5);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x)
                photo.setPixel(x, y, noise.generate() | 0xff000000u);
        QByteArray jpeg;
        QBuffer out(&jpeg);
        out.open(QIODevice::WriteOnly);
        photo.save(&out, "JPEG");
        const QByteArray packed = PortalStub::gzip(jpeg);
        ScriptedReply cut{200, "image/jpeg", packed.left(packed.size() * 55 / 100), 0, false};
        cut.headers = {{"Content-Encoding", "gzip"}};
        m_portal->replyPath("/upload/cut.jpg", cut);
        const QString address = url("/upload/cut.jpg");
        QImage placeholder(3, 3, QImage::Format_RGB32);
        placeholder.fill(Qt::gray);
        ImageView view;
        view.resize(200, 150);
        ImageObject::setImageForUIImageView(address, &view, placeholder);
        QVERIFY(m_portal->waitForRequests(1));
        QTRY_COMPARE(ImageDownloader::shared().loadsUnderWay(), 0);
        QCOMPARE(view.image().cacheKey(), placeholder.cacheKey());
        QVERIFY(!QFile::exists(ImageDownloader::shared().diskPath(address)));

        ScriptedReply whole = cut;
        whole.body = packed;
        m_portal->replyPath("/upload/cut.jpg", whole);
        ImageView again;
        again.resize(200, 150);
        ImageObject::setImageForUIImageView(address, &again, placeholder);
        QTRY_COMPARE(again.image().size(), QSize(200, 150));
        QCOMPARE(m_portal->requestCount(), 2);
        QVERIFY(QFile::exists(ImageDownloader::shared().diskPath(address)));
    }

    // A picture packed as two gzip members one after the other (as joined gzip files are) is
    // the whole picture: shown whole and kept whole, not its first member's part grey-filled.
    void aPictureOfTwoGzipMembersIsShownAndKeptWhole()
    {
        QImage photo(600, 400, QImage::Format_RGB32);
        QRandomGenerator noise(7);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x)
                photo.setPixel(x, y, y < 200 ? qRgb(0, 200, 0) : (noise.generate() | 0xff000000u));
        QByteArray jpeg;
        QBuffer out(&jpeg);
        out.open(QIODevice::WriteOnly);
        photo.save(&out, "JPEG");
        const qsizetype first = jpeg.size() * 3 / 10;
        ScriptedReply members{200, "image/jpeg", PortalStub::gzip(jpeg.left(first)) + PortalStub::gzip(jpeg.mid(first)),
                              0, false};
        members.headers = {{"Content-Encoding", "gzip"}};
        m_portal->replyPath("/upload/members.jpg", members);
        const QString address = url("/upload/members.jpg");
        ImageView view;
        view.resize(600, 400);
        ImageObject::setImageForUIImageView(address, &view, QImage());
        QTRY_COMPARE(view.image().size(), QSize(600, 400));
        QTRY_COMPARE(ImageDownloader::shared().loadsUnderWay(), 0);
        const QImage whole = QImage::fromData(jpeg).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(view.image().convertToFormat(QImage::Format_RGB32).pixel(300, 399), whole.pixel(300, 399));
        QFile kept(ImageDownloader::shared().diskPath(address));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(kept.readAll() == jpeg);
    }

    // A whole download is kept on disk whatever becomes of its decode: a view that asked for a
    // slow picture and went while it decoded leaves the picture stored, and the next view
    // asking for it downloads nothing.
    void aDownloadWhoseDecodeIsLetGoOfIsKept()
    {
        const QString address = url("/upload/let-go.jpg");
        m_portal->replyPath("/upload/let-go.jpg", picture(slowJpeg()));
        {
            const Requester first = askFor(QStringLiteral("image view"), address, m_screen->shown);
            QVERIFY(m_portal->waitForRequests(1));
            // Delivered: its decode has begun, and takes seconds.
            QTRY_COMPARE(HttpClient::picturesOnTheWire(), 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(ImageDownloader::shared().diskPath(address)), 10000);
        QFile stored(ImageDownloader::shared().diskPath(address));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), slowJpeg());
        const Requester second = askFor(QStringLiteral("image view"), address, m_screen->shown);
        QTest::qWait(500);
        QCOMPARE(m_portal->requestCount(), 1);
    }

    // A picture kept under a name is stored whole whatever becomes of its decode, by a worker:
    // one whose receiver went while it decoded (a page left at once) is stored all the same,
    // and one decoded is stored while the main thread is busy. Asking again downloads nothing.
    void aDownloadIsStoredUnderItsNameWhateverItsDecode_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("letGo");
        QTest::newRow("rich-text label, let go of") << "rich-text label" << true;
        QTest::newRow("page's picture, let go of") << "page's picture" << true;
        QTest::newRow("rich-text label, decoded") << "rich-text label" << false;
        QTest::newRow("page's picture, decoded") << "page's picture" << false;
    }
    void aDownloadIsStoredUnderItsNameWhateverItsDecode()
    {
        QFETCH(QString, kind);
        QFETCH(bool, letGo);
        const QString address = url("/upload/stored.jpg");
        // Let go of: a picture that takes seconds to decode; decoded: one that takes a moment.
        const QByteArray bytes = letGo ? slowJpeg() : png(QSize(40, 30), Qt::red);
        m_portal->replyPath("/upload/stored.jpg", picture(bytes));
        const QString name = kind == QLatin1String("rich-text label") ? TesseraAttributedLabelHtml::cacheName(address)
                                                                       : QUrl(address).fileName();
        const QString path = FileCache::GetFilePath("images", name);
        const auto stored = [&path] { return QFileInfo::exists(path); };
        {
            const Requester first = askFor(kind, address, m_screen->shown);
            QVERIFY(m_portal->waitForRequests(1));
            // Delivered: its decode has begun.
            QTRY_COMPARE(HttpClient::picturesOnTheWire(), 0);
            if (!letGo)
                QVERIFY2(comesWithoutTheMainThread(stored, 20000), "not stored while the main thread was busy");
        }
        QTRY_VERIFY_WITH_TIMEOUT(stored(), 20000);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        // Memory forgotten: the picture comes from the stored file.
        PictureStore::shared().forget();
        const Requester second = askFor(kind, address, m_screen->shown);
        QTRY_VERIFY_WITH_TIMEOUT(second.has(), 60000);
        QCOMPARE(m_portal->requestCount(), 1);
    }

    void aDamagedDiskPictureIsDownloadedAgain()
    {
        const QString address = url("/upload/d.png");
        QFile damaged(ImageDownloader::shared().diskPath(address));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a picture");
        damaged.close();
        const QByteArray bytes = png(QSize(8, 8), Qt::green);
        m_portal->replyPath("/upload/d.png", picture(bytes));
        ImageView view;
        ImageObject::setImageForUIImageView(address, &view, QImage());
        QTRY_COMPARE(view.image().size(), QSize(8, 8));
        QCOMPARE(m_portal->requestCount(), 1);
        QVERIFY(damaged.open(QIODevice::ReadOnly));
        QCOMPARE(damaged.readAll(), bytes);
    }

    void decodingRefusesClaimsItCannotHold()
    {
        // The header is read as it claims: the refusal is for the size, not for a broken file.
        QByteArray bomb = claimingPng(QSize(60000, 60000));
        QBuffer buffer(&bomb);
        QCOMPARE(QImageReader(&buffer).size(), QSize(60000, 60000));
        QSize source;
        QVERIFY(ImageDownloader::decode(bomb, QSize(100, 100), &source).isNull());
        QVERIFY(ImageDownloader::decode(claimingPng(QSize(9000, 9000)), QSize(), &source).isNull());
        QVERIFY(ImageDownloader::decode(QByteArray(), QSize()).isNull());
        const QImage fine = ImageDownloader::decode(png(QSize(300, 100), Qt::red), QSize(30, 30), &source);
        QCOMPARE(fine.size(), QSize(30, 10));
        QCOMPARE(source, QSize(300, 100));
        // A GIF is as large as its screen, whatever its first frame's size (which is all a reader
        // reports of a screen ten times the frame's).
        const QImage screen =
            ImageDownloader::decode(gif(QSize(2400, 1800), {QRect(2, 2, 8, 8)}), QSize(240, 240), &source);
        QCOMPARE(source, QSize(2400, 1800));
        QCOMPARE(screen.size(), QSize(240, 180));
        // An icon is as large as the PNG it holds, whatever its directory says.
        const QImage held = ImageDownloader::decode(icon(png(QSize(300, 200), Qt::red)), QSize(30, 30), &source);
        QCOMPARE(source, QSize(300, 200));
        QCOMPARE(held.size(), QSize(30, 20));
        QCOMPARE(ImageDownloader::fittedSize(QSize(2000, 3000), QSize(375, 560)), QSize(373, 560));
        QCOMPARE(ImageDownloader::fittedSize(QSize(20, 30), QSize(375, 560)), QSize(20, 30));
        QCOMPARE(ImageDownloader::fittedSize(QSize(5000, 1), QSize(100, 100)), QSize(100, 1));
    }

    // A picture is refused for what reading it takes, not for the size it claims: a JPEG is
    // decoded at a fraction of its size (unless its decoder must store the whole picture's
    // coefficients), a PNG a row at a time at 8 bits a channel (unless interlaced, when it is
    // gathered whole), at its own size in the form it is held in; other formats whole. The
    // picture read has the colour of its file.
    void readingTakesWhatTheReaderMakes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("bound");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<QColor>("colour");
        const QColor teal(0x20, 0x90, 0xa0);
        const QColor glass(200, 40, 40, 128);
        const QSize phone(750, 1334);
        QTest::newRow("a camera's JPEG for the phone's screen")
            << LargePictures::jpeg(QSize(8000, 6000), teal) << phone << "read" << QSize(750, 562) << teal;
        QTest::newRow("a camera's JPEG whole")
            << LargePictures::jpeg(QSize(8000, 6000), teal) << QSize() << "too large" << QSize() << QColor();
        QTest::newRow("a progressive JPEG of a camera's size")
            << LargePictures::jpeg(QSize(8000, 6000), teal, true) << phone << "too large" << QSize() << QColor();
        QTest::newRow("a progressive JPEG of 12 megapixels")
            << LargePictures::jpeg(QSize(4000, 3000), teal, true) << phone << "read" << QSize(750, 562) << teal;
        QTest::newRow("a 16-bit PNG of 64 megapixels")
            << LargePictures::png(QSize(8000, 8000), teal, 16) << phone << "read" << QSize(750, 750) << teal;
        QTest::newRow("a 16-bit PNG with alpha")
            << LargePictures::png(QSize(4000, 3000), glass, 16, true) << QSize(400, 400) << "read" << QSize(400, 300)
            << glass;
        QTest::newRow("an 8-bit PNG of a camera's size")
            << LargePictures::png(QSize(8000, 6000), teal) << phone << "read" << QSize(750, 562) << teal;
        QTest::newRow("a palette PNG at its size, a byte a pixel")
            << LargePictures::pngOf(QSize(6000, 5000), 3, 8, [](int x, int y, int) { return (x / 50 + y / 50) % 2; },
                                    QByteArray("\x20\x90\xa0\xff\xff\xff", 6))
            << QSize() << "read" << QSize(6000, 5000) << teal;
        QTest::newRow("an interlaced PNG, gathered whole")
            << LargePictures::png(QSize(2000, 1500), teal, 8, false, true) << QSize(200, 200) << "read"
            << QSize(200, 150) << teal;
        QTest::newRow("an interlaced 16-bit PNG of 64 megapixels")
            << LargePictures::png(QSize(8000, 8000), teal, 16, false, true) << phone << "too large" << QSize()
            << QColor();
        QTest::newRow("a PNG claiming more pixels than are read")
            << claimingPng(QSize(60000, 60000)) << QSize(100, 100) << "too large" << QSize() << QColor();
        QTest::newRow("a GIF whose screen is too large to hold")
            << gif(QSize(5600, 5600), {QRect(0, 0, 8, 8)}) << QSize(100, 100) << "too large" << QSize() << QColor();
        // A progressive JPEG's decoder passes over the whole picture for each of its scans.
        QTest::newRow("a progressive JPEG as libjpeg writes it")
            << encoded(QSize(640, 400), teal, "JPEG", true) << phone << "read" << QSize(640, 400) << teal;
        QTest::newRow("a progressive JPEG of as many scans as are read")
            << LargePictures::jpegOfScans(QSize(640, 400), teal, PictureDecoding::MaxJpegScans) << phone << "read"
            << QSize(640, 400) << teal;
        QTest::newRow("a progressive JPEG of as many refining scans as are read")
            << LargePictures::jpegOfScans(QSize(640, 400), teal, PictureDecoding::MaxJpegScans, true) << phone
            << "read" << QSize(640, 400) << teal;
        QTest::newRow("a progressive JPEG of one scan more")
            << LargePictures::jpegOfScans(QSize(640, 400), teal, PictureDecoding::MaxJpegScans + 1) << phone
            << "not a picture" << QSize() << QColor();
        QTest::newRow("a progressive JPEG of 20,000 scans")
            << LargePictures::jpegOfScans(QSize(640, 400), teal, 20000) << phone << "not a picture" << QSize()
            << QColor();
        // A segment of length 0 or 1 is skipped by its decoder with nothing more: the scans
        // after it are still counted, and a frame after it still weighed.
        const auto beforeMarker = [](const QByteArray &bytes, char code, int n, const QByteArray &inserted) {
            qsizetype at = -1;
            for (int i = 0; i < n; ++i)
                at = bytes.indexOf(QByteArray(1, '\xFF') + code, at + 1);
            return bytes.left(at) + inserted + bytes.mid(at);
        };
        const QByteArray comment("\xFF\xFE\x00\x00", 4);
        const QByteArray app15("\xFF\xEF\x00\x01", 4);
        QTest::newRow("a progressive JPEG of as many scans as are read, a comment of length 0 among them")
            << beforeMarker(LargePictures::jpegOfScans(QSize(640, 400), teal, PictureDecoding::MaxJpegScans), '\xDA', 2,
                            comment)
            << phone << "read" << QSize(640, 400) << teal;
        QTest::newRow("a progressive JPEG of one scan more, a comment of length 0 among them")
            << beforeMarker(LargePictures::jpegOfScans(QSize(640, 400), teal, PictureDecoding::MaxJpegScans + 1),
                            '\xDA', 2, comment)
            << phone << "not a picture" << QSize() << QColor();
        QTest::newRow("a progressive JPEG of one scan more, an APP15 of length 1 among them")
            << beforeMarker(LargePictures::jpegOfScans(QSize(640, 400), teal, PictureDecoding::MaxJpegScans + 1),
                            '\xDA', 2, app15)
            << phone << "not a picture" << QSize() << QColor();
        // Unsampled colour (4:4:4): 144 MB of coefficients, whatever comes before its frame.
        const QByteArray unsampled = LargePictures::jpeg(QSize(6000, 4000), teal, true)
                                         .replace(QByteArray("\x01\x22\x00", 3), QByteArray("\x01\x11\x00", 3));
        QTest::newRow("a progressive 4:4:4 JPEG of 24 megapixels")
            << unsampled << phone << "too large" << QSize() << QColor();
        QTest::newRow("a progressive 4:4:4 JPEG of 24 megapixels, a comment of length 0 before its frame")
            << beforeMarker(unsampled, '\xC2', 1, comment) << phone << "too large" << QSize() << QColor();
        QTest::newRow("no picture") << QByteArray("<html>moved</html>") << phone << "not a picture" << QSize()
                                    << QColor();
        QTest::newRow("a PNG cut short") << png(QSize(300, 300), Qt::red).left(60) << phone << "not a picture"
                                         << QSize() << QColor();
    }
    void readingTakesWhatTheReaderMakes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, bound);
        QFETCH(QString, outcome);
        QFETCH(QSize, shown);
        QFETCH(QColor, colour);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const PictureRead read = PictureDecoding::read(&buffer, bound, ImageDownloader::MaxDecodedBytes);
        const QString outcomes[] = {"read", "not a picture", "too large"};
        QCOMPARE(outcomes[int(read.outcome)], outcome);
        QCOMPARE(read.image.isNull() ? QSize() : read.image.size(), shown);
        if (!colour.isValid())
            return;
        const QColor got = read.image.pixelColor(shown.width() / 2, shown.height() / 2);
        for (const auto &[a, b] : {std::pair{got.red(), colour.red()}, std::pair{got.green(), colour.green()},
                                   std::pair{got.blue(), colour.blue()}, std::pair{got.alpha(), colour.alpha()}})
            QVERIFY2(std::abs(a - b) <= 3, qPrintable(got.name(QColor::HexArgb)));
    }

    // A read whose decode has been let go of makes no picture, whatever the picture; one let go
    // of part way stops at its reader's next look, long before its end.
    void aReadLetGoOfMakesNoPicture_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("partWay");
        const QColor teal(0x20, 0x90, 0xa0);
        QTest::newRow("a JPEG") << LargePictures::jpeg(QSize(640, 400), teal) << false;
        QTest::newRow("a progressive JPEG") << LargePictures::jpeg(QSize(640, 400), teal, true) << false;
        QTest::newRow("a PNG") << LargePictures::png(QSize(640, 400), teal) << false;
        QTest::newRow("an interlaced PNG") << LargePictures::png(QSize(640, 400), teal, 8, false, true) << false;
        QTest::newRow("a BMP") << encoded(QSize(640, 400), teal, "BMP") << false;
        QTest::newRow("a slow JPEG, part way") << slowJpeg() << true;
    }
    void aReadLetGoOfMakesNoPicture()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, partWay);
        const DecodeCancel::Token token = DecodeCancel::newToken();
        token->store(!partWay);
        PictureRead read;
        read.outcome = PictureRead::Outcome::Read;
        qint64 took = 0;
        std::thread worker([&] {
            const DecodeCancel::Scope scope(token);
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            QElapsedTimer timer;
            timer.start();
            read = PictureDecoding::read(&buffer, QSize(750, 1334), ImageDownloader::MaxDecodedBytes);
            took = timer.elapsed();
        });
        if (partWay) {
            QTest::qWait(300);
            token->store(true);
        }
        worker.join();
        QCOMPARE(int(read.outcome), int(PictureRead::Outcome::NotAPicture));
        QVERIFY(read.image.isNull());
        // Its whole decode takes seconds.
        QVERIFY2(took < 4000, qPrintable(QString::number(took)));
    }

    // Two slow pictures decoding leave threads to the pictures asked for after them, which come
    // while the slow ones still decode.
    void aSlowPictureHoldsNoOtherBack_data() { addRequesterKinds(); }
    void aSlowPictureHoldsNoOtherBack()
    {
        QFETCH(QString, kind);
        std::vector<Requester> slow;
        for (int i = 0; i < 2; ++i) {
            const QString path = QStringLiteral("/upload/slow%1.jpg").arg(i);
            m_portal->replyPath(path, picture(slowJpeg()));
            slow.push_back(askFor(kind, url(path), m_screen->shown));
        }
        QVERIFY(m_portal->waitForRequests(2));
        QTest::qWait(300); // their decodes begin
        std::vector<Requester> small;
        for (int i = 0; i < 6; ++i) {
            const QString path = QStringLiteral("/upload/small%1.png").arg(i);
            m_portal->replyPath(path, picture(png(QSize(40 + i, 30), Qt::green)));
            small.push_back(askFor(kind, url(path), m_screen->shown));
        }
        const auto come = [](const std::vector<Requester> &requesters) {
            return int(std::count_if(requesters.cbegin(), requesters.cend(), [](const Requester &r) { return r.has(); }));
        };
        QVERIFY(QTest::qWaitFor([&] { return come(small) == int(small.size()) || come(slow) > 0; }, 60000));
        QCOMPARE(come(slow), 0);
        QCOMPARE(come(small), int(small.size()));
    }

    // The slow pictures of a requester that has gone are let go of, those decoding and those
    // waiting for a thread: a large picture asked for next is decoded at once, not after them.
    void aDecodeNobodyWaitsForIsLetGo_data() { addRequesterKinds(); }
    void aDecodeNobodyWaitsForIsLetGo()
    {
        QFETCH(QString, kind);
        std::vector<Requester> gone;
        const int slow = 2 * PictureDecoderPool::HeavyThreads;
        for (int i = 0; i < slow; ++i) {
            const QString path = QStringLiteral("/upload/slow%1.jpg").arg(i);
            m_portal->replyPath(path, picture(slowJpeg()));
            gone.push_back(askFor(kind, url(path), m_screen->shown));
        }
        QVERIFY(m_portal->waitForRequests(slow));
        QTest::qWait(300); // their decodes begin
        gone.clear();
        m_portal->replyPath("/upload/camera.jpg", picture(LargePictures::jpeg(QSize(4000, 3000), Qt::darkCyan)));
        QElapsedTimer waited;
        waited.start();
        const Requester next = askFor(kind, url("/upload/camera.jpg"), m_screen->shown);
        QTRY_VERIFY_WITH_TIMEOUT(next.has(), 60000);
        // Each slow picture takes seconds to decode; this one a tenth of a second.
        QVERIFY2(waited.elapsed() < 4000, qPrintable(QString::number(waited.elapsed())));
    }

    // Closing the program while slow pictures decode (the home page's, stored ones, a picture
    // library's thumbnails, a picked file) ends it at once: it waits for none of them, nor for
    // the rows of one let go of. The time it has is a tenth of what one of its decodes takes on
    // this machine as it is now (a second at least): it grows with the machine's load and
    // shrinks with its speed, as the decodes do.
    void quittingWaitsForNoDecode_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("home pictures") << "home pictures";
        QTest::newRow("stored pictures") << "stored pictures";
        QTest::newRow("picture library") << "picture library";
        QTest::newRow("picked pictures") << "picked pictures";
    }
    void quittingWaitsForNoDecode()
    {
        QFETCH(QString, kind);
        const qint64 decode = slowJpegDecodeMs();
        QVERIFY2(decode > 0, "the slow picture was not read");
        QTemporaryDir root;
        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({QStringLiteral("--decode-and-quit"), kind, root.path()});
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start();
        const auto kill = qScopeGuard([&child] {
            child.kill();
            child.waitForFinished();
        });
        QVERIFY(QTest::qWaitFor([&child] { return child.canReadLine() || child.state() == QProcess::NotRunning; },
                                60000));
        QCOMPARE(child.readLine().trimmed(), QByteArray("closing"));
        // Eight slow pictures, each as slow as the one decoded above, two at a time.
        QElapsedTimer closing;
        closing.start();
        QVERIFY2(child.waitForFinished(int(qMax<qint64>(1000, decode / 10))),
                 qPrintable(QStringLiteral("still running %1 ms after it closed; one decode takes %2 ms")
                                .arg(closing.elapsed())
                                .arg(decode)));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }

    // A camera's picture, and a PNG of 16 bits a channel larger still, served as a page's
    // picture: the view shows it at its size, and the bytes are kept.
    void largePicturesShowAtTheShownSize_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("source");
        QTest::newRow("a camera's 8000x6000 JPEG") << LargePictures::jpeg(QSize(8000, 6000), Qt::darkRed)
                                                   << QSize(8000, 6000);
        QTest::newRow("a 16-bit 8000x8000 PNG") << LargePictures::png(QSize(8000, 8000), Qt::darkRed, 16)
                                                << QSize(8000, 8000);
    }
    void largePicturesShowAtTheShownSize()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, source);
        m_portal->replyPath("/upload/camera.img", picture(bytes));
        const QString address = url("/upload/camera.img");
        ImageView view(m_screen->shown);
        view.setGeometry(10, 10, 100, 75);
        view.show();
        QImage placeholder(3, 3, QImage::Format_RGB32);
        placeholder.fill(Qt::gray);
        ImageObject::setImageForUIImageView(address, &view, placeholder);
        QVERIFY(m_portal->waitForRequests(1));
        QTRY_COMPARE_WITH_TIMEOUT(ImageDownloader::shared().loadsUnderWay(), 0, 20000);
        QVERIFY(view.image().cacheKey() != placeholder.cacheKey());
        QCOMPARE(view.image().size(), source.scaled(timesRatio(QSize(100, 75), &view), Qt::KeepAspectRatio));
        const QColor shown = view.image().pixelColor(view.image().width() / 2, view.image().height() / 2);
        QVERIFY2(std::abs(shown.red() - QColor(Qt::darkRed).red()) <= 3, qPrintable(shown.name()));
        QVERIFY(QFile::exists(ImageDownloader::shared().diskPath(address)));
    }

    // A picture of two colours stored one bit deep keeps its colours, shrunk or not.
    void aOneBitPictureKeepsItsColours_data()
    {
        QTest::addColumn<QSize>("bound");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("shrunk") << QSize(60, 60) << QSize(60, 45);
        QTest::newRow("as it is") << QSize(400, 400) << QSize(200, 150);
    }
    void aOneBitPictureKeepsItsColours()
    {
        QFETCH(QSize, bound);
        QFETCH(QSize, shown);
        const QRgb blue = qRgb(2, 100, 150);
        const QRgb yellow = qRgb(250, 220, 0);
        QImage twoColours(200, 150, QImage::Format_Mono);
        twoColours.setColorTable({blue, yellow});
        twoColours.fill(0);
        for (int y = 0; y < 150; ++y)
            for (int x = 150; x < 200; ++x)
                twoColours.setPixel(x, y, 1);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(twoColours.save(&buffer, "PNG"));
        const QImage image = ImageDownloader::decode(bytes, bound);
        QCOMPARE(image.size(), shown);
        QCOMPARE(image.pixel(2, 2), blue);
        QCOMPARE(image.pixel(shown.width() - 2, shown.height() / 2), yellow);
    }

    // What stands in a cached picture's place and is not a plain file of ours is neither
    // waited for, nor followed, nor read past the limit: the picture comes from the network.
    void plantedCacheEntriesAreNotRead_data()
    {
        QTest::addColumn<QString>("cache"); // the downloader's (image views) or the named pictures'
        QTest::addColumn<QString>("planted");
        for (const char *cache : {"downloader", "named"}) {
            for (const char *planted : {"pipe", "link to a device", "link to a picture", "folder",
                                        "another account's picture", "larger than a picture can be"})
                QTest::addRow("%s, %s", cache, planted) << QString(cache) << QString(planted);
        }
    }
    void plantedCacheEntriesAreNotRead()
    {
        QFETCH(QString, cache);
        QFETCH(QString, planted);
        const QString address = url("/upload/planted.png");
        m_portal->replyPath("/upload/planted.png", picture(png(QSize(8, 8), Qt::green)));
        const QString path = cache == "downloader" ? ImageDownloader::shared().diskPath(address)
                                                   : FileCache::GetFilePath("images", "planted.png");
        const QByteArray red = png(QSize(8, 8), Qt::red);
        const auto writeRed = [&red](const QString &at) {
            QFile file(at);
            return file.open(QIODevice::WriteOnly) && file.write(red) == red.size();
        };
        if (planted == "pipe") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (planted == "link to a device") {
            QVERIFY(QFile::link("/dev/zero", path));
        } else if (planted == "link to a picture") {
            QVERIFY(writeRed(m_env->root() + "/elsewhere.png"));
            QVERIFY(QFile::link(m_env->root() + "/elsewhere.png", path));
        } else if (planted == "folder") {
            QVERIFY(QDir().mkpath(path));
        } else if (planted == "another account's picture") {
            if (::geteuid() != 0)
                QSKIP("only the superuser can give a file to another account");
            QVERIFY(writeRed(path));
            QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        } else {
            HttpClient::setMaxAnswerBytes(4096);
            QVERIFY(writeRed(path));
            QFile grown(path);
            QVERIFY(grown.open(QIODevice::Append));
            grown.write(QByteArray(8192, '\0'));
        }
        // Should a read wait on the pipe after all, a writer lets it go, so that the test fails
        // rather than hangs.
        const auto releasePipe = qScopeGuard([&] {
            if (planted == "pipe") {
                const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
        });

        QColor shown;
        if (cache == "downloader") {
            ImageView view(m_screen->shown);
            view.setGeometry(10, 10, 80, 60);
            view.show();
            ImageObject::setImageForUIImageView(address, &view, QImage());
            QTRY_VERIFY_WITH_TIMEOUT(!view.image().isNull(), 10000);
            shown = view.image().pixelColor(0, 0);
        } else {
            // The header of a file of ours is read for its size; nothing else is looked into.
            QCOMPARE(PictureStore::shared().knownSize(address, "planted.png").isValid(),
                     planted == "larger than a picture can be");
            QImage image;
            QVERIFY(fetched(address, "planted.png", &image));
            QVERIFY(!image.isNull());
            shown = image.pixelColor(0, 0);
        }
        QCOMPARE(shown, QColor(Qt::green));
        QCOMPARE(m_portal->requestCount(), 1);
    }

    // A PNG's text chunks are skipped unread, whatever they unpack to, however the picture is
    // read: 30 of 7.9 MB each (237 MB of text in 230 KB of file) cost no memory worth the name,
    // none unpacked to be dropped nor a few kept.
    void textChunksAreNotUnpacked_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("a page's picture") << "downloaded";
        QTest::newRow("an icon's picture") << "icon";
        QTest::newRow("a stored picture's size") << "size";
        QTest::newRow("a thumbnail in the picture library") << "library";
        QTest::newRow("a chosen picture") << "picked";
    }
    void textChunksAreNotUnpacked()
    {
        QFETCH(QString, way);
        static const QByteArray png =
            LargePictures::withTextChunks(LargePictures::png(QSize(64, 32), Qt::darkGreen), 30, 7'900'000);
        const QString path = m_env->root() + "/notes.png";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(png), png.size());
        file.close();
        if (!resetPeak() || peakResidentKb() == 0)
            QSKIP("the process's peak memory cannot be read here");
        const qint64 before = peakResidentKb();
        QSize source;
        QImage image;
        if (way == "downloaded") {
            image = ImageDownloader::decode(png, QSize(32, 32), &source);
        } else if (way == "icon") {
            image = ImageDownloader::decode(icon(png), QSize(32, 32), &source);
        } else if (way == "size") {
            QVERIFY(file.open(QIODevice::ReadOnly));
            source = PictureDecoding::declaredSize(&file);
        } else if (way == "library") {
            const DecodedPicture decoded =
                PictureDecoding::decode(QByteArray(), path, {QSize(32, 32)}, ImagePicker::MaxFileBytes);
            QVERIFY(decoded.ok);
            source = decoded.source;
            image = decoded.images.first().second;
        } else {
            image = ImagePicker::readPicture(path, nullptr);
            source = image.size();
        }
        const qint64 grownKb = peakResidentKb() - before;
        QVERIFY2(grownKb < 16 * 1024, qPrintable(QStringLiteral("%1 MB more").arg(grownKb / 1024)));
        QCOMPARE(source, QSize(64, 32));
        if (way != "size")
            QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::darkGreen));
    }

    // No picture reader of the program makes a picture larger than the largest the program
    // takes, whatever the header it read said: a picked file's reader no more than the
    // downloader's.
    void noReaderMakesMoreThanTheLargestPicture()
    {
        const QString path = m_env->root() + "/picked.gif";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(gif(QSize(5600, 5600), {QRect(0, 0, 8, 8)}));
        file.close();
        QString message;
        QVERIFY(ImagePicker::readPicture(path, &message).isNull());
        QVERIFY(!message.isEmpty());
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

// The child of quittingWaitsForNoDecode: asks for eight slow pictures of the kind, lets their
// decodes begin, says "closing" and ends as the program does when its window closes.
int decodeAndQuit(const QString &kind, const QString &root)
{
    Folders::setDataRoot(root);
    const int pictures = 8;
    const QString folder = root + QStringLiteral("/pictures");
    QDir().mkpath(folder);
    std::vector<std::unique_ptr<QObject>> requesters;
    QStringList files;
    for (int i = 0; i < pictures; ++i) {
        const QString name = QStringLiteral("slow%1.jpg").arg(i);
        const QString address = QStringLiteral("http://127.0.0.1:9/upload/") + name;
        if (kind == QLatin1String("home pictures")) {
            QFile cached(ImageDownloader::shared().diskPath(address));
            if (!cached.open(QIODevice::WriteOnly) || cached.write(slowJpeg()) != slowJpeg().size())
                return 1;
            auto view = std::make_unique<ImageView>();
            view->resize(80, 60);
            ImageObject::setImageForUIImageView(address, view.get(), QImage());
            requesters.push_back(std::move(view));
        } else if (kind == QLatin1String("stored pictures")) {
            FileCache::Set("images", name, slowJpeg());
            auto receiver = std::make_unique<QObject>();
            ImageObject::getUIImageFromUrl(address, name, receiver.get(), [](const QImage &) {});
            requesters.push_back(std::move(receiver));
        } else {
            QFile file(folder + QLatin1Char('/') + name);
            if (!file.open(QIODevice::WriteOnly) || file.write(slowJpeg()) != slowJpeg().size())
                return 1;
            files.append(file.fileName());
        }
    }
    std::unique_ptr<PictureLibraryModel> library;
    std::unique_ptr<ImagePicker> picker;
    if (kind == QLatin1String("picture library")) {
        library = std::make_unique<PictureLibraryModel>();
        const QPersistentModelIndex top = library->openFolder(folder);
        if (!QTest::qWaitFor([&] { return library->rowCount(top) == pictures; }, 20000))
            return 1;
        for (int row = 0; row < pictures; ++row)
            library->index(row, 0, top).data(Qt::DecorationRole);
    } else if (kind == QLatin1String("picked pictures")) {
        picker = std::make_unique<ImagePicker>();
        for (const QString &file : std::as_const(files))
            picker->pickFile(file);
    }
    QTest::qWait(500);
    std::puts("closing");
    std::fflush(stdout);
    return 0;
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--decode-and-quit"))
        return decodeAndQuit(args.value(2), args.value(3));
    TestImages test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_images.moc"
