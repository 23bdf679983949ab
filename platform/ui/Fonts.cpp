/*
 * Turns the font names that pages ask for into QFonts through one static table of installed
 * families and weights. A name not in the table gets the .SystemFont entry. The built font carries
 * the mapped family first and a CJK family after it, a pixel size rounded from the requested size,
 * and no hinting. familyFor reads the same table, but returns only the family.
 */
#include "Fonts.h"

#include <QHash>
#include <cmath>

namespace {
struct Face
{
    const char *family;
    QFont::Weight weight;
};

const QHash<QString, Face> &table()
{
    // The function-local static is built once, on first use; C++ makes that initialisation
    // thread-safe.
    static const QHash<QString, Face> faces = {
        {QStringLiteral("Arial"), {"Liberation Sans", QFont::Normal}},
        {QStringLiteral("ArialMT"), {"Liberation Sans", QFont::Normal}},
        {QStringLiteral("Arial-BoldMT"), {"Liberation Sans", QFont::Bold}},
        {QStringLiteral("HelveticaNeue"), {"Liberation Sans", QFont::Normal}},
        {QStringLiteral("HelveticaNeue-Bold"), {"Liberation Sans", QFont::Bold}},
        {QStringLiteral("STHeitiTC-Light"), {"Noto Sans CJK SC", QFont::Light}},
        {QStringLiteral("FZTYSK--GBK1-0"), {"Noto Sans CJK SC", QFont::Normal}},
        {QStringLiteral("FZZYSK--GBK1-0"), {"Noto Serif CJK SC", QFont::Normal}},
        {QStringLiteral(".SystemFont"), {"Noto Sans CJK SC", QFont::Normal}},
    };
    return faces;
}

QFont make(const Face &face, double size)
{
    QFont font(QString::fromLatin1(face.family));
    font.setWeight(face.weight);
    // Rounded to the nearest whole pixel, but never below one: 13.5 becomes 14, and 0.3 becomes 1.
    font.setPixelSize(qMax(1, int(std::lround(size))));
    // Chinese text in a Latin face falls back to the CJK face, as on the phone.
    font.setFamilies({QString::fromLatin1(face.family), QStringLiteral("Noto Sans CJK SC")});
    // Asks the font engine not to fit glyph outlines to the pixel grid.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}
}

QFont Fonts::named(const QString &name, double size)
{
    const auto it = table().constFind(name);
    // An unknown name falls back to the .SystemFont entry, so a font is built even for names the
    // table lacks.
    return make(it != table().constEnd() ? *it : table().value(QStringLiteral(".SystemFont")), size);
}

QFont Fonts::system(double size)
{
    return named(QStringLiteral(".SystemFont"), size);
}

QFont Fonts::boldSystem(double size)
{
    QFont font = system(size);
    // The system entry is Normal weight, so bold is laid over it after the font is built.
    font.setWeight(QFont::Bold);
    return font;
}

QString Fonts::familyFor(const QString &name)
{
    const auto it = table().constFind(name);
    // The fallback literal is the same family that the .SystemFont entry maps to.
    return QString::fromLatin1(it != table().constEnd() ? it->family : "Noto Sans CJK SC");
}
