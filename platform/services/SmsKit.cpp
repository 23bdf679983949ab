#include "SmsKit.h"

#include "MainQueue.h"
#include "ServiceLog.h"

namespace {
struct State
{
    bool contactFriends = true;
    QString nextFailure;
};

State &state()
{
    static State s;
    return s;
}
}

void SmsKit::registerApp(const QString &appKey, const QString &appSecret)
{
    ServiceLog::record(QStringLiteral("sms.register"), {{QStringLiteral("appKeyGiven"), !appKey.isEmpty()},
                                                       {QStringLiteral("appSecretGiven"), !appSecret.isEmpty()}});
}

void SmsKit::enableAppContactFriends(bool enabled)
{
    state().contactFriends = enabled;
    ServiceLog::record(QStringLiteral("sms.enableAppContactFriends"), {{QStringLiteral("enabled"), enabled}});
}

bool SmsKit::contactFriendsEnabled()
{
    return state().contactFriends;
}

void SmsKit::getVerificationCode(const QString &phoneNumber, const QString &zone,
                                 std::function<void(const QString &)> done)
{
    ServiceLog::record(QStringLiteral("sms.getVerificationCode"),
                       {{QStringLiteral("phoneNumber"), phoneNumber}, {QStringLiteral("zone"), zone}});
    const QString failure = state().nextFailure;
    state().nextFailure.clear();
    MainQueue::post([done, failure]() {
        if (done)
            done(failure);
    });
}

void SmsKit::failNextRequest(const QString &error)
{
    state().nextFailure = error;
}

void SmsKit::reset()
{
    state() = State();
}
