// A data folder that other accounts could write to, where one of them put links (or files and
// folders of its own) in the places of the program's folders and files, pointing at the user's
// own files. The program must neither read through them, nor write, append or change modes
// through them, and it does not start on a data folder whose folders are not its own. What is
// the user's own is used: their link to a data folder kept elsewhere, and their second names
// (backups) of the program's files. Nor does what the program starts write in the home folder.
//
// Tests run as root in CI, and root's links are trusted as the user's own: a link "of another
// account" is given to another account (nobody) here, and rows that need one are skipped when
// the tests do not run as root.
#include "Device.h"
#include "FileCache.h"
#include "FileWriter.h"
#include "Folders.h"
#include "ImagePicker.h"
#include "KeyedArchive.h"
#include "Log.h"
#include "SettingsFile.h"
#include "TestEnvironment.h"
#include "UserData.h"
#include "UserDefaults.h"

#include <QCborMap>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstdio>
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

bool isRoot()
{
    return ::geteuid() == 0;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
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

// Stores a user of that name and says whether it reads back.
bool storesUser(const QString &name)
{
    auto stored = std::make_shared<UserInfo>();
    stored->UserId = 10001;
    stored->UserName = name;
    UserData().setUser(stored);
    const UserInfoPtr read = UserData().getUserInfo();
    return read && read->UserName == name;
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

// In a child process: the picker's camera check on that data root, the first use of Qt
// Multimedia there (which starts GStreamer), as a test or the program makes it.
int checkCameraInChild(const QString &root)
{
    Folders::setDataRoot(root);
    const bool camera = ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::Camera);
    std::printf("%s\n", camera ? "a camera" : "no camera");
    return 0;
}
}

Q_DECLARE_METATYPE(std::function<QString()>)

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
            // The user's own link to one of the program's folders is followed: planted, it is
            // another account's.
            if (!isRoot() && p.kind == Kind::LinkToFolder && !p.at.contains(QLatin1Char('/')))
                QSKIP("only root can make a link of another account");
            QVERIFY(QFile::link(theirs, at));
            if (isRoot())
                QVERIFY(giveToNobody(at));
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
        if (ofAnother && !isRoot())
            QSKIP("only root can give a folder to another account");
        // The links here are planted by another account; the user's own are followed (below).
        if (tag.contains("is a link") && !row.contains(QLatin1Char('/')) && !isRoot())
            QSKIP("only root can make a link of another account");

        if (row == "root is a link") {
            root = m_env->root() + "/linked";
            QVERIFY(QFile::link(theirs, root));
            if (isRoot())
                QVERIFY(giveToNobody(root));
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
                if (isRoot())
                    QVERIFY(giveToNobody(at));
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

    // The user's own link in the place of the data root or of one of the program's folders (a
    // data folder kept on another disk) is followed when nobody else can turn it elsewhere: the
    // link is theirs, every folder on the way to where it leads is theirs or root's and changed
    // by nobody else, and the folder it leads to is theirs and writable by nobody else (for the
    // root, unless the sticky bit keeps others to their own entries). Otherwise it is refused,
    // and nothing where it leads is touched.
    void theUsersOwnLinkIsFollowedWhenNobodyElseCanTurnIt_data()
    {
        QTest::addColumn<QString>("at");       // the program's folder that is a link; empty: the root
        QTest::addColumn<QString>("through");  // how the link gets there
        QTest::addColumn<int>("wayMode");      // mode of the folder holding the target
        QTest::addColumn<int>("targetMode");   // the target's mode; 0: the target is missing
        QTest::addColumn<bool>("followed");
        QTest::newRow("data root to a private folder") << "" << "absolute" << 0755 << 0700 << true;
        QTest::newRow("data root to a shared folder with the sticky bit") << "" << "absolute" << 0755 << 01777 << true;
        QTest::newRow("data root to a folder others may change") << "" << "absolute" << 0755 << 0777 << false;
        QTest::newRow("data root to a folder of another account") << "" << "absolute" << 0755 << 0700 << false;
        QTest::newRow("caches to a private folder elsewhere") << "Caches" << "absolute" << 0755 << 0755 << true;
        QTest::newRow("caches by a relative link") << "Caches" << "relative" << 0755 << 0700 << true;
        QTest::newRow("caches through a shared folder with the sticky bit") << "Caches" << "absolute" << 01777 << 0700
                                                                            << true;
        QTest::newRow("documents to a private folder") << "Documents" << "absolute" << 0755 << 0700 << true;
        QTest::newRow("settings to a private folder") << "Settings" << "absolute" << 0755 << 0700 << true;
        QTest::newRow("logs to a private folder") << "Logs" << "absolute" << 0755 << 0700 << true;
        QTest::newRow("caches to a folder others may write to") << "Caches" << "absolute" << 0755 << 01777 << false;
        QTest::newRow("caches through a folder others may change") << "Caches" << "absolute" << 0777 << 0700 << false;
        QTest::newRow("caches through a link of another account") << "Caches" << "hop" << 0755 << 0700 << false;
        QTest::newRow("caches to a missing folder") << "Caches" << "absolute" << 0755 << 0 << false;
        QTest::newRow("documents to a folder of another account") << "Documents" << "absolute" << 0755 << 0700
                                                                  << false;
    }
    void theUsersOwnLinkIsFollowedWhenNobodyElseCanTurnIt()
    {
        QFETCH(QString, at);
        QFETCH(QString, through);
        QFETCH(int, wayMode);
        QFETCH(int, targetMode);
        QFETCH(bool, followed);
        const bool ofAnother = QString::fromLatin1(QTest::currentDataTag()).contains("another account");
        if (ofAnother && !isRoot())
            QSKIP("only root can give a folder or a link to another account");

        // The user's folder elsewhere, holding a file of theirs.
        const QString elsewhere = m_env->root() + "/elsewhere";
        const QString way = elsewhere + "/disk";
        const QString target = way + "/portal";
        QVERIFY(QDir().mkpath(way));
        if (targetMode != 0) {
            QVERIFY(QDir().mkpath(target));
            QFile kept(target + "/kept.txt");
            QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write("kept") == 4);
            kept.close();
            QVERIFY(setMode(target, mode_t(targetMode)));
            if (ofAnother)
                QVERIFY(giveToNobody(target));
        }
        QVERIFY(setMode(way, mode_t(wayMode)));

        const QString root = at.isEmpty() ? m_env->root() + "/linked" : m_env->root() + "/data";
        const QString link = at.isEmpty() ? root : root + '/' + at;
        QVERIFY(QDir().mkpath(QFileInfo(link).absolutePath()));
        if (through == "relative") {
            QVERIFY(QFile::link(QDir(QFileInfo(link).absolutePath()).relativeFilePath(target), link));
        } else if (through == "hop") {
            const QString hop = elsewhere + "/hop";
            QVERIFY(QFile::link(target, hop));
            QVERIFY(giveToNobody(hop));
            QVERIFY(QFile::link(hop, link));
        } else {
            QVERIFY(QFile::link(target, link));
        }
        const QString before = stateOf(elsewhere);
        Folders::setDataRoot(root);

        const QString problem = Folders::problem();
        // What the program keeps: an answer, the user, a setting and a line of the log.
        auto user = std::make_shared<UserInfo>();
        user->UserId = 10001;
        user->UserName = QStringLiteral("reader");
        const bool stored = FileCache::Set("news", "list", "answer");
        UserData().setUser(user);
        UserDefaults::setObject("table_type", "1");
        Log::write(QStringLiteral("a line of the log"));

        if (!followed) {
            QVERIFY2(problem.contains(link + QStringLiteral(" is a link")), qPrintable(problem));
            // Nothing is kept in the refused folder, nor anywhere it leads.
            if (at.isEmpty() || at == "Caches")
                QVERIFY(!stored);
            if (at.isEmpty() || at == "Documents")
                QVERIFY(!UserData().getUserInfo());
            QCOMPARE(stateOf(elsewhere), before);
            return;
        }
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(stored);
        QCOMPARE(FileCache::Get("news", "list"), QString("answer"));
        QVERIFY(UserData().getUserInfo());
        QCOMPARE(bytesOf(target + "/kept.txt"), QByteArray("kept"));
        // Kept where the link leads.
        const QMap<QString, QString> files{{"Caches", "news/list"},
                                           {"Documents", "UserDataFile"},
                                           {"Settings", "UserDefaults.archive"},
                                           {"Logs", "client.log"}};
        for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
            const QString inTarget = at.isEmpty() ? target + '/' + it.key() + '/' + it.value()
                                                  : target + '/' + it.value();
            QCOMPARE(QFileInfo::exists(inTarget), at.isEmpty() || at == it.key());
        }
    }

    // A second name of one of the program's files (the user's backup, made with a hard link)
    // leaves it readable as before, so the user stays logged in and the device keeps its
    // identifiers. A write takes the file's place by rename: the other name keeps what it held.
    void aFileWithASecondNameIsReadAndReplacedWhole_data()
    {
        QTest::addColumn<QString>("file");
        // The program writes the file and says what a read must then give; again for the rewrite.
        QTest::addColumn<std::function<QString()>>("write");
        QTest::addColumn<std::function<QString()>>("rewrite");
        // What the program reads from it, as a new run would.
        QTest::addColumn<std::function<QString()>>("read");
        using Step = std::function<QString()>;
        const auto storeUser = [](const QString &name) {
            return Step([name] {
                auto user = std::make_shared<UserInfo>();
                user->UserId = 10001;
                user->UserName = name;
                UserData().setUser(user);
                return name;
            });
        };
        QTest::newRow("user file") << "Documents/UserDataFile" << storeUser("first") << storeUser("second")
                                   << Step([] {
                                          const UserInfoPtr user = UserData().getUserInfo();
                                          return user ? user->UserName : QStringLiteral("(logged out)");
                                      });
        const auto setting = [](const QString &value) {
            return Step([value] {
                UserDefaults::setObject("table_id", value);
                return value;
            });
        };
        QTest::newRow("user defaults") << "Settings/UserDefaults.archive" << setting("first") << setting("second")
                                       << Step([] {
                                              TestDataFolders::startAgain();
                                              return UserDefaults::stringForKey("table_id");
                                          });
        QTest::newRow("device identifiers")
            << "Settings/DeviceIdentifiers.archive" << Step([] { return Device::identifierForVendor(); })
            << Step([] {
                   Device::advertisingIdentifier(); // made now, and stored beside the vendor id
                   return Device::identifierForVendor();
               })
            << Step([] {
                   TestDataFolders::startAgain();
                   return Device::identifierForVendor();
               });
        const auto answer = [](const QString &value) {
            return Step([value] {
                FileCache::SetWithNSDictionary("news", "list", QJsonObject{{"v", value}});
                return value;
            });
        };
        QTest::newRow("cache file") << "Caches/news/list" << answer("first") << answer("second") << Step([] {
            if (!FileCache::HasCached("news", "list"))
                return QStringLiteral("(not cached)");
            return FileCache::GetForNSDictionary("news", "list").value_or(QJsonObject()).value("v").toString();
        });
    }
    void aFileWithASecondNameIsReadAndReplacedWhole()
    {
        QFETCH(QString, file);
        QFETCH(std::function<QString()>, write);
        QFETCH(std::function<QString()>, rewrite);
        QFETCH(std::function<QString()>, read);
        const QString path = m_env->root() + '/' + file;
        const QString backup = path + ".bak";

        const QString written = write();
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(backup).constData()), 0);
        QCOMPARE(read(), written);

        const QByteArray kept = bytesOf(backup);
        const QString rewritten = rewrite();
        QCOMPARE(read(), rewritten);
        QCOMPARE(bytesOf(backup), kept);
        QVERIFY(bytesOf(path) != kept);
    }

    // Appending would write into the other name too: a new log begins instead, and the other
    // name keeps what the log held.
    void aLogWithASecondNameIsNotAppendedTo()
    {
        const QString path = Log::filePath();
        Log::write(QStringLiteral("before the backup"));
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(path + ".bak").constData()), 0);
        const QByteArray kept = bytesOf(path + ".bak");
        QVERIFY(kept.contains("before the backup"));

        Log::write(QStringLiteral("after the backup"));
        QCOMPARE(bytesOf(path + ".bak"), kept);
        QVERIFY(bytesOf(path).contains("after the backup"));
        QVERIFY(!bytesOf(path).contains("before the backup"));
    }

    // The program keeps its folders open between uses. One that somebody removes (the reader
    // cleaning by hand, say) is made again at the next use, and what is stored then is where
    // the next run finds it, not in the removed one.
    void aRemovedFolderIsMadeAgain_data()
    {
        QTest::addColumn<QString>("folder"); // under the root; empty: the root itself
        QTest::addColumn<QString>("file");   // what storing leaves, under the root
        // Stores the value and says whether it reads back.
        QTest::addColumn<std::function<bool(const QString &)>>("store");
        using Store = std::function<bool(const QString &)>;
        const Store answer = [](const QString &value) {
            return FileCache::Set("news", "list", value.toUtf8()) && FileCache::Get("news", "list") == value;
        };
        const Store user = storesUser;
        const Store log = [](const QString &value) {
            Log::write(value);
            return bytesOf(Log::filePath()).contains(value.toUtf8());
        };
        QTest::newRow("cache folder") << "Caches/news" << "Caches/news/list" << answer;
        QTest::newRow("caches folder") << "Caches" << "Caches/news/list" << answer;
        QTest::newRow("data root") << "" << "Caches/news/list" << answer;
        QTest::newRow("documents folder") << "Documents" << "Documents/UserDataFile" << user;
        QTest::newRow("logs folder") << "Logs" << "Logs/client.log" << log;
    }
    void aRemovedFolderIsMadeAgain()
    {
        QFETCH(QString, folder);
        QFETCH(QString, file);
        QFETCH(std::function<bool(const QString &)>, store);
        const QString root = m_env->root();
        QVERIFY(store(QStringLiteral("first")));
        QVERIFY(QDir(folder.isEmpty() ? root : root + '/' + folder).removeRecursively());

        QVERIFY(store(QStringLiteral("second")));
        QVERIFY(bytesOf(root + '/' + file).contains("second"));
    }

    // A folder the program holds open stays the folder it opened: when it is moved away and a
    // link (another account's, when the tests can make one) takes its name, nothing where the
    // link leads is read, written, removed or renamed.
    void aHeldFolderSwappedForALinkIsNotFollowed_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file"); // the user's own file where the link leads
        // Does what the program does there, once before the swap; says what went wrong.
        QTest::addColumn<std::function<QString()>>("act");
        using Act = std::function<QString()>;
        const Act answers = [] {
            if (const QString fault = noLeak("the cache", FileCache::GetForNSDictionary("news", "list")
                                                                .value_or(QJsonObject())
                                                                .value("v")
                                                                .toString());
                !fault.isEmpty())
                return fault;
            if (!FileCache::SetWithNSDictionary("news", "list", QJsonObject{{"v", "fresh"}})
                || !FileCache::HasCached("news", "list"))
                return QStringLiteral("not stored");
            FileCache::Remove("news", "list");
            FileCache::Set("news", "list", "answer");
            FileCache::RemoveDir("news");
            FileCache::Set("news", "list", "answer");
            FileCache::RemoveAll();
            return FileCache::Set("news", "list", "answer") ? QString() : QStringLiteral("not stored after emptying");
        };
        const Act user = [] {
            return storesUser(QStringLiteral("reader")) ? QString() : QStringLiteral("the user does not read back");
        };
        const Act log = [] {
            Log::setRotationBytes(150);
            logLines();
            Log::setRotationBytes(0);
            return QString();
        };
        QTest::newRow("cache folder") << "Caches/news" << "list" << answers;
        QTest::newRow("caches folder") << "Caches" << "news/list" << answers;
        QTest::newRow("documents folder") << "Documents" << "UserDataFile" << user;
        QTest::newRow("logs folder") << "Logs" << "client.log" << log;
    }
    void aHeldFolderSwappedForALinkIsNotFollowed()
    {
        QFETCH(QString, folder);
        QFETCH(QString, file);
        QFETCH(std::function<QString()>, act);
        QString fault = act();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));

        const QTemporaryDir outside;
        const QString theirs = outside.path() + "/mine";
        QVERIFY(QDir().mkpath(QFileInfo(theirs + '/' + file).absolutePath()));
        QFile mine(theirs + '/' + file);
        QVERIFY(mine.open(QIODevice::WriteOnly) && mine.write(archiveOfAnother()) > 0);
        mine.close();
        const QString at = m_env->root() + '/' + folder;
        QVERIFY(QDir().rename(at, at + ".moved"));
        QVERIFY(QFile::link(theirs, at));
        if (isRoot())
            QVERIFY(giveToNobody(at));
        const QString before = stateOf(theirs);

        fault = act();
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(stateOf(theirs), before);
    }

    // The program says which folder it refuses and ends, before it shows anything: without a
    // display (the offscreen and minimal platforms) on standard error alone, waiting for nobody.
    void theProgramDoesNotStartOnARefusedFolder_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::newRow("offscreen") << "offscreen";
        QTest::newRow("minimal") << "minimal";
    }
    void theProgramDoesNotStartOnARefusedFolder()
    {
        QFETCH(QString, platform);
        // Refused whoever made the link: others may write where it leads.
        QTemporaryDir outside;
        QVERIFY(setMode(outside.path(), 0777));
        const QString logs = m_env->root() + "/Logs";
        QVERIFY(QFile::link(outside.path(), logs));
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", platform);
        program.setProcessEnvironment(environment);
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

    // GStreamer, which Qt Multimedia starts for the camera check and the video player, keeps the
    // registry of its plugins in the user's cache folder unless told where: it goes in the data
    // folder, or where the reader's own setting says, and nothing is written in the home folder.
    // Emptying the caches leaves it there, and finds no cache file in it.
    void theMediaRegistryIsKeptInTheDataFolder_data()
    {
        QTest::addColumn<QByteArray>("readersVariable"); // empty: the reader set none
        QTest::newRow("in the data folder") << QByteArray();
        QTest::newRow("where the reader's GST_REGISTRY_1_0 says") << QByteArray("GST_REGISTRY_1_0");
        QTest::newRow("where the reader's GST_REGISTRY says") << QByteArray("GST_REGISTRY");
    }
    void theMediaRegistryIsKeptInTheDataFolder()
    {
        QFETCH(QByteArray, readersVariable);
        QTemporaryDir home;
        QTemporaryDir elsewhere;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.insert("XDG_CACHE_HOME", home.path() + "/.cache");
        for (const char *name :
             {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "GST_REGISTRY_1_0", "GST_REGISTRY"})
            environment.remove(name);
        // A session's own folder, as every desktop session has: without one the sound library
        // leaves a link to its folder in /tmp among the home folder's settings.
        QTemporaryDir session;
        environment.insert("XDG_RUNTIME_DIR", session.path());
        const QString readersRegistry = elsewhere.path() + "/registry.bin";
        if (!readersVariable.isEmpty())
            environment.insert(readersVariable, readersRegistry);

        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {"--check-camera", m_env->root()});
        const bool ended = child.waitForFinished(60000);
        if (!ended)
            child.kill();
        QVERIFY2(ended, "the camera check did not end");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        const QString registry = m_env->root() + "/gstreamer-registry.bin";
        QCOMPARE(QFileInfo::exists(registry), readersVariable.isEmpty());
        QCOMPARE(QFileInfo::exists(readersRegistry), !readersVariable.isEmpty());
        QCOMPARE(FileCache::RemoveAllEntries().found, 0);
        QCOMPARE(QFileInfo::exists(registry), readersVariable.isEmpty());
    }

public:
    // What a new run of the program reads: the stores kept in memory read their files again.
    static void startAgain()
    {
        const QString root = Folders::dataRoot();
        const QTemporaryDir other;
        Folders::setDataRoot(other.path());
        UserDefaults::hasKey(QString());
        Device::identifierForVendor();
        Folders::setDataRoot(root);
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--check-camera"))
        return checkCameraInChild(args.value(2));
    TestDataFolders test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_datafolders.moc"
