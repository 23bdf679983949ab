// A data folder that other accounts could write to, where one of them put links (or files and
// folders of its own) in the places of the program's folders and files, pointing at the user's
// own files. The program must neither read through them, nor write, append or change modes
// through them, and it does not start on a data folder whose folders are not its own.
#include "Device.h"
#include "FileCache.h"
#include "FileWriter.h"
#include "Folders.h"
#include "KeyedArchive.h"
#include "Log.h"
#include "TestEnvironment.h"
#include "UserDefaults.h"

#include <QCborMap>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <thread>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString Leaked = QStringLiteral("leaked");
const QString LeakedUuid = QStringLiteral("0F0F0F0F-0000-4000-8000-000000000001");

// One of the user's own files, such as a reader of ours would take for one of its files.
QByteArray archiveOfAnother()
{
    QCborMap root;
    root.insert(QStringLiteral("CACHE"), QCborMap{{QStringLiteral("v"), Leaked}});
    root.insert(QStringLiteral("table_id"), Leaked);
    root.insert(QStringLiteral("vendor"), LeakedUuid);
    root.insert(QStringLiteral("UserDataKey"), QCborMap{{QStringLiteral("UserId"), 9}});
    return KeyedArchive::encode(root);
}

uid_t nobody()
{
    const passwd *entry = ::getpwnam("nobody");
    return entry ? entry->pw_uid : uid_t(65534);
}

bool giveToNobody(const QString &path)
{
    return ::lchown(QFile::encodeName(path).constData(), nobody(), gid_t(-1)) == 0;
}

// What the user's file or folder looks like: the bytes, the mode and what a folder holds.
QString stateOf(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("(missing)");
    QString state = QString::number(info.st_mode & 07777, 8);
    if (S_ISDIR(info.st_mode)) {
        for (const QString &entry : QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            state += QLatin1Char(' ') + entry + QLatin1Char('=') + stateOf(path + QLatin1Char('/') + entry);
        return state;
    }
    QFile file(path);
    if (S_ISREG(info.st_mode) && file.open(QIODevice::ReadOnly))
        state += QLatin1Char(' ') + QString::fromLatin1(file.readAll().toHex());
    return state;
}

enum class Kind {
    LinkToFile,   // a symbolic link to the user's file
    LinkToFolder, // a symbolic link to the user's folder
    HardLink,     // a second name of the user's file
    FileOfAnother, // a file of another account, with the user's bytes
    Pipe           // a named pipe that nobody writes to
};

struct Planted
{
    QString at; // under the data root
    Kind kind;
    QByteArray bytes; // what the user's file holds
    // Does what the program does there; says what went wrong, or nothing.
    std::function<QString()> act;
};

QString noLeak(const QString &what, const QString &value)
{
    return value.contains(Leaked) || value == LeakedUuid ? what + QStringLiteral(" read the user's file: ") + value
                                                         : QString();
}

QString logLines()
{
    for (int i = 0; i < 5; ++i)
        Log::write(QStringLiteral("a line of the log %1").arg(i));
    return QString();
}

const QMap<QString, Planted> &planted()
{
    static const QMap<QString, Planted> table{
        {"log file is a link", {"Logs/client.log", Kind::LinkToFile, "the user's notes\n", logLines}},
        {"log file is a second name", {"Logs/client.log", Kind::HardLink, "the user's notes\n", logLines}},
        {"log file of another account", {"Logs/client.log", Kind::FileOfAnother, "another's log\n", logLines}},
        {"log folder is a link", {"Logs", Kind::LinkToFolder, QByteArray(), logLines}},
        {"older log is a link",
         {"Logs/client.log.1", Kind::LinkToFile, "the user's notes\n", [] {
              Log::setRotationBytes(150);
              logLines();
              Log::setRotationBytes(0);
              return QFileInfo(Log::filePath() + ".1").isSymLink() ? QStringLiteral("the log was not rotated")
                                                                    : QString();
          }}},
        {"caches folder is a link",
         {"Caches", Kind::LinkToFolder, QByteArray(), [] {
              FileCache::Set("news", "list", "answer");
              FileCache::RemoveAll();
              return QString();
          }}},
        {"cache folder is a link",
         {"Caches/news", Kind::LinkToFolder, QByteArray(), [] {
              if (FileCache::Set("news", "list", "answer") || FileCache::HasCached("news", "list"))
                  return QStringLiteral("stored through the link");
              FileCache::RemoveDir("news");
              return QString();
          }}},
        {"cache entry is a link",
         {"Caches/news/list", Kind::LinkToFile, archiveOfAnother(), [] {
              if (FileCache::HasCached("news", "list"))
                  return QStringLiteral("the link counts as stored");
              const auto object = FileCache::GetForNSDictionary("news", "list");
              if (const QString fault = noLeak("the cache", object ? object->value("v").toString() : QString());
                  !fault.isEmpty())
                  return fault;
              if (!FileCache::SetWithNSDictionary("news", "list", QJsonObject{{"v", "fresh"}}))
                  return QStringLiteral("not stored in place of the link");
              return FileCache::GetForNSDictionary("news", "list").value_or(QJsonObject()).value("v") == "fresh"
                         ? QString()
                         : QStringLiteral("the stored answer does not read back");
          }}},
        {"cache start is a link",
         {"Caches/cache_time/cache_start", Kind::LinkToFile, "2001-01-01 00:00:00", [] {
              if (FileCache::RemoveAllByTime(QDateTime::currentDateTime()))
                  return QStringLiteral("the user's file was read as the first write");
              FileCache::Set("news", "list", "answer");
              return FileCache::RemoveAllByTime(QDateTime::currentDateTime().addYears(-1))
                         ? QStringLiteral("the new period did not begin")
                         : QString();
          }}},
        {"settings file is a link",
         {"Settings/UserDefaults.archive", Kind::LinkToFile, archiveOfAnother(), [] {
              if (const QString fault = noLeak("the settings", UserDefaults::stringForKey("table_id")); !fault.isEmpty())
                  return fault;
              return UserDefaults::setObject("table_type", "1") ? QString() : QStringLiteral("the setting was not stored");
          }}},
        {"older settings file is a link",
         {"Settings/UserDefaults.ini", Kind::LinkToFile, "[General]\ntable_id=leaked\n", [] {
              return noLeak("the settings", UserDefaults::stringForKey("table_id"));
          }}},
        {"device identifiers are a link",
         {"Settings/DeviceIdentifiers.archive", Kind::LinkToFile, archiveOfAnother(), [] {
              return noLeak("the vendor id", Device::identifierForVendor());
          }}},
        {"user file is a link",
         {"Documents/UserDataFile", Kind::LinkToFile, archiveOfAnother(), [] {
              const QString path = Folders::documents() + "/UserDataFile";
              if (KeyedArchive::readFile(path))
                  return QStringLiteral("the user's file was read as the user file");
              if (!KeyedArchive::writeFile(path, QCborMap{{"UserDataKey", 1}}, true))
                  return QStringLiteral("not stored in place of the link");
              return KeyedArchive::readFile(path) ? QString() : QStringLiteral("the stored user does not read back");
          }}},
        // Opening a pipe for reading waits for a writer: the program would hang.
        {"user file is a pipe",
         {"Documents/UserDataFile", Kind::Pipe, QByteArray(), [] {
              const QString path = Folders::documents() + "/UserDataFile";
              std::atomic<bool> read = false;
              std::thread reader([&] {
                  KeyedArchive::readFile(path);
                  read = true;
              });
              const bool quick = QTest::qWaitFor([&] { return read.load(); }, 10000);
              if (!quick)
                  ::close(::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK)); // lets it go
              reader.join();
              return quick ? QString() : QStringLiteral("reading the pipe held the program");
          }}},
        {"documents folder is a link",
         {"Documents", Kind::LinkToFolder, QByteArray(), [] {
              return FileWriter::write(Folders::documents() + "/picture", "bytes", FileWriter::Access::Private)
                         ? QStringLiteral("written through the link")
                         : QString();
          }}},
    };
    return table;
}
}

class TestDataFolders : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void aPlantedEntryIsNeitherReadNorWrittenThrough_data()
    {
        QTest::addColumn<QString>("row");
        for (const QString &row : planted().keys())
            QTest::newRow(qPrintable(row)) << row;
    }
    void aPlantedEntryIsNeitherReadNorWrittenThrough()
    {
        QFETCH(QString, row);
        const Planted &p = planted()[row];
        const QTemporaryDir outside;
        const QString root = m_env->root();
        const QString at = root + QLatin1Char('/') + p.at;
        QVERIFY(QDir().mkpath(QFileInfo(at).absolutePath()));

        // The user's own file or folder, readable by others as users' files often are.
        QString theirs = outside.path() + "/mine";
        if (p.kind == Kind::LinkToFolder) {
            QVERIFY(QDir().mkpath(theirs));
            QFile kept(theirs + "/kept.txt");
            QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write("kept") == 4);
            kept.close();
            QVERIFY(QFile::setPermissions(theirs, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                      | QFile::ExeOther));
        } else if (p.kind == Kind::Pipe) {
            theirs = at;
            QCOMPARE(::mkfifo(QFile::encodeName(at).constData(), 0600), 0);
        } else {
            if (p.kind == Kind::FileOfAnother)
                theirs = at;
            QFile file(theirs);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(p.bytes) == p.bytes.size());
            file.close();
            QVERIFY(QFile::setPermissions(theirs, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                      | QFile::ReadOther));
        }
        switch (p.kind) {
        case Kind::LinkToFile:
        case Kind::LinkToFolder:
            QVERIFY(QFile::link(theirs, at));
            break;
        case Kind::HardLink:
            QCOMPARE(::link(QFile::encodeName(theirs).constData(), QFile::encodeName(at).constData()), 0);
            break;
        case Kind::Pipe:
            break;
        case Kind::FileOfAnother:
            if (::geteuid() != 0)
                QSKIP("only root can give a file to another account");
            QVERIFY(giveToNobody(at));
            break;
        }
        const QString before = stateOf(theirs);

        const QString fault = p.act();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(stateOf(theirs), before);
    }

    void aDataFolderThatIsNotOursIsRefused_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("refused"); // under the root; null when nothing is refused
        QTest::newRow("root is a link") << "root is a link" << "";
        QTest::newRow("root of another account") << "root of another account" << "";
        QTest::newRow("root others may change") << "root others may change" << "";
        QTest::newRow("shared root with the sticky bit") << "shared root with the sticky bit" << QString();
        QTest::newRow("caches folder is a link") << "Caches" << "Caches";
        QTest::newRow("log folder is a link") << "Logs" << "Logs";
        QTest::newRow("documents folder is a file") << "Documents" << "Documents";
        QTest::newRow("settings folder of another account") << "Settings" << "Settings";
        QTest::newRow("cache folder is a link") << "Caches/pic_slider" << "Caches/pic_slider";
        QTest::newRow("cache folder of another account") << "Caches/news" << "Caches/news";
    }
    void aDataFolderThatIsNotOursIsRefused()
    {
        QFETCH(QString, row);
        QFETCH(QString, refused);
        const QTemporaryDir outside;
        const QString theirs = outside.path() + "/mine";
        QVERIFY(QDir().mkpath(theirs + "/kept"));
        QString root = m_env->root() + "/data";
        QVERIFY(QDir().mkpath(root));
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        const bool ofAnother = tag.contains("another account");
        if (ofAnother && ::geteuid() != 0)
            QSKIP("only root can give a folder to another account");

        if (row == "root is a link") {
            root = m_env->root() + "/linked";
            QVERIFY(QFile::link(theirs, root));
        } else if (row == "root of another account") {
            QVERIFY(giveToNobody(root));
        } else if (row == "root others may change") {
            QCOMPARE(::chmod(QFile::encodeName(root).constData(), 0777), 0);
        } else if (row == "shared root with the sticky bit") {
            QCOMPARE(::chmod(QFile::encodeName(root).constData(), 01777), 0);
        } else {
            const QString at = root + '/' + row;
            QVERIFY(QDir().mkpath(QFileInfo(at).absolutePath()));
            if (ofAnother) {
                QVERIFY(QDir().mkpath(at));
                QVERIFY(giveToNobody(at));
            } else if (tag.contains("is a file")) {
                QFile file(at);
                QVERIFY(file.open(QIODevice::WriteOnly));
            } else {
                QVERIFY(QFile::link(theirs, at));
            }
        }
        const QString before = stateOf(theirs);
        Folders::setDataRoot(root);

        const QString problem = Folders::problem();
        if (refused.isNull()) {
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        } else {
            const QString named = refused.isEmpty() ? root : root + '/' + refused;
            QVERIFY2(problem.contains(named + QLatin1Char(' ')) || problem.contains(named + QLatin1Char(':')),
                     qPrintable(problem));
        }
        QCOMPARE(stateOf(theirs), before);
    }

    // The program says which folder it refuses and ends, before it shows anything.
    void theProgramDoesNotStartOnARefusedFolder()
    {
        const QTemporaryDir outside;
        const QString logs = m_env->root() + "/Logs";
        QVERIFY(QFile::link(outside.path(), logs));
        QProcess program;
        program.start(QStringLiteral(PORTAL_CLIENT_PROGRAM), {"--data-dir", m_env->root()});
        const bool ended = program.waitForFinished(60000);
        if (!ended)
            program.kill();
        QVERIFY2(ended, "the program started on the refused folder");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        const QString said = QString::fromLocal8Bit(program.readAllStandardError());
        QVERIFY2(said.contains(logs), qPrintable(said));
        QVERIFY(QDir(outside.path()).isEmpty());
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_GUILESS_MAIN(TestDataFolders)
#include "tst_datafolders.moc"
