#include "PortalRequest.h"

#include "FileCache.h"
#include "Log.h"

#include <QJsonValue>
#include <algorithm>
#include <cmath>
#include <limits>

void PortalRequest::send(Handler onAnswer) const
{
    auto failure = [](const QString &error) { Log::write(QStringLiteral("Error: ") + error); };
    switch (kind) {
    case Kind::Get:
        HttpClient::get(address, std::move(onAnswer), failure);
        break;
    case Kind::FormPost:
        HttpClient::postForm(address, form, std::move(onAnswer), failure);
        break;
    case Kind::MultipartPost:
        HttpClient::postMultipart(address, form, files, std::move(onAnswer), failure);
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
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (std::isnan(d))
            return 0;
        if (d >= double(std::numeric_limits<int>::max()))
            return std::numeric_limits<int>::max();
        if (d <= double(std::numeric_limits<int>::min()))
            return std::numeric_limits<int>::min();
        return int(d);
    }
    if (value.isString()) {
        // Like reading an integer value from a text: leading spaces, a sign, then digits.
        const QString text = value.toString();
        qsizetype i = 0;
        while (i < text.size() && text.at(i).isSpace())
            ++i;
        bool negative = false;
        if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
            negative = text.at(i) == QLatin1Char('-');
            ++i;
        }
        qint64 n = 0;
        for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
            n = n * 10 + (text.at(i).unicode() - '0');
            if (n > qint64(std::numeric_limits<int>::max()) + 1)
                break;
        }
        n = negative ? -n : n;
        return int(std::clamp<qint64>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    return 0;
}
