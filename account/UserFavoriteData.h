#pragma once

#include "BaseData.h"
#include "Product.h"
#include "UserFavorite.h"
#include "UserFavoriteDataDelegate.h"
#include "UserInfo.h"

// The logged-in user's favourites on the portal (module "user_favorite"): list by table type,
// create by table type and item id, delete by UserFavoriteId. Lists are cached in the folder
// "user_favorite", which every create and delete answer empties.
class UserFavoriteData : public LoaderOf<UserFavoriteDataDelegate>
{
public:
    UserFavoriteData() : LoaderOf(CacheFolder) {}

    // -1 without site or user; -2 with an empty site address, a user without UserId or without
    // an account name; else 0. A page size below 1 is 20, a page index below 1 is 1.
    int GetList(const SitePtr &site, const UserInfoPtr &userInfo, qint64 tableType, qint64 pageIndex,
                qint64 pageSize, bool useCache);
    // -6 without site or site address, with type or id 0, or without an account name; else 0.
    int CreateOfAll(const SitePtr &site, const UserInfoPtr &userInfo, quint64 tableType, quint64 tableId,
                    const QString &userFavoriteTag);
    // A product's favourite (table type 1). -6 without site or site address, product or
    // account name; else 0.
    int Create(const SitePtr &site, const UserInfoPtr &userInfo, const ProductPtr &product,
               const QString &userFavoriteTag);
    // -21 without site or site address, favourite, account name, or with UserFavoriteId 0; else 0.
    int Delete(const SitePtr &site, const UserInfoPtr &userInfo, const UserFavoritePtr &userFavorite);

    static const char *const CacheFolder; // "user_favorite"

private:
    void SendCreate(const SitePtr &site, const UserInfoPtr &userInfo, quint64 tableType, quint64 tableId,
                    const QString &userFavoriteTag);
};
