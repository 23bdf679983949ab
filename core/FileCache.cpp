#include "FileCache.h"

#include "Clock.h"
#include "FileWriter.h"
#include "Folders.h"
#include "Format.h"
#include "KeyedArchive.h"
#include "OwnFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The names in an open folder, read through its descriptor (not its name), in order.
QList<QByteArray> namesIn(int folder)
{
    QList<QByteArray> names;
    // A descriptor of its own (a copy would share the reading position with the held one, and
    // with any other thread listing it); closedir closes it, and when fdopendir fails it is
    // still ours to close.
    const int copy = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *entries = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (!entries) {
        if (copy >= 0)
            ::close(copy);
        return names;
    }
    while (const dirent *entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    ::closedir(entries);
    std::sort(names.begin(), names.end());
    return names;
}

// Removes the entry `name` of the open folder `at`: a folder with all it holds, anything else
// (a link included) by itself. Every step is taken from a descriptor, so a link met anywhere is
// removed, never followed.
bool removeAt(int at, const QByteArray &name)
{
    struct stat info {};
    if (::fstatat(at, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISDIR(info.st_mode))
        return ::unlinkat(at, name.constData(), 0) == 0;
    const int folder = ::openat(at, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return false;
    bool emptied = true;
    for (const QByteArray &inside : namesIn(folder))
        emptied = removeAt(folder, inside) && emptied;
    ::close(folder);
    return emptied && ::unlinkat(at, name.constData(), AT_REMOVEDIR) == 0;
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
    // A folder on its way out is not held any more: a write after this makes a new one.
    Folders::forget(path);
    // Removed from the folder holding it as that is held: whatever took the name of a folder on
    // the way is not followed.
    const QFileInfo info(path);
    const auto parent = Folders::hold(info.absolutePath(), false);
    return parent && removeAt(parent->fd(), QFile::encodeName(info.fileName()));
}

QString FileCache::GetFileDir(const QString &folder)
{
    // Folders are the modules' own literals; anything else never becomes a path.
    if (!isPlainName(folder))
        return QString();
    const QString path = Folders::caches() + QLatin1Char('/') + folder;
    if (Folders::isOwn(path, true))
        return path;
    // Something other than a folder in its place goes; a link there is refused instead (nothing
    // of the module is then stored or read), never followed.
    const QFileInfo info(path);
    if (info.isSymLink() || !info.exists() || info.isDir())
        return QString();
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
    return removeEntry(dir);
}

bool FileCache::Remove(const QString &folder, const QString &cacheName)
{
    const QString path = GetFilePath(folder, cacheName);
    if (path.isEmpty())
        return false;
    const auto held = Folders::hold(QFileInfo(path).absolutePath(), false);
    return held && ::unlinkat(held->fd(), QFile::encodeName(QFileInfo(path).fileName()).constData(), 0) == 0;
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
    const auto held = Folders::hold(caches, false);
    if (!held)
        return Removal();
    // Counted before anything goes, also when nothing was there: every folder a read may be on
    // its way to is emptied now.
    ++wholeEmptyings();
    // Every entry is tried, and each failure counts: one that stays behind must not be hidden by
    // a later one that went.
    Removal removal;
    for (const QByteArray &entry : namesIn(held->fd())) {
        ++removal.found;
        if (!removeEntryOfRemoveAll(caches + QLatin1Char('/') + QFile::decodeName(entry)))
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
