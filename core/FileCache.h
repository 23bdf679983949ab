#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

// The answer and picture cache: one folder per module under the caches folder, one file per
// request name. Answers are stored as keyed archives under "CACHE"; "cache_time/cache_start"
// keeps the time of the first write since the cache was last emptied. Failures are reported
// only through the results; a file that cannot be written whole is not stored (the earlier one
// stays), and only the first such failure in a folder is logged.
//
// Only the program's own folders and files are used: a link in the place of the caches folder, a
// module's folder or a file is never followed (a module whose folder is refused stores nothing).
//
// A name is always one file directly inside its folder: a name that could reach outside it
// (a "/", "..", or one too long for a file name) is stored under a name derived from it.
class FileCache
{
public:
    static bool Set(const QString &folder, const QString &cacheName, const QByteArray &content);
    static bool SetWithNSDictionary(const QString &folder, const QString &cacheName, const QJsonObject &content);
    // The bytes SetWithNSDictionary stores for the object; safe on any thread.
    static QByteArray ArchiveOfNSDictionary(const QJsonObject &content);
    static QString Get(const QString &folder, const QString &cacheName);
    // The object stored under "CACHE"; nothing for a missing or damaged file.
    static std::optional<QJsonObject> GetForNSDictionary(const QString &folder, const QString &cacheName);
    static bool RemoveDir(const QString &folder);
    static bool Remove(const QString &folder, const QString &cacheName);
    static bool RemoveAllByTime(const QDateTime &date);
    // True only when the caches folder held something and every entry of it was removed.
    static bool RemoveAll();
    // What emptying the caches folder did: the entries found and those that could not go.
    struct Removal
    {
        int found = 0;
        int failed = 0;
        bool complete() const { return found > 0 && failed == 0; }
    };
    static Removal RemoveAllEntries();
    // How many times the whole caches folder has been emptied in this run (RemoveAll,
    // RemoveAllByTime, RemoveAllEntries): a read on its way keeps its answer only when this has
    // not changed since it went out (see PortalRequest::emptyFolder).
    static quint64 WholeEmptyings();
    // Removes one entry (a folder with all it holds, or a file).
    static bool removeEntry(const QString &path);
    // What RemoveAll removes each entry with: removeEntry, unless tests put in one that fails
    // where they want; a null one puts removeEntry back.
    using EntryRemover = std::function<bool(const QString &path)>;
    static void setEntryRemover(EntryRemover remover);
    static QString GetFileDir(const QString &folder);
    static QString GetFilePath(const QString &folder, const QString &cacheName);
    static bool HasCached(const QString &folder, const QString &cacheName);

    static const char *const ArchiveKey; // "CACHE"
};
