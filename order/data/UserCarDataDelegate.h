#pragma once

#include "PortalDataDelegate.h"
#include "UserCar.h"
#include "UserCarCollections.h"
#include "UserInfo.h"

// Answers of the cart loader. Codes are the portal's own; what they mean belongs to the caller.
class UserCarDataDelegate : public virtual PortalDataDelegate
{
public:
    // The user is the one the list was asked for.
    virtual void ReturnUserCarCollections(const UserCarCollectionsPtr & /*userCarCollections*/,
                                          const UserInfoPtr & /*userInfo*/)
    {
    }
    // The line is the one read from the portal's answer (empty when it held none).
    virtual void ReturnUserCarCreateResult(int /*resultCode*/, const UserCarPtr & /*userCar*/) {}
    virtual void ReturnUserCarDeleteResult(int /*resultCode*/) {}
};
