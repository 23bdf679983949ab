#pragma once

#include "BaseData.h"
#include "UserDataDelegate.h"
#include "UserInfo.h"

// The portal's user module (login, registration, password change by SMS code) and the keeper
// of the logged-in user's file. The user module has no answer cache; the site travels in the
// form as "SiteId", never in the address.
class UserData : public LoaderOf<UserDataDelegate>
{
public:
    // The user module keeps no answers: no cache folder.
    UserData() : LoaderOf(nullptr) {}

    // The password goes out as its MD5. An empty answer to a login or a registration counts as
    // no answer: the delegate hears RequestFailed.
    void Login(const SitePtr &site, const QString &userAccount, const QString &userPass);
    // Passwords go out as typed; the flag is sent as "NoPass" "10" (set) or "0" (clear).
    void RegisterWithUserMobile(const SitePtr &site, const QString &userMobile, const QString &userPass, bool noPass);
    void RegisterWithUserName(const SitePtr &site, const QString &userName, const QString &userPass, bool noPass);
    void RegisterWithUserEmail(const SitePtr &site, const QString &userEmail, const QString &userPass, bool noPass);
    // The common sender of the registrations: adds "SiteId" and "NoPass" to the form built so far
    // (device fields included) and sends.
    void Register(const SitePtr &site, const QString &functionName, FormFields params, bool noPass);
    // The new password goes out through the password cipher and as its MD5.
    void ModifyUserPassWithSmsCode(const SitePtr &site, const QString &userMobile, const QString &newUserPass,
                                   const QString &smsCode);

    // The stored user, read from its file at every call; nothing when nobody is logged in.
    UserInfoPtr getUserInfo() const;
    // Stores a user with a UserId, replacing any earlier one; a record without one is ignored.
    // False when the user could not be written: the earlier file, if any, stays whole.
    bool setUser(const UserInfoPtr &userInfo) const;
    static QString getFilePath();
    // Deletes the user file; false when there was none to delete.
    bool Logout() const;

    static const char *const ArchiveKey; // "UserDataKey"

private:
    void RegisterWith(const SitePtr &site, const QString &functionName, const QString &accountField,
                      const QString &account, const QString &userPass, bool noPass);
};
