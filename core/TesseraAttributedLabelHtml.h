#pragma once

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QStringView>

// The rules by which the label reads portal HTML: where its picture tags are, the text around
// them, the picture addresses a tag names, the cache name of a picture and the size it is
// shown at; and the tag-by-tag replacement that marking the pictures and stripping tags
// (Format::filterHTML) share.
class TesseraAttributedLabelHtml
{
public:
    // The texts of the picture tags ("<img" up to the next ">" on the same line, without case),
    // in order.
    static QStringList pictureTags(const QString &html);
    // The HTML with every occurrence of each tag's text replaced by the marker, split at the
    // markers: the text before the first tag, between tags and after the last.
    static QStringList textParts(const QString &html, const QStringList &tags);
    // The text as replacing every occurrence of each pattern by the replacement, pattern after
    // pattern over the whole text, leaves it, down to the occurrences that one replacement
    // completes for a later pattern. With tag-shaped patterns (a "<" first, the only ">" last)
    // and a replacement holding neither, that takes one pass over the text, or time in
    // proportion to it where replacements complete later patterns; others, and markup built to
    // chain such completions at length, are replaced one pattern after another.
    static QString replaceInTurn(const QString &text, const QList<QStringView> &patterns,
                                 QStringView replacement);
    // The picture addresses in a tag, in order: each src attribute's value without its quotes.
    static QStringList pictureAddresses(const QString &tag);
    // Only web addresses are fetched: a picture never comes from a local file or another scheme.
    static bool isFetchable(const QString &address);
    // The address with percent escapes for UTF-8; the file cache keeps any name inside its folder.
    static QString cacheName(const QString &address);
    // The size a tag gives its picture ahead of it, in width and height attributes or a style's
    // width and height in pixels, when it gives both as positive numbers up to 10,000; invalid
    // otherwise. Only a guess: the picture's own size is what it is shown at.
    static QSizeF pictureSize(const QString &tag);
    // Pictures wider than the screen less 20 points shrink to that width, keeping proportions.
    static QSizeF displaySize(const QSizeF &picture, double screenWidth);

    static const char *const Marker; // "[|img|]"
};
