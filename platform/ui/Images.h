#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Pictures of the application's resources, by name ("arrow4", "line2", "logo120" ...). A name
// with no picture gives a null picture, like a missing resource on the phone.
class Images
{
public:
    static QImage named(const QString &name);
    static bool exists(const QString &name);

    // Starts decoding these pictures on worker threads, so that a page can have its large
    // placeholders ready by the time it shows them (it usually waits for the portal meanwhile).
    // named() takes a picture decoded ahead, waiting for it if it is still being decoded.
    // Main thread only, like named().
    static void decodeAhead(const QStringList &names);
};
