#include "TesseraAttributedLabelHtml.h"

#include <QRegularExpression>
#include <QUrl>

const char *const TesseraAttributedLabelHtml::Marker = "[|img|]";

namespace {
// "(*ANY)" keeps "." off every kind of line break, as in the engine the portal's HTML rules were
// written for.
const QRegularExpression &tagPattern()
{
    static const QRegularExpression pattern(QStringLiteral("(*ANY)\\<img.*?\\>"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression &sourcePattern()
{
    static const QRegularExpression pattern(QStringLiteral("(*ANY)src\\=(.*?.\")"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}
}

QStringList TesseraAttributedLabelHtml::pictureTags(const QString &html)
{
    QStringList tags;
    for (auto it = tagPattern().globalMatch(html); it.hasNext();)
        tags.append(it.next().captured(0));
    return tags;
}

QStringList TesseraAttributedLabelHtml::textParts(const QString &html, const QStringList &tags)
{
    const QString marker = QString::fromLatin1(Marker);
    QString marked = html;
    for (const QString &tag : tags)
        marked.replace(tag, marker);
    return marked.split(marker);
}

QStringList TesseraAttributedLabelHtml::pictureAddresses(const QString &tag)
{
    QStringList addresses;
    for (auto it = sourcePattern().globalMatch(tag); it.hasNext();) {
        QString address = it.next().captured(0);
        // Only a lower-case attribute name is taken off; another stays in front of the address.
        address.remove(QStringLiteral("src=\""));
        address.remove(u'"');
        if (!address.isEmpty())
            addresses.append(address);
    }
    return addresses;
}

bool TesseraAttributedLabelHtml::isFetchable(const QString &address)
{
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString TesseraAttributedLabelHtml::cacheName(const QString &address)
{
    // Characters that may stand in an address stay as they are, "%" included.
    return QString::fromLatin1(QUrl::toPercentEncoding(address, QByteArrayLiteral("!#$&'()*+,/:;=?@%")));
}

QSizeF TesseraAttributedLabelHtml::displaySize(const QSizeF &picture, double screenWidth)
{
    const double limit = screenWidth - 20;
    const double w = picture.width();
    if (w <= limit)
        return picture;
    return QSizeF(limit, limit * picture.height() / w);
}
