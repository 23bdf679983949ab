#pragma once

#include "PortalDataDelegate.h"
#include "UserFavorite.h"
#include "UserFavoriteCollections.h"
#include "UserInfo.h"

// Answers of the favourites loader. A page implements the answer of each operation it starts.
class UserFavoriteDataDelegate : public virtual PortalDataDelegate
{
public:
    virtual void ReturnUserFavoriteCollections(const UserFavoriteCollectionsPtr & /*userFavoriteCollections*/,
                                               const UserInfoPtr & /*userInfo*/)
    {
    }
    virtual void ReturnUserFavoriteCreateResult(int /*resultCode*/, const UserFavoritePtr & /*userFavorite*/) {}
    virtual void ReturnUserFavoriteDeleteResult(int /*resultCode*/) {}
};
