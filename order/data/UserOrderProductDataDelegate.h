#pragma once

#include "PortalDataDelegate.h"
#include "UserInfo.h"
#include "UserOrderProduct.h"
#include "UserOrderProductCollections.h"

// Answers of the order-line loader. Codes are the portal's own; what they mean belongs to the
// caller.
class UserOrderProductDataDelegate : public virtual PortalDataDelegate
{
public:
    // The user is the one the list was asked for.
    virtual void ReturnUserOrderProductCollections(const UserOrderProductCollectionsPtr & /*userOrderProductCollections*/,
                                                   const UserInfoPtr & /*userInfo*/)
    {
    }
    // The line is the one read from the portal's answer (empty when it held none).
    virtual void ReturnUserOrderProductCreateResult(int /*resultCode*/, const UserOrderProductPtr & /*userOrderProduct*/)
    {
    }
};
