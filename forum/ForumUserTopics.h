#pragma once

#include "PortalCall.h"
#include "Site.h"
#include "UserInfo.h"

// The topics a user started or posted in. The topic and the post modules both answer their
// "list_of_user" with topic records, asked and cached alike, so both loaders make their call
// here with their own module's name.
namespace ForumUserTopics {

PortalCall Call(const SitePtr &site, const char *module, const UserInfoPtr &userInfo, qint64 pageIndex,
                qint64 pageSize);

} // namespace ForumUserTopics
