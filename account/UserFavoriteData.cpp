#include "UserFavoriteData.h"

#include "UserFavoriteCollections.h"

const char *const UserFavoriteData::CacheFolder = "user_favorite";

PortalCall UserFavoriteData::UserCall(const SitePtr &site, const QString &function, const UserInfoPtr &userInfo)
{
    return PortalCall(site, "user_favorite", function)
        .query("site_id", site->SiteId)
        .withDeviceFields()
        .form(userInfo->AccountFields());
}

int UserFavoriteData::GetList(const SitePtr &site, const UserInfoPtr &userInfo, qint64 tableType, qint64 pageIndex,
                              qint64 pageSize, bool useCache)
{
    if (!site || !userInfo)
        return -1;
    if (site->SiteUrl.isEmpty() || userInfo->UserId == 0 || userInfo->GetUserAccount().isNull())
        return -2;
    if (pageSize < 1)
        pageSize = 20;
    if (pageIndex < 1)
        pageIndex = 1;
    // The cache name also holds the user, and keeps the table type's sign.
    const auto call = UserCall(site, "list", userInfo)
                          .query("ps", pageSize)
                          .query("p", pageIndex)
                          .query("table_type", tableType)
                          .cacheValue("user_id", userInfo->UserId)
                          .cacheValue("table_type", PortalCall::signedText(tableType))
                          .cachedAs("GetList_{site_id}_{user_id}_{p}_{ps}_{table_type}");
    ReadList<UserFavoriteCollections>(call, useCache, [this, userInfo](const UserFavoriteCollectionsPtr &list) {
        if (auto *d = delegate.get())
            d->ReturnUserFavoriteCollections(list, userInfo);
    });
    return 0;
}

void UserFavoriteData::SendCreate(const SitePtr &site, const UserInfoPtr &userInfo, quint64 tableType,
                                  quint64 tableId, const QString &userFavoriteTag)
{
    const auto call = UserCall(site, "create", userInfo)
                          .form("TableId", tableId)
                          .form("TableType", tableType)
                          .form("UserFavoriteTag", userFavoriteTag);
    Write(call, [this](const QJsonObject &answer) {
        auto favorite = std::make_shared<UserFavorite>();
        const int code = favorite->ParseJsonForOne(answer);
        if (auto *d = delegate.get())
            d->ReturnUserFavoriteCreateResult(code, favorite);
    });
}

int UserFavoriteData::CreateOfAll(const SitePtr &site, const UserInfoPtr &userInfo, quint64 tableType,
                                  quint64 tableId, const QString &userFavoriteTag)
{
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
    SendCreate(site, userInfo, 1, product->ProductId, userFavoriteTag);
    return 0;
}

int UserFavoriteData::Delete(const SitePtr &site, const UserInfoPtr &userInfo, const UserFavoritePtr &userFavorite)
{
    if (!HasSiteUrl(site) || !userFavorite || !UserInfo::HasAccount(userInfo) || userFavorite->UserFavoriteId == 0)
        return -21;
    Write(UserCall(site, "delete", userInfo).form("UserFavoriteId", userFavorite->UserFavoriteId),
          [this](const QJsonObject &answer) {
              const int code = PortalRequest::resultCode(answer);
              if (auto *d = delegate.get())
                  d->ReturnUserFavoriteDeleteResult(code);
          });
    return 0;
}
