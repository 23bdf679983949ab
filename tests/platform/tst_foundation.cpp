/*
 * Qt Test suite for the platform foundation layer. It covers archive and property-list reading,
 * the default notification center and its recorder, user defaults and the settings file behind
 * them, and file modes after a new data root is set. It also covers log rotation and one-time
 * lines, form encoding, device identifiers and version parsing, main-queue and serial-queue
 * dispatch, and weak references. Each test gets a fresh TestEnvironment from init, and its root()
 * holds the files the test writes. Process-wide state such as the default center, UserDefaults and
 * the main queue's time scale outlives a test, so observers are removed and some values are put
 * back by hand.
 */
#include "Device.h"
#include "FormFields.h"
#include "Folders.h"
#include "KeyedArchive.h"
#include "Log.h"
#include "MainQueue.h"
#include "NotificationCenter.h"
#include "NotificationRecorder.h"
#include "PropertyList.h"
#include "SerialQueue.h"
#include "SettingsFile.h"
#include "SmsKit.h"
#include "TestEnvironment.h"
#include "UserDefaults.h"
#include "WeakRef.h"

#include <QCborArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <QThread>
#include <QUuid>

// QTest runs the private slots in declaration order, and each _data slot feeds rows to the slot of
// the same name without the suffix.
class TestFoundation : public QObject
{
    Q_OBJECT

private slots:
    // This runs before every test function and before every data row, so each gets its own
    // environment root.
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    // Dropping the environment after each test means no test may rely on files an earlier one
    // wrote under its root.
    void cleanup() { m_env.reset(); }

    void archiveRoundTripAndDamage()
    {
        const QString path = m_env->root() + "/archive";
        QCborMap root;
        // Non-ASCII text, an integer and a nested mixed array check that values of several CBOR
        // types come back unchanged.
        root.insert(QStringLiteral("CACHE"), QCborMap{{"title", "新闻"}, {"n", 3}, {"list", QCborArray{1, "x"}}});
        // With the last argument true, the file must end up with no read bits for group or others,
        // as the comparison two lines down requires.
        QVERIFY(KeyedArchive::writeFile(path, root, true));
        QCOMPARE(KeyedArchive::readFile(path).value(), root);
        QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray bytes = file.readAll();
        // Halving the file leaves a cut encoding, which readFile must reject rather than return
        // part of the map.
        file.resize(bytes.size() / 2);
        file.close();
        QVERIFY(!KeyedArchive::readFile(path));
        // A missing file and bytes that are not an archive both give an empty result instead of a
        // map.
        QVERIFY(!KeyedArchive::readFile(m_env->root() + "/absent"));
        QVERIFY(!KeyedArchive::decode("garbage"));
    }

    void propertyList()
    {
        // The plist uses one key per value type (string, integer, real, boolean, array and nested
        // dict) so each conversion is checked.
        const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>SiteUrl</key><string>http://portal.example</string>
  <key>SiteName</key><string>城市新闻网</string>
  <key>Count</key><integer>12</integer>
  <key>Ratio</key><real>0.5</real>
  <key>On</key><true/>
  <key>List</key><array><string>a</string><false/></array>
  <key>Nested</key><dict><key>k</key><string>v</string></dict>
</dict></plist>)";
        const QVariantMap map = PropertyList::parse(xml).value().toMap();
        QCOMPARE(map.value("SiteUrl").toString(), QString("http://portal.example"));
        QCOMPARE(map.value("SiteName").toString(), QString("城市新闻网"));
        QCOMPARE(map.value("Count").toLongLong(), 12);
        QCOMPARE(map.value("Ratio").toDouble(), 0.5);
        QCOMPARE(map.value("On").toBool(), true);
        QCOMPARE(map.value("List").toList().size(), 2);
        QCOMPARE(map.value("Nested").toMap().value("k").toString(), QString("v"));

        // A key with no value after it makes the whole parse fail, not just that entry.
        QVERIFY(!PropertyList::parse("<plist><dict><key>a</key></dict></plist>"));
        QVERIFY(!PropertyList::parse("not xml"));
        // readDictionary reports a missing file as an empty map rather than as an error.
        QVERIFY(PropertyList::readDictionary(m_env->root() + "/missing.plist").isEmpty());
    }

    void notificationsReachLiveObserversOnly()
    {
        auto *alive = new QObject;
        auto *dies = new QObject;
        int aliveCalls = 0;
        int deadCalls = 0;
        auto &center = NotificationCenter::defaultCenter();
        center.addObserver(alive, "ReloadUserInfo", [&](const QVariantMap &) { ++aliveCalls; });
        center.addObserver(dies, "ReloadUserInfo", [&](const QVariantMap &) { ++deadCalls; });
        // The observer is deleted before any post, so the center must notice its QObject is gone
        // without a removeObserver call.
        delete dies;
        center.post("ReloadUserInfo");
        // No observer listens for this name, so it must not reach either handler.
        center.post("SomethingElse");
        QCOMPARE(aliveCalls, 1);
        QCOMPARE(deadCalls, 0);
        // The deleted observer no longer counts, leaving only alive.
        QCOMPARE(center.observerCount("ReloadUserInfo"), 1);
        center.removeObserver(alive);
        // After removeObserver the same post reaches nobody, so aliveCalls stays at 1.
        center.post("ReloadUserInfo");
        QCOMPARE(aliveCalls, 1);
        delete alive;
    }

    // Pages listen for names that may never be posted; what their handlers hold must go with
    // them all the same, not wait for a post.
    void theHandlersOfGoneObserversAreReleasedWithoutAPost()
    {
        auto &center = NotificationCenter::defaultCenter();
        auto held = std::make_shared<int>(0);
        const std::weak_ptr<int> watch = held;
        auto *page = new QObject;
        center.addObserver(page, "NeverPosted", [held](const QVariantMap &) { ++*held; });
        auto *recorder = new QObject;
        center.addPostListener(recorder, [held](const QString &, const QVariantMap &) {});
        // After this reset the two lambdas hold the only references to the int, so watch expires
        // only once the center destroys both handlers.
        held.reset();
        delete page;
        delete recorder;

        // Nothing posts NeverPosted, yet by the time these two new registrations are made, the
        // handlers of the deleted page and recorder must already be destroyed.
        QObject next;
        center.addObserver(&next, "NeverPosted", [](const QVariantMap &) {});
        center.addPostListener(&next, [](const QString &, const QVariantMap &) {});
        QVERIFY(watch.expired());
        // Only next is counted, so the deleted page left no entry behind.
        QCOMPARE(center.observerCount("NeverPosted"), 1);
        // Both registrations are removed because the default center is shared with later tests.
        center.removeObserver(&next);
        center.removePostListener(&next);
    }

    void aRecorderHearsThePostsOfItsLife()
    {
        auto &center = NotificationCenter::defaultCenter();
        QObject observer;
        // The handler posts from inside another post's delivery, so the recorder must also hear
        // nested posts.
        center.addObserver(&observer, "ReloadUserInfo", [&](const QVariantMap &) { center.post("FromAnObserver"); });
        // This is posted before the recorder exists and must not appear in its names.
        center.post("BeforeTheRecorder");
        {
            NotificationRecorder recorder;
            center.post("ReloadUserInfo");
            center.post("Other", {{"k", 1}});
            // ReloadUserInfo comes ahead of the FromAnObserver post that its own delivery causes,
            // and both come before Other.
            QCOMPARE(recorder.names(), QStringList({"ReloadUserInfo", "FromAnObserver", "Other"}));
        }
        center.post("ReloadUserInfo"); // no recorder left to hear it
        NotificationRecorder next;
        // A new recorder starts empty even though ReloadUserInfo and FromAnObserver were just
        // posted.
        QVERIFY(next.names().isEmpty());
    }

    void userDefaultsPersistAcrossReads()
    {
        // setObject is expected to reach the file at filePath, which must lie under this test's
        // environment root.
        UserDefaults::setObject("table_id", QStringLiteral("0012"));
        UserDefaults::setObject("content_font_size", 22.5);
        QCOMPARE(UserDefaults::stringForKey("table_id"), QString("0012"));
        QCOMPARE(UserDefaults::doubleForKey("content_font_size"), 22.5);
        QVERIFY(QFile::exists(UserDefaults::filePath()));
        QVERIFY(UserDefaults::filePath().startsWith(m_env->root()));
        UserDefaults::removeObject("table_id");
        QVERIFY(!UserDefaults::hasKey("table_id"));
        // A removed string key reads as a null QString, and an absent double key reads as 0.0.
        QVERIFY(UserDefaults::stringForKey("table_id").isNull());
        QCOMPARE(UserDefaults::doubleForKey("absent"), 0.0);
    }

    // What a later run reads back: each value with its type, from the file alone.
    void settingsSurviveTheRun()
    {
        // The time carries milliseconds, so a round trip that dropped them would fail the
        // comparison.
        const QDateTime refreshed = QDateTime::fromString("2024-03-05T06:07:08.009+08:00", Qt::ISODateWithMs);
        QVERIFY(UserDefaults::setObject("table_id", QStringLiteral("0012")));
        QVERIFY(UserDefaults::setObject("content_font_size", 22.5));
        QVERIFY(UserDefaults::setObject("refreshed", refreshed));
        // Removing a key that was never set still reports success.
        QVERIFY(UserDefaults::removeObject("absent"));
        // A separate SettingsFile on the same path sees only what was written to disk, not
        // UserDefaults' state in memory.
        const SettingsFile again(UserDefaults::filePath(), QString());
        // A value read back as a number would not equal the string 0012 here, so the type must
        // survive as well as the text.
        QCOMPARE(again.value("table_id"), QVariant(QStringLiteral("0012")));
        QCOMPARE(again.value("content_font_size"), QVariant(22.5));
        QCOMPARE(again.value("refreshed").toDateTime(), refreshed);
    }

    // Folders and files found from an earlier version with modes open to others: the program's
    // folders become the owner's alone, the private files too (written anew or appended to), and the
    // settings kept in INI form are carried over and their files removed.
    void privateFilesAreTheOwnersAloneWhateverTheFolder()
    {
        const QString root = m_env->root() + "/found";
        // wide gives the owner everything and gives group and others read and execute.
        const auto wide = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                          | QFile::ReadOther | QFile::ExeOther;
        // The root and three subfolders are all opened to group and others before the program sees
        // them.
        for (const QString folder : {"", "/Settings", "/Documents", "/Logs"}) {
            QVERIFY(QDir().mkpath(root + folder));
            QVERIFY(QFile::setPermissions(root + folder, wide));
        }
        // A fresh uuid makes sure the identifier read back can only have come from this INI file.
        const QString vendor = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        {
            // The scope ends before use so QSettings writes both INI files to disk when destroyed.
            QSettings ids(root + "/Settings/DeviceIdentifiers.ini", QSettings::IniFormat);
            ids.setValue("vendor", vendor);
            QSettings defaults(root + "/Settings/UserDefaults.ini", QSettings::IniFormat);
            defaults.setValue("table_id", "0012");
        }
        QFile log(root + "/Logs/client.log");
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.close();
        // Each found file is readable by group and others, so any tightening below is the
        // program's doing.
        const auto readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        for (const QString file : {"/Settings/DeviceIdentifiers.ini", "/Settings/UserDefaults.ini", "/Logs/client.log"})
            QVERIFY(QFile::setPermissions(root + file, readable));

        // After the root is set, the calls below read the old identifiers and settings and write,
        // append or create each private file in turn.
        Folders::setDataRoot(root);
        QCOMPARE(Device::identifierForVendor(), vendor);
        QCOMPARE(UserDefaults::stringForKey("table_id"), QString("0012"));
        QVERIFY(UserDefaults::setObject("content_font_size", 20));
        QVERIFY(KeyedArchive::writeFile(Folders::documents() + "/UserDataFile", QCborMap{{"k", 1}}, true));
        Log::write("a line");
        // This call is expected to leave an sms-inbox.txt at the root, checked below like the
        // other private files.
        SmsKit::getVerificationCode("13800000000", "86", QString(), {});

        // The mode's bits, without Qt's flags for the user running the test.
        const auto mode = [](const QString &path) {
            return QFile::permissions(path)
                   & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup
                      | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
        };
        for (const QString folder : {"/Settings", "/Documents", "/Logs"})
            QCOMPARE(mode(root + folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A root that was there before may be shared with others: it keeps its mode.
        QCOMPARE(mode(root), wide);
        // Both INI files must be gone once their values live in the .archive files checked below.
        QVERIFY(!QFile::exists(root + "/Settings/DeviceIdentifiers.ini"));
        QVERIFY(!QFile::exists(root + "/Settings/UserDefaults.ini"));
        // Owner read and write only, for files written anew, appended to like the log, or created
        // by the SMS call.
        for (const QString file : {"/Settings/DeviceIdentifiers.archive", "/Settings/UserDefaults.archive",
                                   "/Documents/UserDataFile", "/Logs/client.log", "/sms-inbox.txt"})
            QCOMPARE(mode(root + file), QFile::ReadOwner | QFile::WriteOwner);
    }

    // The log moves aside when it would pass its size, keeping one older file; lines stay whole.
    void theLogIsRotated()
    {
        // Each line is 68 characters before anything Log adds, so 40 of them pass a 1000-byte
        // limit several times.
        Log::setRotationBytes(1000);
        for (int i = 0; i < 40; ++i)
            Log::write(QStringLiteral("line %1 ").arg(i, 2, 10, QLatin1Char('0')) + QString(60, 'x'));
        Log::setRotationBytes(0);
        // Only one older file is kept, so no client.log.2 may exist.
        QCOMPARE(QDir(Folders::logs()).entryList(QDir::Files), QStringList({"client.log", "client.log.1"}));
        const auto linesOf = [](const QString &path) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return QStringList();
            const QByteArray bytes = file.readAll();
            // A file over the limit or not ending in a newline means a line was cut or rotation
            // came late, and it turns into one bad line that fails the checks below.
            return bytes.size() <= 1000 && bytes.endsWith('\n') ? QString::fromUtf8(bytes).split('\n', Qt::SkipEmptyParts)
                                                                : QStringList{"too long or cut"};
        };
        // The older file comes first, so lines run oldest to newest.
        const QStringList lines = linesOf(Log::filePath() + ".1") + linesOf(Log::filePath());
        QVERIFY(lines.size() >= 10);
        // The newest lines, in order, with nothing missing between the two files.
        for (qsizetype i = 0; i < lines.size(); ++i)
            QVERIFY2(lines.at(i).contains(QStringLiteral(" line %1 ").arg(40 - lines.size() + i, 2, 10, QLatin1Char('0'))),
                     qPrintable(lines.at(i)));
    }

    // For what is drawn at every repaint: the first time only.
    void aLineLoggedOnceIsNotRepeated()
    {
        const Log::Capture log;
        // The environment root makes the line unique to this run, so an earlier writeOnce of the
        // same text cannot hide it.
        const QString line = "missing " + m_env->root();
        for (int i = 0; i < 3; ++i) {
            Log::writeOnce(line);
            Log::writeOnce(line + "/other");
        }
        // Three rounds log each distinct line once, and a line that only extends another still
        // counts as distinct.
        QCOMPARE(log.lines(), QStringList({line, line + "/other"}));
    }

    void formKeepsFirstOrderAndEncodes()
    {
        FormFields form;
        form.set("UserAccount", "张三");
        form.set("UserPass", "a+b/c d=e&f");
        // Setting an existing name replaces its value but keeps its first position.
        form.set("UserAccount", "李四");
        QCOMPARE(form.names(), QList<QString>({"UserAccount", "UserPass"}));
        QCOMPARE(form.value("UserAccount"), QString("李四"));
        // Values are UTF-8 percent-encoded with +, /, space, = and & escaped, so the password
        // keeps a literal plus and cannot split into extra fields.
        QCOMPARE(form.urlEncoded(),
                 QByteArray("UserAccount=%E6%9D%8E%E5%9B%9B&UserPass=a%2Bb%2Fc%20d%3De%26f"));
    }

    void devicePersistsItsIdentifiers()
    {
        const QString vendor = Device::identifierForVendor();
        // A second call gives the same id, so it is kept and not made anew each time.
        QCOMPARE(vendor, Device::identifierForVendor());
        QVERIFY(vendor != Device::advertisingIdentifier());
        QCOMPARE(vendor, vendor.toUpper());
        // 36 upper-case characters is the length of a uuid written without braces.
        QCOMPARE(vendor.size(), 36);
    }

    // Only the first two parts count: 8.4.1 reads as 8.4, and 10 with no dot reads as 10.0.
    void systemVersionReadsAsAFloat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("9.0") << "9.0" << 9.0;
        QTest::newRow("6.1") << "6.1" << 6.1;
        QTest::newRow("8.4.1") << "8.4.1" << 8.4;
        QTest::newRow("10") << "10" << 10.0;
    }
    void systemVersionReadsAsAFloat()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        // The version is process-wide, so each row puts the old one back.
        const QString before = Device::systemVersion();
        Device::setSystemVersion(text);
        // A tolerance is needed because 6.1 and 8.4 have no exact double form.
        QVERIFY(qAbs(Device::systemVersionNumber() - number) < 1e-5);
        Device::setSystemVersion(before);
    }

    void delaysAreScaledAndDropDeadContexts()
    {
        // At scale 0.01 the 5-second delay should fire after about 50 ms, well inside the 2000 ms
        // limit.
        MainQueue::setTimeScale(0.01);
        QElapsedTimer timer;
        timer.start();
        bool ran = false;
        bool deadRan = false;
        auto *context = new QObject;
        MainQueue::postAfter(5.0, [&] { ran = true; });
        // context is deleted right after posting, so this block must never run even though its
        // delay is the shorter one.
        MainQueue::postAfter(0.5, [&] { deadRan = true; }, context);
        delete context;
        QTRY_VERIFY_WITH_TIMEOUT(ran, 2000);
        QVERIFY(timer.elapsed() < 2000);
        QVERIFY(!deadRan);

        // Blocks posted from another thread run on the main thread.
        QThread *ranOn = nullptr;
        // The worker only queues the block, and it is joined first, so the block must run later
        // from the main thread's event loop.
        std::unique_ptr<QThread> worker(QThread::create([&] { MainQueue::post([&] { ranOn = QThread::currentThread(); }); }));
        worker->start();
        worker->wait();
        QTRY_COMPARE(ranOn, QThread::currentThread());
    }

    void blocksOfAGoneContextAreDropped_data()
    {
        QTest::addColumn<bool>("delayed");
        QTest::addColumn<bool>("fromWorker");
        QTest::newRow("post") << false << false;
        QTest::newRow("post from another thread") << false << true;
        QTest::newRow("post after a delay") << true << false;
        QTest::newRow("post after a delay from another thread") << true << true;
    }

    void blocksOfAGoneContextAreDropped()
    {
        QFETCH(bool, delayed);
        QFETCH(bool, fromWorker);
        MainQueue::setTimeScale(0.01);
        auto *page = new QObject;
        QObject living;
        bool pageRan = false;
        QThread *livingRanOn = nullptr;
        auto postBoth = [&] {
            // This picks post or postAfter for the row and gives both the same context argument.
            const auto post = [&](std::function<void()> block, QObject *context) {
                if (delayed)
                    MainQueue::postAfter(0.5, std::move(block), context);
                else
                    MainQueue::post(std::move(block), context);
            };
            post([&] { pageRan = true; }, page);
            post([&] { livingRanOn = QThread::currentThread(); }, &living);
        };
        if (fromWorker) {
            // Joining the worker means both blocks are already queued when page is deleted.
            std::unique_ptr<QThread> worker(QThread::create(postBoth));
            worker->start();
            worker->wait();
        } else {
            postBoth();
        }
        // The page goes before the loop gets to its block.
        delete page;
        // The living block running on the main thread shows the queue was served, and the wait
        // after it gives a block that was not dropped time to run.
        QTRY_COMPARE(livingRanOn, QThread::currentThread());
        QTest::qWait(20);
        QVERIFY(!pageRan);
    }

    void serialQueueRunsInOrderOffTheMainThread()
    {
        SerialQueue queue("com.test.queue");
        QList<int> order;
        bool offMain = true;
        for (int i = 0; i < 20; ++i)
            queue.async([&, i] {
                // offMain stays true only if every block ran on a thread other than the
                // application's.
                offMain = offMain && QThread::currentThread() != QCoreApplication::instance()->thread();
                order.append(i);
            });
        // order is read right after drain, so drain must return only once all 20 blocks have run.
        queue.drain();
        QCOMPARE(order.size(), 20);
        // Sorted order shows the blocks ran one at a time, in the order they were queued.
        QVERIFY(std::is_sorted(order.begin(), order.end()));
        QVERIFY(offMain);
    }

    void weakReferencesSeeTheirTargetGo()
    {
        // Delegate derives from Referable, and ref must turn false on its own once the object is
        // deleted.
        struct Delegate : Referable {};
        auto *d = new Delegate;
        WeakRef<Delegate> ref(d);
        QCOMPARE(ref.get(), d);
        delete d;
        QVERIFY(!ref);
    }

private:
    // Created in init and reset in cleanup, so it lives for exactly one test or data row.
    std::unique_ptr<TestEnvironment> m_env;
};

// The tests run under a QCoreApplication without a GUI, which supplies the main event loop the
// queues post to.
QTEST_GUILESS_MAIN(TestFoundation)
#include "tst_foundation.moc"
