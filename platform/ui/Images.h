#pragma once

#include <QImage>
#include <QString>

// Pictures of the application's resources, by name ("arrow4", "line2", "logo120" ...). A name
// with no picture gives a null picture, like a missing resource on the phone.
//
// Decoded pictures are kept for the next use up to a number of bytes; a picture larger than
// a share of that (the launch picture, a full-screen background) is decoded each time it is
// asked for and freed once its view lets it go.
class Images
{
public:
    static QImage named(const QString &name);
    static bool exists(const QString &name);

    static constexpr qint64 KeptBytes = 8 * 1024 * 1024;
    static constexpr qint64 LargestKeptBytes = 512 * 1024;
    // Tests read what is kept.
    static qint64 keptBytes();
    static void clearKept();
};
