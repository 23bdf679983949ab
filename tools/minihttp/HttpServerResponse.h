#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <atomic>
#include <memory>

// What the server sends back for one request. Content-Length (Transfer-Encoding for an endless
// body) and Connection are always set by the server; the extra headers come after them.
struct HttpServerResponse
{
    int status = 200;
    QByteArray contentType;                        // no Content-Type header when empty
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;  // extra headers, in order
    int delayMs = 0;                               // wait this long before answering
    bool hang = false;                             // never answer; the connection stays open until the server stops
    // A chunked body that never ends: the body, then spaces for as long as the client reads
    // (up to MiniHttpServer::MaxEndlessBytes); `written`, when given, counts the body's bytes sent.
    bool endless = false;
    // A header section that never ends: the status line, then header lines for as long as the
    // client reads (every `floodEveryMs` one line, when set), up to MiniHttpServer::MaxFloodBytes.
    bool floodHeaders = false;
    int floodEveryMs = 0;
    // The body chunked (Transfer-Encoding: chunked, in pieces of chunkBytes) rather than with a
    // Content-Length.
    bool chunked = false;
    static constexpr qsizetype chunkBytes = 1000;
    // Take the request and close the connection without a byte of answer.
    bool closeWithoutAnswer = false;
    // When given, counts the bytes sent of an endless body or of a flood of header lines.
    std::shared_ptr<std::atomic<qint64>> written;

    static HttpServerResponse text(int status, const QByteArray &body);
    // The standard reason phrase of a status ("Not Found"), or "Status" for one we do not know.
    static QByteArray reasonPhrase(int status);
    // Status line, headers and body, ready to write. A HEAD answer leaves out the body; an
    // endless one sends the body as its first chunk.
    QByteArray serialize(bool keepAlive, bool headRequest = false) const;
    // One more chunk of an endless body, and the bytes of the body it holds.
    static QByteArray fillerChunk();
    static qint64 fillerBytes();
    // The n-th line of a flood of header lines.
    static QByteArray floodLine(qint64 n);
};
