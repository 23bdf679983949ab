/*
 * Qt Test cases for FileCache, which stores bytes and JSON answers as one file per name inside a
 * module folder under Folders::caches(). The tests write through Set or SetWithNSDictionary and
 * observe the results through Get, HasCached, GetFilePath and the files on disk, while
 * Clock::setNow fixes the time recorded as the start of a cache period in the
 * cache_time/cache_start entry. init builds a new TestEnvironment before every test, and its root
 * holds the Caches folder. Later tests cover paths that cannot be written, removal by time,
 * per-entry removal results and use from several threads at once.
 */
#include "FileCache.h"
#include "Clock.h"
#include "Folders.h"
#include "KeyedArchive.h"
#include "Log.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

class TestFileCache : public QObject
{
    Q_OBJECT

    static QDateTime at(const char *text)
    {
        // Parses the same format in which the start record's text is compared below.
        return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    // Reads the start-of-period record as a string, which is null when no record exists.
    static QString startText() { return FileCache::Get(QStringLiteral("cache_time"), QStringLiteral("cache_start")); }

private slots:
    // A new environment for every test function, destroyed in cleanup, so each test starts from
    // its own root.
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void storesAndReadsAnswers()
    {
        // Nested objects, a null member and mixed array elements must all compare equal after
        // being stored and read back.
        QJsonObject answer{{"result_code", "1"},
                           {"document_news", QJsonObject{{"DocumentNewsId", "9"}, {"Title", QJsonValue::Null}}},
                           {"list", QJsonArray{1, 2.5, "三"}}};
        QVERIFY(FileCache::SetWithNSDictionary("document_news", "GenOne9", answer));
        QVERIFY(FileCache::HasCached("document_news", "GenOne9"));
        QCOMPARE(FileCache::GetForNSDictionary("document_news", "GenOne9").value(), answer);
        // Stored answers live one file per name in their module folder under the caches folder.
        QVERIFY(QFile::exists(Folders::caches() + "/document_news/GenOne9"));
        // An empty answer is an entry like any other.
        QVERIFY(FileCache::SetWithNSDictionary("channel", "empty", QJsonObject()));
        QCOMPARE(FileCache::GetForNSDictionary("channel", "empty").value(), QJsonObject());
    }

    void missingArguments()
    {
        // Set refuses a null folder, name or data; a null QByteArray differs from an empty one,
        // which the damaged-files test stores successfully.
        QVERIFY(!FileCache::Set(QString(), "a", "x"));
        QVERIFY(!FileCache::Set("f", QString(), "x"));
        QVERIFY(!FileCache::Set("f", "a", QByteArray()));
        QVERIFY(FileCache::Get("f", QString()).isNull());
        QVERIFY(FileCache::Get("f", "absent").isNull());
        QVERIFY(!FileCache::HasCached(QString(), "a"));
        QVERIFY(!FileCache::RemoveDir(QString()));
        QVERIFY(FileCache::GetFilePath("f", QString()).isNull());
        // A read of an absent answer converts to false.
        QVERIFY(!FileCache::GetForNSDictionary("f", "absent"));
        // Nothing written, so no period started.
        QVERIFY(startText().isNull());
    }

    void damagedFilesReadAsAbsent_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("text") << QByteArray("{\"result_code\":1}");
        // Cutting three bytes from a valid archive leaves it incomplete.
        QTest::newRow("truncated archive")
            << KeyedArchive::archiveObject("CACHE", QJsonObject{{"a", "b"}, {"c", "d"}}).chopped(3);
        // An intact archive is still refused when it was made under a key other than CACHE.
        QTest::newRow("archive of another key") << KeyedArchive::archiveObject("OTHER", QJsonObject{{"a", "b"}});
    }
    void damagedFilesReadAsAbsent()
    {
        QFETCH(QByteArray, bytes);
        // Set refuses a null array, so the guard passes an empty but non-null one instead.
        QVERIFY(FileCache::Set("comment", "list", bytes.isNull() ? QByteArray("") : bytes));
        // The file exists, so HasCached is true, yet reading it as an answer must fail.
        QVERIFY(FileCache::HasCached("comment", "list"));
        QVERIFY(!FileCache::GetForNSDictionary("comment", "list"));
    }

    void namesNeverLeaveTheirFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("address") << "http://example.com/upload/a.jpg";
        QTest::newRow("parent") << "..";
        QTest::newRow("climb") << "../../escape";
        QTest::newRow("absolute") << "/tmp/escape";
        // A 300-character name is longer than many file systems allow for one name, yet it must
        // still be stored.
        QTest::newRow("long") << QString(300, QLatin1Char('x'));
    }
    void namesNeverLeaveTheirFolder()
    {
        QFETCH(QString, name);
        QVERIFY(FileCache::Set("images", name, "picture"));
        QVERIFY(FileCache::HasCached("images", name));
        QCOMPARE(FileCache::Get("images", name), QString("picture"));
        const QString path = FileCache::GetFilePath("images", name);
        // Whatever the name holds, the file sits directly in the images folder: slashes, dots and
        // length add no path levels and do not leave it.
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(Folders::caches() + "/images").absolutePath());
        // Everything written sits in the images folder or the start record.
        const QStringList top = QDir(m_env->root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        for (const QString &entry : top)
            QVERIFY2(QStringList({"Caches", "Logs", "Settings"}).contains(entry), qPrintable(entry));
        QVERIFY(FileCache::Remove("images", name));
        QVERIFY(!FileCache::HasCached("images", name));
    }

    void foldersMustBeOneName()
    {
        // A folder must be a single path component: .. and names containing a slash are refused,
        // and the caches folder itself survives.
        QVERIFY(!FileCache::Set("../outside", "a", "x"));
        QVERIFY(!FileCache::RemoveDir(".."));
        QVERIFY(!FileCache::RemoveDir("a/b"));
        QVERIFY(QDir(Folders::caches()).exists());
    }

    void removeDirDeletesOneModule()
    {
        FileCache::Set("document_news", "a", "1");
        FileCache::Set("pic_slider", "b", "2");
        QVERIFY(FileCache::RemoveDir("document_news"));
        QVERIFY(!FileCache::HasCached("document_news", "a"));
        QVERIFY(FileCache::HasCached("pic_slider", "b"));
    }

    void aFileWhereAFolderBelongs()
    {
        // A plain file stands where the channel folder goes, and Set must still succeed and read
        // back its value.
        QFile stray(Folders::caches() + "/channel");
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.close();
        QVERIFY(FileCache::Set("channel", "list", "x"));
        QCOMPARE(FileCache::Get("channel", "list"), QString("x"));
    }

    // A cache that cannot be written (here a folder stands where its file goes) is simply not
    // stored; the log hears of it once per folder, not at every request.
    void aCacheThatCannotBeStoredIsLoggedOncePerFolder()
    {
        // A folder with a child in it is made at each of the three target file paths, so those
        // writes fail.
        for (const auto &[folder, name] : {std::pair{"news", "a"}, {"news", "b"}, {"paper", "a"}})
            QVERIFY(QDir().mkpath(FileCache::GetFilePath(folder, name) + "/in-the-way"));
        const Log::Capture log;
        // Three rounds of three failing writes make nine failures, yet only two log lines appear:
        // news/a and news/b share the news folder, and paper has its own.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!FileCache::Set("news", "a", "1"));
            QVERIFY(!FileCache::SetWithNSDictionary("news", "b", QJsonObject{{"k", 1}}));
            QVERIFY(!FileCache::Set("paper", "a", "1"));
        }
        // Another name in the news folder still stores, so a failure blocks only the paths that
        // are in the way.
        QVERIFY(FileCache::Set("news", "c", "1"));
        QCOMPARE(log.lines().size(), 2);
        QVERIFY(log.lines().at(0).contains(FileCache::GetFileDir("news")));
        QVERIFY(log.lines().at(1).contains(FileCache::GetFileDir("paper")));
    }

    void cacheStartIsTheFirstWriteOfAPeriod()
    {
        // The first write with no start record stores Clock's current time as the period start; a
        // write on the next day leaves that start unchanged.
        Clock::setNow(at("2026-03-01 08:00:00"));
        FileCache::Set("channel", "a", "1");
        QCOMPARE(startText(), QString("2026-03-01 08:00:00"));
        Clock::setNow(at("2026-03-02 09:00:00"));
        FileCache::Set("channel", "b", "2");
        QCOMPARE(startText(), QString("2026-03-01 08:00:00"));

        // Emptying everything starts a new period at the next write.
        QVERIFY(FileCache::RemoveAll());
        // RemoveAll deletes the start record too, leaving the caches folder empty.
        QVERIFY(QDir(Folders::caches()).isEmpty());
        QVERIFY(!FileCache::RemoveAll()); // nothing left to delete
        Clock::setNow(at("2026-03-03 10:00:00"));
        FileCache::Set("channel", "c", "3");
        QCOMPARE(startText(), QString("2026-03-03 10:00:00"));
    }

    void aDamagedStartRecordIsReplaced()
    {
        Clock::setNow(at("2026-03-01 08:00:00"));
        // Text that does not read as a date sits in the record, so the next write replaces it with
        // the current time.
        FileCache::Set("cache_time", "cache_start", "not a date");
        FileCache::Set("channel", "a", "1");
        QCOMPARE(startText(), QString("2026-03-01 08:00:00"));
    }

    void removeAllByTime_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QDateTime>("limit");
        QTest::addColumn<bool>("removed");
        const QDateTime limit = at("2026-03-01 08:00:00");
        // Removal needs a recorded start strictly earlier than the limit: one second earlier
        // removes, while an equal or later start keeps the cache.
        QTest::newRow("start before the limit") << "2026-03-01 07:59:59" << limit << true;
        QTest::newRow("start equal to the limit") << "2026-03-01 08:00:00" << limit << false;
        QTest::newRow("start after the limit") << "2026-03-01 08:00:01" << limit << false;
        // With no start record or with an invalid limit, nothing is removed and false is returned.
        QTest::newRow("no start recorded") << QString() << limit << false;
        QTest::newRow("no limit") << "2026-03-01 07:00:00" << QDateTime() << false;
    }
    void removeAllByTime()
    {
        QFETCH(QString, start);
        QFETCH(QDateTime, limit);
        QFETCH(bool, removed);
        // This write records a start, which the branch below then overwrites with the row's text
        // or deletes along with its folder.
        FileCache::Set("document_news", "a", "1");
        if (start.isNull())
            FileCache::RemoveDir("cache_time");
        else
            FileCache::Set("cache_time", "cache_start", start.toUtf8());
        QCOMPARE(FileCache::RemoveAllByTime(limit), removed);
        // The document_news entry shows whether the whole cache was emptied.
        QCOMPARE(FileCache::HasCached("document_news", "a"), !removed);
    }

    void removeAllTakesEverythingUnderCaches()
    {
        FileCache::Set("images", "p", "x");
        // A nested foreign folder and a hidden file under Caches must go, while the file under
        // Documents, outside Caches, must survive.
        QDir().mkpath(Folders::caches() + "/ImageDownloader/sub");
        QFile other(Folders::caches() + "/.hidden");
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        QFile outside(m_env->root() + "/Documents/UserDataFile");
        QDir().mkpath(m_env->root() + "/Documents");
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.close();
        QVERIFY(FileCache::RemoveAll());
        // QDir::Hidden lets the listing see the .hidden file, which a default listing would skip.
        QVERIFY(QDir(Folders::caches()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        QVERIFY(QFile::exists(m_env->root() + "/Documents/UserDataFile"));
    }

    // Each entry counts: one that stays makes the whole removal a failure, whichever entry the
    // last one was, and the others still go.
    void removeAllReportsEveryEntry()
    {
        FileCache::Set("channel", "a", "1");
        FileCache::Set("document_news", "b", "2");
        FileCache::Set("pic_slider", "c", "3");
        // Replaces how each top-level entry is deleted: the channel folder reports failure, and
        // every other entry goes through the default FileCache::removeEntry.
        FileCache::setEntryRemover([](const QString &path) {
            return QFileInfo(path).fileName() == "channel" ? false : FileCache::removeEntry(path);
        });
        const FileCache::Removal removal = FileCache::RemoveAllEntries();
        // The hook is restored before any check, so a failing QCOMPARE, which returns from the
        // test, cannot leave it installed for later tests.
        FileCache::setEntryRemover(nullptr);
        QCOMPARE(removal.found, 4); // the three folders and the record of the first write
        QCOMPARE(removal.failed, 1);
        QVERIFY(!removal.complete());
        // Only the refused entry remains, because its failure did not stop the removal of the
        // others.
        QCOMPARE(QDir(Folders::caches()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"channel"});
        // With the default remover back, the leftover entry goes and a new count finds nothing.
        QVERIFY(FileCache::RemoveAll());
        QCOMPARE(FileCache::RemoveAllEntries().found, 0);
    }

    // Pictures are read and stored on the decoders' threads while the main thread reads answers
    // and empties folders. What a thread reads back is what it stored or nothing (its folder was
    // emptied meanwhile), never another file's bytes; afterwards every folder works as before.
    void severalThreadsAtOnce()
    {
        // Shared with the workers and atomic because four threads increment them while the main
        // thread polls done.
        std::atomic<int> wrong = 0;
        std::atomic<int> done = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&wrong, &done, t] {
                // Threads 0 and 2 share module0, and threads 1 and 3 share module1, each under its
                // own name, so writers in the same folder race without sharing a file.
                const QString folder = QStringLiteral("module%1").arg(t % 2);
                const QString name = QStringLiteral("name%1").arg(t);
                for (int i = 0; i < 300; ++i) {
                    // Each value is unique to its thread and iteration, such as name2-17, so a
                    // read that returns another file's bytes can be detected.
                    const QByteArray value = name.toUtf8() + '-' + QByteArray::number(i);
                    FileCache::Set(folder, name, value);
                    const QString read = FileCache::Get(folder, name);
                    // An empty read is allowed because the folder may be removed between Set and
                    // Get; any other mismatch counts as wrong.
                    if (!read.isEmpty() && read != QString::fromUtf8(value))
                        ++wrong;
                    FileCache::HasCached(folder, name);
                }
                ++done;
            });
        }
        // The main thread keeps removing until every worker is done: odd i removes module0, even i
        // removes module1, and every tenth pass also calls RemoveAll.
        for (int i = 0; done < int(threads.size()); ++i) {
            FileCache::RemoveDir(i % 2 ? "module0" : "module1");
            if (i % 10 == 0)
                FileCache::RemoveAll();
        }
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(wrong.load(), 0);
        // After all the removals, each folder must be created again on demand and hold its file at
        // root/Caches/<folder>/after.
        for (const QString folder : {"module0", "module1"}) {
            QVERIFY(FileCache::Set(folder, "after", "1"));
            QCOMPARE(FileCache::Get(folder, "after"), QString("1"));
            QVERIFY(QFile::exists(m_env->root() + "/Caches/" + folder + "/after"));
        }
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

// Runs the slots without a GUI application; the .moc include supplies the meta-object code for the
// class defined in this file.
QTEST_GUILESS_MAIN(TestFileCache)
#include "tst_filecache.moc"
