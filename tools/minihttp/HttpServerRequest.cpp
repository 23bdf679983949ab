/*
 * Turns the raw pieces of a received request into decoded fields. setTarget splits the target into
 * a percent-decoded path and an ordered query list. decodeBody picks the form decoder or the
 * multipart decoder from the Content-Type's media type. The lookups return the first match and
 * keep absent and empty apart: a missing name gives a null value, and a present but empty one
 * gives an empty, non-null value. headerParameter serves decodeMultipart twice, once for the
 * boundary and again for each part's name and filename.
 */
#include "HttpServerRequest.h"

namespace {

// Takes its argument by value, so the '+' to space swap happens on a copy; it runs before
// percent-decoding, so an encoded %2B stays a literal plus.
QString decodeComponent(QByteArray text)
{
    text.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

QString firstValue(const QList<QPair<QString, QString>> &pairs, const QString &name)
{
    for (const auto &pair : pairs) {
        // A present field with a null value comes back as an empty string, so callers can use
        // isNull() to test for absence alone.
        if (pair.first == name)
            return pair.second.isNull() ? QString(QLatin1String("")) : pair.second;
    }
    return QString();
}

}

QByteArray HttpServerRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        // Compared without case and the first match wins, so a repeated header yields only its
        // first value.
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second.isNull() ? QByteArray("") : h.second;
    }
    return QByteArray();
}

QString HttpServerRequest::queryValue(const QString &name) const
{
    return firstValue(query, name);
}

QString HttpServerRequest::formValue(const QString &name) const
{
    return firstValue(form, name);
}

void HttpServerRequest::setTarget(const QByteArray &rawTarget)
{
    // target keeps the bytes exactly as sent; only path and query are derived from them.
    target = rawTarget;
    QByteArray rest = rawTarget;
    // A proxy-style absolute target ("http://host/path?q"): drop scheme and authority.
    const qsizetype scheme = rest.indexOf("://");
    // scheme > 0 needs at least one character before "://", and a target that begins with '/' is
    // origin form even when "://" appears later, for example in its query.
    if (scheme > 0 && !rest.startsWith('/')) {
        const qsizetype slash = rest.indexOf('/', scheme + 3);
        const qsizetype question = rest.indexOf('?', scheme + 3);
        if (slash >= 0 && (question < 0 || slash < question))
            rest = rest.mid(slash);
        else
            rest = "/" + (question >= 0 ? rest.mid(question) : QByteArray());
    }
    // The fragment is cut before the query is split off, so it never ends up in a query value.
    const qsizetype hash = rest.indexOf('#');
    if (hash >= 0)
        rest.truncate(hash);
    const qsizetype question = rest.indexOf('?');
    const QByteArray rawPath = question >= 0 ? rest.left(question) : rest;
    // Unlike query values, the path keeps '+' as it is; only %XX sequences are decoded.
    path = QString::fromUtf8(QByteArray::fromPercentEncoding(rawPath));
    query = question >= 0 ? decodeUrlEncoded(rest.mid(question + 1)) : QList<QPair<QString, QString>>();
}

void HttpServerRequest::decodeBody()
{
    // Both lists are cleared first, so calling this again after changing body or contentType
    // leaves no stale results.
    form.clear();
    parts.clear();
    // mimeType drops parameters and case, so "Multipart/Form-Data; boundary=x" still matches.
    const QByteArray mime = mimeType(contentType);
    if (mime == "application/x-www-form-urlencoded")
        form = decodeUrlEncoded(body);
    else if (mime == "multipart/form-data")
        parts = decodeMultipart(contentType, body);
}

QList<QPair<QString, QString>> HttpServerRequest::decodeUrlEncoded(const QByteArray &text)
{
    QList<QPair<QString, QString>> pairs;
    // Empty pieces, as in "a=1&&b=2" or after a trailing '&', are skipped.
    for (const QByteArray &piece : text.split('&')) {
        if (piece.isEmpty())
            continue;
        const qsizetype eq = piece.indexOf('=');
        const QString name = decodeComponent(eq >= 0 ? piece.left(eq) : piece);
        // "name" without '=' is a field with an empty value, as a form decoder would see it.
        QString value = eq >= 0 ? decodeComponent(piece.mid(eq + 1)) : QString();
        // Every stored value is made non-null, so "a=" and a bare "a" both give an empty value.
        if (value.isNull())
            value = QLatin1String("");
        pairs.append({name, value});
    }
    return pairs;
}

QByteArray HttpServerRequest::mimeType(const QByteArray &contentType)
{
    const qsizetype semicolon = contentType.indexOf(';');
    // Example: " Text/HTML ; charset=utf-8" gives "text/html".
    return (semicolon >= 0 ? contentType.left(semicolon) : contentType).trimmed().toLower();
}

QByteArray HttpServerRequest::headerParameter(const QByteArray &headerValue, const QByteArray &name)
{
    // Parameters start after the first ';'; a value without one has no parameters, so the result
    // is null.
    qsizetype i = headerValue.indexOf(';');
    if (i < 0)
        return QByteArray();
    const qsizetype n = headerValue.size();
    ++i;
    while (i < n) {
        // Skips blanks and stray semicolons, so "a; ;b=1" still finds b.
        while (i < n && (headerValue[i] == ' ' || headerValue[i] == '\t' || headerValue[i] == ';'))
            ++i;
        const qsizetype nameStart = i;
        while (i < n && headerValue[i] != '=' && headerValue[i] != ';')
            ++i;
        const QByteArray key = headerValue.mid(nameStart, i - nameStart).trimmed();
        QByteArray value;
        // A key without '=' keeps a null value, which is returned below as an empty, non-null
        // array.
        if (i < n && headerValue[i] == '=') {
            ++i;
            while (i < n && (headerValue[i] == ' ' || headerValue[i] == '\t'))
                ++i;
            if (i < n && headerValue[i] == '"') {
                // Quoted: may hold ';', and a backslash escapes the next character.
                ++i;
                while (i < n && headerValue[i] != '"') {
                    // A backslash that is the very last byte is kept literally, because there is
                    // nothing after it to escape.
                    if (headerValue[i] == '\\' && i + 1 < n)
                        ++i;
                    value.append(headerValue[i]);
                    ++i;
                }
                // Steps over the closing quote, then ignores anything up to the next ';'.
                ++i;
                while (i < n && headerValue[i] != ';')
                    ++i;
            } else {
                const qsizetype valueStart = i;
                while (i < n && headerValue[i] != ';')
                    ++i;
                value = headerValue.mid(valueStart, i - valueStart).trimmed();
            }
        }
        // The first matching key wins; later duplicates are not looked at.
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value.isNull() ? QByteArray("") : value;
    }
    return QByteArray();
}

QList<HttpServerRequest::Part> HttpServerRequest::decodeMultipart(const QByteArray &contentType,
                                                                  const QByteArray &body)
{
    QList<Part> parts;
    // Without a boundary parameter nothing can be split, so the list is empty.
    const QByteArray boundary = headerParameter(contentType, "boundary");
    if (boundary.isEmpty())
        return parts;
    const QByteArray delimiter = "--" + boundary;
    // Every delimiter after the first is preceded by CRLF, and that CRLF belongs to the delimiter,
    // not to the part's data.
    const QByteArray nextDelimiter = "\r\n" + delimiter;

    // The first delimiter opens the body or follows a preamble line.
    qsizetype pos = body.startsWith(delimiter) ? 0 : body.indexOf(nextDelimiter);
    if (pos < 0)
        return parts;
    // A delimiter found after a preamble is found at its CRLF; stepping over those two bytes
    // leaves pos at "--", as in the leading case.
    if (pos > 0)
        pos += 2;

    while (true) {
        // pos always starts a "--boundary" here; right after it comes either "--" for the closing
        // delimiter or the rest of the delimiter line.
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            break; // closing delimiter
        // Anything between the boundary and the end of its line is ignored.
        const qsizetype lineEnd = body.indexOf("\r\n", pos);
        if (lineEnd < 0)
            break;
        const qsizetype headStart = lineEnd + 2;
        qsizetype dataStart;
        QByteArray head;
        // An empty line straight away means a part with no headers, whose data starts right after
        // it.
        if (body.mid(headStart, 2) == "\r\n") {
            dataStart = headStart + 2;
        } else {
            const qsizetype headEnd = body.indexOf("\r\n\r\n", headStart);
            if (headEnd < 0)
                break;
            head = body.mid(headStart, headEnd - headStart);
            dataStart = headEnd + 4;
        }
        // Data ends at the next CRLF plus delimiter, so the CRLF before it is not part of
        // part.data.
        const qsizetype dataEnd = body.indexOf(nextDelimiter, dataStart);
        if (dataEnd < 0)
            break; // a part without its closing delimiter is not kept

        Part part;
        // Splitting on '\n' leaves a '\r' at each line end; trimmed() below removes it.
        for (const QByteArray &line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray key = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (key.compare("Content-Disposition", Qt::CaseInsensitive) == 0) {
                part.name = QString::fromUtf8(headerParameter(value, "name"));
                part.fileName = QString::fromUtf8(headerParameter(value, "filename"));
            } else if (key.compare("Content-Type", Qt::CaseInsensitive) == 0) {
                part.contentType = value;
            }
        }
        part.data = body.mid(dataStart, dataEnd - dataStart);
        parts.append(part);
        // Skips the CRLF so that pos sits on the next "--boundary", as the top of the loop
        // expects.
        pos = dataEnd + 2;
    }
    return parts;
}
