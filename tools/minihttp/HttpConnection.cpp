/*
 * Reads HTTP/1.x requests from one TCP socket, frames them by head and Content-Length, passes each
 * to a handler and writes back its answer, which may be a normal one or a misbehaving one (held,
 * delayed, endless, header flood, dropped, reset). Incoming bytes go from readAvailable into
 * m_buffer, and processBuffer takes whole requests off its front, parsing each with parseHead,
 * running callHandler and replying with send or a streaming variant. m_busy stops further requests
 * while an answer is held or streamed, and m_closing makes later input be discarded. The
 * connection owns its socket and deletes itself when the socket disconnects or shutdown runs.
 */
#include "HttpConnection.h"

#include <QTcpSocket>
#include <QTimer>
#include <exception>

#include <sys/socket.h>

namespace {

// True only for non-empty printable ASCII with no separator characters: "GET" passes, while "GE
// T", "a/b" or an empty string fail.
bool isToken(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        if (c <= ' ' || c >= 127 || QByteArrayView("()<>@,;:\\\"/[]?={}").contains(c))
            return false;
    }
    return true;
}

// Treats the header value as a comma list and compares each trimmed piece without case, so
// "Upgrade, Keep-Alive" contains "keep-alive".
bool hasToken(const QByteArray &headerValue, const QByteArray &token)
{
    for (const QByteArray &piece : headerValue.split(',')) {
        if (piece.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

}

HttpConnection::HttpConnection(QTcpSocket *socket, const MiniHttpServer::Handler &handler, qint64 maxRequestBytes,
                               quint64 number, QObject *parent)
    : QObject(parent), m_socket(socket), m_handler(handler), m_maxRequestBytes(maxRequestBytes), m_number(number)
{
    // Reparenting ties the socket's lifetime to this connection, so destroying the connection also
    // destroys the socket.
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::readAvailable);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    // Bytes that arrived before the connect above raise no further readyRead, so they are read on
    // the next event loop pass, after construction ends.
    if (m_socket->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &HttpConnection::readAvailable);
}

HttpConnection::~HttpConnection()
{
    // Going away while an answer is pending (the server stops) closes the client's connection at once.
    m_socket->disconnect(this);
    m_socket->abort();
}

// Signals are detached before abort so this connection's slots stop running for the socket;
// deletion is deferred because this can be reached from inside its own slots.
void HttpConnection::shutdown()
{
    m_closing = true;
    m_buffer.clear();
    m_socket->disconnect(this);
    m_socket->abort();
    deleteLater();
}

void HttpConnection::readAvailable()
{
    // Once m_forgotten is set, the next data from the client sets zero-time lingering, runs the
    // optional m_onReset callback and tears the connection down.
    if (m_forgotten) {
        // Closed with no lingering: the kernel answers with a reset, not an orderly end.
        const linger reset{1, 0};
        ::setsockopt(int(m_socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        if (m_onReset)
            m_onReset();
        shutdown();
        return;
    }
    // After closing starts, input is read and dropped so it does not pile up in the socket.
    if (m_closing) {
        m_socket->readAll();
        return;
    }
    m_buffer += m_socket->readAll();
    // A client that keeps sending while its answer is held back is not buffered without bound.
    if (m_busy && m_buffer.size() > m_maxRequestBytes + MiniHttpServer::MaxHeaderBytes) {
        m_closing = true;
        m_socket->abort();
        return;
    }
    processBuffer();
}

void HttpConnection::processBuffer()
{
    // Loops so that several pipelined requests in one read are answered in order; it stops as soon
    // as an answer is held back or the connection is closing.
    while (!m_busy && !m_closing) {
        // Stray empty lines between requests are allowed.
        while (m_buffer.startsWith("\r\n"))
            m_buffer.remove(0, 2);
        if (m_buffer.isEmpty())
            return;

        const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            // An incomplete head below the limit just waits for more data.
            if (m_buffer.size() > MiniHttpServer::MaxHeaderBytes)
                fail(431, "request head too large\n");
            return;
        }
        if (headEnd > MiniHttpServer::MaxHeaderBytes) {
            fail(431, "request head too large\n");
            return;
        }

        HttpServerRequest request;
        qint64 contentLength = 0;
        if (!parseHead(headEnd, request, contentLength))
            return;

        // Bytes this request takes off the buffer: head, blank line and body, e.g. headEnd 50 with
        // Content-Length 10 gives 64.
        const qint64 total = headEnd + 4 + contentLength;
        if (m_buffer.size() < total) {
            // 100 Continue goes out at most once per request; the flag is cleared once the request
            // has been taken off the buffer.
            if (!m_continueSent && hasToken(request.header("Expect"), "100-continue")) {
                m_continueSent = true;
                m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
            }
            return;
        }
        request.body = m_buffer.mid(headEnd + 4, contentLength);
        request.connection = m_number;
        m_buffer.remove(0, total);
        m_continueSent = false;
        request.decodeBody();

        const QByteArray connection = request.header("Connection");
        // HTTP/1.0 closes unless keep-alive is asked for; any other accepted version stays open
        // unless close is asked for.
        const bool keepAlive = request.version == "HTTP/1.0" ? hasToken(connection, "keep-alive")
                                                             : !hasToken(connection, "close");
        const bool headRequest = request.method == "HEAD";

        const HttpServerResponse response = callHandler(request);
        if (m_closing)
            return; // the handler stopped the server
        // The connection is dropped with no reply, and any requests still buffered are thrown
        // away.
        if (response.closeWithoutAnswer) {
            m_closing = true;
            m_buffer.clear();
            m_socket->disconnectFromHost();
            return;
        }
        // m_busy stays set with no timer, so no later request is answered and further input only
        // grows the buffer up to the cap in readAvailable.
        if (response.hang) {
            m_busy = true;
            return;
        }
        if (response.endless) {
            m_busy = true;
            sendEndless(response, headRequest);
            return;
        }
        if (response.floodHeaders) {
            m_busy = true;
            sendFlood(response);
            return;
        }
        if (response.delayMs > 0) {
            m_busy = true;
            // The lambda holds its own copy of the response, skips sending if the connection
            // closed meanwhile, and afterwards resumes any pipelined requests.
            QTimer::singleShot(response.delayMs, this, [this, response, keepAlive, headRequest]() {
                if (m_closing)
                    return;
                m_busy = false;
                send(response, keepAlive, headRequest);
                processBuffer();
            });
            return;
        }
        send(response, keepAlive, headRequest);
    }
}

bool HttpConnection::parseHead(qsizetype headEnd, HttpServerRequest &request, qint64 &contentLength)
{
    // Lines are split on LF and a trailing CR is stripped, so header lines ending in a bare LF are
    // accepted too.
    const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
    auto stripCr = [](QByteArray line) {
        if (line.endsWith('\r'))
            line.chop(1);
        return line;
    };

    const QList<QByteArray> requestLine = stripCr(lines.first()).split(' ');
    // Exactly three space-separated parts are required, so a double space between parts produces
    // an empty part and a 400.
    if (requestLine.size() != 3 || !isToken(requestLine[0]) || requestLine[1].isEmpty()
        || !requestLine[2].startsWith("HTTP/1.")) {
        fail(400, "malformed request line\n");
        return false;
    }
    request.method = requestLine[0];
    request.version = requestLine[2];
    request.setTarget(requestLine[1]);

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = stripCr(lines[i]);
        const qsizetype colon = line.indexOf(':');
        // A line with no colon, a colon first, or a name that is not a token (such as "Host :") is
        // rejected.
        if (colon <= 0 || !isToken(line.left(colon))) {
            fail(400, "malformed header line\n");
            return false;
        }
        request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    request.contentType = request.header("Content-Type");

    // Any Transfer-Encoding header is refused, whatever its value.
    if (!request.header("Transfer-Encoding").isNull()) {
        fail(501, "chunked request bodies are not supported\n");
        return false;
    }
    contentLength = 0;
    bool seen = false;
    // Repeated Content-Length headers are accepted only when they agree: "10" twice passes, "10"
    // then "11" gives 400.
    for (const auto &h : request.headers) {
        if (h.first.compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        const qint64 length = h.second.toLongLong(&ok);
        if (!ok || length < 0 || (seen && length != contentLength)) {
            fail(400, "bad Content-Length\n");
            return false;
        }
        seen = true;
        contentLength = length;
    }
    // Checked before the body is waited for, so an oversized body is refused without being
    // buffered.
    if (contentLength > m_maxRequestBytes) {
        fail(413, "request body too large\n");
        return false;
    }
    return true;
}

HttpServerResponse HttpConnection::callHandler(const HttpServerRequest &request)
{
    // Without a handler every request gets 404.
    if (!m_handler)
        return HttpServerResponse::text(404, "not found\n");
    try {
        return m_handler(request);
    } catch (const std::exception &e) {
        return HttpServerResponse::text(500, QByteArray("handler failed: ") + e.what() + '\n');
    } catch (...) {
        return HttpServerResponse::text(500, "handler failed\n");
    }
}

void HttpConnection::send(const HttpServerResponse &response, bool keepAlive, bool headRequest)
{
    m_socket->write(response.serialize(keepAlive, headRequest));
    // disconnectFromHost lets pending writes flush before the socket closes.
    if (!keepAlive) {
        m_closing = true;
        m_buffer.clear();
        m_socket->disconnectFromHost();
    }
}

void HttpConnection::sendEndless(const HttpServerResponse &response, bool headRequest)
{
    // The head is always sent as keep-alive; a HEAD request ends after it.
    m_socket->write(response.serialize(true, headRequest));
    if (headRequest)
        return;
    // Uses the caller's counter when one is given, so the caller can watch how much was written.
    auto written = response.written ? response.written : std::make_shared<std::atomic<qint64>>(0);
    written->store(response.body.size());
    // Written as the client takes it, so that a client that stops reading holds the server up
    // rather than filling its memory; past the cap nothing more is written, and the body still
    // never ends.
    const auto feed = [this, written]() {
        // Keeps under four filler chunks queued and stops adding once MaxEndlessBytes is reached.
        while (!m_closing && m_socket->bytesToWrite() < 4 * HttpServerResponse::fillerChunk().size()
               && written->load() < MiniHttpServer::MaxEndlessBytes) {
            m_socket->write(HttpServerResponse::fillerChunk());
            written->fetch_add(HttpServerResponse::fillerBytes());
        }
    };
    // Each drained write triggers a refill, so output follows the client's reading pace.
    connect(m_socket, &QTcpSocket::bytesWritten, this, feed);
    feed();
}

void HttpConnection::sendFlood(const HttpServerResponse &response)
{
    // Only the status line is written; header lines follow without end and no blank line ever
    // closes the head.
    m_socket->write("HTTP/1.1 " + QByteArray::number(response.status) + ' '
                    + HttpServerResponse::reasonPhrase(response.status) + "\r\n");
    auto written = response.written ? response.written : std::make_shared<std::atomic<qint64>>(0);
    auto lines = std::make_shared<qint64>(0);
    const auto writeLine = [this, written, lines]() {
        const QByteArray line = HttpServerResponse::floodLine((*lines)++);
        m_socket->write(line);
        written->fetch_add(line.size());
    };
    // Paced mode writes one line per tick until the connection closes or MaxFloodBytes is reached;
    // the timer is a child of the connection.
    if (response.floodEveryMs > 0) {
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, timer, written, writeLine]() {
            if (m_closing || written->load() >= MiniHttpServer::MaxFloodBytes) {
                timer->stop();
                return;
            }
            writeLine();
        });
        timer->start(response.floodEveryMs);
        return;
    }
    // As the client takes it, like an endless body.
    const auto feed = [this, written, writeLine]() {
        // Unpaced mode keeps under 64 KiB queued, refilling on each bytesWritten.
        while (!m_closing && m_socket->bytesToWrite() < 64 * 1024 && written->load() < MiniHttpServer::MaxFloodBytes)
            writeLine();
    };
    connect(m_socket, &QTcpSocket::bytesWritten, this, feed);
    feed();
}

void HttpConnection::fail(int status, const QByteArray &message)
{
    // After a framing error the rest of the stream cannot be trusted: answer and close.
    send(HttpServerResponse::text(status, message), false, false);
}
