#pragma once

#include "FormFields.h"
#include "HttpClient.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>

// One request to the portal and the ways every loader runs it: a plain send, a cache-first
// read and a write. Answers arrive on the main thread; a failed request is only logged
// ("Error: ...") and answers nobody.
class PortalRequest
{
public:
    enum class Kind { FormPost, Get, MultipartPost };
    using Handler = std::function<void(const QJsonObject &answer)>;

    Kind kind = Kind::FormPost;
    QString address;
    FormFields form;
    QList<HttpFilePart> files; // multipart only, after the form fields
    // Some modules send nothing at all when they have nothing: such an answer (an empty body or
    // an empty object) then answers nobody and is not stored.
    bool emptyAnswerIsNone = false;
    // Runs, after the log line, when a request fails or its empty answer was skipped. Loaders
    // leave it unset unless a caller must know that nothing will come.
    std::function<void()> onFailure;

    // Sends the request; `onAnswer` gets the decoded answer.
    void send(Handler onAnswer) const;

    // Cache-first read: with useCache set and the answer stored under `cacheName` in `folder`,
    // `onAnswer` runs with it before this call returns and nothing is sent. Otherwise the
    // request goes out; its answer is handed to `onAnswer` and then stored, whatever its
    // "result_code". A stored answer that cannot be read counts as none.
    void read(const QString &folder, const QString &cacheName, bool useCache, Handler onAnswer) const;

    // Write: no cache lookup; on an answer, whatever its "result_code", `folder` is emptied
    // and then `onAnswer` runs. Nothing is stored.
    void write(const QString &folder, Handler onAnswer) const;

    // The "result_code" of an answer: a number or the leading decimal number of a text, as a
    // signed 32-bit integer; 0 when absent.
    static int resultCode(const QJsonObject &answer);
    static int resultCode(const QJsonValue &value);
};
