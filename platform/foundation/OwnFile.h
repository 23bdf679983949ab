#pragma once

#include <QFile>
#include <QString>
#include <optional>

// The program's own files, opened without following a link put in their place. A file that is a
// link, not a plain file, another account's, or has a second name (a hard link to someone's
// file) is refused, as is one in a folder that Folders refuses: what another account planted
// where it could once write is neither read nor written through.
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
};
