// The picture library: folders marked as folders, pictures with thumbnails decoded off the main
// thread and only for the rows seen, files that do not decode, the folder it opens on and its
// title when there is no pictures folder, the order of names, a glide that must not outlive its
// folder, a listing that opens no file; and the picker reading a chosen file off the main
// thread, large pictures scaled or refused as too large (and their thumbnails likewise), and
// what stands at a chosen path (a link, a pipe, one swapped for the other) read or refused
// without waiting.
#include "AlertView.h"
#include "ChosenFile.h"
#include "ImagePicker.h"
#include "LargePictures.h"
#include "PageTestKit.h"
#include "PictureDecoderPool.h"
#include "PictureDecoding.h"
#include "PictureLibraryModel.h"
#include "PictureLibraryView.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QScroller>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using Mark = PictureLibraryModel::Mark;

namespace {
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool makePipe(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// Should something wait on one of the pipes after all, their write ends are opened once ten
// seconds pass without a tick (and again until the guard ends), which lets it go: the test then
// fails rather than hangs.
class PipeGuard
{
public:
    explicit PipeGuard(const QStringList &pipes)
        : m_pipes(pipes)
        , m_thread([this] { watch(); })
    {
    }
    ~PipeGuard() { finish(); }
    // Work went on: the ten seconds start again.
    void tick()
    {
        std::lock_guard lock(m_mutex);
        m_ticked = true;
    }
    // Whether it has had to let something go.
    bool released() const { return m_released; }
    // Ends the guard; whether it had to let something go.
    bool finish()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_released;
    }

private:
    void watch()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_ticked = false;
            if (m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_done; }))
                return;
            if (!m_ticked)
                break;
        }
        m_released = true;
        while (!m_done) {
            lock.unlock();
            for (const QString &pipe : m_pipes) {
                const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            lock.lock();
        }
    }

    const QStringList m_pipes;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    bool m_ticked = false;
    std::atomic<bool> m_released{false};
    std::thread m_thread;
};

// The names of the files (not folders) opened in the watched folder since last asked.
QStringList openedFiles(int watch)
{
    QStringList names;
    alignas(inotify_event) char events[4096];
    ssize_t got;
    while ((got = ::read(watch, events, sizeof events)) > 0) {
        for (ssize_t at = 0; at < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(events + at);
            if (!(event->mask & IN_ISDIR) && event->len > 0)
                names.append(QFile::decodeName(event->name));
            at += sizeof(inotify_event) + event->len;
        }
    }
    return names;
}

// The phone's window with the library over it; shown, its rows paint.
struct Shown
{
    QWidget window;
    PictureLibraryView *library;

    explicit Shown(const QString &folder)
    {
        window.resize(320, 568);
        library = new PictureLibraryView(folder, &window);
    }
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
    int rows() const { return library->model()->rowCount(list()->rootIndex()); }
    QString firstName() const { return library->model()->index(0, 0, list()->rootIndex()).data().toString(); }
    QListView *list() const { return library->findChild<QListView *>(QStringLiteral("listOfPictures")); }
    QModelIndex row(const QString &name) const
    {
        const QModelIndex root = list()->rootIndex();
        for (int r = 0; r < library->model()->rowCount(root); ++r) {
            const QModelIndex index = library->model()->index(r, 0, root);
            if (index.data().toString() == name)
                return index;
        }
        return QModelIndex();
    }
    Mark mark(const QString &name) const { return library->model()->markOf(row(name)); }
    QString title() const { return library->findChild<QLabel *>(QStringLiteral("labelOfTitle"))->text(); }
    // Paints the list now, as the screen would: the rows in view ask for their thumbnails.
    QImage paint() const { return list()->viewport()->grab().toImage(); }
};
}

class TestPictureLibrary : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        PageTestKit::useScreen(QSize(320, 568), QStringLiteral("9.0"));
    }
    void cleanup()
    {
        for (AlertView *alert : AlertView::visibleAlerts())
            delete alert;
        env.reset();
    }

    // A folder shows a folder's sign; a picture a plain tile at once (nothing is decoded while
    // the window paints) and then its own thumbnail, painted in its row; a file named as a
    // picture that does not decode keeps the tile.
    void thumbnailsAndFolders()
    {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("旅行")));
        QVERIFY(writeFile(folder.path() + "/red.png", PageTestKit::png(QSize(400, 200), Qt::red)));
        QVERIFY(writeFile(folder.path() + "/broken.jpg", "no picture here"));
        QVERIFY(writeFile(folder.path() + "/notes.txt", "not listed"));

        // The rows alone, no list painting them.
        PictureLibraryModel model;
        // Kept across the reading of the folder, which moves rows about.
        const QPersistentModelIndex root = model.openFolder(folder.path());
        QTRY_COMPARE(model.rowCount(root), 3);
        const auto row = [&](const QString &name) {
            return model.mapFromSource(model.files()->index(folder.path() + QLatin1Char('/') + name));
        };
        QCOMPARE(model.markOf(row(QStringLiteral("旅行"))), Mark::Folder);
        QVERIFY(!row(QStringLiteral("旅行")).data(Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(model.thumbnailsAsked(), 0);
        QVERIFY(!row(QStringLiteral("red.png")).data(Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(model.markOf(row(QStringLiteral("red.png"))), Mark::Waiting);
        QCOMPARE(model.thumbnailsAsked(), 1);
        row(QStringLiteral("broken.jpg")).data(Qt::DecorationRole);
        QTRY_COMPARE(model.markOf(row(QStringLiteral("red.png"))), Mark::Thumbnail);
        const QImage thumbnail = model.thumbnail(folder.path() + QStringLiteral("/red.png")).toImage();
        // Small and square, the picture in its colour and shape in the middle.
        const int side = int(PictureLibraryModel::IconSide * thumbnail.devicePixelRatio());
        QCOMPARE(thumbnail.size(), QSize(side, side));
        QCOMPARE(thumbnail.pixelColor(side / 2, side / 2), QColor(Qt::red));
        QCOMPARE(thumbnail.pixelColor(side / 2, side / 4 - 2).alpha(), 0);
        QCOMPARE(thumbnail.pixelColor(side / 2, 3 * side / 4 + 1).alpha(), 0);
        QTRY_COMPARE(model.markOf(row(QStringLiteral("broken.jpg"))), Mark::NoPicture);
        // Each asked once, whatever is asked again.
        row(QStringLiteral("red.png")).data(Qt::DecorationRole);
        row(QStringLiteral("broken.jpg")).data(Qt::DecorationRole);
        QCOMPARE(model.thumbnailsAsked(), 2);

        // In the library, the thumbnail is what the row paints at its head.
        Shown shown(folder.path());
        QVERIFY(shown.show());
        QTRY_COMPARE(shown.rows(), 3);
        shown.paint();
        QTRY_COMPARE(shown.mark(QStringLiteral("red.png")), Mark::Thumbnail);
        const QImage painted = shown.paint();
        const QRect head = shown.list()->visualRect(shown.row(QStringLiteral("red.png")));
        bool redPainted = false;
        for (int x = head.left(); x < head.left() + 60 && !redPainted; ++x)
            redPainted = painted.pixelColor(x * painted.devicePixelRatio(), head.center().y() * painted.devicePixelRatio())
                         == QColor(Qt::red);
        QVERIFY(redPainted);
        QCOMPARE(shown.mark(QStringLiteral("旅行")), Mark::Folder);
    }

    // A folder of many pictures asks only for the thumbnails of the rows in view, and those of
    // further rows once they are scrolled to.
    void aLargeFolderDecodesTheRowsSeen()
    {
        QTemporaryDir folder;
        const QByteArray picture = PageTestKit::png(QSize(8, 8), Qt::blue);
        const int count = 400;
        for (int n = 0; n < count; ++n)
            QVERIFY(writeFile(folder.path() + QStringLiteral("/p%1.png").arg(n, 3, 10, QLatin1Char('0')), picture));
        // Shown once read and sorted, so that only the rows of the first screen are ever in view.
        Shown shown(folder.path());
        QTRY_VERIFY(shown.rows() == count && shown.firstName() == QLatin1String("p000.png"));
        QVERIFY(shown.show());
        shown.paint();
        // The rows of the screen, and the one the list measures its rows by.
        const int rowHeight = shown.list()->visualRect(shown.row("p000.png")).height();
        const int inView = (shown.list()->viewport()->height() + rowHeight - 1) / rowHeight + 1;
        QVERIFY(shown.library->model()->thumbnailsAsked() > 0);
        QVERIFY(shown.library->model()->thumbnailsAsked() <= inView);
        QTRY_COMPARE(shown.mark(QStringLiteral("p000.png")), Mark::Thumbnail);
        QCOMPARE(shown.mark(QStringLiteral("p200.png")), Mark::Waiting);

        shown.list()->scrollTo(shown.row(QStringLiteral("p200.png")));
        shown.paint();
        QTRY_COMPARE(shown.mark(QStringLiteral("p200.png")), Mark::Thumbnail);
        QVERIFY(shown.library->model()->thumbnailsAsked() <= 2 * inView);
    }

    // Without a pictures folder the library opens on the home folder, titled by its name; with
    // one, on that. The title follows the folder opened.
    void startFolderAndTitle_data()
    {
        QTest::addColumn<bool>("picturesFolder");
        QTest::newRow("no pictures folder") << false;
        QTest::newRow("pictures folder") << true;
    }
    void startFolderAndTitle()
    {
        QFETCH(bool, picturesFolder);
        QTemporaryDir root;
        const QString homePath = QDir(root.path()).absolutePath() + QStringLiteral("/小明");
        QVERIFY(QDir().mkpath(homePath));
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", homePath.toLocal8Bit());
        qunsetenv("XDG_CONFIG_HOME");
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            if (oldConfig.isNull())
                qunsetenv("XDG_CONFIG_HOME");
            else
                qputenv("XDG_CONFIG_HOME", oldConfig);
        });
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        QVERIFY(pictures.startsWith(homePath + QLatin1Char('/')));
        if (picturesFolder)
            QVERIFY(QDir().mkpath(pictures));
        QVERIFY(QDir(homePath).mkdir(QStringLiteral("相册")));

        const QString expected = picturesFolder ? QDir(pictures).absolutePath() : homePath;
        QCOMPARE(PictureLibraryView::startFolder(), expected);
        Shown shown(PictureLibraryView::startFolder());
        QVERIFY(shown.show());
        QCOMPARE(shown.library->folder(), expected);
        QCOMPARE(shown.title(), QDir(expected).dirName());
        if (!picturesFolder) {
            QTRY_VERIFY(shown.library->shownNames().contains(QStringLiteral("相册")));
            QVERIFY(shown.library->tapName(QStringLiteral("相册")));
            QCOMPARE(shown.title(), QStringLiteral("相册"));
        }
    }

    // Folders first, then pictures, each as a file manager orders names: numbers by their value,
    // letters whatever their case; the same in the C locale the tests run in.
    void namesInAFileManagersOrder()
    {
        QTemporaryDir folder;
        for (const char *name : {"dir10", "dir9", "Dir1"})
            QVERIFY(QDir(folder.path()).mkdir(QString::fromLatin1(name)));
        const QByteArray picture = PageTestKit::png(QSize(4, 4), Qt::green);
        for (const char *name : {"img1.png", "img10.png", "img100.png", "img2.png", "IMG3.png", "b.png", "A.png"})
            QVERIFY(writeFile(folder.path() + QLatin1Char('/') + QString::fromLatin1(name), picture));
        Shown shown(folder.path());
        QVERIFY(shown.show());
        const QStringList expected{"Dir1",  "dir9",     "dir10",    "A.png",     "b.png",
                                   "img1.png", "img2.png", "IMG3.png", "img10.png", "img100.png"};
        QTRY_COMPARE(shown.library->shownNames(), expected);
    }

    // A flick's glide belongs to the folder it was made in: going up, or into a folder, stops
    // it; the new folder shows from its top, and the next tap picks the file under the finger.
    void aGlideEndsWithItsFolder_data()
    {
        QTest::addColumn<bool>("up"); // else into a folder
        QTest::newRow("上一级") << true;
        QTest::newRow("into a folder") << false;
    }
    void aGlideEndsWithItsFolder()
    {
        QFETCH(bool, up);
        QTemporaryDir root;
        const QString inner = root.path() + QStringLiteral("/旅行");
        QVERIFY(QDir().mkpath(inner));
        const QByteArray picture = PageTestKit::png(QSize(4, 4), Qt::blue);
        for (int n = 0; n < 60; ++n) {
            QVERIFY(writeFile(root.path() + QStringLiteral("/p%1.png").arg(n), picture));
            QVERIFY(writeFile(inner + QStringLiteral("/q%1.png").arg(n), picture));
        }
        Shown shown(up ? inner : root.path());
        QString chosen;
        shown.library->chosen = [&](const QString &path) { chosen = path; };
        QVERIFY(shown.show());
        QTRY_COMPARE(shown.rows(), up ? 60 : 61);
        QListView *list = shown.list();
        QScroller *scroller = QScroller::scroller(list->viewport());
        scroller->scrollTo(QPointF(0, 2000), 5000);
        QTRY_VERIFY(list->verticalScrollBar()->value() > 0);
        QCOMPARE(scroller->state(), QScroller::Scrolling);

        if (up)
            QTest::mouseClick(shown.library->findChild<QPushButton *>(QStringLiteral("btnUp")), Qt::LeftButton);
        else
            QVERIFY(shown.library->tapName(QStringLiteral("旅行")));
        QTRY_COMPARE(shown.rows(), up ? 61 : 60);
        QCOMPARE(scroller->state(), QScroller::Inactive);
        QTest::qWait(100);
        QCOMPARE(list->verticalScrollBar()->value(), 0);

        const QString name = up ? QStringLiteral("p1.png") : QStringLiteral("q1.png");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(shown.row(name)).center());
        QCOMPARE(chosen, QDir(up ? root.path() : inner).absoluteFilePath(name));
    }

    // A chosen file is read off the main thread: when the choice returns nothing is heard yet,
    // and the picture comes afterwards on the main thread. It comes only to a picker still
    // there that has not been cancelled, and only for the last file chosen.
    void aChosenFileIsReadInTheBackground_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<QStringList>("heard");
        QTest::newRow("read") << "nothing" << QStringList({"picked 400x300"});
        QTest::newRow("another chosen meanwhile") << "choose again" << QStringList({"picked 30x20"});
        QTest::newRow("cancelled meanwhile") << "cancel" << QStringList({"cancelled"});
        QTest::newRow("picker gone meanwhile") << "delete" << QStringList();
        QTest::newRow("closed and shown again meanwhile") << "show again" << QStringList();
        QTest::newRow("not a picture") << "bad file" << QStringList({"cancelled"});
    }
    void aChosenFileIsReadInTheBackground()
    {
        QFETCH(QString, then);
        QFETCH(QStringList, heard);
        QTemporaryDir folder;
        const QString first = folder.path() + QStringLiteral("/first.png");
        const QString second = folder.path() + QStringLiteral("/second.png");
        const QString bad = folder.path() + QStringLiteral("/bad.png");
        QVERIFY(writeFile(first, PageTestKit::png(QSize(400, 300), Qt::red)));
        QVERIFY(writeFile(second, PageTestKit::png(QSize(30, 20), Qt::blue)));
        QVERIFY(writeFile(bad, "no picture"));

        struct Listener : ImagePickerDelegate
        {
            QStringList heard;
            void imagePickerDidFinishPickingImage(ImagePicker *, const QImage &image) override
            {
                heard.append(QStringLiteral("picked %1x%2").arg(image.width()).arg(image.height()));
            }
            void imagePickerDidCancel(ImagePicker *) override { heard.append(QStringLiteral("cancelled")); }
        } listener;
        auto picker = std::make_unique<ImagePicker>();
        picker->setDelegate(&listener);
        picker->pickFile(then == "bad file" ? bad : first);
        QVERIFY(listener.heard.isEmpty());
        QVERIFY(picker->isReading());
        if (then == "choose again")
            picker->pickFile(second);
        else if (then == "cancel")
            picker->cancel();
        else if (then == "delete")
            picker.reset();
        if (then == "show again") {
            PictureLibraryView::setStartFolderForTesting(folder.path());
            picker->dismiss(false);
            picker->present(nullptr, false);
        }
        const auto closeLibrary = qScopeGuard([&] {
            if (picker)
                picker->dismiss(false);
            PictureLibraryView::setStartFolderForTesting(QString());
        });

        if (picker && then != "show again")
            QTRY_VERIFY(!picker->isReading());
        else
            QVERIFY(PageTestKit::waitForIdle(200));
        QCOMPARE(listener.heard, heard);
        // A file that is no picture says so.
        QCOMPARE(AlertView::visibleAlerts().size(), then == "bad file" ? 1 : 0);
    }

    // A picture is read scaled to at most MaxPixels (a camera's JPEG at a fraction of its size,
    // a PNG of 16 bits a channel a row at a time), and its thumbnail is made the same way. Only
    // one whose reading would still take more than the program's largest picture is refused, as
    // too large, never as no picture; a file that is no picture is called so.
    void aLargePictureIsReadScaledOrCalledTooLarge_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QString>("message"); // empty: the picture is picked
        QTest::addColumn<Mark>("thumbnail");
        const QColor olive(0x80, 0x80, 0x20);
        const auto png16 = [&](const QSize &size, bool interlaced = false) {
            return LargePictures::png(size, olive, 16, false, interlaced);
        };
        QTest::newRow("16-bit PNG 4000x4000") << "p.png" << png16(QSize(4000, 4000)) << QSize(4000, 4000) << QString()
                                              << Mark::Thumbnail;
        QTest::newRow("16-bit PNG 6000x4000") << "p.png" << png16(QSize(6000, 4000)) << QSize(6000, 4000) << QString()
                                              << Mark::Thumbnail;
        QTest::newRow("16-bit PNG 8000x8000") << "p.png" << png16(QSize(8000, 8000)) << QSize(8000, 8000) << QString()
                                              << Mark::Thumbnail;
        QTest::newRow("JPEG 8000x6000") << "p.jpg" << LargePictures::jpeg(QSize(8000, 6000), olive) << QSize(8000, 6000)
                                        << QString() << Mark::Thumbnail;
        QTest::newRow("interlaced 16-bit PNG 8000x8000, gathered whole")
            << "p.png" << png16(QSize(8000, 8000), true) << QSize(8000, 8000) << ImagePicker::TooLargeMessage
            << Mark::TooLarge;
        QTest::newRow("progressive JPEG 8000x6000, its coefficients stored whole")
            << "p.jpg" << LargePictures::jpeg(QSize(8000, 6000), olive, true) << QSize(8000, 6000)
            << ImagePicker::TooLargeMessage << Mark::TooLarge;
        QTest::newRow("JPEG of more scans than are read")
            << "p.jpg" << LargePictures::jpegOfScans(QSize(640, 480), olive, PictureDecoding::MaxJpegScans + 1)
            << QSize(640, 480) << ImagePicker::NotAPictureMessage << Mark::NoPicture;
        QTest::newRow("larger than a picked file may be") << "p.png" << QByteArray() << QSize()
                                                          << ImagePicker::TooLargeMessage << Mark::TooLarge;
        QTest::newRow("not a picture") << "p.png" << QByteArray("a letter, not a picture") << QSize()
                                       << ImagePicker::NotAPictureMessage << Mark::NoPicture;
    }
    void aLargePictureIsReadScaledOrCalledTooLarge()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, source);
        QFETCH(QString, message);
        QFETCH(Mark, thumbnail);
        QTemporaryDir folder;
        const QString path = folder.path() + QLatin1Char('/') + name;
        if (bytes.isEmpty()) {
            // A PNG's header at the start of a file just past the limit, the rest never written.
            QVERIFY(writeFile(path, PageTestKit::png(QSize(4, 4), Qt::red)));
            QFile file(path);
            QVERIFY(file.resize(ImagePicker::MaxFileBytes + 1));
        } else {
            QVERIFY(writeFile(path, bytes));
        }

        struct Listener : ImagePickerDelegate
        {
            QImage picked;
            bool cancelled = false;
            void imagePickerDidFinishPickingImage(ImagePicker *, const QImage &image) override { picked = image; }
            void imagePickerDidCancel(ImagePicker *) override { cancelled = true; }
        } listener;
        ImagePicker picker;
        picker.setDelegate(&listener);
        picker.pickFile(path);
        QTRY_VERIFY_WITH_TIMEOUT(!picker.isReading(), 60000);
        if (message.isEmpty()) {
            QVERIFY(!listener.picked.isNull());
            QVERIFY(AlertView::visibleAlerts().isEmpty());
            // As large as MaxPixels lets it be, its shape and colour kept.
            const QSize got = listener.picked.size();
            const qint64 pixels = qint64(got.width()) * got.height();
            QVERIFY2(pixels <= ImagePicker::MaxPixels,
                     qPrintable(QStringLiteral("%1x%2").arg(got.width()).arg(got.height())));
            QVERIFY(pixels >= qMin(ImagePicker::MaxPixels, qint64(source.width()) * source.height()) * 99 / 100);
            QVERIFY(std::abs(got.width() * source.height() - got.height() * source.width())
                    <= source.width() + source.height());
            QVERIFY(std::abs(listener.picked.pixelColor(got.width() / 2, got.height() / 2).red() - 0x80) <= 3);
        } else {
            QVERIFY(listener.cancelled);
            QCOMPARE(AlertView::visibleAlerts().size(), 1);
            QCOMPARE(AlertView::visibleAlerts().first()->message(), message);
        }

        PictureLibraryModel model;
        const QPersistentModelIndex root = model.openFolder(folder.path());
        QTRY_COMPARE(model.rowCount(root), 1);
        // The folder's model may sort its rows again while the thumbnail is made.
        const QPersistentModelIndex row(model.index(0, 0, root));
        row.data(Qt::DecorationRole);
        QTRY_VERIFY_WITH_TIMEOUT(model.markOf(row) != Mark::Waiting, 60000);
        QCOMPARE(model.markOf(row), thumbnail);
    }

    // What stands at a chosen path is judged as opened, without waiting on it: a picture, or a
    // link to one (the reader's own pictures may be links), is read; a pipe (whose open would
    // wait for a writer for ever), a device, a folder or nothing at all is no picture, for the
    // picker and for the library's decode alike.
    void aChosenPathIsReadOnlyAsAPlainFile_data()
    {
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("message"); // empty: picked
        const QString no = ImagePicker::NotAPictureMessage;
        QTest::newRow("picture") << "picture" << QString();
        QTest::newRow("link to a picture") << "link to a picture" << QString();
        QTest::newRow("pipe") << "pipe" << no;
        QTest::newRow("link to a pipe") << "link to a pipe" << no;
        QTest::newRow("link to a device") << "link to a device" << no;
        QTest::newRow("folder") << "folder" << no;
        QTest::newRow("nothing") << "nothing" << no;
        QTest::newRow("empty file") << "empty file" << no;
    }
    void aChosenPathIsReadOnlyAsAPlainFile()
    {
        QFETCH(QString, at);
        QFETCH(QString, message);
        QTemporaryDir folder;
        const QString picture = folder.filePath(QStringLiteral("picture.png"));
        const QString pipe = folder.filePath(QStringLiteral("pipe.png"));
        QVERIFY(writeFile(picture, PageTestKit::png(QSize(40, 30), Qt::red)));
        QVERIFY(makePipe(pipe));
        QString path = folder.filePath(QStringLiteral("chosen.png"));
        if (at == "picture")
            path = picture;
        else if (at == "link to a picture")
            QVERIFY(QFile::link(picture, path));
        else if (at == "pipe")
            path = pipe;
        else if (at == "link to a pipe")
            QVERIFY(QFile::link(pipe, path));
        else if (at == "link to a device")
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else if (at == "folder")
            QVERIFY(QDir().mkpath(path));
        else if (at == "empty file")
            QVERIFY(writeFile(path, QByteArray()));
        const bool plain = at == "picture" || at == "link to a picture" || at == "empty file";
        const bool read = message.isEmpty();

        PipeGuard guard({pipe});
        QFile file;
        const bool opened = ChosenFile::open(file, path);
        QString said;
        const QImage image = ImagePicker::readPicture(path, &said);
        const bool heavy = PictureDecoding::isHeavy(QByteArray(), path, ImagePicker::MaxFileBytes,
                                                    PictureDecoding::PathRule::AnyFile);
        const bool decoded =
            PictureDecoding::decode(QByteArray(), path, {QSize(32, 32)}, ImagePicker::MaxFileBytes).ok;
        // The library's thumbnails, as its decoders read them.
        PictureDecoderPool pool(QStringLiteral("test"));
        std::atomic<bool> thumbnail{false};
        pool.decode(DecodeCancel::newToken(), QByteArray(), path, {QSize(32, 32)}, ImagePicker::MaxFileBytes,
                    PictureDecoding::PathRule::AnyFile, nullptr,
                    [&](const DecodedPicture &result) { thumbnail = result.ok; });
        pool.waitForDone();
        QVERIFY2(!guard.finish(), "a read waited on the pipe");

        QCOMPARE(opened, plain);
        QCOMPARE(said, message);
        QCOMPARE(image.isNull() ? QSize() : image.size(), read ? QSize(40, 30) : QSize());
        QVERIFY(!heavy);
        QCOMPARE(decoded, read);
        QCOMPARE(thumbnail.load(), read);
    }

    // A chosen path swapped, again and again, between a picture and a pipe (each put in place
    // whole under its name, through a name of its own) is read as whichever stands there when it
    // is opened, and listed as whatever the listing found: nothing ever waits on the pipe,
    // however the swap falls between looking at the path and opening it.
    void aPathSwappedForAPipeHoldsNothing_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::newRow("the picker") << "picker";
        QTest::newRow("the library's decode") << "decode";
        QTest::newRow("the library's listing") << "listing";
    }
    void aPathSwappedForAPipeHoldsNothing()
    {
        QFETCH(QString, reader);
        QTemporaryDir folder;
        const QByteArray picture = QFile::encodeName(folder.filePath(QStringLiteral("picture")));
        const QString pipe = folder.filePath(QStringLiteral("pipe"));
        const QString chosen = folder.filePath(QStringLiteral("chosen.png"));
        QVERIFY(writeFile(QFile::decodeName(picture), PageTestKit::png(QSize(8, 8), Qt::red)));
        QVERIFY(makePipe(pipe));
        std::atomic<bool> swapping{true};
        std::thread swapper;
        const auto stopSwapping = qScopeGuard([&] {
            swapping = false;
            if (swapper.joinable())
                swapper.join();
        });
        swapper = std::thread([&] {
            const QByteArray next = QFile::encodeName(folder.filePath(QStringLiteral("next")));
            const QByteArray at = QFile::encodeName(chosen);
            const QByteArray pipeName = QFile::encodeName(pipe);
            while (swapping) {
                for (const QByteArray &from : {pipeName, picture}) {
                    ::link(from.constData(), next.constData());
                    ::rename(next.constData(), at.constData());
                }
            }
        });

        PipeGuard guard({pipe});
        PictureDecoderPool pool(QStringLiteral("test"));
        const int reads = reader == "listing" ? 100 : 300;
        for (int read = 0; read < reads && !guard.released(); ++read) {
            if (reader == "picker") {
                // What a chosen file's read does: weighed, then read.
                PictureDecoding::isHeavy(QByteArray(), chosen, ImagePicker::MaxFileBytes,
                                         PictureDecoding::PathRule::AnyFile);
                QString message;
                if (ImagePicker::readPicture(chosen, &message).isNull())
                    QCOMPARE(message, ImagePicker::NotAPictureMessage);
            } else if (reader == "decode") {
                pool.decode(DecodeCancel::newToken(), QByteArray(), chosen, {QSize(8, 8)}, ImagePicker::MaxFileBytes,
                            PictureDecoding::PathRule::AnyFile, nullptr, [](const DecodedPicture &) {});
                pool.waitForDone();
            } else {
                PictureLibraryModel model;
                QSignalSpy loaded(model.files(), &QFileSystemModel::directoryLoaded);
                model.openFolder(folder.path());
                QVERIFY(loaded.wait(10000));
            }
            guard.tick();
        }
        QVERIFY2(!guard.finish(), "waited on the pipe");
    }

    // Listing a folder looks inside none of its files: the file model's own way of telling a
    // file's kind opens one its name does not tell, on the window's thread, where a pipe put in
    // its place would hold the window for ever. Pipes named as pictures are passed over at once.
    void listingAFolderOpensNoFile()
    {
        QTemporaryDir folder;
        const QString pipes[] = {folder.filePath(QStringLiteral("a.jpg")), folder.filePath(QStringLiteral("b.png"))};
        for (const QString &pipe : pipes)
            QVERIFY(makePipe(pipe));
        QVERIFY(writeFile(folder.filePath(QStringLiteral("c.png")), PageTestKit::png(QSize(8, 8), Qt::red)));
        // A picture kept without its name's ending: only its bytes tell what it is.
        QVERIFY(writeFile(folder.filePath(QStringLiteral("IMG_0001")), PageTestKit::png(QSize(8, 8), Qt::blue)));
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(folder.path()).constData(), IN_OPEN) >= 0);

        PipeGuard guard({pipes[0], pipes[1]});
        PictureLibraryModel model;
        const QPersistentModelIndex root = model.openFolder(folder.path());
        QTRY_COMPARE(model.rowCount(root), 1);
        QVERIFY2(!guard.finish(), "the listing waited on a pipe");
        QCOMPARE(model.index(0, 0, root).data().toString(), QStringLiteral("c.png"));
        QCOMPARE(openedFiles(watch).join(QStringLiteral(", ")), QString());
    }
};

QTEST_MAIN(TestPictureLibrary)
#include "tst_picturelibrary.moc"
