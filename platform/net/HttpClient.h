#pragma once

#include "FormFields.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QUrl;

// What came back for one request, before any decoding.
struct HttpAnswer
{
    int status = 0;         // 0 when no HTTP answer arrived
    QByteArray contentType;
    QByteArray body;
    QString error;          // transport failure, time limit or size limit; empty otherwise
};

struct HttpFilePart
{
    QString name;
    QString fileName;
    QString contentType;
    QByteArray data;
};

// The portal's HTTP client. Answers are JSON objects served as "text/html"; they are decoded on a
// thread of their own, so that a large answer does not hold up the pages, and success and
// failure are delivered on the main thread, never inside the call, in the order the answers
// came. Every request has a time limit (a total deadline) and an answer size limit; an answer is
// read as it arrives, unpacked, and abandoned the moment it passes its limit, whatever its
// transfer encoding; a header section without end is cut off. A body that does not unpack is
// a failure.
//
// Portal requests (JSON) go through their own network thread with a bound: at most MaxInFlight
// are on the wire, the rest wait in order of asking. Pictures (getRaw) have a network thread and
// bounds of their own, so that a stalled picture host never holds a portal request back: at
// most MaxPicturesPerHost to one host and MaxPicturesInFlight in all, so that a stalled host
// does not hold back the pictures of another either. A waiting request is not on the wire yet,
// and its time limit starts only when it is sent.
class HttpClient
{
public:
    // As many connections to one host as a browser opens.
    static constexpr int MaxInFlight = 6;
    static constexpr int MaxPicturesPerHost = 6;
    static constexpr int MaxPicturesInFlight = 2 * MaxPicturesPerHost;
    // The portal's pictures are phone-sized: title and article pictures of a few hundred KB,
    // newspaper pages and the splash of one or two MB, forum uploads shrunk before they are
    // sent. A picture four times the largest of them is no picture of the portal's.
    static constexpr qint64 MaxPictureBytes = 8LL * 1024 * 1024;

    // Work on a decoded answer that need not hold up the main thread (parsing its records,
    // encoding it for the cache). It runs on the answers' own thread, after decoding and before
    // success, and must touch nothing but the answer; what it gives reaches success.
    using Prepare = std::function<std::shared_ptr<void>(const QJsonObject &answer)>;
    struct JsonAnswer
    {
        QJsonObject object;
        bool emptyBody = false; // the body was empty or only white space (the object is empty)
        std::shared_ptr<void> prepared;
    };
    using Success = std::function<void(const JsonAnswer &answer)>;
    using Failure = std::function<void(const QString &error)>;

    // A URL-encoded form POST to the address (which keeps its query string).
    static void postForm(const QString &address, const FormFields &form, Success success, Failure failure,
                         Prepare prepare = {});
    // A plain GET without a body.
    static void get(const QString &address, Success success, Failure failure, Prepare prepare = {});
    // A multipart/form-data POST: the fields in order, then the file parts.
    static void postMultipart(const QString &address, const FormFields &form, const QList<HttpFilePart> &files,
                              Success success, Failure failure, Prepare prepare = {});

    // Checks an HTTP answer and decodes it. An empty body is an empty answer (and sets
    // `emptyBody`); anything but a 2xx status, a "text/html" answer holding one JSON object is an
    // error. Byte sequences that are not UTF-8 read as U+FFFD, as a browser reads them, so that
    // one damaged text does not cost the whole answer.
    static std::optional<QJsonObject> decodeAnswer(int status, const QByteArray &contentType, const QByteArray &body,
                                                   QString *error, bool *emptyBody = nullptr);

    // A GET whose answer is not decoded (pictures), within the time limit and maxPictureBytes,
    // answered on the main thread, bounded apart from the portal's requests. The ticket lets
    // the request go again (cancel). `onScreen`, when given, tells whether what the picture is
    // for is on screen now; pictures that are not wait behind those that are (SendQueue).
    using Ticket = quint64;
    static Ticket getRaw(const QString &address, std::function<void(const HttpAnswer &)> done,
                         std::function<bool()> onScreen = {});
    // For a requester that no longer wants its picture: a waiting request leaves the queue, one
    // on the wire is dropped and frees its place at once; `done` is not called. A ticket that
    // has been answered (or 0) is ignored.
    static void cancel(Ticket ticket);

    static QUrl toUrl(const QString &address);
    // What a log line may say of an address: its path and the portal's module and function,
    // never the rest of the query.
    static QString describe(const QString &address);

    static void setTimeoutSeconds(double seconds);
    static double timeoutSeconds();
    static void setMaxAnswerBytes(qint64 bytes);
    static qint64 maxAnswerBytes();
    // A picture's limit: MaxPictureBytes, or the answers' limit when that is lower.
    static qint64 maxPictureBytes();

    // Tests and benchmarks: requests on the wire now, the portal's and the pictures'; portal
    // answers (failures too) taken off the wire so far.
    static int onTheWire();
    static int picturesOnTheWire();
    static quint64 answersTaken();
    // How often the network threads (the portal's and the pictures') have woken so far.
    static quint64 networkWakeUps();
};
