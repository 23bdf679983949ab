/*
 * Builds the bytes of a response. serialize writes the status line, then framing headers chosen
 * from endless and chunked, then Connection and the extra headers, and then the body in the
 * matching framing. An endless body sends only its first chunk here, with no closing zero chunk;
 * each later chunk of spaces comes from fillerChunk, and each line of a header flood comes from
 * floodLine.
 */
#include "HttpServerResponse.h"

HttpServerResponse HttpServerResponse::text(int status, const QByteArray &body)
{
    HttpServerResponse response;
    response.status = status;
    response.contentType = "text/plain; charset=utf-8";
    response.body = body;
    return response;
}

QByteArray HttpServerResponse::reasonPhrase(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}

QByteArray HttpServerResponse::serialize(bool keepAlive, bool headRequest) const
{
    QByteArray out;
    out.reserve(body.size() + 256);
    // The reason phrase comes from reasonPhrase, so an unlisted status such as 418 goes out as
    // "418 Status".
    out += "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    if (!contentType.isEmpty())
        out += "Content-Type: " + contentType + "\r\n";
    // An endless body can never have a length, so it is always sent chunked.
    if (endless || chunked)
        out += "Transfer-Encoding: chunked\r\n";
    else
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    for (const auto &h : headers)
        out += h.first + ": " + h.second + "\r\n";
    out += "\r\n";
    // A HEAD answer keeps the Content-Length or Transfer-Encoding of the full body but sends no
    // body bytes.
    if (headRequest)
        return out;
    if (chunked && !endless) {
        // Example: a 2500-byte body gives chunks sized 3e8, 3e8 and 1f4 (1000, 1000 and 500
        // bytes), then the zero chunk.
        for (qsizetype at = 0; at < body.size(); at += chunkBytes) {
            const QByteArray piece = body.mid(at, chunkBytes);
            out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
        }
        out += "0\r\n\r\n";
    } else if (!endless)
        out += body;
    else if (!body.isEmpty())
        out += QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n";
    return out;
}

qint64 HttpServerResponse::fillerBytes()
{
    return 16 * 1024;
}

QByteArray HttpServerResponse::fillerChunk()
{
    // Built once on first use and then reused: 16384 spaces framed as a chunk of size 4000 in hex.
    static const QByteArray chunk = [] {
        const QByteArray spaces(fillerBytes(), ' ');
        return QByteArray::number(spaces.size(), 16) + "\r\n" + spaces + "\r\n";
    }();
    return chunk;
}

QByteArray HttpServerResponse::floodLine(qint64 n)
{
    // Each line is the numbered name followed by 64 'a's, which makes it 76 bytes plus the digits
    // of n.
    return "X-Flood-" + QByteArray::number(n) + ": " + QByteArray(64, 'a') + "\r\n";
}
