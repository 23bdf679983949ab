#include "PortalRequest.h"

#include "FileCache.h"
#include "Format.h"
#include "Log.h"

#include <QJsonValue>

void PortalRequest::send(Handler onAnswer) const
{
    auto failure = [onFailure = onFailure](const QString &error) {
        Log::write(QStringLiteral("Error: ") + error);
        if (onFailure)
            onFailure();
    };
    auto success = [skipEmpty = emptyAnswerIsNone, onFailure = onFailure,
                    onAnswer = std::move(onAnswer)](const QJsonObject &answer, bool emptyBody) {
        if (skipEmpty && emptyBody) {
            if (onFailure)
                onFailure();
            return;
        }
        onAnswer(answer);
    };
    switch (kind) {
    case Kind::Get:
        HttpClient::get(address, std::move(success), failure);
        break;
    case Kind::FormPost:
        HttpClient::postForm(address, form, std::move(success), failure);
        break;
    case Kind::MultipartPost:
        HttpClient::postMultipart(address, form, files, std::move(success), failure);
        break;
    }
}

void PortalRequest::read(const QString &folder, const QString &cacheName, bool useCache, Handler onAnswer) const
{
    if (FileCache::HasCached(folder, cacheName) && useCache) {
        if (const auto stored = FileCache::GetForNSDictionary(folder, cacheName)) {
            onAnswer(*stored);
            return;
        }
    }
    send([folder, cacheName, onAnswer = std::move(onAnswer)](const QJsonObject &answer) {
        onAnswer(answer);
        FileCache::SetWithNSDictionary(folder, cacheName, answer);
    });
}

void PortalRequest::write(const QString &folder, Handler onAnswer) const
{
    send([folder, onAnswer = std::move(onAnswer)](const QJsonObject &answer) {
        FileCache::RemoveDir(folder);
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
