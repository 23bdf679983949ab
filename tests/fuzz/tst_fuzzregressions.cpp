/*
 * Replays stored fuzz inputs and sample fixtures through the fuzz entry points, and requires every
 * call to return 0. A target is found by comparing a name with each entry of fuzzTargets(). Each
 * folder under the regressions root names a target, and each file inside it is one input for that
 * target. Sample JSON answers, HTML pages and property lists are also fed to their targets. A new
 * TestEnvironment surrounds each test function and each data row.
 */
#include "FuzzEntries.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

namespace {
FuzzTarget targetNamed(const QString &name)
{
    for (const FuzzTarget &target : fuzzTargets()) {
        if (name == QLatin1String(target.name))
            return target;
    }
    // An unknown name yields a target with a null entry, which the name-checking tests test before
    // feeding.
    return {nullptr, nullptr};
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, which readsTheSamples rejects.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int feed(const FuzzTarget &target, const QByteArray &bytes)
{
    return target.entry(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()));
}
}

class TestFuzzRegressions : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init and cleanup around every test function and every data row, so no state
    // carries over between replays.
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    // A folder whose name is no target's would be skipped without a word.
    void everyFolderNamesATarget()
    {
        const QStringList folders = QDir(QStringLiteral(PORTAL_FUZZ_REGRESSIONS)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &folder : folders)
            QVERIFY2(targetNamed(folder).entry, qPrintable(folder));
    }

    void replaysFoundInputs_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("path");
        QDirIterator files(QStringLiteral(PORTAL_FUZZ_REGRESSIONS), QDir::Files, QDirIterator::Subdirectories);
        int rows = 0;
        while (files.hasNext()) {
            const QFileInfo file(files.next());
            // Files starting with a dot are skipped, so hidden files in the folders are not
            // replayed.
            if (file.fileName().startsWith(u'.'))
                continue;
            // The target is the name of the file's direct parent folder: a file at
            // root/html_passes/a replays through html_passes.
            const QString target = file.dir().dirName();
            QTest::newRow(qPrintable(target + u'/' + file.fileName())) << target << file.filePath();
            ++rows;
        }
        // With no stored input, one empty row lets replaysFoundInputs report a skip instead of
        // having no rows to run.
        if (rows == 0)
            QTest::newRow("none found yet") << QString() << QString();
    }

    void replaysFoundInputs()
    {
        QFETCH(QString, target);
        QFETCH(QString, path);
        if (path.isEmpty())
            QSKIP("no input kept");
        const FuzzTarget found = targetNamed(target);
        QVERIFY(found.entry);
        QCOMPARE(feed(found, readAll(path)), 0);
    }

    // The seeds' source: every answer of the sample portal through every record and list parser,
    // and the application's property lists.
    void readsTheSamples_data()
    {
        QTest::addColumn<QString>("path");
        QDirIterator files(QStringLiteral(PORTAL_SAMPLE_FIXTURES), {QStringLiteral("*.json")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QTest::newRow(qPrintable(QDir(QStringLiteral(PORTAL_SAMPLE_FIXTURES)).relativeFilePath(path))) << path;
        }
    }

    void readsTheSamples()
    {
        QFETCH(QString, path);
        const QByteArray answer = readAll(path);
        QVERIFY(!answer.isEmpty());
        const FuzzTarget records = targetNamed(QStringLiteral("portal_records"));
        // Byte n is put in front of the answer once for each index of portalRecordParsers(): with
        // three parsers, the same answer is fed with leading bytes 0, 1 and 2.
        for (qsizetype n = 0; n < qsizetype(portalRecordParsers().size()); ++n)
            QCOMPARE(feed(records, char(n) + answer), 0);
    }

    // The sample portal's pages through the HTML passes and the label, pictures and all.
    void readsTheSamplePages()
    {
        QDirIterator files(QStringLiteral(PORTAL_SAMPLE_FIXTURES), {QStringLiteral("*.html")}, QDir::Files,
                           QDirIterator::Subdirectories);
        int read = 0;
        while (files.hasNext()) {
            const QByteArray page = readAll(files.next());
            for (const char *name : {"html_passes", "label_html"})
                QCOMPARE(feed(targetNamed(QLatin1String(name)), page), 0);
            ++read;
        }
        // The counter makes an empty search fail instead of passing with nothing read.
        QVERIFY(read > 0);
    }

    void readsThePropertyLists()
    {
        const FuzzTarget lists = targetNamed(QStringLiteral("property_list"));
        // There is no Subdirectories flag, so only property lists directly in the resources folder
        // are read.
        QDirIterator files(QStringLiteral(PORTAL_APP_RESOURCES), {QStringLiteral("*.plist")}, QDir::Files);
        int read = 0;
        while (files.hasNext()) {
            QCOMPARE(feed(lists, readAll(files.next())), 0);
            ++read;
        }
        QVERIFY(read > 0);
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_MAIN(TestFuzzRegressions)
#include "tst_fuzzregressions.moc"
