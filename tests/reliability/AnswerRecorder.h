/*
 * Stands in for a page as the delegate of every loader kind at once, so one object can be handed
 * to any operation of the malformed-answer tables. Each callback appends its own name to calls,
 * giving an exact trace of what reached the page and in what order. Answers that carry a list or
 * record go through note, which also counts those whose pointer is null. Answers carrying only a
 * result code or a value record the name alone. RequestFailed also keeps the loader it was given,
 * and clear resets all three fields between the phases of one run.
 */
#pragma once

#include "ActivityDataDelegate.h"
#include "ActivityUserDataDelegate.h"
#include "ChannelDataDelegate.h"
#include "ClientAppData.h"
#include "ClientColumnDataDelegate.h"
#include "CommentDataDelegate.h"
#include "DocumentNewsDataDelegate.h"
#include "ForumDataDelegate.h"
#include "ForumPostDataDelegate.h"
#include "ForumTopicDataDelegate.h"
#include "NewspaperArticleDataDelegate.h"
#include "NewspaperArticlePicDataDelegate.h"
#include "NewspaperDataDelegate.h"
#include "NewspaperPageDataDelegate.h"
#include "PicSliderDataDelegate.h"
#include "ProductDataDelegate.h"
#include "ProductPicDataDelegate.h"
#include "ProductPriceDataDelegate.h"
#include "SearchResultDataDelegate.h"
#include "UserCarDataDelegate.h"
#include "UserDataDelegate.h"
#include "UserFavoriteDataDelegate.h"
#include "UserOrderDataDelegate.h"
#include "UserOrderNewspaperDataDelegate.h"
#include "UserOrderProductDataDelegate.h"
#include "UserOrderSendDataDelegate.h"
#include "UserReceiveInfoDataDelegate.h"

#include <QList>
#include <QStringList>

// A page that listens to every loader and writes down, in order, each answer and failure it
// hears, by the name of the delegate method.
class AnswerRecorder : public ClientAppDataDelegate,
                       public DocumentNewsDataDelegate,
                       public ChannelDataDelegate,
                       public PicSliderDataDelegate,
                       public CommentDataDelegate,
                       public SearchResultDataDelegate,
                       public ClientColumnDataDelegate,
                       public UserDataDelegate,
                       public UserFavoriteDataDelegate,
                       public NewspaperDataDelegate,
                       public NewspaperArticleDataDelegate,
                       public NewspaperPageDataDelegate,
                       public NewspaperArticlePicDataDelegate,
                       public ForumDataDelegate,
                       public ForumTopicDataDelegate,
                       public ForumPostDataDelegate,
                       public ActivityDataDelegate,
                       public ActivityUserDataDelegate,
                       public ProductDataDelegate,
                       public ProductPicDataDelegate,
                       public ProductPriceDataDelegate,
                       public UserCarDataDelegate,
                       public UserOrderDataDelegate,
                       public UserOrderNewspaperDataDelegate,
                       public UserOrderProductDataDelegate,
                       public UserOrderSendDataDelegate,
                       public UserReceiveInfoDataDelegate
{
public:
    // Names in arrival order, taken from __func__ in each method so they can match the delegate
    // method names the operation tables give; a run compares this list whole, so a missing, extra
    // or repeated callback fails the row.
    QStringList calls;
    // Kept parallel to the RequestFailed entries in calls: one pointer per failure, compared
    // against a list holding just the failing loader, or null when the operation is marked as not
    // naming it.
    QList<const BaseData *> failedLoaders; // what each RequestFailed named
    // Only note raises this; methods that append their name directly never do, so for them a null
    // record is not counted.
    int missingRecords = 0;                // answers that handed on no list or record

    // Resets the trace between the phases of one run, after the good answer seeds the cache and
    // again before the cached read, so each phase's calls are judged on their own while the same
    // recorder stays the delegate.
    void clear()
    {
        calls.clear();
        failedLoaders.clear();
        missingRecords = 0;
    }

    // The generic failure path: the name goes into calls like any answer, so a failed request is
    // judged by the same ordered comparison, while the pointer is only stored for comparison and
    // never read here.
    void RequestFailed(const BaseData *loader) override
    {
        calls.append(QStringLiteral("RequestFailed"));
        failedLoaders.append(loader);
    }

    // core
    void ReturnClientAppOfGetOne(qint64, const SitePtr &, const ClientAppPtr &r) override { note(__func__, r); }
    // news
    void ReturnDocumentNewsCollectionsOfSite(const DocumentNewsCollectionsPtr &l, qint64, qint64,
                                             const SitePtr &) override { note(__func__, l); }
    // Every news list overload passes the list through note; the paging numbers and the site,
    // channel or channels asked for are ignored, so only whether a list arrived is checked.
    void ReturnDocumentNewsCollectionsOfChannel(const DocumentNewsCollectionsPtr &l, qint64, qint64,
                                                const ChannelPtr &) override { note(__func__, l); }
    void ReturnDocumentNewsCollectionsOfChannels(const DocumentNewsCollectionsPtr &l, qint64, qint64,
                                                 const ChannelCollectionsPtr &) override { note(__func__, l); }
    void ReturnDocumentNewsCollectionsOfRelative(const DocumentNewsCollectionsPtr &l, qint64, qint64,
                                                 qint64) override { note(__func__, l); }
    // Record answers use the same note as lists: the template takes any shared_ptr, so a null
    // record counts exactly as a null list does.
    void ReturnDocumentNewsOfGetOne(int, const DocumentNewsPtr &r) override { note(__func__, r); }
    void ReturnChannelCollectionsOfGetAllListByParentId(const ChannelCollectionsPtr &l) override { note(__func__, l); }
    void ReturnChannelCollectionsBySiteId(const ChannelCollectionsPtr &l, const SitePtr &) override { note(__func__, l); }
    void ReturnPicSliderCollections(const PicSliderCollectionsPtr &l, const ChannelPtr &, qint64, qint64) override
    {
        note(__func__, l);
    }
    // A failure of the slider's own kind: it appends only its name and adds nothing to
    // failedLoaders, so an operation expecting it lists this name rather than RequestFailed, and
    // no loader pointer is compared.
    void PicSliderRequestFailed(const ChannelPtr &, qint64, qint64) override { calls.append(QLatin1String(__func__)); }
    void ReturnCommentCollections(const CommentCollectionsPtr &l, quint64, quint64) override { note(__func__, l); }
    void ReturnCommentCreateResult(int, const CommentPtr &r) override { note(__func__, r); }
    void ReturnCommentCollectionsOfUser(const CommentCollectionsPtr &l) override { note(__func__, l); }
    void ReturnSearchResultCollections(const SearchResultCollectionsPtr &l) override { note(__func__, l); }
    // home
    void ReturnClientColumnCollectionsOfSite(const ClientColumnCollectionsPtr &l, qint64, const SitePtr &) override
    {
        note(__func__, l);
    }
    // account: the login and the password change hand on no user unless the code is 1
    void ReturnLoginResult(const UserInfoPtr &, int) override { calls.append(QLatin1String(__func__)); }
    // Unlike the login above it, registration goes through note, so a register answer without a
    // user counts as a missing record.
    void ReturnRegisterResult(const UserInfoPtr &r, int) override { note(__func__, r); }
    // Name only, like the login: a refused change hands on no user, and that must not count
    // against the answer.
    void ReturnModifyUserPassWithSmsCode(const UserInfoPtr &, int) override { calls.append(QLatin1String(__func__)); }
    void ReturnUserFavoriteCollections(const UserFavoriteCollectionsPtr &l, const UserInfoPtr &) override
    {
        note(__func__, l);
    }
    void ReturnUserFavoriteCreateResult(int, const UserFavoritePtr &r) override { note(__func__, r); }
    // A delete answer carries only a result code, so there is nothing for note to check.
    void ReturnUserFavoriteDeleteResult(int) override { calls.append(QLatin1String(__func__)); }
    // paper
    void ReturnNewResult(const NewspaperPtr &r, int, const QString &) override { note(__func__, r); }
    void ReturnNewspaperArticleCollectionsOfNewspaperPage(const NewspaperArticleCollectionsPtr &l,
                                                          const NewspaperPagePtr &) override { note(__func__, l); }
    void ReturnNewspaperArticleCollectionsOfNewspaper(const NewspaperArticleCollectionsPtr &l,
                                                      const NewspaperPtr &) override { note(__func__, l); }
    // The get-one and the bought check both hand on an article and both count a null one; the
    // leading id is ignored.
    void ReturnNewspaperArticleOfGetOne(qint64, const NewspaperArticlePtr &r) override { note(__func__, r); }
    void ReturnNewspaperArticleCheckIsBought(qint64, const NewspaperArticlePtr &r) override { note(__func__, r); }
    void ReturnNewspaperPageCollectionsOfNewspaper(const NewspaperPageCollectionsPtr &l, const NewspaperPtr &) override
    {
        note(__func__, l);
    }
    void ReturnNewspaperArticlePicCollectionsOfNewspaperArticle(const NewspaperArticlePicCollectionsPtr &l,
                                                                const NewspaperArticlePtr &) override
    {
        note(__func__, l);
    }
    // forum
    void ReturnForumCollectionsByRank(const ForumCollectionsPtr &l, const SitePtr &, quint64) override
    {
        note(__func__, l);
    }
    void ReturnForumTopicCollectionsOfForum(const ForumTopicCollectionsPtr &l, const SitePtr &,
                                            const ForumPtr &) override { note(__func__, l); }
    void ReturnForumTopicCollectionsOfUser(const ForumTopicCollectionsPtr &l, const SitePtr &,
                                           const UserInfoPtr &) override { note(__func__, l); }
    void ReturnForumTopicCreate(int, const ForumTopicPtr &r) override { note(__func__, r); }
    void ReturnForumPostCollectionsOfForumTopic(const ForumPostCollectionsPtr &l, const SitePtr &,
                                                const ForumTopicPtr &) override { note(__func__, l); }
    // Name only: neither the topic nor the new post is checked, so a create answer without a post
    // passes as long as this method is reached.
    void ReturnForumPostCreate(int, const ForumTopicPtr &, const ForumPostPtr &) override
    {
        calls.append(QLatin1String(__func__));
    }
    // activity
    void ReturnActivityCollectionsOfChannel(const ActivityCollectionsPtr &l, const ChannelPtr &) override
    {
        note(__func__, l);
    }
    void ReturnActivityCreateResult(int, const ActivityPtr &r) override { note(__func__, r); }
    void ReturnActivityDeleteResult(int) override { calls.append(QLatin1String(__func__)); }
    void ReturnActivityOfGetOne(qint64, const ActivityPtr &r) override { note(__func__, r); }
    void ReturnActivityListOfUser(const ActivityCollectionsPtr &l) override { note(__func__, l); }
    void ReturnActivityUserCollections(const ActivityUserCollectionsPtr &l, const ActivityPtr &) override
    {
        note(__func__, l);
    }
    void ReturnActivityUserCreateResult(int, const ActivityPtr &r, const UserInfoPtr &) override { note(__func__, r); }
    void ReturnActivityUserDeleteResult(int, const ActivityPtr &, const UserInfoPtr &) override
    {
        calls.append(QLatin1String(__func__));
    }
    // order
    void ReturnProductCollectionsOfChannel(const ProductCollectionsPtr &l, const ChannelPtr &) override
    {
        note(__func__, l);
    }
    void ReturnProductCollectionsOfRecLevel(const ProductCollectionsPtr &l, qint64) override { note(__func__, l); }
    void ReturnProductCollectionsOfDiscount(const ProductCollectionsPtr &l, qint64) override { note(__func__, l); }
    void ReturnProductOfGetOne(qint64, const ProductPtr &r) override { note(__func__, r); }
    void ReturnProductCollectionsOfSearch(const ProductCollectionsPtr &l, const ChannelPtr &, const QString &) override
    {
        note(__func__, l);
    }
    void ReturnProductPicCollectionsOfProduct(const ProductPicCollectionsPtr &l, const ProductPtr &) override
    {
        note(__func__, l);
    }
    void ReturnProductPriceCollectionsOfProduct(const ProductPriceCollectionsPtr &l, const ProductPtr &) override
    {
        note(__func__, l);
    }
    void ReturnUserCarCollections(const UserCarCollectionsPtr &l, const UserInfoPtr &) override { note(__func__, l); }
    void ReturnUserCarCreateResult(int, const UserCarPtr &r) override { note(__func__, r); }
    void ReturnUserCarDeleteResult(int) override { calls.append(QLatin1String(__func__)); }
    void ReturnUserOrderCollections(const UserOrderCollectionsPtr &l, const UserInfoPtr &) override
    {
        note(__func__, l);
    }
    void ReturnUserOrderCreateResult(int, const UserOrderPtr &r) override { note(__func__, r); }
    void ReturnUserOrderModifyStateResult(int, const UserOrderPtr &r) override { note(__func__, r); }
    // The send price arrives as a Decimal value, not a shared pointer, so it cannot go through
    // note and only the name is kept.
    void ReturnUserOrderGetSendPriceResult(int, const Decimal &) override { calls.append(QLatin1String(__func__)); }
    void ReturnUserOrderNewspaperCollections(const UserOrderNewspaperCollectionsPtr &l, const UserInfoPtr &) override
    {
        note(__func__, l);
    }
    void ReturnUserOrderNewspaperCreateResult(int, const UserOrderNewspaperPtr &r) override { note(__func__, r); }
    void ReturnUserOrderProductCollections(const UserOrderProductCollectionsPtr &l, const UserInfoPtr &) override
    {
        note(__func__, l);
    }
    void ReturnUserOrderProductCreateResult(int, const UserOrderProductPtr &r) override { note(__func__, r); }
    void ReturnUserOrderSendCollections(const UserOrderSendCollectionsPtr &l, const UserInfoPtr &,
                                        const UserOrderPtr &) override { note(__func__, l); }
    void ReturnUserReceiveInfoCollections(const UserReceiveInfoCollectionsPtr &l, const UserInfoPtr &) override
    {
        note(__func__, l);
    }
    // The receive-info create, delete and set-default answers hand on only a code; each records
    // its name and nothing more.
    void ReturnUserReceiveInfoCreateResult(int) override { calls.append(QLatin1String(__func__)); }
    void ReturnUserReceiveInfoDeleteResult(int) override { calls.append(QLatin1String(__func__)); }
    void ReturnUserReceiveInfoSetDefaultResult(int) override { calls.append(QLatin1String(__func__)); }

private:
    // A page reads the list or record it is handed at once: an answer without one is a fault.
    template <class Record>
    void note(const char *method, const std::shared_ptr<Record> &handed)
    {
        // The name is recorded before the check, so a null record still shows as the expected
        // answer in calls and is caught only through missingRecords: a list answer arriving with a
        // null pointer leaves calls as just its name and missingRecords at 1.
        calls.append(QLatin1String(method));
        // Only a null pointer counts: an empty but existing list passes, since the page only
        // relies on being handed one.
        if (!handed)
            ++missingRecords;
    }
};
