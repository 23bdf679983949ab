// Makes the fuzzers' first inputs from the sample portal's fixtures and the application's
// property lists: fuzz_seeds <source folder> <seeds folder>.
#include "FuzzEntries.h"

#include "FileCache.h"
#include "KeyedArchive.h"
#include "UserData.h"
#include "UserInfo.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <cstdio>

namespace {
// This caps the length of a markup seed: texts are cut to this many UTF-16 units and HTML files to
// this many bytes, so a longer text is shortened rather than dropped.
const qsizetype kLongestTextSeed = 8192;

// The root folder for the seeds, set once by main before the first write.
QString g_out;
// Counts the seeds actually written per target and is printed at the end; duplicates and files
// that fail to open are not counted.
QHash<QString, int> g_counts;

void write(const char *target, const QByteArray &bytes)
{
    const QString dir = g_out + u'/' + QLatin1String(target);
    QDir().mkpath(dir);
    // Naming a seed by the SHA-1 of its bytes makes identical seeds map to one file, so the exists
    // check below drops duplicates.
    const QString name = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    QFile file(dir + u'/' + name);
    // An existing file is left untouched, and one that cannot be opened is skipped silently.
    if (file.exists() || !file.open(QIODevice::WriteOnly))
        return;
    file.write(bytes);
    ++g_counts[QLatin1String(target)];
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file yields empty bytes, and those bytes are still seeded.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every text of a JSON value that looks like markup.
void collectMarkup(const QJsonValue &value, QSet<QString> *texts)
{
    if (value.isString()) {
        const QString text = value.toString();
        // Only strings containing '<' or '&' can exercise tag or entity handling. Object keys are
        // never collected, only values.
        if (text.contains(u'<') || text.contains(u'&'))
            texts->insert(text.left(kLongestTextSeed));
    } else if (value.isArray()) {
        for (const QJsonValue &element : value.toArray())
            collectMarkup(element, texts);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            collectMarkup(it.value(), texts);
    }
}
}

// Seeds go into one folder per target under the seeds folder. A rerun adds only new content,
// because existing names are skipped.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds <source folder> <seeds folder>\n");
        // The exit code is 2 for wrong usage and 1 when the fixtures folder is missing.
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    g_out = QString::fromLocal8Bit(argv[2]);
    const QString fixtures = source + QStringLiteral("/tools/sample-portal/fixtures");
    if (!QFileInfo(fixtures).isDir()) {
        std::fprintf(stderr, "no fixtures under %s\n", qPrintable(fixtures));
        return 1;
    }

    const auto parsers = portalRecordParsers();
    QSet<QString> markup;
    QDirIterator files(fixtures, {QStringLiteral("*.json"), QStringLiteral("*.html")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // Every {{BASE}} placeholder in a fixture is replaced with a fixed local address before
        // any seed is made from it.
        const QByteArray bytes = readFile(path).replace("{{BASE}}", "http://127.0.0.1:8080");
        if (path.endsWith(QLatin1String(".html"))) {
            // HTML fixtures are not portal answers, so they only become markup seeds.
            markup.insert(QString::fromUtf8(bytes.left(kLongestTextSeed)));
            continue;
        }
        // The name of the fixture's immediate parent folder, matched against each parser's
        // fixtureFolder.
        const QString folder = QFileInfo(path).dir().dirName();
        for (qsizetype n = 0; n < qsizetype(parsers.size()); ++n) {
            if (folder == QLatin1String(parsers[n].fixtureFolder))
                write("portal_records", char(n) + bytes);
        }
        // Invalid JSON, or JSON whose top level is not an object, gives an empty object, which
        // still yields an archive seed.
        const QJsonObject answer = QJsonDocument::fromJson(bytes).object();
        collectMarkup(answer, &markup);
        // The archive is written by the answer cache's own writer, so the seed is in the format
        // that fuzzKeyedArchive's first reader takes.
        write("keyed_archive", FileCache::ArchiveOfNSDictionary(answer));
        // User fixtures also yield a user-file seed: the encoded record stored under
        // UserData::ArchiveKey, the key fuzzKeyedArchive's second reader looks up.
        if (folder == QLatin1String("user")) {
            UserInfo user;
            user.ParseJsonForOne(answer);
            QCborMap root;
            root.insert(QLatin1String(UserData::ArchiveKey), user.encodeWithCoder());
            write("keyed_archive", KeyedArchive::encode(root));
        }
        // Base64 of pieces of the fixture, whole and in lines as mail and keys wrap it.
        const QByteArray encoded = bytes.left(120).toBase64();
        write("base64", encoded);
        QByteArray wrapped;
        for (qsizetype at = 0; at < encoded.size(); at += 64)
            wrapped += encoded.mid(at, 64) + "\r\n";
        write("base64", wrapped);
    }
    // Each markup text seeds both HTML targets; the set has already dropped repeated texts.
    for (const QString &text : std::as_const(markup)) {
        write("html_passes", text.toUtf8());
        write("label_html", text.toUtf8());
    }
    QDirIterator lists(source + QStringLiteral("/app/resources"), {QStringLiteral("*.plist"), QStringLiteral("*.strings")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (lists.hasNext()) {
        const QByteArray bytes = readFile(lists.next());
        // Only files that contain a "<plist" tag are seeded, so binary and non-XML files are left
        // out.
        if (bytes.contains("<plist"))
            write("property_list", bytes);
    }
    for (auto it = g_counts.constBegin(); it != g_counts.constEnd(); ++it)
        std::printf("%s: %d seeds\n", qPrintable(it.key()), it.value());
    return 0;
}
