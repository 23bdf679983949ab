#pragma once

#include "Activity.h"
#include "ActivityUserCollections.h"
#include "PortalDataDelegate.h"
#include "UserInfo.h"

// Answers of the sign-up loader. The sign-up list hands back the very activity it was asked
// with; the sign-up and the withdrawal carry the portal's code (what it means belongs to the
// page) and the user they were made for.
class ActivityUserDataDelegate : public virtual PortalDataDelegate
{
public:
    virtual void ReturnActivityUserCollections(const ActivityUserCollectionsPtr & /*activityUserCollections*/,
                                               const ActivityPtr & /*activity*/)
    {
    }
    // The activity is the one read from the portal's answer.
    virtual void ReturnActivityUserCreateResult(int /*resultCode*/, const ActivityPtr & /*activity*/,
                                                const UserInfoPtr & /*userInfo*/)
    {
    }
    // The activity is the caller's own.
    virtual void ReturnActivityUserDeleteResult(int /*resultCode*/, const ActivityPtr & /*activity*/,
                                                const UserInfoPtr & /*userInfo*/)
    {
    }
};
