#pragma once

#include <QFile>
#include <QString>

// A file the reader chose (a picture of theirs), opened for reading as it stands when opened. A
// link is followed and another account's file is read, as the reader's own files may be; but
// only a plain file is opened, and the open never waits: a pipe put at the path would hold it
// until a writer came. What was opened is judged by its descriptor, never by the path again.
class ChosenFile
{
public:
    // Opens the plain file at the path into `file`, which then owns the descriptor; false when
    // it is missing, cannot be read, or is anything but a plain file.
    static bool open(QFile &file, const QString &path);
};
