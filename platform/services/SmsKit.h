#pragma once

#include <QString>
#include <functional>
#include <optional>

// The SMS-verification kit: registration, sending a code by text message to a number in a
// zone, and checking a code against the one last sent there.
//
// This stand-in sends nothing over the air. It makes a four-digit code and "delivers" the text
// message into the inbox file (inboxPath(): the newest message per number, readable by the
// owner only), where a person at the desktop reads it as from a phone. The code itself never
// goes to the service record or the log; the check compares it here.
class SmsKit
{
public:
    // The kit's answer codes (the deployment's localized strings describe them).
    enum ErrorCode {
        NumberEmpty = 456,       // no number or no zone
        NumberInvalid = 457,     // not a number of that zone
        CodeEmpty = 466,         // a check without a code
        ChecksTooFrequent = 467, // more than three checks of one number within five minutes
        CodeWrong = 468,         // not the code last sent to that number, or none was sent
    };
    struct Error
    {
        int code = 0;
    };
    // Exactly one answer per request, on the main queue: nothing on success, else the error.
    using Answer = std::function<void(const std::optional<Error> &error)>;

    static void registerApp(const QString &appKey, const QString &appSecret);
    static void enableAppContactFriends(bool enabled);
    static bool contactFriendsEnabled();

    // Sends a new code to the number in the zone ("86" for the mainland). A null custom
    // identifier means the kit's own message text.
    static void getVerificationCode(const QString &phoneNumber, const QString &zone,
                                    const QString &customIdentifier, Answer done);
    static void commitVerificationCode(const QString &code, const QString &phoneNumber, const QString &zone,
                                       Answer done);

    // Where the delivered messages are: Folders' data root, "sms-inbox.txt".
    static QString inboxPath();

    // For tests: the code last delivered to the number (null when none), and a failure that
    // the next send answers with, whatever its number.
    static QString deliveredCode(const QString &phoneNumber, const QString &zone);
    static void failNextRequest(int errorCode);
    static void reset();
};
