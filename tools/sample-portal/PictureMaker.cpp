/*
 * Makes repeatable placeholder images. picture chooses the encoding from the path's suffix,
 * returns a cached copy when one exists, and otherwise has draw render a new one. draw takes the
 * background colour and four shapes from a SHA-256 of the path, the size from sizeFor, and writes
 * the file name across the middle.
 */
#include "PictureMaker.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

PictureMaker::PictureMaker()
{
    // Cost is in bytes: keeps a browsing session's pictures without growing forever.
    m_cache.setMaxCost(64 * 1024 * 1024);
}

QByteArray PictureMaker::picture(const QString &path)
{
    // The suffix test ignores case, but the cache key is the path as given, so "A.JPG" and "a.jpg"
    // are drawn and cached separately.
    const QString lower = path.toLower();
    QByteArray format;
    if (lower.endsWith(QLatin1String(".jpg")))
        format = "JPEG";
    else if (lower.endsWith(QLatin1String(".png")))
        format = "PNG";
    else
        return QByteArray();

    // The cache owns its entries; returning a copy lets the cache evict its own entry later
    // without affecting the caller.
    if (const QByteArray *cached = m_cache.object(path))
        return *cached;
    const QByteArray data = draw(path, format);
    // The cost is the encoded size clamped to int; QCache discards an entry whose cost exceeds the
    // 64 MiB limit right away.
    m_cache.insert(path, new QByteArray(data), int(qMin<qsizetype>(data.size(), INT_MAX)));
    return data;
}

QSize PictureMaker::sizeFor(const QString &path)
{
    // Up to five digits per side are allowed, so sizes beyond MaxSide still match here and are
    // rejected below.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
    const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Searched from the end, so the last segment in WxH form decides;
    // "/upload/10x10/800x600/a.jpg" gives 800x600.
    for (auto it = segments.crbegin(); it != segments.crend(); ++it) {
        const QRegularExpressionMatch match = pattern.match(*it);
        if (!match.hasMatch())
            continue;
        const int width = match.captured(1).toInt();
        const int height = match.captured(2).toInt();
        if (width >= 1 && height >= 1 && width <= MaxSide && height <= MaxSide)
            return QSize(width, height);
        // Only the last WxH segment counts: an out-of-range one such as 0x5 or 5000x10 gives
        // DefaultSize rather than falling back to an earlier segment.
        break;
    }
    return DefaultSize;
}

QByteArray PictureMaker::draw(const QString &path, const QByteArray &format)
{
    const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256);
    // Reads digest bytes as values 0..255; the modulo keeps any index inside the digest.
    auto byte = [&digest](int i) { return int(quint8(digest.at(i % digest.size()))); };

    const QSize size = sizeFor(path);
    QImage image(size, QImage::Format_RGB32);
    // Hue spans 0..358, saturation 90..169 and value 150..229.
    const QColor background = QColor::fromHsv(byte(0) * 360 / 256, 90 + byte(1) % 80, 150 + byte(2) % 80);
    image.fill(background);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int w = size.width();
    const int h = size.height();
    for (int i = 0; i < 4; ++i) {
        // Each shape takes six consecutive digest bytes, starting at 3, 9, 15 and 21.
        const int b = 3 + i * 6;
        QColor colour = QColor::fromHsv((byte(b) * 360 / 256 + 120 * i) % 360, 120 + byte(b + 1) % 120,
                                        120 + byte(b + 2) % 120);
        colour.setAlpha(170);
        painter.setBrush(colour);
        // Example at width 640: x runs from about -106.7 to 530.8 and the width from 106.7 to
        // about 425.4, so shapes may hang over the edges.
        const QRectF rect(byte(b + 3) * w / 256.0 - w / 6.0, byte(b + 4) * h / 256.0 - h / 6.0,
                          w / 6.0 + byte(b + 5) * w / 512.0, h / 6.0 + byte(b + 5) * h / 512.0);
        if (i % 2 == 0)
            painter.drawEllipse(rect);
        else
            painter.drawRoundedRect(rect, rect.width() / 10, rect.width() / 10);
    }

    const QString name = QFileInfo(path).fileName();
    QFont font = painter.font();
    // Example: "photo.jpg" (9 characters) at 640x400 gives min(640/9 = 71, 400/5 = 80) = 71 px;
    // shorter names count as 8 characters, and the size never drops below 8 px.
    font.setPixelSize(qMax(8, qMin(w / qMax<qsizetype>(name.size(), 8), h / 5)));
    painter.setFont(font);
    // Black text on light backgrounds and white otherwise, judged by HSL lightness.
    painter.setPen(background.lightness() > 140 ? Qt::black : Qt::white);
    painter.drawText(QRect(0, 0, w, h), Qt::AlignCenter | Qt::TextWrapAnywhere, name);
    painter.end();

    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format.constData(), 85);
    return data;
}
