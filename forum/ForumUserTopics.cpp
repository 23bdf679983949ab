/*
 * Builds the account call for a module's "list_of_user", paged and cached under a key of site,
 * user, page and page size.
 */
#include "ForumUserTopics.h"

#include "AccountCall.h"

PortalCall ForumUserTopics::Call(const SitePtr &site, const char *module, const UserInfoPtr &userInfo,
                                 qint64 pageIndex, qint64 pageSize)
{
    return AccountCall::Make(site, module, "list_of_user", userInfo)
        .page(pageIndex, pageSize)
        .cachedAs("GetListOfUser_{site_id}_{user_id}_{p}_{ps}");
}
