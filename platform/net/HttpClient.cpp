#include "HttpClient.h"

#include "CurlTransport.h"
#include "DeadlineGuard.h"
#include "MainQueue.h"
#include "SendQueue.h"
#include "SerialQueue.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>
#include <QUtf8StringView>
#include <memory>

namespace {
double g_timeoutSeconds = 30.0;
qint64 g_maxAnswerBytes = 16 * 1024 * 1024;
// The bytes as a browser decodes UTF-8: each maximal part of a broken sequence becomes one
// U+FFFD, and the bytes after it are read afresh.
QByteArray replacingBrokenUtf8(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    const auto put = [&text](char32_t code) {
        if (QChar::requiresSurrogates(code)) {
            text += QChar(QChar::highSurrogate(code));
            text += QChar(QChar::lowSurrogate(code));
        } else {
            text += QChar(char16_t(code));
        }
    };
    char32_t code = 0;
    int needed = 0;
    int seen = 0;
    uchar lower = 0x80;
    uchar upper = 0xBF;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes.at(i));
        if (needed == 0) {
            if (b <= 0x7F) {
                put(b);
            } else if (b >= 0xC2 && b <= 0xDF) {
                needed = 1;
                code = b & 0x1F;
            } else if (b >= 0xE0 && b <= 0xEF) {
                lower = b == 0xE0 ? 0xA0 : 0x80;
                upper = b == 0xED ? 0x9F : 0xBF;
                needed = 2;
                code = b & 0x0F;
            } else if (b >= 0xF0 && b <= 0xF4) {
                lower = b == 0xF0 ? 0x90 : 0x80;
                upper = b == 0xF4 ? 0x8F : 0xBF;
                needed = 3;
                code = b & 0x07;
            } else {
                put(QChar::ReplacementCharacter);
            }
            continue;
        }
        if (b < lower || b > upper) {
            // The sequence broke off: this byte starts afresh.
            code = 0;
            needed = seen = 0;
            lower = 0x80;
            upper = 0xBF;
            put(QChar::ReplacementCharacter);
            --i;
            continue;
        }
        lower = 0x80;
        upper = 0xBF;
        code = (code << 6) | (b & 0x3F);
        if (++seen == needed) {
            put(code);
            code = 0;
            needed = seen = 0;
        }
    }
    if (needed != 0)
        put(QChar::ReplacementCharacter);
    return text.toUtf8();
}

// One kind of request (portal answers, pictures) on its own connections and its own network
// thread, behind its own bounds.
struct Wire
{
    CurlTransport curl;
    DeadlineGuard guard;
    SendQueue queue;

    // Connections are kept for four times as many requests as may be on the wire, libcurl's own
    // measure while busy: pictures from several hosts each keep theirs for the next page.
    Wire(const QString &name, int bound, int hostBound, qint64 (*maxBytes)())
        : curl(name, 4 * bound), guard(curl), queue(guard, bound, hostBound, maxBytes)
    {
    }
};

Wire &portalWire()
{
    static Wire wire(QStringLiteral("portal"), HttpClient::MaxInFlight, HttpClient::MaxInFlight,
                     &HttpClient::maxAnswerBytes);
    return wire;
}

Wire &pictureWire()
{
    static Wire wire(QStringLiteral("pictures"), HttpClient::MaxPicturesInFlight, HttpClient::MaxPicturesPerHost,
                     &HttpClient::maxPictureBytes);
    return wire;
}

// Answers are decoded (and prepared) here, one after another, and handed back to the main
// thread in the order they came.
SerialQueue &answerQueue()
{
    static SerialQueue queue(QStringLiteral("com.portal.answers"));
    return queue;
}

void sendJson(Outgoing request, HttpClient::Success success, HttpClient::Failure failure,
              HttpClient::Prepare prepare)
{
    request.done = [address = request.address, success = std::move(success), failure = std::move(failure),
                    prepare = std::move(prepare)](const HttpAnswer &raw) mutable {
        answerQueue().async([raw, address, success = std::move(success), failure = std::move(failure),
                             prepare = std::move(prepare)]() mutable {
            QString error = raw.error;
            HttpClient::JsonAnswer answer;
            if (error.isEmpty()) {
                if (const auto decoded =
                        HttpClient::decodeAnswer(raw.status, raw.contentType, raw.body, &error, &answer.emptyBody)) {
                    answer.object = *decoded;
                    if (prepare)
                        answer.prepared = prepare(answer.object);
                }
            }
            if (!QCoreApplication::instance())
                return; // the application has ended meanwhile
            // The handlers (and whatever they keep alive) go to the main thread whole.
            MainQueue::post([answer = std::move(answer), error, address, success = std::move(success),
                             failure = std::move(failure)]() {
                if (error.isEmpty())
                    success(answer);
                else
                    failure(error + QStringLiteral(" (") + HttpClient::describe(address) + QLatin1Char(')'));
            });
        });
    };
    portalWire().queue.add(std::move(request));
}
}

void HttpClient::postForm(const QString &address, const FormFields &form, Success success, Failure failure,
                          Prepare prepare)
{
    Outgoing request;
    request.address = address;
    request.verb = "POST";
    request.contentType = QByteArrayLiteral("application/x-www-form-urlencoded");
    request.body = form.urlEncoded();
    sendJson(std::move(request), std::move(success), std::move(failure), std::move(prepare));
}

void HttpClient::get(const QString &address, Success success, Failure failure, Prepare prepare)
{
    Outgoing request;
    request.address = address;
    request.verb = "GET";
    sendJson(std::move(request), std::move(success), std::move(failure), std::move(prepare));
}

void HttpClient::postMultipart(const QString &address, const FormFields &form, const QList<HttpFilePart> &files,
                               Success success, Failure failure, Prepare prepare)
{
    Outgoing request;
    request.address = address;
    request.verb = "POST";
    request.multipart = true;
    request.form = form;
    request.files = files;
    sendJson(std::move(request), std::move(success), std::move(failure), std::move(prepare));
}

HttpClient::Ticket HttpClient::getRaw(const QString &address, std::function<void(const HttpAnswer &)> done,
                                      std::function<bool()> onScreen)
{
    Outgoing request;
    request.address = address;
    request.verb = "GET";
    request.done = std::move(done);
    return pictureWire().queue.add(std::move(request), std::move(onScreen));
}

void HttpClient::cancel(Ticket ticket)
{
    if (ticket != 0)
        pictureWire().queue.cancel(ticket);
}

std::optional<QJsonObject> HttpClient::decodeAnswer(int status, const QByteArray &contentType,
                                                    const QByteArray &body, QString *error, bool *emptyBody)
{
    auto fail = [error](const QString &text) -> std::optional<QJsonObject> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    if (status < 200 || status > 299)
        return fail(QStringLiteral("the portal answered with HTTP status %1").arg(status));
    const bool empty = body.trimmed().isEmpty();
    if (emptyBody)
        *emptyBody = empty;
    if (empty)
        return QJsonObject();
    const QByteArray mime = contentType.split(';').first().trimmed().toLower();
    if (mime != "text/html")
        return fail(QStringLiteral("unacceptable content type \"%1\"").arg(QString::fromUtf8(mime)));
    QJsonParseError parseError;
    QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    // Valid answers take the fast path alone; one that fails and is not UTF-8 is read again with
    // its broken byte sequences replaced by U+FFFD (the reader may report a broken sequence
    // before a quote as some other fault).
    if (parseError.error != QJsonParseError::NoError && !QUtf8StringView(body).isValidUtf8())
        doc = QJsonDocument::fromJson(replacingBrokenUtf8(body), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(QStringLiteral("the answer is not JSON: %1").arg(parseError.errorString()));
    if (!doc.isObject())
        return fail(QStringLiteral("the answer is not a JSON object"));
    return doc.object();
}

QUrl HttpClient::toUrl(const QString &address)
{
    // Keep the address as the caller wrote it: nothing is re-escaped but what must be.
    return QUrl::fromEncoded(address.toUtf8(), QUrl::TolerantMode);
}

QString HttpClient::describe(const QString &address)
{
    const QUrl url = toUrl(address);
    const QUrlQuery query(url);
    QString text = url.path();
    if (query.hasQueryItem(QStringLiteral("mod")))
        text += QStringLiteral(" mod=") + query.queryItemValue(QStringLiteral("mod"));
    if (query.hasQueryItem(QStringLiteral("f")))
        text += QStringLiteral(" f=") + query.queryItemValue(QStringLiteral("f"));
    return text;
}

void HttpClient::setTimeoutSeconds(double seconds)
{
    g_timeoutSeconds = seconds > 0 ? seconds : 30.0;
}

double HttpClient::timeoutSeconds()
{
    return g_timeoutSeconds;
}

void HttpClient::setMaxAnswerBytes(qint64 bytes)
{
    g_maxAnswerBytes = bytes > 0 ? bytes : 16 * 1024 * 1024;
}

qint64 HttpClient::maxAnswerBytes()
{
    return g_maxAnswerBytes;
}

qint64 HttpClient::maxPictureBytes()
{
    return qMin(MaxPictureBytes, g_maxAnswerBytes);
}

int HttpClient::onTheWire()
{
    return portalWire().curl.onTheWire();
}

int HttpClient::picturesOnTheWire()
{
    return pictureWire().curl.onTheWire();
}

quint64 HttpClient::networkWakeUps()
{
    return portalWire().curl.wakeUps() + pictureWire().curl.wakeUps();
}

quint64 HttpClient::answersTaken()
{
    return portalWire().curl.answered();
}
