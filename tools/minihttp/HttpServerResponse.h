#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// What the server sends back for one request. Content-Length and Connection are always set by
// the server; the extra headers come after them.
struct HttpServerResponse
{
    int status = 200;
    QByteArray contentType;                        // no Content-Type header when empty
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;  // extra headers, in order
    int delayMs = 0;                               // wait this long before answering
    bool hang = false;                             // never answer; the connection stays open until the server stops

    static HttpServerResponse text(int status, const QByteArray &body);
    // The standard reason phrase of a status ("Not Found"), or "Status" for one we do not know.
    static QByteArray reasonPhrase(int status);
    // Status line, headers and body, ready to write. A HEAD answer leaves out the body.
    QByteArray serialize(bool keepAlive, bool headRequest = false) const;
};
