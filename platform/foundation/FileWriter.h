#pragma once

#include <QByteArray>
#include <QString>

// Writes a file whole or not at all. Every write and the flush are checked before the new file
// takes the place of the earlier one, so a full disk leaves the earlier file as it was and the
// caller hears of it; the temporary file does not stay behind. Every file the program writes
// whole goes through here (the log, which is appended to, does not).
//
// Nothing is written through a link: the temporary file is made new beside the path, in a folder
// that Folders does not refuse, and then takes the path's place, replacing whatever stood there
// (a link included) rather than writing into what it points at.
class FileWriter
{
public:
    enum class Access {
        Shared,  // caches: whoever the folder lets in may read them
        Private, // readable by the owner alone from the first byte, and on the disk before the
                 // write counts as done
    };

    // False when the file could not be written whole; `error` then says why.
    static bool write(const QString &path, const QByteArray &bytes, Access access = Access::Shared,
                      QString *error = nullptr);

    // For caches, which may simply go unstored: writes as above and logs only the first failure
    // in each folder, since a full disk would otherwise log one at every request.
    static bool writeCache(const QString &path, const QByteArray &bytes);
};
