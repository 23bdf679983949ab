/*
 * Sends the favourites requests for one site and user. Each public method checks its inputs first
 * and returns a nonzero code without sending anything. A return of 0 means only that the call was
 * started, and the answer comes later through the delegate. Lists go through ReadList and may come
 * from the cache, while creates and deletes go through Write. Both create entry points end in
 * SendCreate, so the create form is built in one place.
 */
#include "UserFavoriteData.h"

#include "AccountCall.h"
#include "UserFavoriteCollections.h"

const char *const UserFavoriteData::CacheFolder = "user_favorite";

int UserFavoriteData::GetList(const SitePtr &site, const UserInfoPtr &userInfo, qint64 tableType, qint64 pageIndex,
                              qint64 pageSize, bool useCache)
{
    // A nonzero refusal from AccountCall is returned as it stands, and no request is made.
    if (const int refused = AccountCall::Refusal(site, userInfo))
        return refused;
    // The cache name also holds the user, and keeps the table type's sign.
    const auto call = AccountCall::Make(site, "user_favorite", "list", userInfo)
                          .pageSizeFirst(pageIndex, pageSize)
                          .query("table_type", tableType)
                          .cacheValue("table_type", PortalCall::signedText(tableType))
                          .cachedAs("GetList_{site_id}_{user_id}_{p}_{ps}_{table_type}");
    // ListTo hands userInfo on to ReturnUserFavoriteCollections with the list, so the page can
    // tell which user the list belongs to.
    ReadList(call, useCache, ListTo(delegate, &UserFavoriteDataDelegate::ReturnUserFavoriteCollections, userInfo));
    return 0;
}

void UserFavoriteData::SendCreate(const SitePtr &site, const UserInfoPtr &userInfo, quint64 tableType,
                                  quint64 tableId, const QString &userFavoriteTag)
{
    const auto call = AccountCall::Make(site, "user_favorite", "create", userInfo)
                          .form("TableId", tableId)
                          .form("TableType", tableType)
                          .form("UserFavoriteTag", userFavoriteTag);
    Write(call, RecordTo(delegate, &UserFavoriteDataDelegate::ReturnUserFavoriteCreateResult));
}

int UserFavoriteData::CreateOfAll(const SitePtr &site, const UserInfoPtr &userInfo, quint64 tableType,
                                  quint64 tableId, const QString &userFavoriteTag)
{
    // For example, CreateOfAll(site, user, 4, 0, tag) returns -6 and sends nothing.
    if (!HasSiteUrl(site) || tableType == 0 || tableId == 0 || !UserInfo::HasAccount(userInfo))
        return -6;
    SendCreate(site, userInfo, tableType, tableId, userFavoriteTag);
    return 0;
}

int UserFavoriteData::Create(const SitePtr &site, const UserInfoPtr &userInfo, const ProductPtr &product,
                             const QString &userFavoriteTag)
{
    if (!HasSiteUrl(site) || !product || !UserInfo::HasAccount(userInfo))
        return -6;
    // Table type 1 is a product, and the product's ProductId becomes the TableId.
    SendCreate(site, userInfo, 1, product->ProductId, userFavoriteTag);
    return 0;
}

int UserFavoriteData::Delete(const SitePtr &site, const UserInfoPtr &userInfo, const UserFavoritePtr &userFavorite)
{
    if (!HasSiteUrl(site) || !userFavorite || !UserInfo::HasAccount(userInfo) || userFavorite->UserFavoriteId == 0)
        return -21;
    Write(AccountCall::Make(site, "user_favorite", "delete", userInfo)
              .form("UserFavoriteId", userFavorite->UserFavoriteId),
          CodeTo(delegate, &UserFavoriteDataDelegate::ReturnUserFavoriteDeleteResult));
    return 0;
}
