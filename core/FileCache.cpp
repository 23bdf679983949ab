#include "FileCache.h"

#include "Clock.h"
#include "FileWriter.h"
#include "Folders.h"
#include "Format.h"
#include "KeyedArchive.h"
#include "OwnFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>

const char *const FileCache::ArchiveKey = "CACHE";

namespace {
const QString kTimeFolder = QStringLiteral("cache_time");
const QString kStartName = QStringLiteral("cache_start");

bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0))
           && name.toUtf8().size() <= 200;
}

// The file name that stands for a cache name inside its folder.
QString fileNameFor(const QString &cacheName)
{
    if (isPlainName(cacheName))
        return cacheName;
    return QStringLiteral("~") + QString::fromLatin1(
               QCryptographicHash::hash(cacheName.toUtf8(), QCryptographicHash::Md5).toHex());
}

bool startIsReadable()
{
    return Format::NSStringToNSDate(FileCache::Get(kTimeFolder, kStartName)).isValid();
}

FileCache::EntryRemover &entryRemover()
{
    static FileCache::EntryRemover remover;
    return remover;
}

std::atomic<quint64> &wholeEmptyings()
{
    static std::atomic<quint64> count{0};
    return count;
}

bool removeEntryOfRemoveAll(const QString &path)
{
    if (const FileCache::EntryRemover &remover = entryRemover())
        return remover(path);
    return FileCache::removeEntry(path);
}
}

bool FileCache::removeEntry(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

QString FileCache::GetFileDir(const QString &folder)
{
    // Folders are the modules' own literals; anything else never becomes a path.
    if (!isPlainName(folder))
        return QString();
    const QString path = Folders::caches() + QLatin1Char('/') + folder;
    // Something other than a folder in its place goes; a link there is refused instead (nothing
    // of the module is then stored or read), never followed.
    const QFileInfo info(path);
    if (!info.isSymLink() && info.exists() && !info.isDir())
        QFile::remove(path);
    return Folders::isOwn(path, true) ? path : QString();
}

QString FileCache::GetFilePath(const QString &folder, const QString &cacheName)
{
    if (folder.isEmpty() || cacheName.isEmpty())
        return QString();
    const QString dir = GetFileDir(folder);
    if (dir.isEmpty())
        return QString();
    return dir + QLatin1Char('/') + fileNameFor(cacheName);
}

bool FileCache::Set(const QString &folder, const QString &cacheName, const QByteArray &content)
{
    const QString path = GetFilePath(folder, cacheName);
    if (path.isEmpty() || content.isNull())
        return false;
    if (!FileWriter::writeCache(path, content))
        return false;
    if (!startIsReadable()) {
        // A start record that cannot be read as a date is as good as none: a new period begins.
        const QString startPath = GetFilePath(kTimeFolder, kStartName);
        if (!startPath.isEmpty())
            FileWriter::writeCache(startPath, Format::NSDateToNSString(Clock::now()).toUtf8());
    }
    return true;
}

bool FileCache::SetWithNSDictionary(const QString &folder, const QString &cacheName, const QJsonObject &content)
{
    return Set(folder, cacheName, ArchiveOfNSDictionary(content));
}

QByteArray FileCache::ArchiveOfNSDictionary(const QJsonObject &content)
{
    return KeyedArchive::archiveObject(QString::fromLatin1(ArchiveKey), content);
}

QString FileCache::Get(const QString &folder, const QString &cacheName)
{
    const QString path = GetFilePath(folder, cacheName);
    if (path.isEmpty())
        return QString();
    const auto bytes = OwnFile::read(path);
    return bytes ? QString::fromUtf8(*bytes) : QString();
}

std::optional<QJsonObject> FileCache::GetForNSDictionary(const QString &folder, const QString &cacheName)
{
    const QString path = GetFilePath(folder, cacheName);
    if (path.isEmpty())
        return std::nullopt;
    const auto bytes = OwnFile::read(path);
    if (!bytes)
        return std::nullopt;
    return KeyedArchive::unarchiveObject(*bytes, QString::fromLatin1(ArchiveKey));
}

bool FileCache::RemoveDir(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QString dir = GetFileDir(folder);
    if (dir.isEmpty())
        return false;
    return QDir(dir).removeRecursively();
}

bool FileCache::Remove(const QString &folder, const QString &cacheName)
{
    const QString path = GetFilePath(folder, cacheName);
    if (path.isEmpty())
        return false;
    return QFile::remove(path);
}

bool FileCache::RemoveAllByTime(const QDateTime &date)
{
    if (!date.isValid())
        return false;
    const QDateTime start = Format::NSStringToNSDate(Get(kTimeFolder, kStartName));
    if (!start.isValid())
        return false;
    if (start.toSecsSinceEpoch() < date.toSecsSinceEpoch())
        return RemoveAll();
    return false;
}

bool FileCache::RemoveAll()
{
    return RemoveAllEntries().complete();
}

FileCache::Removal FileCache::RemoveAllEntries()
{
    const QString caches = Folders::caches();
    // A caches folder that is refused is not ours to empty.
    if (!Folders::isOwn(caches))
        return Removal();
    // Counted before anything goes, also when nothing was there: every folder a read may be on
    // its way to is emptied now.
    ++wholeEmptyings();
    const QStringList entries =
        QDir(caches).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Every entry is tried, and each failure counts: one that stays behind must not be hidden by
    // a later one that went.
    Removal removal;
    for (const QString &entry : entries) {
        ++removal.found;
        if (!removeEntryOfRemoveAll(caches + QLatin1Char('/') + entry))
            ++removal.failed;
    }
    return removal;
}

quint64 FileCache::WholeEmptyings()
{
    return wholeEmptyings();
}

void FileCache::setEntryRemover(EntryRemover remover)
{
    entryRemover() = std::move(remover);
}


bool FileCache::HasCached(const QString &folder, const QString &cacheName)
{
    if (folder.isEmpty())
        return false;
    const QString path = GetFilePath(folder, cacheName);
    return !path.isEmpty() && OwnFile::exists(path);
}
