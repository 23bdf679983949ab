/*
 * Imitates SMS verification with static state: the last code per number, each number's recent
 * check times and a one-shot test failure. getVerificationCode checks the zone and number, makes a
 * random four-digit code and rewrites the inbox file. commitVerificationCode limits how often a
 * number is checked, compares against that code and then removes it. Every answer goes through
 * answerLater, so callers hear back on the main queue even when a check fails at once.
 */
#include "SmsKit.h"

#include "Clock.h"
#include "FileWriter.h"
#include "Folders.h"
#include "Log.h"
#include "MainQueue.h"
#include "ServiceLog.h"

#include <QHash>
#include <QList>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {
struct State
{
    bool contactFriends = true;
    std::optional<int> nextFailure;
    QHash<QString, QString> codes;                 // "zone number" -> code last sent
    QHash<QString, QList<QDateTime>> recentChecks; // "zone number" -> times of its checks
};

State &state()
{
    static State s;
    return s;
}

QString keyOf(const QString &phoneNumber, const QString &zone)
{
    // Zone first, then a space: zone "86" with number "13800000000" gives "86 13800000000", so the
    // inbox line starts "+86 13800000000".
    return zone + QLatin1Char(' ') + phoneNumber;
}

bool isAllDigits(const QString &text)
{
    // Anchored, so a non-digit anywhere fails, and an empty string does not match.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch();
}

// A mainland mobile number is 11 digits starting with 1; other zones get the general length
// of a subscriber number.
bool isNumberOfZone(const QString &phoneNumber, const QString &zone)
{
    // Zone and number must be digits only; a leading "+", a dash or spaces fail.
    if (!isAllDigits(zone) || !isAllDigits(phoneNumber))
        return false;
    if (zone == QLatin1String("86"))
        return phoneNumber.size() == 11 && phoneNumber.startsWith(QLatin1Char('1'));
    // Other zones take 4 to 15 digits: 7 digits pass, 3 fail.
    return phoneNumber.size() >= 4 && phoneNumber.size() <= 15;
}

void answerLater(const SmsKit::Answer &done, std::optional<int> code)
{
    // Posted even for failures known at once, so the answer never arrives inside the caller's
    // call.
    MainQueue::post([done, code]() {
        if (!done)
            return;
        if (code)
            done(SmsKit::Error{*code});
        else
            done(std::nullopt);
    });
}

// The inbox holds the newest message of every number, so an old code never lingers beside a
// new one.
void deliver(const QString &phoneNumber, const QString &zone, const QString &code)
{
    state().codes.insert(keyOf(phoneNumber, zone), code);
    // Sorted keys keep the file's line order stable from one rewrite to the next.
    QStringList keys = state().codes.keys();
    keys.sort();
    QByteArray text;
    // The whole inbox is rewritten each time, one line per number.
    for (const QString &key : keys)
        text += QStringLiteral("+%1 验证码：%2\n").arg(key, state().codes.value(key)).toUtf8();
    QString error;
    // Private access keeps the file owner-only; a failed write is only logged, and the send still
    // answers as it would have.
    if (FileWriter::write(SmsKit::inboxPath(), text, FileWriter::Access::Private, &error))
        Log::write(QStringLiteral("SMS kit stand-in: text message delivered to ") + SmsKit::inboxPath());
    else
        Log::write(QStringLiteral("SMS kit stand-in: text message not delivered (%1)").arg(error));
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

void SmsKit::getVerificationCode(const QString &phoneNumber, const QString &zone, const QString &customIdentifier,
                                 Answer done)
{
    ServiceLog::record(QStringLiteral("sms.getVerificationCode"),
                       {{QStringLiteral("phoneNumber"), phoneNumber},
                        {QStringLiteral("zone"), zone},
                        {QStringLiteral("customIdentifier"), customIdentifier}});
    // A test failure is taken first and cleared, overriding validation; no code is made then.
    std::optional<int> failure = state().nextFailure;
    state().nextFailure.reset();
    if (!failure) {
        if (phoneNumber.isEmpty() || zone.isEmpty())
            failure = NumberEmpty;
        else if (!isNumberOfZone(phoneNumber, zone))
            failure = NumberInvalid;
    }
    if (!failure) {
        // Draws 0 to 9999 and pads with zeros to four digits, so 42 becomes "0042".
        const int n = int(QRandomGenerator::system()->bounded(10000));
        deliver(phoneNumber, zone, QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')));
    }
    answerLater(done, failure);
}

void SmsKit::commitVerificationCode(const QString &code, const QString &phoneNumber, const QString &zone,
                                    Answer done)
{
    // The code is a secret: only whether one was given is recorded.
    ServiceLog::record(QStringLiteral("sms.commitVerificationCode"),
                       {{QStringLiteral("phoneNumber"), phoneNumber},
                        {QStringLiteral("zone"), zone},
                        {QStringLiteral("codeGiven"), !code.isEmpty()}});
    // An empty code is refused before the check bookkeeping, so it doesn't count as a check.
    if (code.isEmpty())
        return answerLater(done, CodeEmpty);
    const QString key = keyOf(phoneNumber, zone);
    const QDateTime now = Clock::now();
    QList<QDateTime> &checks = state().recentChecks[key];
    // Drops checks five minutes old or older: checks at 0:00, 1:00 and 4:00 refuse a fourth at
    // 4:30, but at 5:00 the first has aged out.
    checks.removeIf([&now](const QDateTime &at) { return at.secsTo(now) >= 5 * 60; });
    // Refused attempts are not appended, so they don't extend the wait.
    if (checks.size() >= 3)
        return answerLater(done, ChecksTooFrequent);
    // Recorded before comparing, so wrong codes count toward the limit too.
    checks.append(now);
    const QString sent = state().codes.value(key);
    // A number never sent a code has no entry and always gets CodeWrong.
    if (sent.isEmpty() || sent != code)
        return answerLater(done, CodeWrong);
    // A code is good for one change only.
    state().codes.remove(key);
    answerLater(done, std::nullopt);
}

QString SmsKit::inboxPath()
{
    return Folders::dataRoot() + QStringLiteral("/sms-inbox.txt");
}

QString SmsKit::deliveredCode(const QString &phoneNumber, const QString &zone)
{
    // Null when nothing is held, including after a successful check removed the code.
    return state().codes.value(keyOf(phoneNumber, zone));
}

void SmsKit::failNextRequest(int errorCode)
{
    // Used by the next send only; checks ignore it.
    state().nextFailure = errorCode;
}

void SmsKit::reset()
{
    // Clears codes and check history; the inbox file stays as last written.
    state() = State();
}
