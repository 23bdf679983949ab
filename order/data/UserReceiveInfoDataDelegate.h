#pragma once

#include "PortalDataDelegate.h"
#include "UserInfo.h"
#include "UserReceiveInfoCollections.h"

// Answers of the delivery-address loader. Codes are the portal's own; what they mean belongs to
// the caller.
class UserReceiveInfoDataDelegate : public virtual PortalDataDelegate
{
public:
    // The user is the one the list was asked for.
    virtual void ReturnUserReceiveInfoCollections(const UserReceiveInfoCollectionsPtr & /*userReceiveInfoCollections*/,
                                                  const UserInfoPtr & /*userInfo*/)
    {
    }
    // Answers both a new address and a changed one.
    virtual void ReturnUserReceiveInfoCreateResult(int /*resultCode*/) {}
    virtual void ReturnUserReceiveInfoDeleteResult(int /*resultCode*/) {}
    virtual void ReturnUserReceiveInfoSetDefaultResult(int /*resultCode*/) {}
};
