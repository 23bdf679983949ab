#pragma once

#include <QImage>
#include <QString>

// Pictures of the application's resources, by name ("arrow4", "line2", "logo120" ...). A name
// with no picture gives a null picture, like a missing resource on the phone.
class Images
{
public:
    static QImage named(const QString &name);
    static bool exists(const QString &name);
};
