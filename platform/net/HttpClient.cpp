#include "HttpClient.h"

#include "MainQueue.h"
#include "SendQueue.h"
#include "SerialQueue.h"

#include <QCoreApplication>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QUtf8StringView>
#include <memory>

namespace {
double g_timeoutSeconds = 30.0;
qint64 g_maxAnswerBytes = 16 * 1024 * 1024;
// What Qt's HTTP thread may hold of an answer that we have not read yet. Without a bound it
// reads the socket as fast as the peer sends and queues the data for the main thread, which
// then sees neither the data nor its progress in time to stop an answer that never ends.
const qint64 kReadAheadBytes = 256 * 1024;

QHttpMultiPart *makeMultipart(const FormFields &form, const QList<HttpFilePart> &files)
{
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto &field : form.items()) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"").arg(field.first));
        part.setBody(field.second.toUtf8());
        multipart->append(part);
    }
    for (const auto &file : files) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(file.name, file.fileName));
        part.setHeader(QNetworkRequest::ContentTypeHeader, file.contentType);
        part.setBody(file.data);
        multipart->append(part);
    }
    return multipart;
}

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

// Requests through one of the main thread's managers; their replies live in the main thread.
class QtTransport : public Transport
{
public:
    explicit QtTransport(QNetworkAccessManager *(*manager)()) : m_manager(manager) {}

    quint64 start(Outgoing request, double timeoutSeconds, qint64 maxBytes) override
    {
        QHttpMultiPart *multipart = nullptr;
        QByteArray contentType = request.contentType;
        if (request.multipart) {
            multipart = makeMultipart(request.form, request.files);
            contentType = "multipart/form-data; boundary=" + multipart->boundary();
        }
        const quint64 transfer = ++m_lastTransfer;
        QNetworkReply *reply = HttpClient::send(
            m_manager(), request.address, request.verb, contentType, request.body, multipart, timeoutSeconds,
            maxBytes, [this, transfer, done = std::move(request.done)](const HttpAnswer &answer) {
                m_replies.remove(transfer);
                done(answer);
            });
        m_replies.insert(transfer, reply);
        return transfer;
    }

    void drop(quint64 transfer) override
    {
        const QPointer<QNetworkReply> reply = m_replies.take(transfer);
        if (reply) {
            // Let go of without a word (an abort would be an error on top of the one a reply may
            // already have): nobody hears it any more, and its going ends its request.
            QObject::disconnect(reply, nullptr, reply, nullptr);
            reply->deleteLater();
        }
    }

private:
    QNetworkAccessManager *(*m_manager)();
    quint64 m_lastTransfer = 0;
    QHash<quint64, QPointer<QNetworkReply>> m_replies;
};

SendQueue &sendQueue()
{
    static QtTransport transport(&HttpClient::manager);
    static SendQueue queue(transport, HttpClient::MaxInFlight, HttpClient::MaxInFlight, &HttpClient::maxAnswerBytes);
    return queue;
}

SendQueue &pictureQueue()
{
    static QtTransport transport(&HttpClient::pictureManager);
    static SendQueue queue(transport, HttpClient::MaxPicturesInFlight, HttpClient::MaxPicturesPerHost,
                           &HttpClient::maxPictureBytes);
    return queue;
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
    sendQueue().add(std::move(request));
}
}

QNetworkReply *HttpClient::send(QNetworkAccessManager *nam, const QString &address, const QByteArray &verb,
                                const QByteArray &contentType, const QByteArray &body, QHttpMultiPart *multipart,
                                double timeoutSeconds, qint64 maxBytes,
                                std::function<void(const HttpAnswer &)> done)
{
    QNetworkRequest request(toUrl(address));
    const int timeoutMs = int(timeoutSeconds * 1000);
    request.setTransferTimeout(timeoutMs);
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);

    QNetworkReply *reply = nullptr;
    if (verb == "GET")
        reply = nam->get(request);
    else if (multipart)
        reply = nam->post(request, multipart);
    else
        reply = nam->post(request, body);
    if (multipart)
        multipart->setParent(reply);
    // A request with a body starts on the manager's next turn, and Qt's HTTP thread learns the
    // bound only once it has started: it is told again then.
    reply->setReadBufferSize(kReadAheadBytes);
    QMetaObject::invokeMethod(reply, [reply]() { reply->setReadBufferSize(kReadAheadBytes); }, Qt::QueuedConnection);

    // Why we aborted the reply, if we did, and the body read so far.
    auto reason = std::make_shared<QString>();
    auto received = std::make_shared<QByteArray>();
    const QString tooLargeError = QStringLiteral("the answer is larger than %1 bytes").arg(maxBytes);
    const auto tooLarge = [reply, reason, tooLargeError]() {
        *reason = tooLargeError;
        reply->abort();
    };

    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, reason]() {
        *reason = QStringLiteral("no answer within the time limit");
        reply->abort();
    });
    deadline->start(timeoutMs);

    // An answer that says beforehand it is too large is not read at all.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, reason, maxBytes, tooLarge]() {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (reason->isEmpty() && length.isValid() && length.toLongLong() > maxBytes)
            tooLarge();
    });
    // Read as it comes, so that Qt holds no more than its read-ahead and the count is exact.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, reason, received, maxBytes, tooLarge]() {
        if (!reason->isEmpty())
            return;
        const qint64 room = maxBytes - received->size();
        if (reply->bytesAvailable() > room) {
            tooLarge();
            return;
        }
        received->append(reply->readAll());
    });

    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, reason, received, maxBytes, tooLargeError,
                                                               done = std::move(done)]() {
        reply->deleteLater();
        HttpAnswer answer;
        if (reason->isEmpty() && reply->bytesAvailable() > maxBytes - received->size())
            *reason = tooLargeError;
        if (!reason->isEmpty()) {
            answer.error = *reason;
            done(answer);
            return;
        }
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        received->append(reply->readAll());
        answer.body = std::move(*received);
        // Errors that only restate the HTTP status are left to the status; the others (network,
        // proxy and protocol failures) mean the body cannot be trusted.
        const int code = reply->error();
        const bool statusError = (code >= 200 && code < 300) || code >= 400;
        if (code != QNetworkReply::NoError && !(statusError && answer.status != 0))
            answer.error = reply->errorString();
        done(answer);
    });
    return reply;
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
    return pictureQueue().add(std::move(request), std::move(onScreen));
}

void HttpClient::cancel(Ticket ticket)
{
    if (ticket != 0)
        pictureQueue().cancel(ticket);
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

QNetworkAccessManager *HttpClient::manager()
{
    static QPointer<QNetworkAccessManager> nam;
    if (!nam)
        nam = new QNetworkAccessManager(QCoreApplication::instance());
    return nam;
}

QNetworkAccessManager *HttpClient::pictureManager()
{
    static QPointer<QNetworkAccessManager> nam;
    if (!nam)
        nam = new QNetworkAccessManager(QCoreApplication::instance());
    return nam;
}
