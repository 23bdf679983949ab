// Every loader of the version check, the news, the channels, the sliders, the comments, the
// search and the home columns against answers a portal should never send.
#include "ChannelData.h"
#include "ClientColumnData.h"
#include "CommentData.h"
#include "DocumentNewsData.h"
#include "MalformedAnswerRun.h"
#include "PicSliderData.h"
#include "PortalStub.h"
#include "SearchResultData.h"

#include <QTest>

namespace {
using Cache = LoaderOperation::Cache;

// Registers loader methods from the version check, news, channels, sliders, comments, search and
// home columns with the malformed-answer test. channelWithId() makes a fresh Channel carrying only
// an id. Most entries are written out field by field. Several copy an earlier LoaderOperation and
// then override name, f, fixture, answered and call, so every field not reassigned (mod, cache,
// folder, emptyBodyFails) is inherited. The news helper fills the fields shared by the five
// DocumentNewsData entries. Each call closure builds the loader on the recorder page, invokes one
// method and returns started(loader).
ChannelPtr channelWithId(quint64 id)
{
    auto channel = std::make_shared<Channel>();
    channel->ChannelId = id;
    return channel;
}

QList<LoaderOperation> operations()
{
    QList<LoaderOperation> ops;
    // Moves each finished operation into the list; it takes its argument by value, so callers can
    // hand over a local or a copy.
    auto add = [&ops](LoaderOperation op) { ops.append(std::move(op)); };

    // The version check is the only entry here that sets no cache mode.
    LoaderOperation version;
    version.name = "ClientAppData::GetNewOne";
    version.mod = "client_app";
    version.f = "start_check";
    version.fixture = "client_app/start_check.json";
    version.answered = "ReturnClientAppOfGetOne";
    version.failed = {}; // the version check is simply skipped
    // Creates the loader on the recorder page, calls GetNewOne with only the site, and returns
    // started(loader) to the run.
    version.call = [](AnswerRecorder *page, const LoaderInputs &in, bool) {
        auto loader = loaderFor<ClientAppData>(page);
        loader->GetNewOne(in.site);
        return started(loader);
    };
    add(version);

    // Every news entry reads from cache with DocumentNewsData's folder; only name, f, fixture,
    // answered and the method call vary.
    auto news = [&add](const char *name, const char *f, const char *fixture, const char *answered,
                       std::function<void(DocumentNewsData &, const LoaderInputs &, bool)> call) {
        LoaderOperation op;
        op.name = QStringLiteral("DocumentNewsData::") + QLatin1String(name);
        op.mod = "document_news";
        op.f = QLatin1String(f);
        op.fixture = QLatin1String(fixture);
        op.cache = Cache::Read;
        op.folder = DocumentNewsData::CacheFolder;
        op.answered = QLatin1String(answered);
        op.call = [call](AnswerRecorder *page, const LoaderInputs &in, bool useCache) {
            auto loader = loaderFor<DocumentNewsData>(page);
            call(*loader, in, useCache);
            return started(loader);
        };
        add(op);
    };
    news("GetListOfSite", "list_of_site", "document_news/list_of_site.json", "ReturnDocumentNewsCollectionsOfSite",
         [](DocumentNewsData &l, const LoaderInputs &in, bool c) {
             // The site passed as the list's subject is a separate Site with id 1, not the inputs'
             // site.
             auto loadSite = std::make_shared<Site>();
             loadSite->SiteId = 1;
             l.GetListOfSite(in.site, loadSite, 1, 1, 10, 0, 0, c);
         });
    news("GetListOfChannel", "list_of_channel", "document_news/list_of_channel.json",
         "ReturnDocumentNewsCollectionsOfChannel", [](DocumentNewsData &l, const LoaderInputs &in, bool c) {
             l.GetListOfChannel(in.site, 1, 10, 0, 0, channelWithId(100002), c);
         });
    news("GetListOfChannels", "list_of_channels", "document_news/list_of_channels.json",
         "ReturnDocumentNewsCollectionsOfChannels", [](DocumentNewsData &l, const LoaderInputs &in, bool c) {
             // Two channels, 100002 and 100005, so the method receives a list with more than one
             // entry.
             auto list = std::make_shared<ChannelCollections>();
             list->ArrayList = {channelWithId(100002), channelWithId(100005)};
             l.GetListOfChannels(in.site, 1, 10, 0, 0, list, c);
         });
    news("GetListOfRelative", "relative", "document_news/relative.json", "ReturnDocumentNewsCollectionsOfRelative",
         [](DocumentNewsData &l, const LoaderInputs &in, bool c) { l.GetListOfRelative(in.site, 21001, 5, 0, 0, c); });
    // Id 21001 is the one in the fixture name "get_one@document_news_id=21001.json". The relative
    // list and the comment entries reuse the same id.
    news("GetOne", "get_one", "document_news/get_one@document_news_id=21001.json", "ReturnDocumentNewsOfGetOne",
         [](DocumentNewsData &l, const LoaderInputs &in, bool c) { l.GetOne(in.site, 21001, c); });

    LoaderOperation children;
    children.name = "ChannelData::GetAllListByParentId";
    children.mod = "channel";
    children.f = "all_child_list_by_parent_id";
    children.fixture = "channel/all_child_list_by_parent_id.json";
    children.cache = Cache::Read;
    children.folder = ChannelData::CacheFolder;
    children.answered = "ReturnChannelCollectionsOfGetAllListByParentId";
    // ofSite below copies this record, so it keeps emptyBodyFails true along with mod "channel",
    // Cache::Read and the channel cache folder.
    children.emptyBodyFails = true;
    children.call = [](AnswerRecorder *page, const LoaderInputs &in, bool useCache) {
        auto loader = loaderFor<ChannelData>(page);
        loader->GetAllListByParentId(in.site, channelWithId(154), 30, useCache);
        return started(loader);
    };
    add(children);

    // A copy of children in which only name, f, fixture, answered and call are replaced.
    LoaderOperation ofSite = children;
    ofSite.name = "ChannelData::GetAllListBySiteId";
    ofSite.f = "list_by_site_id";
    ofSite.fixture = "channel/list_by_site_id.json";
    ofSite.answered = "ReturnChannelCollectionsBySiteId";
    // Loads the channels of site 100 instead of the children of a parent channel.
    ofSite.call = [](AnswerRecorder *page, const LoaderInputs &in, bool useCache) {
        auto loader = loaderFor<ChannelData>(page);
        loader->GetAllListBySiteId(in.site, 100, useCache);
        return started(loader);
    };
    add(ofSite);

    LoaderOperation sliders;
    sliders.name = "PicSliderData::GetList";
    sliders.mod = "pic_slider";
    sliders.f = "list";
    sliders.fixture = "pic_slider/list.json";
    sliders.cache = Cache::Read;
    sliders.folder = PicSliderData::CacheFolder;
    sliders.answered = "ReturnPicSliderCollections";
    // The slider entry is the only one here that lists failure names; the version check clears its
    // list instead.
    sliders.failed = {"PicSliderRequestFailed", "RequestFailed"};
    sliders.emptyBodyFails = true;
    sliders.call = [](AnswerRecorder *page, const LoaderInputs &in, bool useCache) {
        auto loader = loaderFor<PicSliderData>(page);
        loader->GetList(in.site, channelWithId(203), 5, 0, 0, useCache);
        return started(loader);
    };
    add(sliders);

    LoaderOperation comments;
    comments.name = "CommentData::GetList";
    comments.mod = "comment";
    comments.f = "list";
    comments.fixture = "comment/list.json";
    comments.cache = Cache::Read;
    comments.folder = CommentData::CacheFolder;
    comments.answered = "ReturnCommentCollections";
    comments.call = [](AnswerRecorder *page, const LoaderInputs &in, bool useCache) {
        auto loader = loaderFor<CommentData>(page);
        loader->GetList(in.site, 7, 21001, 1, 20, useCache);
        return started(loader);
    };
    add(comments);

    // Inherits mod "comment", Cache::Read and the comment folder from comments.
    LoaderOperation ofUser = comments;
    ofUser.name = "CommentData::GetListOfUser";
    ofUser.f = "list_of_user";
    ofUser.fixture = "comment/list_of_user.json";
    ofUser.answered = "ReturnCommentCollectionsOfUser";
    ofUser.call = [](AnswerRecorder *page, const LoaderInputs &in, bool useCache) {
        auto loader = loaderFor<CommentData>(page);
        loader->GetListOfUser(in.site, in.user, 1, 20, useCache);
        return started(loader);
    };
    add(ofUser);

    // Also copies comments, but switches to Cache::Write. Its call ignores the run's cache flag
    // because Create takes none.
    LoaderOperation comment = comments;
    comment.name = "CommentData::Create";
    comment.f = "create";
    comment.fixture = "comment/create.json";
    comment.cache = Cache::Write;
    comment.answered = "ReturnCommentCreateResult";
    comment.call = [](AnswerRecorder *page, const LoaderInputs &in, bool) {
        auto loader = loaderFor<CommentData>(page);
        // TableId 21001 and TableType 7 are the same pair that GetList is called with above, so
        // the new comment targets that list.
        auto written = std::make_shared<Comment>();
        written->TableId = 21001;
        written->TableType = 7;
        written->Content = QStringLiteral("好");
        loader->Create(in.site, in.user, written);
        return started(loader);
    };
    add(comment);

    // The search entry sets no f and turns namesLoader off; its fixture is "search/hits.json".
    LoaderOperation search;
    search.name = "SearchResultData::GetList";
    search.mod = "search";
    search.fixture = "search/hits.json";
    search.cache = Cache::Read;
    search.folder = SearchResultData::CacheFolder;
    search.answered = "ReturnSearchResultCollections";
    search.namesLoader = false;
    search.call = [](AnswerRecorder *page, const LoaderInputs &in, bool useCache) {
        auto loader = loaderFor<SearchResultData>(page);
        loader->GetList(in.site, QStringLiteral("寒假"), 1, 20, useCache);
        return started(loader);
    };
    add(search);

    LoaderOperation columns;
    columns.name = "ClientColumnData::GetListOfSite";
    columns.mod = "client_column";
    columns.f = "list_of_site";
    columns.fixture = "client_column/list_of_site.json";
    columns.cache = Cache::Read;
    columns.folder = ClientColumnData::CacheFolder;
    columns.answered = "ReturnClientColumnCollectionsOfSite";
    columns.call = [](AnswerRecorder *page, const LoaderInputs &in, bool useCache) {
        auto loader = loaderFor<ClientColumnData>(page);
        loader->GetListOfSite(in.site, 0, useCache);
        return started(loader);
    };
    add(columns);
    return ops;
}
}

class TestMalformedNews : public MalformedAnswerTest
{
    Q_OBJECT

public:
    // Each test object receives the list as built by operations().
    TestMalformedNews() : MalformedAnswerTest(operations()) {}
};

QTEST_MAIN(TestMalformedNews)
#include "tst_malformednews.moc"
