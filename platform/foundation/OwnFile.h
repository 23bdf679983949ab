#pragma once

#include <QFile>
#include <QString>
#include <optional>

// The program's own files, opened without following a link put in their place. A file that is a
// link, not a plain file or another account's is refused, as is one in a folder that Folders
// refuses: what another account planted where it could once write is neither read nor written
// through. A file of ours with a second name (the user's backup, say) is read: reading reaches
// nothing else through it. It is not appended to, since that would write through the other name.
class OwnFile
{
public:
    // Opens the file into `file`, which then owns the descriptor. ReadOnly, or WriteOnly |
    // Append, which makes a missing file owner-only and narrows a wider one of ours to the
    // owner. False, with `error` saying why, when it is missing or refused.
    static bool open(QFile &file, const QString &path, QIODevice::OpenMode mode, QString *error = nullptr);
    // The whole file; nothing when it is missing or refused.
    static std::optional<QByteArray> read(const QString &path);
    // Whether the program's own plain file stands at the path.
    static bool exists(const QString &path);
    // Whether the program's own plain file at the path has another name too (which appending
    // refuses).
    static bool hasOtherNames(const QString &path);
};
