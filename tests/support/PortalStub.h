#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>

class QThread;
struct HttpServerRequest;
struct HttpServerResponse;

// One request as the portal stub received it.
struct RecordedRequest
{
    QByteArray method;                       // "GET", "POST"
    QByteArray target;                       // request target exactly as sent, e.g. "/default.php?client=iphone&mod=x&f=y&site_id=1"
    QString path;                            // "/default.php"
    QList<QPair<QString, QString>> query;    // decoded, in order
    QByteArray contentType;                  // as sent, parameters included
    QList<QPair<QString, QString>> form;     // url-encoded body fields, decoded, in order
    struct Part
    {
        QString name;
        QString fileName;
        QByteArray contentType;
        QByteArray data;
    };
    QList<Part> parts;                       // multipart parts in order
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // as sent, in order
    quint64 connection = 0;                  // the connection it came on: 1, 2, ... in order of opening
    QByteArray header(const QByteArray &name) const; // the first of that name, without case; null when absent
    // For an endless answer, the bytes of its body the stub has written so far (it writes them
    // as the client reads, up to a cap); 0 for any other.
    qint64 endlessBytesWritten() const { return endlessWritten ? endlessWritten->load() : 0; }
    std::shared_ptr<std::atomic<qint64>> endlessWritten;
    // For a flood of header lines, the bytes of it the stub has written so far.
    qint64 floodBytesWritten() const { return floodWritten ? floodWritten->load() : 0; }
    std::shared_ptr<std::atomic<qint64>> floodWritten;

    QString queryValue(const QString &name) const;   // null QString when absent
    QString formValue(const QString &name) const;
    QStringList formNames() const;
    QStringList formPairs() const;                   // "name=value", in order
    QString mod() const { return queryValue("mod"); }
    QString f() const { return queryValue("f"); }
};

// The device and application fields that start every form sent with them, in order.
inline const QStringList kDeviceFields = {"UserPhoneIdentifier", "UserPhoneName", "DeviceName",  "UserPhoneVersion",
                                          "UserPhoneModel",      "LocalPhoneModel", "AppName",   "AppVersion",
                                          "AppVersionNum",       "device_id",       "device_id_md5"};

struct ScriptedReply
{
    int status = 200;
    QByteArray contentType = "text/html; charset=utf-8";
    QByteArray body;
    int delayMs = 0;
    bool hang = false;                       // never answer (a stalled portal)
    bool endless = false;                    // the body starts a chunked answer that never ends (spaces follow)
    QList<QPair<QByteArray, QByteArray>> headers = {}; // extra headers, e.g. Content-Encoding
    // How the body goes: as it is, gzip-packed and labelled so, labelled gzip but sent as it is,
    // or packed and labelled with one byte of the packed stream changed.
    enum class Packing { AsIs, Gzip, GzipLabelOnly, GzipDamaged };
    Packing packing = Packing::AsIs;
    // Chunked (Transfer-Encoding) rather than with a Content-Length.
    bool chunked = false;
    // The request is taken and the connection closed without a byte of answer.
    bool closeWithoutAnswer = false;
    // The header section never ends: header lines as fast as the client reads them, or one
    // every floodEveryMs (capped, so that a client that reads on does not run for ever).
    bool floodHeaders = false;
    int floodEveryMs = 0;
};

// A portal on 127.0.0.1 for tests. It runs in a thread of its own, so a test whose main thread
// is busy or waiting is still answered. It records every request as
// soon as it arrives and answers from scripted replies chosen by the query's mod and f, or by
// the path; anything unscripted gets 404 text/plain.
class PortalStub
{
public:
    PortalStub();                            // listens on 127.0.0.1, a free port, in a QThread of its own
    ~PortalStub();                           // stops the thread; hanging connections are closed
    PortalStub(const PortalStub &) = delete;
    PortalStub &operator=(const PortalStub &) = delete;

    QString baseUrl() const;                 // "http://127.0.0.1:<port>"
    quint16 port() const;

    void reply(const QString &mod, const QString &f, const ScriptedReply &reply);   // every later request of that mod and f (a null f: requests without one)
    void replyJson(const QString &mod, const QString &f, const QByteArray &json);   // 200, text/html, that body
    void replyPath(const QString &path, const ScriptedReply &reply);                // requests whose path is this (pictures, pages)
    // Every later request of that mod and f whose query holds name=value, before the reply of
    // the mod and f alone: one channel's answer apart from the others', late or failing.
    void replyWhere(const QString &mod, const QString &f, const QString &name, const QString &value,
                    const ScriptedReply &reply);

    // What a fixture's {{BASE}} becomes: this stub's address, as the sample portal does with its
    // own, or nothing changed.
    enum class FixtureBase { Stub, AsWritten };
    // Every later request of that mod and f gets the body of a sample portal fixture, named
    // relative to its folder ("document_news/list_of_site@p=2.json"), 200, text/html. The file
    // is read now; false (and nothing scripted) when it cannot be.
    [[nodiscard]] bool replyFixture(const QString &mod, const QString &f, const QString &fixturePath,
                                    FixtureBase base = FixtureBase::Stub);
    static QString fixturesDir();            // the sample portal's fixtures folder in the source tree

    // Every connection open now is reset when the client next sends on it, its request neither
    // answered nor recorded: as after a pause on a phone network, whose NAT forgot them.
    void forgetConnections();
    // How many of those were reset so far (each one a request that never reached the portal).
    int connectionsReset() const;

    QList<RecordedRequest> requests() const;
    int requestCount() const;
    void clearRequests();
    // Waits, spinning the caller's event loop, until at least count requests were recorded.
    bool waitForRequests(int count, int timeoutMs = 5000);
    QList<RecordedRequest> requestsOf(const QString &mod, const QString &f) const;   // in arrival order
    // Waits likewise for the n-th request (from 1) of that mod and f; nothing when it never came.
    std::optional<RecordedRequest> waitForRequest(const QString &mod, const QString &f, int n = 1,
                                                  int timeoutMs = 5000);

    static quint16 unusedPort();             // a port on 127.0.0.1 where nothing listens (for refused-connection tests)

    // A gzip stream (RFC 1952) of the bytes; of that many zero bytes, made without holding them.
    static QByteArray gzip(const QByteArray &plain);
    static QByteArray gzipOfZeros(qint64 count);
    // A brotli stream (RFC 7932) and a zstd frame (RFC 8878) of the bytes.
    static QByteArray brotli(const QByteArray &plain);
    static QByteArray zstd(const QByteArray &plain);

private:
    HttpServerResponse answer(const HttpServerRequest &request);

    QThread *m_thread = nullptr;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QHash<QPair<QString, QString>, ScriptedReply> m_byFunction;
    QHash<QString, ScriptedReply> m_byPath;
    struct QueryReply
    {
        QString mod, f, name, value;
        ScriptedReply reply;
    };
    QList<QueryReply> m_byQuery;
    QList<RecordedRequest> m_requests;
};
