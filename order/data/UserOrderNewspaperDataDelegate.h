#pragma once

#include "PortalDataDelegate.h"
#include "UserInfo.h"
#include "UserOrderNewspaper.h"
#include "UserOrderNewspaperCollections.h"

// Answers of the newspaper purchase loader. The codes are the portal's.
class UserOrderNewspaperDataDelegate : public virtual PortalDataDelegate
{
public:
    virtual void ReturnUserOrderNewspaperCollections(
        const UserOrderNewspaperCollectionsPtr & /*userOrderNewspaperCollections*/, const UserInfoPtr & /*userInfo*/)
    {
    }
    // The purchase is the one read from the portal's answer.
    virtual void ReturnUserOrderNewspaperCreateResult(int /*resultCode*/,
                                                      const UserOrderNewspaperPtr & /*userOrderNewspaper*/)
    {
    }
};
