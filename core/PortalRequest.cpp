#include "PortalRequest.h"

#include "FileCache.h"
#include "Format.h"
#include "Log.h"

#include <QHash>
#include <QJsonValue>

void PortalRequest::send(HttpClient::Prepare prepare, HttpClient::Success onAnswer) const
{
    auto failure = [onFailure = onFailure](const QString &error) {
        Log::write(QStringLiteral("Error: ") + error);
        if (onFailure)
            onFailure();
    };
    auto success = [skipEmpty = emptyAnswerIsNone, onFailure = onFailure,
                    onAnswer = std::move(onAnswer)](const HttpClient::JsonAnswer &answer) {
        if (skipEmpty && answer.emptyBody) {
            if (onFailure)
                onFailure();
            return;
        }
        onAnswer(answer);
    };
    switch (kind) {
    case Kind::Get:
        HttpClient::get(address, std::move(success), failure, std::move(prepare));
        break;
    case Kind::FormPost:
        HttpClient::postForm(address, form, std::move(success), failure, std::move(prepare));
        break;
    case Kind::MultipartPost:
        HttpClient::postMultipart(address, form, files, std::move(success), failure, std::move(prepare));
        break;
    }
}

void PortalRequest::send(Handler onAnswer) const
{
    send({}, [onAnswer = std::move(onAnswer)](const HttpClient::JsonAnswer &answer) { onAnswer(answer.object); });
}

void PortalRequest::read(const QString &folder, const QString &cacheName, bool useCache, Handler onAnswer) const
{
    read(folder, cacheName, useCache, {},
         [onAnswer = std::move(onAnswer)](const QJsonObject &answer, const std::shared_ptr<void> &) {
             onAnswer(answer);
         });
}

namespace {
// What the answers' thread makes of an answer to be read: its parse, and the bytes to store.
struct ReadAnswer
{
    std::shared_ptr<void> parsed;
    QByteArray stored;
};

// How many times each cache folder has been emptied by itself: a read stores its answer only
// while the count is what it was when the read went out.
QHash<QString, quint64> &emptyings()
{
    static QHash<QString, quint64> counts;
    return counts;
}

// The folder's own emptyings and those of the whole cache: both only grow, so the sum changes
// whenever either does.
quint64 emptyingsOf(const QString &folder)
{
    return emptyings().value(folder) + FileCache::WholeEmptyings();
}
}

void PortalRequest::emptyFolder(const QString &folder)
{
    ++emptyings()[folder];
    FileCache::RemoveDir(folder);
}

void PortalRequest::read(const QString &folder, const QString &cacheName, bool useCache, Parse parse,
                         ParsedHandler onAnswer) const
{
    if (FileCache::HasCached(folder, cacheName) && useCache) {
        if (const auto stored = FileCache::GetForNSDictionary(folder, cacheName)) {
            onAnswer(*stored, parse ? parse(*stored) : nullptr);
            return;
        }
    }
    auto prepare = [parse = std::move(parse)](const QJsonObject &answer) -> std::shared_ptr<void> {
        auto made = std::make_shared<ReadAnswer>();
        made->parsed = parse ? parse(answer) : nullptr;
        made->stored = FileCache::ArchiveOfNSDictionary(answer);
        return made;
    };
    send(std::move(prepare), [folder, cacheName, keep = keep, emptied = emptyingsOf(folder),
                              onAnswer = std::move(onAnswer)](const HttpClient::JsonAnswer &answer) {
        const auto made = std::static_pointer_cast<ReadAnswer>(answer.prepared);
        onAnswer(answer.object, made ? made->parsed : nullptr);
        if ((keep && !keep(answer.object)) || emptyingsOf(folder) != emptied)
            return;
        if (made)
            FileCache::Set(folder, cacheName, made->stored);
        else
            FileCache::SetWithNSDictionary(folder, cacheName, answer.object);
    });
}

void PortalRequest::write(const QString &folder, Handler onAnswer) const
{
    send([folder, onAnswer = std::move(onAnswer)](const QJsonObject &answer) {
        emptyFolder(folder);
        onAnswer(answer);
    });
}

int PortalRequest::resultCode(const QJsonObject &answer)
{
    return resultCode(answer.value(QStringLiteral("result_code")));
}

int PortalRequest::resultCode(const QJsonValue &value)
{
    // The same 32-bit reading as every other number the portal sends, numbers or texts; the
    // unsigned conversion keeps the sign in its low 32 bits.
    return int(qint32(Format::NSStringToNSUInteger(value)));
}
