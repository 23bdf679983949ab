#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Pictures of the application's resources, by name ("arrow4", "line2", "logo120" ...). A name
// with no picture gives a null picture, like a missing resource on the phone.
//
// Decoded pictures are kept for the next use up to a number of bytes; a picture larger than
// a share of that (the launch picture, a full-screen background) is shared while some view
// shows it and freed once none does, unless a Hold keeps it.
class Images
{
public:
    // Keeps the named pictures, however large, from their first use until it goes: the
    // placeholders that every row of a list shows until the row's own picture comes would
    // otherwise be dropped with each picture that comes and decoded again for the next row.
    // Main thread only, like named().
    class Hold
    {
    public:
        explicit Hold(const QStringList &names);
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        QStringList m_names;
    };

    static QImage named(const QString &name);
    static bool exists(const QString &name);

    // Starts decoding these pictures on worker threads, so that a page can have its large
    // placeholders ready by the time it shows them (it usually waits for the portal meanwhile).
    // named() takes a picture decoded ahead, waiting for it if it is still being decoded.
    // Main thread only, like named().
    static void decodeAhead(const QStringList &names);
    static constexpr qint64 KeptBytes = 8 * 1024 * 1024;
    static constexpr qint64 LargestKeptBytes = 512 * 1024;
    // Tests read what is kept (the small pictures) and how often a picture was decoded.
    static qint64 keptBytes();
    static int decodes(const QString &name);
    static void clearKept();
};
