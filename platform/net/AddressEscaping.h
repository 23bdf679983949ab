#pragma once

#include <QString>
#include <QUrl>

// Percent-escapes a text the way an address string is escaped: letters, digits and the
// characters legal in an address (-_.~!*'();:@&=+$,/?#[]) stay; space, "%", quotes, <>,
// \^`{|} and everything outside ASCII (as UTF-8) are escaped.
inline QString escapeForAddress(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!*'();:@&=+$,/?#[]"));
}
