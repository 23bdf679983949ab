#pragma once

#include <QByteArray>
#include <QCache>
#include <QSize>
#include <QString>

// Draws sample pictures on demand. The same path always gives the same picture: its colours and
// shapes come from a digest of the path, its size from a "WxH" path segment.
class PictureMaker
{
public:
    static constexpr QSize DefaultSize{640, 400};
    static constexpr int MaxSide = 4096;

    PictureMaker();

    // The encoded picture for a path ending in .jpg or .png; empty for any other path.
    QByteArray picture(const QString &path);

    // The size a path asks for: its last "WxH" segment, each side within 1..MaxSide, else DefaultSize.
    static QSize sizeFor(const QString &path);

private:
    static QByteArray draw(const QString &path, const QByteArray &format);

    QCache<QString, QByteArray> m_cache;
};
