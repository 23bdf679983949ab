/*
 * Sends the user module's login, registration and SMS password-change requests, and keeps the
 * logged-in user in a keyed archive file in the documents folder. Each request builds a PortalCall
 * on the "user" module and sends it. The answer is parsed into a UserInfo with ParseJsonForOne
 * and, depending on the code, the user is stored with setUser before the delegate hears the
 * result. getUserInfo reads the file back on every call and Logout deletes it, so separate
 * UserData instances see the same user.
 */
#include "UserData.h"

#include "AppConfig.h"
#include "Des.h"
#include "Folders.h"
#include "KeyedArchive.h"
#include "Md5Unit.h"

#include <QFile>

// The key under which the user record sits in the archive root; setUser and getUserInfo must use
// the same one.
const char *const UserData::ArchiveKey = "UserDataKey";

namespace {
PortalCall userCall(const SitePtr &site, const QString &function)
{
    // Every request in this file goes to the portal's "user" module.
    return PortalCall(site, "user", function);
}
}

void UserData::Login(const SitePtr &site, const QString &userAccount, const QString &userPass)
{
    // Without a site address nothing is sent and the delegate is not called.
    if (!HasSiteUrl(site))
        return;
    // An empty body is no answer: the page hears that the request failed, not a code 0.
    const auto call = userCall(site, "login")
                          .emptyBodyIsNone()
                          .withDeviceFields()
                          .form("UserAccount", userAccount)
                          .form("UserPass", Md5Unit::Md5HexDigest(userPass))
                          .form("SiteId", site->SiteId);
    Send(call, [this](const QJsonObject &answer) {
        auto user = std::make_shared<UserInfo>();
        const int code = user->ParseJsonForOne(answer);
        // Login succeeds on exactly 1; any other code, higher ones included, is no login.
        if (code == 1 && !setUser(user)) {
            // A login this device cannot keep would look like one until the next page asked.
            if (auto *d = delegate.get())
                d->UserNotStored(this);
            return;
        }
        // Code 1 with a stored user reaches the delegate with the record. Any other code reports a
        // null user with that code; for example, code 0 gives ReturnLoginResult(nullptr, 0).
        if (code != 1)
            user.reset();
        if (auto *d = delegate.get())
            d->ReturnLoginResult(user, code);
    });
}

void UserData::RegisterWith(const SitePtr &site, const QString &functionName, const QString &accountField,
                            const QString &account, const QString &userPass, bool noPass)
{
    FormFields form;
    // The device fields go in first, then the account under the field name the caller picked, such
    // as "UserMobile" for register_with_user_mobile.
    addDevicePostInfo(&form);
    form.set(accountField, account);
    form.set(QStringLiteral("UserPass"), userPass);
    Register(site, functionName, form, noPass);
}

void UserData::RegisterWithUserMobile(const SitePtr &site, const QString &userMobile, const QString &userPass,
                                      bool noPass)
{
    RegisterWith(site, QStringLiteral("register_with_user_mobile"), QStringLiteral("UserMobile"), userMobile,
                 userPass, noPass);
}

void UserData::RegisterWithUserName(const SitePtr &site, const QString &userName, const QString &userPass,
                                    bool noPass)
{
    RegisterWith(site, QStringLiteral("register_with_user_name"), QStringLiteral("UserName"), userName, userPass,
                 noPass);
}

void UserData::RegisterWithUserEmail(const SitePtr &site, const QString &userEmail, const QString &userPass,
                                     bool noPass)
{
    RegisterWith(site, QStringLiteral("register_with_user_email"), QStringLiteral("UserEmail"), userEmail, userPass,
                 noPass);
}

void UserData::Register(const SitePtr &site, const QString &functionName, FormFields params, bool noPass)
{
    if (!HasSiteUrl(site))
        return;
    const auto call = userCall(site, functionName)
                          .emptyBodyIsNone()
                          .form(params)
                          .form("SiteId", site->SiteId)
                          .form("NoPass", noPass ? "10" : "0");
    Send(call, [this](const QJsonObject &answer) {
        auto user = std::make_shared<UserInfo>();
        const int code = user->ParseJsonForOne(answer);
        // A failed registration must not replace the user already logged in.
        if (code > 0 && !setUser(user)) {
            if (auto *d = delegate.get())
                d->UserNotStored(this);
            return;
        }
        // Unlike Login, the parsed record is passed on whatever the code, so the delegate judges
        // success from the code.
        if (auto *d = delegate.get())
            d->ReturnRegisterResult(user, code);
    });
}

void UserData::ModifyUserPassWithSmsCode(const SitePtr &site, const QString &userMobile, const QString &newUserPass,
                                         const QString &smsCode)
{
    if (!HasSiteUrl(site))
        return;
    const auto call = userCall(site, "modify_user_pass_with_sms_code")
                          .withDeviceFields()
                          .form("UserMobile", userMobile)
                          .form("NewUserPass", Des::encode(newUserPass, AppConfig::desKey()))
                          .form("NewUserPassMd5", Md5Unit::Md5HexDigest(newUserPass))
                          .form("SmsCode", smsCode)
                          .form("SiteId", site->SiteId);
    Send(call, [this](const QJsonObject &answer) {
        auto user = std::make_shared<UserInfo>();
        const int code = user->ParseJsonForOne(answer);
        // Only code 1 stores the user; any other code reports a null user.
        if (code == 1)
            setUser(user);
        else
            user.reset();
        if (auto *d = delegate.get())
            d->ReturnModifyUserPassWithSmsCode(user, code);
    });
}

QString UserData::getFilePath()
{
    return Folders::documents() + QStringLiteral("/UserDataFile");
}

UserInfoPtr UserData::getUserInfo() const
{
    const QString path = getFilePath();
    // No file means nobody is logged in.
    if (!QFile::exists(path))
        return nullptr;
    // A file that is not our archive of a user counts as no user.
    const auto root = KeyedArchive::readFile(path);
    if (!root)
        return nullptr;
    const QCborValue archived = root->value(QLatin1String(ArchiveKey));
    if (!archived.isMap())
        return nullptr;
    UserInfoPtr user = UserInfo::initWithCoder(archived.toMap());
    // A record without a UserId counts as no user, matching setUser, which never writes one.
    return user->UserId != 0 ? user : nullptr;
}

bool UserData::setUser(const UserInfoPtr &userInfo) const
{
    // A null record, or one with UserId 0, writes nothing and still reports success, so callers
    // only see false for a failed write.
    if (!userInfo || userInfo->UserId == 0)
        return true;
    QCborMap root;
    root.insert(QLatin1String(ArchiveKey), userInfo->encodeWithCoder());
    // The file holds the portal's password value: readable by the owner only. A failed write
    // leaves the earlier file as it was.
    return KeyedArchive::writeFile(getFilePath(), root, true);
}

bool UserData::Logout() const
{
    // QFile::remove also returns false when the file exists but cannot be removed.
    return QFile::remove(getFilePath());
}
