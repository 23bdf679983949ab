/*
 * Keeps the registered app id and every sent request in one function-local static State, so all
 * the static methods share it until reset replaces it. handleOpenUrl claims an address only when
 * an id is registered and the scheme matches it. sendReq appends the request and reports success.
 * Each call is logged to ServiceLog; the registration log keeps only whether an id was given, not
 * the id itself.
 */
#include "WeChatLibrary.h"

#include "ServiceLog.h"

namespace {
struct State
{
    QString appId;
    QList<WeChatLibrary::SendMessageRequest> sent;
};

State &state()
{
    static State s;
    return s;
}
}

void WeChatLibrary::registerApp(const QString &appId)
{
    state().appId = appId;
    ServiceLog::record(QStringLiteral("wechat.registerApp"), {{QStringLiteral("appIdGiven"), !appId.isEmpty()}});
}

QString WeChatLibrary::registeredAppId()
{
    return state().appId;
}

bool WeChatLibrary::handleOpenUrl(const QUrl &url)
{
    const bool ours = !state().appId.isEmpty() && url.scheme().compare(state().appId, Qt::CaseInsensitive) == 0;
    ServiceLog::record(QStringLiteral("wechat.handleOpenUrl"), {{QStringLiteral("handled"), ours}});
    return ours;
}

bool WeChatLibrary::sendReq(const SendMessageRequest &request)
{
    state().sent.append(request);
    ServiceLog::record(QStringLiteral("wechat.sendReq"), {{QStringLiteral("scene"), request.scene},
                                                         {QStringLiteral("title"), request.message.title},
                                                         {QStringLiteral("url"), request.message.mediaObject.webpageUrl}});
    // Every request reports success once it is recorded.
    return true;
}

QList<WeChatLibrary::SendMessageRequest> WeChatLibrary::sentRequests()
{
    return state().sent;
}

void WeChatLibrary::reset()
{
    // Assigning a fresh State clears both the id and the list of sent requests.
    state() = State();
}
