/*
 * Builds the comment module's three requests. Lists go to the cached list reader and the create
 * goes to the writer, each answer reaching the delegate method named in the call. The returned
 * code says why a request was not sent, or 0 when it was.
 */
#include "CommentData.h"

#include "AccountCall.h"

const char *const CommentData::CacheFolder = "comment";

int CommentData::GetList(const SitePtr &site, quint64 tableType, quint64 tableId, qint64 pageIndex, qint64 pageSize,
                         bool useCache)
{
    // A missing site returns -1, while an empty address or table type 0 returns -2, so callers can
    // tell them apart.
    if (!site)
        return -1;
    if (site->SiteUrl.isEmpty() || tableType == 0)
        return -2;
    // The cache name holds site, table type, item id, page and page size, so each page of each
    // item is stored apart.
    const auto call = PortalCall(site, "comment", "list")
                          .query("site_id", site->SiteId)
                          .query("table_type", tableType)
                          .query("table_id", tableId)
                          .pageSizeFirst(pageIndex, pageSize)
                          .withDeviceFields()
                          .cachedAs("GetList_{site_id}_{table_type}_{table_id}_{p}_{ps}_");
    // Table type and item id travel with the answer, so the delegate knows which item the list
    // belongs to.
    ReadList(call, useCache, ListTo(delegate, &CommentDataDelegate::ReturnCommentCollections, tableType, tableId));
    return 0;
}

int CommentData::Create(const SitePtr &site, const UserInfoPtr &userInfo, const CommentPtr &comment)
{
    // Every refusal here gives the same -6.
    if (!HasSiteUrl(site) || !comment || !UserInfo::HasAccount(userInfo))
        return -6;
    // A missing content or password goes out empty: the composer always hands its text over.
    const auto call = AccountCall::WithoutDevice(site, "comment", "create", userInfo)
                          .form("table_id", comment->TableId)
                          .form("table_type", comment->TableType)
                          .form("content", comment->Content);
    // The create answer reaches the delegate as a result code together with the comment record
    // read from it.
    Write(call, RecordTo(delegate, &CommentDataDelegate::ReturnCommentCreateResult));
    return 0;
}

int CommentData::GetListOfUser(const SitePtr &site, const UserInfoPtr &userInfo, qint64 pageIndex, qint64 pageSize,
                               bool useCache)
{
    // AccountCall supplies both the refusal code and the request. The list is read only when that
    // code is 0, and the code is returned either way.
    const int refused = AccountCall::ListOfUserRefusal(site, userInfo);
    if (refused == 0)
        ReadList(AccountCall::ListOfUser(site, "comment", userInfo, pageIndex, pageSize), useCache,
                 ListTo(delegate, &CommentDataDelegate::ReturnCommentCollectionsOfUser));
    return refused;
}
