#pragma once

#include "FormFields.h"
#include "HttpClient.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

// One request to the portal and the ways every loader runs it: a plain send, a cache-first
// read and a write. Answers arrive on the main thread; a failed request is logged
// ("Error: ...") and answers nobody but onFailure.
class PortalRequest
{
public:
    enum class Kind { FormPost, Get, MultipartPost };
    using Handler = std::function<void(const QJsonObject &answer)>;
    // Work on an answer that need not hold up the main thread (reading its records): it must
    // touch nothing but the answer. For an answer from the portal it runs on the answers' own
    // thread; for a stored one at once. Its result reaches the handler with the answer.
    using Parse = std::function<std::shared_ptr<void>(const QJsonObject &answer)>;
    using ParsedHandler = std::function<void(const QJsonObject &answer, const std::shared_ptr<void> &parsed)>;

    Kind kind = Kind::FormPost;
    QString address;
    FormFields form;
    QList<HttpFilePart> files; // multipart only, after the form fields
    // Some modules send nothing at all when they have nothing: an empty body then answers nobody,
    // is not stored and counts as a failure. An empty object ("{}") is still an answer.
    bool emptyAnswerIsNone = false;
    // Runs, after the log line, when a request fails or its empty answer was skipped: nothing
    // will come for it.
    std::function<void()> onFailure;
    // A cache-first read stores an answer only when this says so (always when unset): an
    // answer that only says "nothing here today" must not be replayed from the cache.
    std::function<bool(const QJsonObject &answer)> keep;

    // Sends the request; `onAnswer` gets the decoded answer.
    void send(Handler onAnswer) const;

    // Cache-first read: with useCache set and the answer stored under `cacheName` in `folder`,
    // `onAnswer` runs with it before this call returns and nothing is sent. Otherwise the
    // request goes out; its answer is handed to `onAnswer` and then stored, whatever its
    // "result_code" (unless `keep` refuses it, or the folder was emptied since the request went
    // out). A stored answer that cannot be read counts as none.
    void read(const QString &folder, const QString &cacheName, bool useCache, Handler onAnswer) const;
    // The same with the answer parsed by `parse` before it is handed on.
    void read(const QString &folder, const QString &cacheName, bool useCache, Parse parse,
              ParsedHandler onAnswer) const;

    // Write: no cache lookup; on an answer, whatever its "result_code", `folder` is emptied
    // and then `onAnswer` runs. Nothing is stored.
    void write(const QString &folder, Handler onAnswer) const;

    // Empties a cache folder. A read that went out before still hands its answer on, but no
    // longer stores it: the answer belongs to what the folder held before (the page 2 of a list
    // pulled down since), and kept, it would come back from the cache as if it were new. The
    // same holds for every folder when the whole cache is emptied (FileCache::RemoveAll).
    // Main thread only, like the answers.
    static void emptyFolder(const QString &folder);

    // The "result_code" of an answer: a number or the leading decimal number of a text, as a
    // signed 32-bit integer; 0 when absent.
    static int resultCode(const QJsonObject &answer);
    static int resultCode(const QJsonValue &value);

private:
    void send(HttpClient::Prepare prepare, HttpClient::Success onAnswer) const;
};
