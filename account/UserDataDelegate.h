#pragma once

#include "PortalDataDelegate.h"
#include "UserInfo.h"

// Answers of the user loader. A page implements the answer of each operation it starts.
class UserDataDelegate : public virtual PortalDataDelegate
{
public:
    // The stored user on success (code 1), nothing otherwise.
    virtual void ReturnLoginResult(const UserInfoPtr & /*userInfo*/, int /*resultCode*/) {}
    // Always a record, filled from whatever the answer carried.
    virtual void ReturnRegisterResult(const UserInfoPtr & /*userInfo*/, int /*resultCode*/) {}
    // The record on code 1, nothing otherwise.
    virtual void ReturnModifyUserPassWithSmsCode(const UserInfoPtr & /*userInfo*/, int /*resultCode*/) {}
    // A login or registration that the portal accepted, whose user could not be stored on this
    // device (a full disk): it comes in place of the result, and nobody new is logged in (a user
    // stored before stays).
    virtual void UserNotStored(const BaseData * /*loader*/) {}
};
