#include "UserFavoriteData.h"

#include "FileCache.h"
#include "UserFavoriteCollections.h"

const char *const UserFavoriteData::CacheFolder = "user_favorite";

bool UserFavoriteData::HasAccount(const UserInfoPtr &userInfo)
{
    return userInfo && !userInfo->GetUserAccount().isNull();
}

QString UserFavoriteData::Address(const SitePtr &site, const QString &function) const
{
    return site->SiteUrl + QStringLiteral("/default.php?client=iphone&mod=user_favorite&f=") + function
           + QStringLiteral("&site_id=") + QString::number(site->SiteId);
}

FormFields UserFavoriteData::UserForm(const UserInfoPtr &userInfo) const
{
    FormFields form = DeviceForm();
    form.set(QStringLiteral("UserAccount"), userInfo->GetUserAccount());
    form.set(QStringLiteral("UserPass"), userInfo->UserPass);
    return form;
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

    PortalRequest request;
    request.address = Address(site, QStringLiteral("list")) + QStringLiteral("&ps=") + QString::number(pageSize)
                      + QStringLiteral("&p=") + QString::number(pageIndex) + QStringLiteral("&table_type=")
                      + QString::number(quint64(tableType));
    request.form = UserForm(userInfo);
    const QString cacheName = QStringLiteral("GetList_%1_%2_%3_%4_%5")
                                  .arg(site->SiteId)
                                  .arg(userInfo->UserId)
                                  .arg(quint64(pageIndex))
                                  .arg(quint64(pageSize))
                                  .arg(tableType);
    Read(request, QLatin1String(CacheFolder), cacheName, useCache, [this, userInfo](const QJsonObject &answer) {
        auto list = std::make_shared<UserFavoriteCollections>();
        list->ParseJson(answer);
        if (auto *d = delegate.get())
            d->ReturnUserFavoriteCollections(list, userInfo);
    });
    return 0;
}

void UserFavoriteData::SendCreate(const SitePtr &site, const UserInfoPtr &userInfo, quint64 tableType,
                                  quint64 tableId, const QString &userFavoriteTag)
{
    PortalRequest request;
    request.address = Address(site, QStringLiteral("create"));
    request.form = UserForm(userInfo);
    request.form.set(QStringLiteral("TableId"), QString::number(tableId));
    request.form.set(QStringLiteral("TableType"), QString::number(tableType));
    request.form.set(QStringLiteral("UserFavoriteTag"), userFavoriteTag);
    Write(request, QLatin1String(CacheFolder), [this](const QJsonObject &answer) {
        auto favorite = std::make_shared<UserFavorite>();
        const int code = favorite->ParseJsonForOne(answer);
        if (auto *d = delegate.get())
            d->ReturnUserFavoriteCreateResult(code, favorite);
    });
}

int UserFavoriteData::CreateOfAll(const SitePtr &site, const UserInfoPtr &userInfo, quint64 tableType,
                                  quint64 tableId, const QString &userFavoriteTag)
{
    if (!HasSiteUrl(site) || tableType == 0 || tableId == 0 || !HasAccount(userInfo))
        return -6;
    SendCreate(site, userInfo, tableType, tableId, userFavoriteTag);
    return 0;
}

int UserFavoriteData::Create(const SitePtr &site, const UserInfoPtr &userInfo, const ProductPtr &product,
                             const QString &userFavoriteTag)
{
    if (!HasSiteUrl(site) || !product || !HasAccount(userInfo))
        return -6;
    SendCreate(site, userInfo, 1, product->ProductId, userFavoriteTag);
    return 0;
}

int UserFavoriteData::Delete(const SitePtr &site, const UserInfoPtr &userInfo, const UserFavoritePtr &userFavorite)
{
    if (!HasSiteUrl(site) || !userFavorite || !HasAccount(userInfo) || userFavorite->UserFavoriteId == 0)
        return -21;
    PortalRequest request;
    request.address = Address(site, QStringLiteral("delete"));
    request.form = UserForm(userInfo);
    request.form.set(QStringLiteral("UserFavoriteId"), QString::number(userFavorite->UserFavoriteId));
    Write(request, QLatin1String(CacheFolder), [this](const QJsonObject &answer) {
        const int code = PortalRequest::resultCode(answer);
        if (auto *d = delegate.get())
            d->ReturnUserFavoriteDeleteResult(code);
    });
    return 0;
}

void UserFavoriteData::RemoveCacheDir()
{
    FileCache::RemoveDir(QLatin1String(CacheFolder));
}
