#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// One request as the server received it. Everything a test may want to compare is kept in the
// order it was sent; decoded texts are UTF-8.
struct HttpServerRequest
{
    struct Part
    {
        QString name;
        QString fileName;        // empty for a plain field
        QByteArray contentType;  // as sent, empty when the part had none
        QByteArray data;
    };

    QByteArray method;                                // "GET", "POST"...
    QByteArray target;                                // request target exactly as sent
    QByteArray version;                               // "HTTP/1.1"
    QString path;                                     // percent-decoded, without the query
    QList<QPair<QString, QString>> query;             // decoded, in order
    QList<QPair<QByteArray, QByteArray>> headers;     // as sent, in order
    QByteArray contentType;                           // the Content-Type header, parameters included
    QByteArray body;
    QList<QPair<QString, QString>> form;              // application/x-www-form-urlencoded bodies only
    QList<Part> parts;                                // multipart/form-data bodies only
    quint64 connection = 0;                           // which connection it came on: 1, 2, ... in order of accepting

    // The first header of that name, compared without case; null when absent.
    QByteArray header(const QByteArray &name) const;
    // The first value of that name; null QString when absent.
    QString queryValue(const QString &name) const;
    QString formValue(const QString &name) const;

    // Fills path and query from the target (origin form or absolute form).
    void setTarget(const QByteArray &rawTarget);
    // Fills form or parts from contentType and body.
    void decodeBody();

    // "a=1&b=x+y" -> [(a,1),(b,x y)]: '+' is a space, %XX are UTF-8 bytes, empty pieces are skipped.
    static QList<QPair<QString, QString>> decodeUrlEncoded(const QByteArray &text);
    // The parts of a multipart body; an empty list when the boundary is missing or never found.
    static QList<Part> decodeMultipart(const QByteArray &contentType, const QByteArray &body);
    // The value of one parameter of a header such as Content-Type or Content-Disposition,
    // quotes removed; null when absent.
    static QByteArray headerParameter(const QByteArray &headerValue, const QByteArray &name);
    // The media type of a Content-Type value: lower case, without parameters.
    static QByteArray mimeType(const QByteArray &contentType);
};
