#pragma once

#include <QFont>
#include <QString>

// The one table from the font names pages ask for to the families installed here:
// Arial and Helvetica by their metric twin Liberation Sans, the Chinese faces by Noto CJK.
// Sizes are in points, and one point is one logical pixel.
class Fonts
{
public:
    static QFont named(const QString &name, double size);
    static QFont system(double size);
    static QFont boldSystem(double size);
    // The installed family a font name maps to (tests and the screenshot pages read it).
    static QString familyFor(const QString &name);
};
