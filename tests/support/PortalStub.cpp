#include "PortalStub.h"

#include "MiniHttpServer.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QSemaphore>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <brotli/encode.h>
#include <zlib.h>
#include <zstd.h>

namespace {

// Runs the server inside run(), so that it is created, used and destroyed in this thread only.
class StubThread : public QThread
{
public:
    explicit StubThread(MiniHttpServer::Handler handler) : m_handler(std::move(handler)) {}

    // Starts the thread and waits until the server listens; 0 when it could not.
    quint16 startServer()
    {
        // run() sets m_port before releasing the semaphore, so once acquire returns, the port read
        // here is the one run() wrote, or 0 if listening failed.
        start();
        m_ready.acquire();
        return m_port;
    }

    // Before run() has built the server this gives 0.
    int connectionsReset() const { return m_server ? m_server->connectionsReset() : 0; }

    // Runs on the server's thread and returns once done.
    void forgetConnections()
    {
        // The caller blocks until the server's thread has run the call, so this must not be called
        // from that thread itself, where a blocking queued call would deadlock.
        QMetaObject::invokeMethod(m_server, &MiniHttpServer::forgetConnections, Qt::BlockingQueuedConnection);
    }

protected:
    void run() override
    {
        // The server lives on run's stack, so it exists exactly as long as the thread runs and is
        // destroyed on this thread when exec() returns.
        MiniHttpServer server(m_handler);
        m_server = &server;
        // Port 0 lets the system choose a free port, which is read back from the server.
        if (server.listen(QHostAddress::LocalHost, 0))
            m_port = server.serverPort();
        else
            qWarning("PortalStub: cannot listen on 127.0.0.1: %s", qPrintable(server.errorString()));
        // Released on both paths, so startServer never waits forever, even when listening failed.
        m_ready.release();
        // Without a port there is no event loop, so the thread ends at once.
        if (m_port != 0)
            exec();
    }

private:
    MiniHttpServer::Handler m_handler;
    QSemaphore m_ready;
    quint16 m_port = 0;
    MiniHttpServer *m_server = nullptr;
};

// The first pair with that name wins and later duplicates are ignored. A missing name gives a null
// QString.
QString firstValue(const QList<QPair<QString, QString>> &pairs, const QString &name)
{
    for (const auto &pair : pairs) {
        if (pair.first == name)
            return pair.second;
    }
    return QString();
}

// Feeds `more` until it gives nothing, packing it into a gzip stream.
QByteArray gzipFrom(const std::function<QByteArray()> &more)
{
    z_stream stream{};
    // Window bits of 15 + 16 select a 15-bit window wrapped in a gzip header and trailer, not a
    // zlib one.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        qFatal("PortalStub: zlib cannot pack");
    QByteArray out;
    char buffer[64 * 1024];
    // An empty chunk from `more` marks the end and switches deflate to Z_FINISH. The inner loop
    // keeps draining while the 64 KiB buffer comes back completely full, since more output may be
    // waiting.
    for (bool last = false; !last;) {
        QByteArray in = more();
        last = in.isEmpty();
        stream.next_in = reinterpret_cast<Bytef *>(in.data());
        stream.avail_in = uInt(in.size());
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = sizeof(buffer);
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer, qsizetype(sizeof(buffer) - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

}

QByteArray PortalStub::gzip(const QByteArray &plain)
{
    bool given = false;
    return gzipFrom([&]() {
        // Hands out the whole input once and then an empty chunk. An empty input therefore
        // finishes at once and yields a gzip stream of nothing.
        const QByteArray next = given ? QByteArray() : plain;
        given = true;
        return next;
    });
}

QByteArray PortalStub::gzipOfZeros(qint64 count)
{
    // Zeros are fed one 1 MiB block at a time so memory stays bounded. For example, a count of 2.5
    // MiB feeds 1 MiB, 1 MiB, 0.5 MiB and then an empty chunk that ends the stream.
    const QByteArray block(1024 * 1024, '\0');
    qint64 left = count;
    return gzipFrom([&]() {
        const qint64 n = qMin<qint64>(left, block.size());
        left -= n;
        return block.left(n);
    });
}

QByteArray PortalStub::brotli(const QByteArray &plain)
{
    // The buffer is the encoder's worst case plus slack. `size` goes in as the capacity and comes
    // back as the packed length, which the truncate then applies.
    QByteArray out(qsizetype(BrotliEncoderMaxCompressedSize(size_t(plain.size()))) + 64, '\0');
    size_t size = size_t(out.size());
    if (!BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                               size_t(plain.size()), reinterpret_cast<const uint8_t *>(plain.constData()), &size,
                               reinterpret_cast<uint8_t *>(out.data())))
        qFatal("PortalStub: brotli cannot pack");
    out.truncate(qsizetype(size));
    return out;
}

QByteArray PortalStub::zstd(const QByteArray &plain)
{
    // compressBound is the worst case, so one call at level 3 always has room.
    QByteArray out(qsizetype(ZSTD_compressBound(size_t(plain.size()))), '\0');
    const size_t size = ZSTD_compress(out.data(), size_t(out.size()), plain.constData(), size_t(plain.size()), 3);
    if (ZSTD_isError(size))
        qFatal("PortalStub: zstd cannot pack");
    out.truncate(qsizetype(size));
    return out;
}

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &pair : headers) {
        // Header names compare case-insensitively, as HTTP requires, and the first match wins.
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return pair.second;
    }
    return QByteArray();
}

QString RecordedRequest::queryValue(const QString &name) const
{
    return firstValue(query, name);
}

QString RecordedRequest::formValue(const QString &name) const
{
    return firstValue(form, name);
}

QStringList RecordedRequest::formNames() const
{
    QStringList names;
    for (const auto &pair : form)
        names.append(pair.first);
    return names;
}

QStringList RecordedRequest::formPairs() const
{
    QStringList pairs;
    for (const auto &pair : form)
        pairs.append(pair.first + '=' + pair.second);
    return pairs;
}

PortalStub::PortalStub()
{
    // The handler captures this stub, and answer() runs on the stub's thread, not the test's.
    auto *thread = new StubThread([this](const HttpServerRequest &request) { return answer(request); });
    m_thread = thread;
    m_port = thread->startServer();
    // Without a server nothing can be tested, so the whole run stops here.
    if (m_port == 0)
        qFatal("PortalStub: no server, the test cannot run");
}

PortalStub::~PortalStub()
{
    // quit ends exec() in run(), and wait lets the server be destroyed on its own thread before
    // the thread object is deleted.
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

void PortalStub::forgetConnections()
{
    static_cast<StubThread *>(m_thread)->forgetConnections();
}

int PortalStub::connectionsReset() const
{
    return static_cast<StubThread *>(m_thread)->connectionsReset();
}

QString PortalStub::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

quint16 PortalStub::port() const
{
    return m_port;
}

void PortalStub::reply(const QString &mod, const QString &f, const ScriptedReply &reply)
{
    QMutexLocker lock(&m_mutex);
    m_byFunction.insert({mod, f}, reply);
}

void PortalStub::replyJson(const QString &mod, const QString &f, const QByteArray &json)
{
    ScriptedReply scripted;
    scripted.body = json;
    reply(mod, f, scripted);
}

void PortalStub::replyPath(const QString &path, const ScriptedReply &reply)
{
    QMutexLocker lock(&m_mutex);
    m_byPath.insert(path, reply);
}

void PortalStub::replyWhere(const QString &mod, const QString &f, const QString &name, const QString &value,
                            const ScriptedReply &reply)
{
    QMutexLocker lock(&m_mutex);
    for (QueryReply &each : m_byQuery) {
        // A condition with the same mod, f, name and value replaces the earlier one in place. New
        // conditions are appended, and answer() takes the earliest match.
        if (each.mod == mod && each.f == f && each.name == name && each.value == value) {
            each.reply = reply;
            return;
        }
    }
    m_byQuery.append({mod, f, name, value, reply});
}

bool PortalStub::replyFixture(const QString &mod, const QString &f, const QString &fixturePath, FixtureBase base)
{
    // Tests name fixtures inside the folder only, so they read the same on every checkout.
    if (QDir::isAbsolutePath(fixturePath)) {
        qWarning("PortalStub: fixture %s must be named relative to the fixtures folder", qPrintable(fixturePath));
        return false;
    }
    QFile file(QDir(fixturesDir()).filePath(fixturePath));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("PortalStub: cannot read fixture %s", qPrintable(file.fileName()));
        return false;
    }
    QByteArray body = file.readAll();
    if (base == FixtureBase::Stub)
        body.replace("{{BASE}}", baseUrl().toUtf8());
    replyJson(mod, f, body);
    return true;
}

QString PortalStub::fixturesDir()
{
    return QStringLiteral(PORTAL_FIXTURES_DIR);
}

QList<RecordedRequest> PortalStub::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

int PortalStub::requestCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_requests.size());
}

void PortalStub::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

bool PortalStub::waitForRequests(int count, int timeoutMs)
{
    // Counts requests of every function together, spinning the event loop while it waits.
    return QTest::qWaitFor([this, count]() { return requestCount() >= count; }, timeoutMs);
}

QList<RecordedRequest> PortalStub::requestsOf(const QString &mod, const QString &f) const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : requests()) {
        if (request.mod() == mod && request.f() == f)
            found.append(request);
    }
    return found;
}

std::optional<RecordedRequest> PortalStub::waitForRequest(const QString &mod, const QString &f, int n, int timeoutMs)
{
    std::optional<RecordedRequest> found;
    const bool came = QTest::qWaitFor(
        [&]() {
            const QList<RecordedRequest> matching = requestsOf(mod, f);
            // n counts from 1 in arrival order, so n = 2 returns the second matching request. An n
            // below 1 never matches and waits out the whole timeout.
            if (n >= 1 && matching.size() >= n)
                found = matching.at(n - 1);
            return found.has_value();
        },
        timeoutMs);
    return came ? found : std::nullopt;
}

quint16 PortalStub::unusedPort()
{
    // Nothing listens on a port the system just handed out and took back.
    QTcpServer probe;
    // Returns 0 when not even a probe can listen.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Called in the stub's thread as soon as a request has arrived, before any delay.
HttpServerResponse PortalStub::answer(const HttpServerRequest &request)
{
    // The request is recorded before any reply is looked up, so unscripted requests that get a 404
    // still appear in requests().
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.target = request.target;
    recorded.path = request.path;
    recorded.query = request.query;
    recorded.contentType = request.contentType;
    recorded.form = request.form;
    for (const auto &part : request.parts)
        recorded.parts.append({part.name, part.fileName, part.contentType, part.data});
    recorded.body = request.body;
    recorded.headers = request.headers;
    recorded.connection = request.connection;

    // The lock stays held until return, so the `scripted` pointer into the tables stays valid
    // while its fields are copied, and the last() calls below still name this request.
    QMutexLocker lock(&m_mutex);
    m_requests.append(recorded);

    const ScriptedReply *scripted = nullptr;
    const QString mod = recorded.mod();
    const QString f = recorded.f();
    // A module that takes no function (the site search) is scripted with a null f.
    for (const QueryReply &each : m_byQuery) {
        if (!scripted && each.mod == mod && each.f == f && recorded.queryValue(each.name) == each.value)
            scripted = &each.reply;
    }
    // A null mod skips the function table and falls through to replies by path.
    if (!scripted && !mod.isNull()) {
        const auto it = m_byFunction.constFind({mod, f});
        if (it != m_byFunction.constEnd())
            scripted = &it.value();
    }
    if (!scripted) {
        const auto it = m_byPath.constFind(recorded.path);
        if (it != m_byPath.constEnd())
            scripted = &it.value();
    }
    if (!scripted) {
        return HttpServerResponse::text(404, "no scripted reply for " + request.method + ' ' + request.target
                                                 + '\n');
    }

    HttpServerResponse response;
    response.status = scripted->status;
    response.contentType = scripted->contentType;
    response.body = scripted->body;
    response.delayMs = scripted->delayMs;
    response.hang = scripted->hang;
    response.endless = scripted->endless;
    response.headers = scripted->headers;
    response.chunked = scripted->chunked;
    response.closeWithoutAnswer = scripted->closeWithoutAnswer;
    // GzipLabelOnly adds only the header and leaves the body plain. The other packings gzip the
    // body, and GzipDamaged then flips one byte in the middle when the body is over 20 bytes, e.g.
    // byte 50 of a 100-byte body is XORed with 0x5a.
    if (scripted->packing != ScriptedReply::Packing::AsIs) {
        response.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
        if (scripted->packing != ScriptedReply::Packing::GzipLabelOnly)
            response.body = gzip(response.body);
        if (scripted->packing == ScriptedReply::Packing::GzipDamaged && response.body.size() > 20)
            response.body[response.body.size() / 2] = char(response.body.at(response.body.size() / 2) ^ 0x5a);
    }
    if (response.endless) {
        // The server counts the bytes it writes into this shared counter, and the test reads it
        // through the recorded request.
        response.written = std::make_shared<std::atomic<qint64>>(0);
        m_requests.last().endlessWritten = response.written;
    }
    response.floodHeaders = scripted->floodHeaders;
    response.floodEveryMs = scripted->floodEveryMs;
    if (response.floodHeaders) {
        response.written = std::make_shared<std::atomic<qint64>>(0);
        m_requests.last().floodWritten = response.written;
    }
    return response;
}
