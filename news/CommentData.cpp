#include "CommentData.h"

const char *const CommentData::CacheFolder = "comment";

namespace {
void normalisePaging(qint64 &pageIndex, qint64 &pageSize)
{
    if (pageSize < 1)
        pageSize = 20;
    if (pageIndex < 1)
        pageIndex = 1;
}
}

int CommentData::GetList(const SitePtr &site, quint64 tableType, quint64 tableId, qint64 pageIndex, qint64 pageSize,
                         bool useCache)
{
    if (!site)
        return -1;
    if (site->SiteUrl.isEmpty() || tableType == 0)
        return -2;
    normalisePaging(pageIndex, pageSize);
    const auto call = PortalCall(site, "comment", "list")
                          .query("site_id", site->SiteId)
                          .query("table_type", tableType)
                          .query("table_id", tableId)
                          .query("ps", pageSize)
                          .query("p", pageIndex)
                          .withDeviceFields()
                          .cachedAs("GetList_{site_id}_{table_type}_{table_id}_{p}_{ps}_");
    ReadList<CommentCollections>(call, useCache, [this, tableType, tableId](const CommentCollectionsPtr &list) {
        if (auto *d = delegate.get())
            d->ReturnCommentCollections(list, tableType, tableId);
    });
    return 0;
}

int CommentData::Create(const SitePtr &site, const UserInfoPtr &userInfo, const CommentPtr &comment)
{
    if (!HasSiteUrl(site) || !comment || !UserInfo::HasAccount(userInfo))
        return -6;
    // A missing content or password goes out empty: the composer always hands its text over.
    const auto call = PortalCall(site, "comment", "create")
                          .query("site_id", site->SiteId)
                          .form(userInfo->AccountFields())
                          .form("table_id", comment->TableId)
                          .form("table_type", comment->TableType)
                          .form("content", comment->Content);
    Write(call, [this](const QJsonObject &answer) {
        auto created = std::make_shared<Comment>();
        const int code = created->ParseJsonForOne(answer);
        if (auto *d = delegate.get())
            d->ReturnCommentCreateResult(code, created);
    });
    return 0;
}

int CommentData::GetListOfUser(const SitePtr &site, const UserInfoPtr &userInfo, qint64 pageIndex, qint64 pageSize,
                               bool useCache)
{
    if (!site || !UserInfo::HasAccount(userInfo))
        return -1;
    if (site->SiteUrl.isEmpty())
        return -2;
    normalisePaging(pageIndex, pageSize);
    const auto call = PortalCall(site, "comment", "list_of_user")
                          .query("site_id", site->SiteId)
                          .query("ps", pageSize)
                          .query("p", pageIndex)
                          .withDeviceFields()
                          .form(userInfo->AccountFields())
                          .cacheValue("user_id", userInfo->UserId)
                          .cachedAs("GetListOfUser_{site_id}_{user_id}_{p}_{ps}");
    ReadList<CommentCollections>(call, useCache, [this](const CommentCollectionsPtr &list) {
        if (auto *d = delegate.get())
            d->ReturnCommentCollectionsOfUser(list);
    });
    return 0;
}
