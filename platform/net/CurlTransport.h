#pragma once

#include "SendQueue.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// Requests on the wire through libcurl. Each transport has a thread of its own that runs
// curl's multi interface: it never waits for the network on the main thread, and a host that
// sends without end holds nothing but its own request, which is cut off at its limits (time,
// answer size after unpacking, header section). `done` runs on the main thread. Connections,
// the DNS cache and cookies are kept per transport, as a network manager kept them.
class CurlTransport : public Transport
{
public:
    // An answer's header lines, all responses of a request (redirects too) together.
    static constexpr qint64 MaxHeaderBytes = 64 * 1024;
    // As many redirects as Qt's network layer followed.
    static constexpr long MaxRedirects = 50;
    // Cookies kept, as a browser bounds them: per host (the domain they are kept for) and in
    // all; beyond either the oldest go. libcurl bounds the rest: a cookie's size, those taken
    // from one answer and those sent with one request.
    static constexpr int MaxCookiesPerHost = 180;
    static constexpr int MaxCookies = 3000;

    // A request is sent again at most this often for each of its hops (a redirect's is a request
    // of its own): where the kept-open connection it went on turns out dead before any answer,
    // on a new connection, as browsers resend; as it was about to go, method, body, header lines
    // and cookies alike. A write that a server took before closing reaches it at most twice.
    static constexpr int MaxResends = 1;

    // `connectionsKept`: connections kept open between requests, at least as many as are let on
    // the wire at once, so that the next page's requests find them open.
    explicit CurlTransport(const QString &name, int connectionsKept);
    ~CurlTransport() override;
    CurlTransport(const CurlTransport &) = delete;
    CurlTransport &operator=(const CurlTransport &) = delete;

    quint64 start(Outgoing request, double timeoutSeconds, qint64 maxBytes) override;
    void drop(quint64 transfer) override;

    // Requests started and neither answered nor dropped yet; requests answered (or failed) so far.
    int onTheWire() const { return int(m_waiting.size()); }
    quint64 answered() const { return m_answered; }
    // How often the network thread has woken since it started (tests and benchmarks).
    quint64 wakeUps() const;

    // The Accept-Language value Qt's network layer derived from the system locale.
    static QByteArray acceptLanguage();
    // A multipart/form-data body framed as QHttpMultiPart framed it: per part the boundary
    // line, Content-Disposition (then Content-Type for a file), an empty line, the body
    // untouched and CRLF; the closing boundary last.
    static QByteArray multipartBody(const FormFields &form, const QList<HttpFilePart> &files,
                                    const QByteArray &boundary);
    // "boundary_.oOo._" and 24 random bytes in base64, as QHttpMultiPart made them.
    static QByteArray newBoundary();

    // Tests only: trust the authorities in this PEM file instead of the system's (empty: the
    // system's again), for requests started from now on. Certificate and name checks stay on.
    static void setAuthoritiesForTests(const QByteArray &pemFile);

private:
    class Worker;

    void deliver(quint64 transfer, const HttpAnswer &answer);

    std::unique_ptr<QObject> m_context; // answers come to the main thread through it
    std::shared_ptr<Worker> m_worker;
    quint64 m_lastTransfer = 0;
    quint64 m_answered = 0;
    QHash<quint64, std::function<void(const HttpAnswer &)>> m_waiting;
};
