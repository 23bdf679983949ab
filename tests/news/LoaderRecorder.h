/*
 * Records what five loader delegate interfaces hand back, for table-driven loader tests. Each
 * Return override goes through list() or result(), which append the callback's name to calls and
 * overwrite the single stored tag, load mode, code, list size and handed-back object, so a test
 * reads the newest answer only. Failures collect separately: RequestFailed keeps the failing
 * loader, while picture-slider failures are only counted. LoaderSet makes one loader of each kind,
 * points all five delegates at one recorder, and carries a site and user for the calls; loaderOf
 * maps a portal module name to its loader so a failure can be matched to its sender.
 */
#pragma once

#include "ChannelData.h"
#include "DocumentNewsData.h"
#include "PicSliderData.h"
#include "UserData.h"
#include "UserFavoriteData.h"

#include <QMetaType>
#include <QStringList>
#include <functional>
#include <limits>

// A page that listens to all five loaders and notes every answer and failure it hears.
class LoaderRecorder : public DocumentNewsDataDelegate,
                       public ChannelDataDelegate,
                       public PicSliderDataDelegate,
                       public UserDataDelegate,
                       public UserFavoriteDataDelegate
{
public:
    // Every callback's name, in the order heard, repeats included.
    QStringList calls;
    qint64 tag = 0;
    qint64 loadMode = 0;
    int code = 0;
    // Stays -1 until a list answer comes, so an empty list (0) can be told from none.
    qsizetype listSize = -1;
    // Type-erased so any record type fits; each answer overwrites it, and answers that carry
    // nothing set it to null.
    std::shared_ptr<void> handedBack; // the site, channel, list or user the answer names
    QList<const BaseData *> failures;  // the loaders whose requests brought no answer
    int sliderFailures = 0;

    // Shared by all list answers: appends the name and overwrites size, tag, mode and handed-back
    // object, so only the latest answer's values remain.
    void list(const char *name, qsizetype size, qint64 t, qint64 m, std::shared_ptr<void> back)
    {
        calls.append(QLatin1String(name));
        listSize = size;
        tag = t;
        loadMode = m;
        handedBack = std::move(back);
    }
    // The single-result counterpart of list(): sets code and handed-back object and leaves list
    // size, tag and mode as the last list answer set them.
    void result(const char *name, int c, std::shared_ptr<void> back)
    {
        calls.append(QLatin1String(name));
        code = c;
        handedBack = std::move(back);
    }

    void ReturnDocumentNewsCollectionsOfSite(const DocumentNewsCollectionsPtr &l, qint64 t, qint64 m,
                                             const SitePtr &site) override
    {
        list("ReturnDocumentNewsCollectionsOfSite", l->ArrayList.size(), t, m, site);
    }
    void ReturnDocumentNewsCollectionsOfChannel(const DocumentNewsCollectionsPtr &l, qint64 t, qint64 m,
                                                const ChannelPtr &channel) override
    {
        list("ReturnDocumentNewsCollectionsOfChannel", l->ArrayList.size(), t, m, channel);
    }
    void ReturnDocumentNewsCollectionsOfChannels(const DocumentNewsCollectionsPtr &l, qint64 t, qint64 m,
                                                 const ChannelCollectionsPtr &channels) override
    {
        list("ReturnDocumentNewsCollectionsOfChannels", l->ArrayList.size(), t, m, channels);
    }
    void ReturnDocumentNewsCollectionsOfRelative(const DocumentNewsCollectionsPtr &l, qint64 t, qint64 m,
                                                 qint64 documentNewsId) override
    {
        // This answer names no record, so handed-back is cleared and the news id is kept in code
        // instead.
        list("ReturnDocumentNewsCollectionsOfRelative", l->ArrayList.size(), t, m, nullptr);
        code = int(documentNewsId);
    }
    void ReturnDocumentNewsOfGetOne(int c, const DocumentNewsPtr &document) override
    {
        result("ReturnDocumentNewsOfGetOne", c, document);
    }
    void ReturnChannelCollectionsOfGetAllListByParentId(const ChannelCollectionsPtr &l) override
    {
        // Lists by parent carry no tag, mode or owner, so 0, 0 and null are recorded.
        list("ReturnChannelCollectionsOfGetAllListByParentId", l->ArrayList.size(), 0, 0, nullptr);
    }
    void ReturnChannelCollectionsBySiteId(const ChannelCollectionsPtr &l, const SitePtr &site) override
    {
        list("ReturnChannelCollectionsBySiteId", l->ArrayList.size(), 0, 0, site);
    }
    void ReturnPicSliderCollections(const PicSliderCollectionsPtr &l, const ChannelPtr &channel, qint64 t,
                                    qint64 m) override
    {
        list("ReturnPicSliderCollections", l->ArrayList.size(), t, m, channel);
    }
    void ReturnLoginResult(const UserInfoPtr &user, int c) override { result("ReturnLoginResult", c, user); }
    void ReturnRegisterResult(const UserInfoPtr &user, int c) override { result("ReturnRegisterResult", c, user); }
    void ReturnModifyUserPassWithSmsCode(const UserInfoPtr &user, int c) override
    {
        result("ReturnModifyUserPassWithSmsCode", c, user);
    }
    void ReturnUserFavoriteCollections(const UserFavoriteCollectionsPtr &l, const UserInfoPtr &user) override
    {
        list("ReturnUserFavoriteCollections", l->ArrayList.size(), 0, 0, user);
    }
    void ReturnUserFavoriteCreateResult(int c, const UserFavoritePtr &favorite) override
    {
        result("ReturnUserFavoriteCreateResult", c, favorite);
    }
    // No record comes back, so handed-back is set to null.
    void ReturnUserFavoriteDeleteResult(int c) override { result("ReturnUserFavoriteDeleteResult", c, nullptr); }

    // Keeps the loader pointer so a test can compare it with loaderOf for the module it made fail.
    void RequestFailed(const BaseData *loader) override { failures.append(loader); }
    // Only counted; the channel, tag and mode of the failure are dropped.
    void PicSliderRequestFailed(const ChannelPtr &, qint64, qint64) override { ++sliderFailures; }
};

// The five loaders of one test, all answering one recorder, and the site and user they use.
struct LoaderSet
{
    SitePtr site;
    UserInfoPtr user;
    // Not owned by the set; the recorder is made and kept elsewhere.
    LoaderRecorder *page = nullptr;
    // Left null here; a test sets it when its row says what the answer must hand back.
    std::shared_ptr<void> expectBack; // what the answer should hand back, when a row says
    std::shared_ptr<DocumentNewsData> news = std::make_shared<DocumentNewsData>();
    std::shared_ptr<ChannelData> channels = std::make_shared<ChannelData>();
    std::shared_ptr<PicSliderData> sliders = std::make_shared<PicSliderData>();
    std::shared_ptr<UserData> users = std::make_shared<UserData>();
    std::shared_ptr<UserFavoriteData> favorites = std::make_shared<UserFavoriteData>();

    LoaderSet(const QString &siteUrl, LoaderRecorder *recorder) : page(recorder)
    {
        site = std::make_shared<Site>();
        site->SiteId = 3;
        site->SiteUrl = siteUrl;
        user = std::make_shared<UserInfo>();
        user->UserId = 42;
        user->UserMobile = QStringLiteral("13800138000");
        user->UserPass = QStringLiteral("e10adc3949ba59abbe56e057f20f883e");
        // All five delegates point at the one recorder, so every loader's answers land in the same
        // calls list.
        news->delegate.reset(recorder);
        channels->delegate.reset(recorder);
        sliders->delegate.reset(recorder);
        users->delegate.reset(recorder);
        favorites->delegate.reset(recorder);
    }

    // The loader of a portal module.
    const BaseData *loaderOf(const QString &mod) const
    {
        if (mod == QLatin1String("document_news"))
            return news.get();
        if (mod == QLatin1String("channel"))
            return channels.get();
        if (mod == QLatin1String("pic_slider"))
            return sliders.get();
        if (mod == QLatin1String("user"))
            return users.get();
        return mod == QLatin1String("user_favorite") ? favorites.get() : nullptr;
    }
};

// How the tables call an operation: with the loaders, and whether to use the cache. Operations
// that return nothing give kVoid.
using Call = std::function<int(LoaderSet &, bool useCache)>;
// Declared so table rows can carry a Call through QFETCH.
Q_DECLARE_METATYPE(Call)

inline constexpr int kVoid = std::numeric_limits<int>::min();

// A channel with only its id set.
inline ChannelPtr channel(quint64 id)
{
    auto c = std::make_shared<Channel>();
    c->ChannelId = id;
    return c;
}

// Keeps the ids in the given order, duplicates included.
inline ChannelCollectionsPtr channels(std::initializer_list<quint64> ids)
{
    auto list = std::make_shared<ChannelCollections>();
    for (quint64 id : ids)
        list->ArrayList.append(channel(id));
    return list;
}

// A site with only its id set and no address.
inline SitePtr siteWithId(quint64 id)
{
    auto site = std::make_shared<Site>();
    site->SiteId = id;
    return site;
}
