#pragma once

#include "Decimal.h"
#include "PortalDataDelegate.h"
#include "UserInfo.h"
#include "UserOrder.h"
#include "UserOrderCollections.h"

// Answers of the order loader. The codes are the portal's; what they mean belongs to the page.
class UserOrderDataDelegate : public virtual PortalDataDelegate
{
public:
    virtual void ReturnUserOrderCollections(const UserOrderCollectionsPtr & /*userOrderCollections*/,
                                            const UserInfoPtr & /*userInfo*/)
    {
    }
    // The order is the one read from the portal's answer.
    virtual void ReturnUserOrderCreateResult(int /*resultCode*/, const UserOrderPtr & /*userOrder*/) {}
    // The order is the caller's own, its state already the one asked for.
    virtual void ReturnUserOrderModifyStateResult(int /*resultCode*/, const UserOrderPtr & /*userOrder*/) {}
    virtual void ReturnUserOrderGetSendPriceResult(int /*resultCode*/, const Decimal & /*sendPrice*/) {}
};
