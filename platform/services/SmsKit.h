#pragma once

#include <QString>
#include <functional>

// The SMS-verification kit: registration, and sending a code to a mainland mobile number. The
// code itself is checked by the portal. This stand-in records the calls and reports success
// unless a test asks for a failure.
class SmsKit
{
public:
    static void registerApp(const QString &appKey, const QString &appSecret);
    static void enableAppContactFriends(bool enabled);
    static bool contactFriendsEnabled();
    // `done` receives an empty text on success, else the error's description.
    static void getVerificationCode(const QString &phoneNumber, const QString &zone,
                                    std::function<void(const QString &error)> done);

    static void failNextRequest(const QString &error);
    static void reset();
};
