// Every writer of the program on a disk that fills up. RLIMIT_FSIZE stands for the full disk (no
// root, no small file system needed): a child process of this test makes one write under a limit
// of 4,096 bytes with SIGXFSZ ignored, so a write past the limit falls short as it does when the
// disk is full. The sizes lie below and above Qt's 16 KB write buffer: below it a buffered write
// seems to succeed and fails only in the flush. Each failure must be reported, the earlier file
// must stay whole and readable, and no temporary file may stay behind.
#include "Device.h"
#include "FileCache.h"
#include "FileWriter.h"
#include "Folders.h"
#include "ImageDownloader.h"
#include "Log.h"
#include "PortalStub.h"
#include "SettingsFile.h"
#include "SmsKit.h"
#include "TestEnvironment.h"
#include "UserData.h"
#include "UserDefaults.h"

#include <QApplication>
#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {
constexpr qint64 Limit = 4096;
const QByteArray Absent = "(absent)";

// Letters only, so that the bytes pass unchanged through texts and dictionaries.
QByteArray content(char tag, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char('a' + (i * 7 + tag) % 26);
    return bytes;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : Absent;
}

// A picture file of exactly `size` bytes that decodes: a small noise picture, padded after its end.
QByteArray picture(int size)
{
    QImage image(12, 12, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.size() < size ? bytes + QByteArray(size - bytes.size(), '\0') : bytes;
}

const QString SmsSample = QStringLiteral("+86 13800000000 验证码：0000\n");

// The inbox as a count of its messages, or what is wrong with it.
QByteArray inboxState()
{
    const QByteArray bytes = fileBytes(SmsKit::inboxPath());
    if (bytes == Absent)
        return Absent;
    if (!bytes.endsWith('\n'))
        return "cut";
    static const QRegularExpression line(QStringLiteral("^\\+86 1380000\\d{4} 验证码：\\d{4}$"));
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &text : lines)
        if (!line.match(text).hasMatch())
            return "damaged";
    return "messages=" + QByteArray::number(lines.size());
}

QString deviceIdsPath()
{
    return Folders::settings() + QStringLiteral("/DeviceIdentifiers.archive");
}

// One writer: what stands in its file before (written without a limit), the write of a given
// size (in the child, under the limit; true when it reports success), what can be read back,
// and what should be read after a write that failed (the earlier file) or succeeded.
struct Writer
{
    std::function<void(int size)> prepare;
    std::function<bool(int size, const Log::Capture &log)> write;
    std::function<QByteArray()> read;
    std::function<QByteArray(int size)> earlier;
    std::function<QByteArray(int size)> written;
};

UserInfoPtr user(quint64 id, const QByteArray &sign)
{
    auto record = std::make_shared<UserInfo>();
    record->UserId = id;
    record->UserName = QStringLiteral("读者");
    record->Sign = QString::fromLatin1(sign);
    return record;
}

QByteArray storedUser()
{
    const UserInfoPtr stored = UserData().getUserInfo();
    return stored ? QByteArray::number(stored->UserId) + ':' + stored->Sign.toLatin1() : Absent;
}

QJsonObject answer(const QByteArray &bytes)
{
    return QJsonObject{{"v", QString::fromLatin1(bytes)}};
}

QByteArray storedAnswer()
{
    const auto object = FileCache::GetForNSDictionary("news", "list");
    return object ? object->value("v").toString().toLatin1() : Absent;
}

// Read afresh from the file, not from what this process keeps in memory.
QByteArray storedSetting()
{
    const QVariant value = SettingsFile(UserDefaults::filePath(), QString()).value("k");
    return value.isValid() ? value.toString().toLatin1() : Absent;
}

QByteArray storedIdentifiers()
{
    const SettingsFile ids(deviceIdsPath(), QString());
    const bool vendor = !QUuid::fromString(ids.value("vendor").toString()).isNull();
    return ids.value("padding").toString().toLatin1() + (vendor ? "|vendor" : "|none");
}

// A message per number, all of one length.
bool sendMessages(int size, const Log::Capture &log)
{
    for (int i = 0; i < size / SmsSample.toUtf8().size(); ++i)
        SmsKit::getVerificationCode(QString::number(13800000000LL + i), "86", QString(), {});
    return !log.contains("not delivered");
}

QByteArray messagesFitting(int size)
{
    return "messages=" + QByteArray::number(size / SmsSample.toUtf8().size());
}

// Pictures are downloaded, checked, then kept on disk by a worker thread before they are
// handed over.
bool showPicture(int size, const Log::Capture &log)
{
    PortalStub portal;
    portal.replyPath("/p.png", ScriptedReply{200, "image/png", picture(size), 0, false});
    QObject target;
    bool shown = false;
    ImageDownloader::shared().setImage(&target, portal.baseUrl() + "/p.png", QImage(),
                                       [&](const QImage &image) { shown = shown || !image.isNull(); });
    if (!QTest::qWaitFor([&] { return shown; }, 60000)) {
        std::fputs("the picture never came\n", stdout); // not a failed write
        return false;
    }
    return !log.contains("could not be stored");
}

QByteArray keptPicture()
{
    const QString folder = ImageDownloader::shared().diskFolder();
    const QStringList files = QDir(folder).entryList(QDir::Files);
    return files.isEmpty() ? Absent : fileBytes(folder + '/' + files.first());
}

QString plainFile()
{
    return Folders::documents() + QStringLiteral("/file");
}

const QMap<QString, Writer> &writers()
{
    const auto earlier = [](int) { return content('e', 100); };
    const auto written = [](int size) { return content('n', size); };
    static const QMap<QString, Writer> table{
        {"file writer",
         {.prepare = [](int) { FileWriter::write(plainFile(), content('e', 100)); },
          .write = [](int size, const Log::Capture &) { return FileWriter::write(plainFile(), content('n', size)); },
          .read = [] { return fileBytes(plainFile()); },
          .earlier = earlier,
          .written = written}},
        {"answer cache",
         {.prepare = [](int) { FileCache::SetWithNSDictionary("news", "list", answer(content('e', 100))); },
          .write = [](int size, const Log::Capture &) {
              return FileCache::SetWithNSDictionary("news", "list", answer(content('n', size)));
          },
          .read = storedAnswer,
          .earlier = earlier,
          .written = written}},
        {"user file",
         {.prepare = [](int) { UserData().setUser(user(5, content('e', 100))); },
          .write = [](int size, const Log::Capture &) { return UserData().setUser(user(7, content('n', size))); },
          .read = storedUser,
          .earlier = [](int) { return "5:" + content('e', 100); },
          .written = [](int size) { return "7:" + content('n', size); }}},
        {"settings",
         {.prepare = [](int) { UserDefaults::setObject("k", QString::fromLatin1(content('e', 100))); },
          .write = [](int size, const Log::Capture &) {
              return UserDefaults::setObject("k", QString::fromLatin1(content('n', size)));
          },
          .read = storedSetting,
          .earlier = earlier,
          .written = written}},
        // The identifiers' file holds a padding of the row's size; making the vendor id writes
        // it all again.
        {"device identifiers",
         {.prepare = [](int size) {
              SettingsFile(deviceIdsPath(), QString()).setValue("padding", QString::fromLatin1(content('p', size)));
          },
          .write = [](int, const Log::Capture &log) {
              Device::identifierForVendor();
              return !log.contains("Settings not stored");
          },
          .read = storedIdentifiers,
          .earlier = [](int size) { return content('p', size) + "|none"; },
          .written = [](int size) { return content('p', size) + "|vendor"; }}},
        // Once the inbox outgrows the limit it stays as it was with the messages that fitted.
        {"SMS inbox",
         {.prepare = [](int) {},
          .write = sendMessages,
          .read = inboxState,
          .earlier = [](int) { return messagesFitting(Limit); },
          .written = messagesFitting}},
        // Nothing was kept before: a picture on disk is never downloaded again.
        {"picture cache",
         {.prepare = [](int) {},
          .write = showPicture,
          .read = keptPicture,
          .earlier = [](int) { return Absent; },
          .written = picture}},
    };
    return table;
}

// A child started by the test: "--write <writer> <root> <size>". Prints whether the write was
// reported as done.
int writeInChild(const QStringList &args)
{
    Folders::setDataRoot(args.value(1));
    Log::setQuiet(true);
    const Log::Capture log;
    const bool done = writers().value(args.value(0)).write(args.value(2).toInt(), log);
    std::fputs(done ? "done\n" : "failed\n", stdout);
    return 0;
}

// QSaveFile's temporary files: the file's name and six more characters.
QStringList leftovers(const QString &root)
{
    static const QRegularExpression temporary(QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    QStringList found;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (temporary.match(path).hasMatch())
            found.append(path);
    }
    return found;
}
}

class TestFullDisk : public QObject
{
    Q_OBJECT

private slots:
    void aWriteThatFallsShortKeepsTheEarlierFile_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<int>("size");
        for (const QString &writer : writers().keys()) {
            QTest::addRow("%s, 1 KB (fits)", qPrintable(writer)) << writer << 1000;
            QTest::addRow("%s, 8 KB (inside the write buffer)", qPrintable(writer)) << writer << 8 * 1024;
            QTest::addRow("%s, 40 KB (past it)", qPrintable(writer)) << writer << 40 * 1024;
        }
    }
    void aWriteThatFallsShortKeepsTheEarlierFile()
    {
        QFETCH(QString, writer);
        QFETCH(int, size);
        const Writer &w = writers()[writer];
        const TestEnvironment env;
        w.prepare(size);

        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({"--write", writer, env.root(), QString::number(size)});
        child.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = Limit;
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        child.start();
        QVERIFY(child.waitForFinished(240000));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, child.readAllStandardError());
        const bool fits = size < Limit;
        QCOMPARE(child.readAllStandardOutput().trimmed(), fits ? QByteArray("done") : QByteArray("failed"));
        QCOMPARE(w.read(), fits ? w.written(size) : w.earlier(size));
        QCOMPARE(leftovers(env.root()), QStringList());
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--write"))
        return writeInChild(args.mid(2));
    TestFullDisk test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fulldisk.moc"
