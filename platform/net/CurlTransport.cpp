#include "CurlTransport.h"

#include "ContentDecoder.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMetaObject>
#include <QRandomGenerator>
#include <QSet>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <curl/curl.h>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

// What the main thread hands the worker: plain bytes, nothing of the caller's.
struct Job
{
    quint64 id = 0;
    QByteArray url;
    QByteArray verb;
    QByteArray contentType;
    bool multipart = false;
    QByteArray body;
    QByteArray acceptLanguage;
    QByteArray authorities; // empty: the system's
    long timeoutMs = 0;
    qint64 maxBytes = 0;
};

// One request on the wire, as the worker keeps it.
struct Transfer
{
    quint64 id = 0;
    CURL *easy = nullptr;
    curl_slist *headers = nullptr;
    QByteArray url;
    // The method of the hop under way: libcurl's own after each redirect (mayFollow).
    QByteArray verb;
    QByteArray body;
    QByteArray proxy;
    QByteArray authorities;
    qint64 maxBytes = 0;
    qint64 headerBytes = 0;
    // Of the response whose header lines are being read.
    qint64 announcedLength = -1;
    QByteArray location; // the first Location line's value, the one libcurl follows
    int locations = 0;
    QByteArray contentEncoding;
    // Once any address of the request was https, every later one must be.
    bool secure = false;
    // The body as it arrives (packed, when it is) and as it is unpacked.
    qint64 rawBytes = 0;
    std::unique_ptr<ContentDecoder> decoder;
    QByteArray received;
    // A POST's body goes out through a read callback, from its start on every attempt.
    qint64 bodySent = 0;
    // Each attempt libcurl makes is seen before it is sent: a hop of a redirect goes on; one
    // that sends the hop again where a kept-open connection turned out dead is stopped, and the
    // hop sent once more on a new connection (resendFresh), or not at all.
    int attempts = 0;
    bool socketOpened = false;   // since the last attempt: the next one goes on a new connection
    bool attemptReused = false;  // the attempt under way went on a connection kept open
    bool attemptAnswered = false; // and has had a byte of answer
    bool followingRedirect = false;
    int resends = 0; // of the hop under way
    bool resendFresh = false;
    long redirectsBefore = 0; // followed by the handles before the one on the wire
    long timeoutMs = 0;
    std::chrono::steady_clock::time_point started;
    bool setsCookies = false;
    QString reason; // why we cut it off, if we did
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer()
    {
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

QString tooLargeError(qint64 maxBytes)
{
    return QStringLiteral("the answer is larger than %1 bytes").arg(maxBytes);
}

bool isLoopback(const QString &host)
{
    // As Qt's network layer decided it: no proxy for this machine.
    if (host == QLatin1String("localhost") || host.startsWith(QLatin1String("localhost.")))
        return true;
    return host == QLatin1String("::1") || host == QLatin1String("[::1]") || host.startsWith(QLatin1String("127."));
}

QByteArray environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? QByteArray(value) : QByteArray();
}

// The proxy a request goes through: the environment's, as libcurl reads it, but never for
// this machine, and for https the http proxy when no https proxy is named (as libproxy gave
// Qt's network layer). Null: libcurl's own choice; empty: none.
QByteArray proxyFor(const QByteArray &url)
{
    const QUrl parsed = QUrl::fromEncoded(url);
    if (isLoopback(parsed.host().toLower()))
        return QByteArray("");
    if (parsed.scheme() == QLatin1String("https") && environment("https_proxy").isEmpty()
        && environment("HTTPS_PROXY").isEmpty() && environment("all_proxy").isEmpty()
        && environment("ALL_PROXY").isEmpty() && !environment("http_proxy").isEmpty())
        return environment("http_proxy");
    return QByteArray();
}

bool startsWithName(QByteArrayView line, QByteArrayView name)
{
    return line.size() > name.size() && line.at(name.size()) == ':'
           && line.first(name.size()).compare(name, Qt::CaseInsensitive) == 0;
}

QByteArrayView valueOf(QByteArrayView line, qsizetype nameLength)
{
    return line.sliced(nameLength + 1).trimmed();
}

// Where libcurl goes from `current` for this Location value: resolved as libcurl resolves it
// when it follows. Empty when it cannot be read (and libcurl would not follow it either).
QByteArray redirectTarget(const char *current, const QByteArray &location)
{
    CURLU *url = curl_url();
    if (!url)
        return {};
    QByteArray target;
    char *resolved = nullptr;
    if (curl_url_set(url, CURLUPART_URL, current, 0) == CURLUE_OK
        && curl_url_set(url, CURLUPART_URL, location.constData(), CURLU_URLENCODE | CURLU_ALLOW_SPACE) == CURLUE_OK
        && curl_url_get(url, CURLUPART_URL, &resolved, 0) == CURLUE_OK) {
        target = QByteArray(resolved);
    }
    curl_free(resolved);
    curl_url_cleanup(url);
    return target;
}

bool isHttps(QByteArrayView url)
{
    return url.size() >= 8 && url.first(8).compare("https://", Qt::CaseInsensitive) == 0;
}

// At the end of a redirect's header section, before libcurl follows it: every hop is checked,
// whatever its status. False (with the reason set) stops the request.
bool mayFollow(Transfer *t, long status)
{
    const char *current = nullptr;
    curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &current);
    const QByteArray target = redirectTarget(current ? current : "", t->location);
    if (target.isEmpty()) {
        t->reason = QStringLiteral("the redirect's address cannot be read");
        return false;
    }
    // Never from https back to plain http, on any hop, as Qt's default redirect policy.
    if (t->secure && !isHttps(target)) {
        t->reason = QStringLiteral("insecure redirect");
        return false;
    }
    t->secure = t->secure || isHttps(target);
    // The next hop's method, as libcurl switches it: a POST goes on as a GET, without its body,
    // after a 301, 302 or 303 (a 303 switches any other method too, but a GET is all we send
    // besides), and as the same POST after any other status.
    if (t->verb == "POST" && (status == 301 || status == 302 || status == 303))
        t->verb = "GET";
    t->followingRedirect = true;
    return true;
}

size_t onHeaderLine(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t length = size * count;
    t->attemptAnswered = true;
    t->headerBytes += qint64(length);
    if (t->headerBytes > CurlTransport::MaxHeaderBytes) {
        t->reason = QStringLiteral("the answer's header section is larger than %1 bytes")
                        .arg(CurlTransport::MaxHeaderBytes);
        return 0;
    }
    const QByteArrayView line(data, qsizetype(length));
    if (line.startsWith("HTTP/")) {
        t->announcedLength = -1;
        t->location.clear();
        t->locations = 0;
        t->contentEncoding.clear();
        return length;
    }
    if (startsWithName(line, "content-length")) {
        bool ok = false;
        const qint64 announced = valueOf(line, 14).toLongLong(&ok);
        t->announcedLength = ok ? announced : -1;
        return length;
    }
    if (startsWithName(line, "content-encoding")) {
        // Several lines are one list, in order.
        if (!t->contentEncoding.isEmpty())
            t->contentEncoding += ", ";
        t->contentEncoding += valueOf(line, 16).toByteArray();
        return length;
    }
    if (startsWithName(line, "set-cookie")) {
        t->setsCookies = true;
        return length;
    }
    if (startsWithName(line, "location")) {
        ++t->locations;
        // libcurl takes the first that is not empty.
        if (t->location.isEmpty())
            t->location = valueOf(line, 8).toByteArray();
        return length;
    }
    if (line.trimmed().isEmpty()) {
        // The end of one response's header section.
        long code = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
        if (code >= 100 && code < 200)
            return length;
        if (code >= 300 && code < 400) {
            // Two places to go: which one a program takes is anyone's guess.
            if (t->locations > 1) {
                t->reason = QStringLiteral("the redirect names more than one place to go");
                return 0;
            }
            // libcurl follows any 3xx that names a place to go.
            if (!t->location.isEmpty())
                return mayFollow(t, code) ? length : 0;
        }
        // An answer that says beforehand it is too large is not read at all.
        if (t->announcedLength > t->maxBytes) {
            t->reason = tooLargeError(t->maxBytes);
            return 0;
        }
        // Unpacked here, not by libcurl, which takes a packed stream cut short for a whole one.
        t->decoder = ContentDecoder::forCodings(t->contentEncoding);
        // Room for the body at once, rather than copying it over as it grows.
        if (t->announcedLength > 0 && !t->decoder)
            t->received.reserve(t->announcedLength);
    }
    return length;
}

// The body as it comes, unpacked when it is packed, held to the limit (packed and unpacked) as
// it grows.
size_t onBody(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t length = size * count;
    t->rawBytes += qint64(length);
    if (t->rawBytes > t->maxBytes) {
        t->reason = tooLargeError(t->maxBytes);
        return 0;
    }
    const auto keep = [t](const char *bytes, qsizetype n) {
        if (t->received.size() + n > t->maxBytes) {
            t->reason = tooLargeError(t->maxBytes);
            return false;
        }
        // Room doubled here, through realloc, which extends the block or moves its pages. Left to
        // append, each growth copies into a new block: a 12 MB body goes through 32 MB of them,
        // which (with an unpacker's window beside them) are given back after every answer and
        // faulted in again by the next one's copying.
        if (t->received.capacity() - t->received.size() < n)
            t->received.reserve(qMax(t->received.size() + n, qMin(t->received.capacity() * 2, t->maxBytes)));
        t->received.append(bytes, n);
        return true;
    };
    if (!t->decoder)
        return keep(data, qsizetype(length)) ? length : 0;
    if (!t->decoder->feed(data, qsizetype(length), keep)) {
        if (t->reason.isEmpty())
            t->reason = QStringLiteral("the answer does not unpack: ") + t->decoder->error();
        return 0;
    }
    return length;
}

// A POST's body, read out by libcurl as it sends it.
size_t onBodyOut(char *buffer, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const qint64 n = qMin(qint64(size * count), t->body.size() - t->bodySent);
    memcpy(buffer, t->body.constData() + t->bodySent, size_t(n));
    t->bodySent += n;
    return size_t(n);
}

// libcurl asks for the body again before an attempt that sends it again (a redirect's hop, or
// a resend onPrerequest lets through).
int onBodyRewind(void *user, curl_off_t offset, int origin)
{
    auto *t = static_cast<Transfer *>(user);
    if (origin != SEEK_SET || offset < 0 || offset > t->body.size())
        return CURL_SEEKFUNC_CANTSEEK;
    t->bodySent = offset;
    return CURL_SEEKFUNC_OK;
}

// Right before each attempt goes on the wire. Where a kept-open connection turns out dead
// before any answer, libcurl tries the next one it keeps, up to five times: after a pause all of
// them may be dead (a phone network's NAT forgets them), and a write that a server took before
// closing would be taken again each time. The hop is sent once more, on a new connection, as
// browsers resend; never again after that. Each hop of a redirect is a request of its own, with
// its own resend: a GET after a write the server took may go again like any read.
int onPrerequest(void *user, char *, char *, int, int)
{
    auto *t = static_cast<Transfer *>(user);
    t->bodySent = 0;
    t->attemptReused = !std::exchange(t->socketOpened, false);
    t->attemptAnswered = false;
    if (++t->attempts == 1)
        return CURL_PREREQFUNC_OK;
    if (std::exchange(t->followingRedirect, false)) {
        t->resends = 0;
        return CURL_PREREQFUNC_OK;
    }
    if (t->resends < CurlTransport::MaxResends)
        t->resendFresh = true;
    else
        t->reason = QStringLiteral("the connection closed without an answer; the request is not sent again");
    return CURL_PREREQFUNC_ABORT;
}

// A new connection's socket, before it connects.
int onSocketOpened(void *user, curl_socket_t, curlsocktype)
{
    static_cast<Transfer *>(user)->socketOpened = true;
    return CURL_SOCKOPT_OK;
}

// Where libcurl does not try again itself: the connection kept open turned out dead while the
// body was going out (reset, or closed, before a byte of answer).
bool diedBeforeAnswer(const Transfer &t, CURLcode result)
{
    return (result == CURLE_SEND_ERROR || result == CURLE_RECV_ERROR || result == CURLE_GOT_NOTHING)
           && t.attemptReused && !t.attemptAnswered && t.reason.isEmpty();
}

std::once_flag g_curlReady;
// Main thread only.
QByteArray g_authoritiesForTests;
}

// The thread that runs one transport's transfers. Commands come from the main thread through
// a lock and a wake-up; answers go back through `deliver`.
class CurlTransport::Worker
{
public:
    using Deliver = std::function<void(quint64 transfer, const HttpAnswer &answer)>;

    Worker(Deliver deliver, long connectionsKept) : m_deliver(std::move(deliver))
    {
        std::call_once(g_curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        m_multi = curl_multi_init();
        // Left to itself libcurl keeps four connections for each transfer still running, so the
        // last ones of a burst close theirs; a later page's requests would open them again.
        curl_multi_setopt(m_multi, CURLMOPT_MAXCONNECTS, connectionsKept);
        m_share = curl_share_init();
        curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        m_jarKeeper = curl_easy_init();
        if (m_jarKeeper)
            curl_easy_setopt(m_jarKeeper, CURLOPT_SHARE, m_share);
        m_thread = std::thread([this] { run(); });
    }

    ~Worker()
    {
        stop();
        curl_multi_cleanup(m_multi);
        if (m_jarKeeper)
            curl_easy_cleanup(m_jarKeeper);
        curl_share_cleanup(m_share);
    }

    void add(Job job)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            m_starts.push_back(std::move(job));
        }
        curl_multi_wakeup(m_multi);
    }

    void drop(quint64 id)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            m_drops.push_back(id);
        }
        curl_multi_wakeup(m_multi);
    }

    quint64 wakeUps() const { return m_wakeUps.load(std::memory_order_relaxed); }

    // Ends every transfer without a word and the thread with them. Safe to ask again.
    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        curl_multi_wakeup(m_multi);
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void run()
    {
        for (;;) {
            std::deque<Job> starts;
            std::vector<quint64> drops;
            {
                std::lock_guard lock(m_mutex);
                if (m_stopping)
                    break;
                starts.swap(m_starts);
                drops.swap(m_drops);
            }
            for (const quint64 id : drops) {
                const auto waiting =
                    std::find_if(starts.begin(), starts.end(), [id](const Job &job) { return job.id == id; });
                if (waiting != starts.end())
                    starts.erase(waiting);
                else
                    end(id);
            }
            for (Job &job : starts)
                begin(std::move(job));
            int running = 0;
            curl_multi_perform(m_multi, &running);
            finishDone();
            // Asleep until the network or the main thread (curl_multi_wakeup) has something, or
            // until libcurl's own next deadline while transfers run; never on a clock of ours.
            long wait = -1;
            if (!m_transfers.empty())
                curl_multi_timeout(m_multi, &wait);
            curl_multi_poll(m_multi, nullptr, 0, wait < 0 ? INT_MAX : int(qMin<long>(wait, INT_MAX)), nullptr);
            m_wakeUps.fetch_add(1, std::memory_order_relaxed);
        }
        while (!m_transfers.empty())
            end(m_transfers.begin()->first);
    }

    void begin(Job job)
    {
        auto t = std::make_unique<Transfer>();
        t->id = job.id;
        t->url = std::move(job.url);
        t->verb = std::move(job.verb);
        t->body = std::move(job.body);
        t->maxBytes = job.maxBytes;
        t->timeoutMs = job.timeoutMs;
        t->started = std::chrono::steady_clock::now();
        t->secure = isHttps(t->url);
        t->proxy = proxyFor(t->url);
        t->authorities = std::move(job.authorities);

        // The header lines Qt's network layer sent, in its order; Host goes first and
        // Content-Length after these, by libcurl. Nothing more: no Accept, no Expect. libcurl
        // sends them on every hop, a POST's Content-Type on the GET after it too.
        const auto header = [&t](const QByteArray &line) { t->headers = curl_slist_append(t->headers, line.constData()); };
        if (!job.contentType.isEmpty())
            header("Content-Type: " + job.contentType);
        if (job.multipart)
            header("MIME-Version: 1.0");
        header("Connection: Keep-Alive");
        header(QByteArray("Accept-Encoding: ") + kAcceptEncoding);
        header("Accept-Language: " + job.acceptLanguage);
        header("User-Agent: Mozilla/5.0");
        header("Accept:");
        header("Expect:");

        t->easy = curl_easy_init();
        if (!t->easy) {
            HttpAnswer answer;
            answer.error = QStringLiteral("the network layer cannot start a request");
            m_deliver(job.id, answer);
            return;
        }
        setUp(*t, t->easy, t->url, job.timeoutMs, MaxRedirects);
        if (curl_multi_add_handle(m_multi, t->easy) != CURLM_OK) {
            HttpAnswer answer;
            answer.error = QStringLiteral("the network layer cannot start a request");
            m_deliver(job.id, answer);
            return;
        }
        m_transfers.emplace(job.id, std::move(t));
    }

    // A handle for the transfer's hop under way at that address: its method and body, its
    // header lines, the transport's cookies. The first attempt and a resend are set up alike, so
    // that a hop sent again is what libcurl was about to send.
    void setUp(Transfer &t, CURL *easy, const QByteArray &url, long timeoutMs, long redirectsLeft)
    {
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(easy, CURLOPT_URL, url.constData());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // Larger answers come in fewer, larger reads.
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReadBufferBytes);
        // A transfer let go of while its name is being looked up does not wait for the lookup.
        curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Once on https, libcurl itself goes nowhere else (each hop is also checked as it comes).
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, t.secure ? "https" : "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, redirectsLeft);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorText);
        // One jar for every request of the transport, a resend's too: a handle has the shared
        // jar only where it is given.
        curl_easy_setopt(easy, CURLOPT_SHARE, m_share);
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
        if (!t.authorities.isEmpty())
            curl_easy_setopt(easy, CURLOPT_CAINFO, t.authorities.constData());
        if (!t.proxy.isNull())
            curl_easy_setopt(easy, CURLOPT_PROXY, t.proxy.constData());
        // Unpacked here (onBody) as Qt's network layer offered; the header is in the list.
        curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeaderLine);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, onPrerequest);
        curl_easy_setopt(easy, CURLOPT_PREREQDATA, &t);
        curl_easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, onSocketOpened);
        curl_easy_setopt(easy, CURLOPT_SOCKOPTDATA, &t);
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);

        if (t.verb == "POST") {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t.body.size()));
            curl_easy_setopt(easy, CURLOPT_READFUNCTION, onBodyOut);
            curl_easy_setopt(easy, CURLOPT_READDATA, &t);
            curl_easy_setopt(easy, CURLOPT_SEEKFUNCTION, onBodyRewind);
            curl_easy_setopt(easy, CURLOPT_SEEKDATA, &t);
        } else if (t.verb != "GET") {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, t.verb.constData());
        }
    }

    // Lets a transfer go without a word.
    void end(quint64 id)
    {
        const auto it = m_transfers.find(id);
        if (it == m_transfers.end())
            return;
        if (it->second->setsCookies)
            boundCookies();
        curl_multi_remove_handle(m_multi, it->second->easy);
        m_transfers.erase(it);
    }

    // Lets the oldest cookies go where a host, or the jar, holds more than its bound. The jar
    // does not tell when a cookie came: the order is kept here, as cookies first appear in it.
    void boundCookies()
    {
        curl_slist *list = nullptr;
        if (!m_jarKeeper || curl_easy_getinfo(m_jarKeeper, CURLINFO_COOKIELIST, &list) != CURLE_OK)
            return;
        // Netscape lines: domain, tail match, path, secure, expires, name, value.
        QHash<QByteArray, QList<QByteArray>> jar;
        QList<QByteArray> appeared;
        for (curl_slist *item = list; item; item = item->next) {
            QList<QByteArray> fields = QByteArray(item->data).split('\t');
            if (fields.size() < 7)
                continue;
            const QByteArray key = fields.at(0) + '\t' + fields.at(2) + '\t' + fields.at(5);
            if (!m_cookieKeys.contains(key))
                appeared.append(key);
            jar.insert(key, std::move(fields));
        }
        curl_slist_free_all(list);
        std::erase_if(m_cookieOrder, [this, &jar](const QByteArray &key) {
            if (jar.contains(key))
                return false;
            m_cookieKeys.remove(key);
            return true;
        });
        for (const QByteArray &key : appeared) {
            m_cookieOrder.push_back(key);
            m_cookieKeys.insert(key);
        }

        const auto hostOf = [](const QByteArray &key) {
            QByteArray host = key.left(key.indexOf('\t'));
            if (host.startsWith("#HttpOnly_"))
                host.remove(0, 10);
            return host.startsWith('.') ? host.mid(1) : host;
        };
        QHash<QByteArray, int> perHost;
        for (const QByteArray &key : m_cookieOrder)
            ++perHost[hostOf(key)];
        qsizetype total = qsizetype(m_cookieOrder.size());
        bool evicted = false;
        for (auto key = m_cookieOrder.begin(); key != m_cookieOrder.end();) {
            int &ofHost = perHost[hostOf(*key)];
            if (ofHost <= MaxCookiesPerHost && total <= MaxCookies) {
                ++key;
                continue;
            }
            --ofHost;
            --total;
            evicted = true;
            m_cookieKeys.remove(*key);
            key = m_cookieOrder.erase(key);
        }
        if (!evicted)
            return;
        // A cookie set by an answer cannot be replaced by a line of the jar's file format, only
        // by another answer: the jar is filled again with those that stay, oldest first, which
        // keeps their order. Through a handle of its own, which never took cookies from an
        // answer: one that has took as many as libcurl takes from one answer.
        curl_easy_setopt(m_jarKeeper, CURLOPT_COOKIELIST, "ALL");
        for (const QByteArray &key : m_cookieOrder)
            curl_easy_setopt(m_jarKeeper, CURLOPT_COOKIELIST, jar.value(key).join('\t').constData());
    }

    void finishDone()
    {
        int left = 0;
        while (CURLMsg *message = curl_multi_info_read(m_multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            // The message goes with its handle, which a resend lets go.
            const CURLcode result = message->data.result;
            Transfer *t = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
            if (!t)
                continue;
            const quint64 id = t->id;
            if (!t->resendFresh && diedBeforeAnswer(*t, result) && t->resends < MaxResends)
                t->resendFresh = true;
            if (t->resendFresh && resend(*t))
                continue;
            m_deliver(id, answerOf(*t, result));
            end(id);
        }
    }

    // The hop under way once more (past the redirects followed, with the method and body libcurl
    // gave it), on a connection of its own, within what is left of the request's time and
    // redirects. False when it cannot be started; the transfer is then as it ended.
    bool resend(Transfer &t)
    {
        const char *current = nullptr;
        curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &current);
        long redirects = 0;
        curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_COUNT, &redirects);
        const QByteArray url(current ? current : t.url.constData());
        const long followed = t.redirectsBefore + redirects;
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t.started);
        CURL *fresh = curl_easy_init();
        if (!fresh)
            return false;
        setUp(t, fresh, url, qMax(1L, t.timeoutMs - long(spent.count())), qMax(0L, MaxRedirects - followed));
        // libcurl keeps to it for this first hop only: later hops take kept connections again.
        curl_easy_setopt(fresh, CURLOPT_FRESH_CONNECT, 1L);
        if (curl_multi_add_handle(m_multi, fresh) != CURLM_OK) {
            curl_easy_cleanup(fresh);
            return false;
        }
        curl_multi_remove_handle(m_multi, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = fresh;
        t.url = url;
        t.redirectsBefore = followed;
        ++t.resends;
        t.resendFresh = false;
        t.attempts = 0;
        t.socketOpened = false;
        t.followingRedirect = false;
        t.bodySent = 0;
        t.headerBytes = 0;
        t.announcedLength = -1;
        t.location.clear();
        t.locations = 0;
        t.contentEncoding.clear();
        t.rawBytes = 0;
        t.decoder.reset();
        t.received.clear();
        t.reason.clear();
        t.errorText[0] = '\0';
        return true;
    }

    static HttpAnswer answerOf(Transfer &t, CURLcode result)
    {
        HttpAnswer answer;
        if (!t.reason.isEmpty()) {
            answer.error = t.reason;
            return answer;
        }
        switch (result) {
        case CURLE_OK: {
            long code = 0;
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
            // A packed stream that never reached its end mark is no answer, however cleanly the
            // transfer ended. (Answers that have no body by their status keep their label alone.)
            if (t.decoder && code != 204 && code != 304 && !t.decoder->finish()) {
                answer.error = QStringLiteral("the answer does not unpack: ") + t.decoder->error();
                return answer;
            }
            const char *type = nullptr;
            curl_easy_getinfo(t.easy, CURLINFO_CONTENT_TYPE, &type);
            answer.status = int(code);
            answer.contentType = QByteArray(type ? type : "");
            answer.body = std::move(t.received);
            return answer;
        }
        case CURLE_OPERATION_TIMEDOUT:
            answer.error = Transport::timeLimitError();
            return answer;
        default:
            answer.error = t.errorText[0] ? QString::fromUtf8(t.errorText)
                                          : QString::fromUtf8(curl_easy_strerror(result));
            return answer;
        }
    }

    static constexpr const char *kAcceptEncoding = "zstd, br, gzip, deflate";
    static constexpr long kReadBufferBytes = 256 * 1024;

public:
    // The workers alive, so that the application's end stops them while it can still take
    // their last words, before anything they might post to is gone.
    static void remember(const std::shared_ptr<Worker> &worker)
    {
        static std::once_flag registered;
        std::call_once(registered, [] { qAddPostRoutine(stopAll); });
        std::lock_guard lock(listLock());
        list().push_back(worker);
    }

private:
    static std::mutex &listLock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::vector<std::weak_ptr<Worker>> &list()
    {
        static std::vector<std::weak_ptr<Worker>> workers;
        return workers;
    }
    static void stopAll()
    {
        std::vector<std::shared_ptr<Worker>> alive;
        {
            std::lock_guard lock(listLock());
            for (const auto &weak : list())
                if (auto worker = weak.lock())
                    alive.push_back(worker);
            list().clear();
        }
        for (const auto &worker : alive)
            worker->stop();
    }


    Deliver m_deliver;
    CURLM *m_multi = nullptr;
    CURLSH *m_share = nullptr;
    CURL *m_jarKeeper = nullptr; // reads and rewrites the jar, never on the wire
    std::thread m_thread;
    std::atomic<quint64> m_wakeUps{0};
    std::mutex m_mutex;
    bool m_stopping = false;
    std::deque<Job> m_starts;
    std::vector<quint64> m_drops;
    std::unordered_map<quint64, std::unique_ptr<Transfer>> m_transfers;
    // The jar's cookies ("domain\tpath\tname"), oldest first.
    std::deque<QByteArray> m_cookieOrder;
    QSet<QByteArray> m_cookieKeys;
};

CurlTransport::CurlTransport(const QString &name, int connectionsKept) : m_context(std::make_unique<QObject>())
{
    m_context->setObjectName(name);
    QObject *context = m_context.get();
    m_worker = std::make_shared<Worker>([this, context](quint64 transfer, const HttpAnswer &answer) {
        // From the worker, which ends before the context does; what is still on its way when
        // the context goes is dropped with it.
        QMetaObject::invokeMethod(
            context, [this, transfer, answer]() { deliver(transfer, answer); }, Qt::QueuedConnection);
    }, long(connectionsKept));
    Worker::remember(m_worker);
}

CurlTransport::~CurlTransport()
{
    m_worker->stop();
}

quint64 CurlTransport::start(Outgoing request, double timeoutSeconds, qint64 maxBytes)
{
    const quint64 transfer = ++m_lastTransfer;
    m_waiting.insert(transfer, std::move(request.done));

    Job job;
    job.id = transfer;
    job.url = HttpClient::toUrl(request.address).toEncoded(QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    job.verb = request.verb;
    job.contentType = request.contentType;
    job.body = std::move(request.body);
    if (request.multipart) {
        const QByteArray boundary = newBoundary();
        job.multipart = true;
        job.contentType = "multipart/form-data; boundary=" + boundary;
        job.body = multipartBody(request.form, request.files, boundary);
    }
    job.acceptLanguage = acceptLanguage();
    job.authorities = g_authoritiesForTests;
    job.timeoutMs = qMax(1L, long(std::llround(timeoutSeconds * 1000)));
    job.maxBytes = maxBytes;
    m_worker->add(std::move(job));
    return transfer;
}

quint64 CurlTransport::wakeUps() const
{
    return m_worker->wakeUps();
}

void CurlTransport::drop(quint64 transfer)
{
    if (m_waiting.remove(transfer))
        m_worker->drop(transfer);
}

void CurlTransport::deliver(quint64 transfer, const HttpAnswer &answer)
{
    const auto done = m_waiting.take(transfer);
    if (!done)
        return; // dropped on its way
    ++m_answered;
    done(answer);
}

void CurlTransport::setAuthoritiesForTests(const QByteArray &pemFile)
{
    g_authoritiesForTests = pemFile;
}

QByteArray CurlTransport::acceptLanguage()
{
    const QString locale = QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-'));
    if (locale == QLatin1String("C"))
        return "en,*";
    if (locale.startsWith(QLatin1String("en-")))
        return locale.toLatin1() + ",*";
    return locale.toLatin1() + ",en,*";
}

QByteArray CurlTransport::newBoundary()
{
    quint32 random[6];
    QRandomGenerator::global()->fillRange(random);
    return "boundary_.oOo._" + QByteArray(reinterpret_cast<const char *>(random), sizeof(random)).toBase64();
}

QByteArray CurlTransport::multipartBody(const FormFields &form, const QList<HttpFilePart> &files,
                                        const QByteArray &boundary)
{
    QByteArray body;
    const auto part = [&body, &boundary](const QByteArray &head, const QByteArray &data) {
        body += "--" + boundary + "\r\n" + head + "\r\n" + data + "\r\n";
    };
    for (const auto &field : form.items())
        part("Content-Disposition: " + QStringLiteral("form-data; name=\"%1\"").arg(field.first).toUtf8() + "\r\n",
             field.second.toUtf8());
    for (const auto &file : files)
        part("Content-Disposition: "
                 + QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(file.name, file.fileName).toUtf8()
                 + "\r\nContent-Type: " + file.contentType.toUtf8() + "\r\n",
             file.data);
    body += "--" + boundary + "--\r\n";
    return body;
}
