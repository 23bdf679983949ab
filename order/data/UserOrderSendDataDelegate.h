#pragma once

#include "PortalDataDelegate.h"
#include "UserInfo.h"
#include "UserOrder.h"
#include "UserOrderSendCollections.h"

// Answers of the shipment loader.
class UserOrderSendDataDelegate : public virtual PortalDataDelegate
{
public:
    // The user and the order are the ones the list was asked for (the order may be absent).
    virtual void ReturnUserOrderSendCollections(const UserOrderSendCollectionsPtr & /*userOrderSendCollections*/,
                                                const UserInfoPtr & /*userInfo*/, const UserOrderPtr & /*userOrder*/)
    {
    }
};
