#pragma once

#include "BaseData.h"
#include "Comment.h"
#include "CommentCollections.h"
#include "CommentDataDelegate.h"
#include "UserInfo.h"

// Comments on the portal (module "comment"): an item's comments by table type and item id, a
// new comment, and the logged-in user's own comments. The two lists are cached in the folder
// "comment", which every create answer empties. A page size below 1 is 20 and a page index
// below 1 is 1, in the request and in its cache name alike.
class CommentData : public LoaderOf<CommentDataDelegate>
{
public:
    CommentData() : LoaderOf(CacheFolder) {}

    // -1 without a site; -2 with an empty site address or table type 0 (an item id of 0 is
    // asked for); else 0.
    int GetList(const SitePtr &site, quint64 tableType, quint64 tableId, qint64 pageIndex, qint64 pageSize,
                bool useCache);
    // The comment carries TableId, TableType and Content. -6 without a site or site address,
    // without a comment, or without the user's account name; else 0. No device fields go with it.
    int Create(const SitePtr &site, const UserInfoPtr &userInfo, const CommentPtr &comment);
    // -1 without a site or without the user's account name; -2 with an empty site address; else 0.
    int GetListOfUser(const SitePtr &site, const UserInfoPtr &userInfo, qint64 pageIndex, qint64 pageSize,
                      bool useCache);

    static const char *const CacheFolder; // "comment"
};

using CommentDataPtr = std::shared_ptr<CommentData>;
