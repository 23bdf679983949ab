#include "InstanceChannel.h"
#include "Log.h"
#include "TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// A listener that is not the program's: a child process that binds a local socket at a path,
// as another user when the test runs as root, and reports how many bytes anyone sent it.
class ForeignListener
{
public:
    explicit ForeignListener(const QString &path)
    {
        int ready[2];
        int report[2];
        if (::pipe(ready) != 0 || ::pipe(report) != 0)
            return;
        const QByteArray where = QFile::encodeName(path);
        // Looked up before the fork: the child keeps to plain system calls.
        const passwd *nobody = ::getpwnam("nobody");
        const uid_t uid = nobody ? nobody->pw_uid : 65534;
        const gid_t gid = nobody ? nobody->pw_gid : 65534;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(report[0]);
            if (::geteuid() == 0) {
                if (::setgid(gid) != 0 || ::setuid(uid) != 0)
                    ::_exit(2);
            }
            const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            ::strncpy(address.sun_path, where.constData(), sizeof(address.sun_path) - 1);
            ::unlink(where.constData());
            if (::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
                || ::chmod(where.constData(), 0777) != 0 || ::listen(server, 4) != 0)
                ::_exit(3);
            const char one = 1;
            (void)!::write(ready[1], &one, 1);
            int received = 0;
            pollfd waiting = {server, POLLIN, 0};
            // Accept for as long as the test lets it live; count every byte that arrives.
            while (::poll(&waiting, 1, 10000) > 0) {
                const int client = ::accept(server, nullptr, nullptr);
                if (client < 0)
                    break;
                char buffer[256];
                pollfd reading = {client, POLLIN, 0};
                while (::poll(&reading, 1, 300) > 0) {
                    const ssize_t n = ::read(client, buffer, sizeof(buffer));
                    if (n <= 0)
                        break;
                    received += int(n);
                    (void)!::write(report[1], buffer, size_t(n));
                }
                ::close(client);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(report[1]);
        m_report = report[0];
        char byte = 0;
        pollfd waiting = {ready[0], POLLIN, 0};
        m_ready = ::poll(&waiting, 1, 5000) > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~ForeignListener()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_report >= 0)
            ::close(m_report);
    }
    bool ready() const { return m_ready; }
    // What reached the listener so far.
    QByteArray received()
    {
        QByteArray all;
        pollfd reading = {m_report, POLLIN, 0};
        char buffer[256];
        while (::poll(&reading, 1, 200) > 0) {
            const ssize_t n = ::read(m_report, buffer, sizeof(buffer));
            if (n <= 0)
                break;
            all.append(buffer, n);
        }
        return all;
    }

private:
    pid_t m_pid = -1;
    int m_report = -1;
    bool m_ready = false;
};

bool ownerOnly(const QString &folder)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(folder).constData(), &info) == 0 && (info.st_mode & 077) == 0
           && info.st_uid == ::geteuid();
}

QJsonObject payment() { return QJsonObject{{"openUrl", "meridianpocket://safepay/?result=9000"}}; }
}

class TestInstanceChannel : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        qunsetenv("XDG_RUNTIME_DIR");
        m_env = std::make_unique<TestEnvironment>();
    }
    void cleanup() { m_env.reset(); }

    // The socket lies where only this user can make files: the runtime folder when it is
    // private, else an owner-only folder of the data root; never a folder that others share.
    void socketLivesInAPrivateFolder_data()
    {
        QTest::addColumn<int>("runtimeMode"); // 0: no runtime folder named
        QTest::addColumn<bool>("inRuntime");
        QTest::newRow("no runtime folder") << 0 << false;
        QTest::newRow("private runtime folder") << 0700 << true;
        QTest::newRow("runtime folder open to all") << 0777 << false;
        QTest::newRow("runtime folder open to the group") << 0770 << false;
    }
    void socketLivesInAPrivateFolder()
    {
        QFETCH(int, runtimeMode);
        QFETCH(bool, inRuntime);
        QTemporaryDir root;
        QTemporaryDir runtime;
        if (runtimeMode) {
            QVERIFY(::chmod(QFile::encodeName(runtime.path()).constData(), mode_t(runtimeMode)) == 0);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        }
        const QString name = InstanceChannel::nameForDataRoot(root.path());
        QVERIFY(!name.isEmpty());
        const QString folder = QFileInfo(name).path();
        QCOMPARE(folder == runtime.path(), inRuntime);
        if (!inRuntime)
            QVERIFY(folder.startsWith(root.path() + '/'));
        QVERIFY(ownerOnly(folder));
        // One data root, one name: a second start finds the first.
        QCOMPARE(InstanceChannel::nameForDataRoot(root.path()), name);
        QVERIFY(InstanceChannel::nameForDataRoot(runtime.path()) != name);
    }

    // The data root given through the user's own link, or spelt another way, is the same data
    // root: a second start through it finds the program already running on it.
    void oneDataRootByAnyWayItIsGiven()
    {
        QTemporaryDir place;
        const QString root = place.path() + "/data";
        QVERIFY(QDir().mkdir(root));
        QVERIFY(QFile::link(root, place.path() + "/link"));
        const QString name = InstanceChannel::nameForDataRoot(root);
        QVERIFY(!name.isEmpty());
        QCOMPARE(InstanceChannel::nameForDataRoot(place.path() + "/link"), name);
        QCOMPARE(InstanceChannel::nameForDataRoot(place.path() + "/link/"), name);
        QCOMPARE(InstanceChannel::nameForDataRoot(place.path() + "/data/../data"), name);
    }

    // A folder of the data root that was left open to others is closed before it is used.
    void openRunFolderIsClosed()
    {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkdir("Run"));
        QVERIFY(::chmod(QFile::encodeName(root.path() + "/Run").constData(), 0777) == 0);
        const QString name = InstanceChannel::nameForDataRoot(root.path());
        QCOMPARE(QFileInfo(name).path(), root.path() + "/Run");
        QVERIFY(ownerOnly(root.path() + "/Run"));
    }

    // Two starts for one data root: the second hands its message to the first and ends.
    void secondStartHandsItsMessageOver()
    {
        QTemporaryDir root;
        const QString name = InstanceChannel::nameForDataRoot(root.path());
        InstanceChannel running(name);
        QList<QJsonObject> heard;
        QVERIFY(running.listen([&heard](const QJsonObject &message) { heard.append(message); }));
        InstanceChannel second(name);
        QVERIFY(second.forwardToRunning(payment()));
        QTRY_COMPARE_WITH_TIMEOUT(heard.size(), 1, 10000);
        QCOMPARE(heard.first(), payment());
    }

    // Another account's listener where the program once put its socket (the shared temporary
    // folder, under a name anyone can work out) is never reached: the program starts on its
    // own and the listener hears nothing.
    void listenerAtTheOldSharedNameIsIgnored()
    {
        QTemporaryDir root;
        const QString oldName = QDir::tempPath() + "/portal-client-"
                                + QString::fromLatin1(QCryptographicHash::hash(root.path().toUtf8(), QCryptographicHash::Md5)
                                                          .toHex()
                                                          .left(16));
        ForeignListener foreign(oldName);
        QVERIFY(foreign.ready());

        const QString name = InstanceChannel::nameForDataRoot(root.path());
        QVERIFY(name != oldName);
        InstanceChannel first(name);
        QVERIFY(!first.forwardToRunning(payment()));
        QList<QJsonObject> heard;
        QVERIFY(first.listen([&heard](const QJsonObject &message) { heard.append(message); }));
        InstanceChannel second(name);
        QVERIFY(second.forwardToRunning(payment()));
        QTRY_COMPARE_WITH_TIMEOUT(heard.size(), 1, 10000);
        QCOMPARE(foreign.received(), QByteArray());
        QFile::remove(oldName);
    }

    // A listener of another user at the channel's own name (only the super-user can put one
    // there) is told nothing, and this start takes the name over.
    void listenerOfAnotherUserIsToldNothing()
    {
        if (::geteuid() != 0)
            QSKIP("needs another user: run as root to start the listener as nobody");
        QTemporaryDir shared;
        QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 0777) == 0);
        const QString name = shared.path() + "/instance";
        ForeignListener foreign(name);
        QVERIFY(foreign.ready());

        Log::Capture log;
        InstanceChannel channel(name);
        QVERIFY(!channel.forwardToRunning(payment()));
        QVERIFY(log.contains("held by another user"));
        QList<QJsonObject> heard;
        QVERIFY(channel.listen([&heard](const QJsonObject &message) { heard.append(message); }));
        InstanceChannel second(name);
        QVERIFY(second.forwardToRunning(payment()));
        QTRY_COMPARE_WITH_TIMEOUT(heard.size(), 1, 10000);
        QCOMPARE(foreign.received(), QByteArray());
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_GUILESS_MAIN(TestInstanceChannel)
#include "tst_instancechannel.moc"
