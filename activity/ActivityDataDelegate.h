#pragma once

#include "Activity.h"
#include "ActivityCollections.h"
#include "Channel.h"
#include "PortalDataDelegate.h"

// Answers of the activity loader. Lists come without their result code; the single activity,
// the create and the delete carry it. The channel list hands back the very channel it was asked
// with.
class ActivityDataDelegate : public virtual PortalDataDelegate
{
public:
    virtual void ReturnActivityCollectionsOfChannel(const ActivityCollectionsPtr & /*activityCollections*/,
                                                    const ChannelPtr & /*channel*/)
    {
    }
    virtual void ReturnActivityCreateResult(int /*resultCode*/, const ActivityPtr & /*activity*/) {}
    virtual void ReturnActivityDeleteResult(int /*resultCode*/) {}
    virtual void ReturnActivityOfGetOne(qint64 /*resultCode*/, const ActivityPtr & /*activity*/) {}
    virtual void ReturnActivityListOfUser(const ActivityCollectionsPtr & /*activityCollections*/) {}
};
