#pragma once

// The two HTML passes as they were written before they became linear: one pass over the whole
// text per tag. Kept as the yardstick the linear ones are measured and checked against; the
// equivalence test includes this header too.

#include <QString>
#include <QStringList>

namespace reference {

// Tags are found in the text as given and removed from the result wherever they occur.
inline QString filterHTML(const QString &text)
{
    QString result = text;
    const qsizetype n = text.size();
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype open = text.indexOf(u'<', pos);
        if (open < 0)
            break;
        qsizetype close = text.indexOf(u'>', open);
        if (close < 0)
            close = n; // a lone "<" reaches to the end of the text
        result.remove(text.mid(open, close - open) + u'>');
        pos = close;
    }
    return result;
}

// Every occurrence of each tag's text replaced by the marker, tag after tag, then split at the
// markers.
inline QStringList textParts(const QString &html, const QStringList &tags)
{
    const QString marker = QStringLiteral("[|img|]");
    QString marked = html;
    for (const QString &tag : tags)
        marked.replace(tag, marker);
    return marked.split(marker);
}

} // namespace reference
