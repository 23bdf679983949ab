// The printed newspaper's loaders (the issue, its pages, its articles and their pictures)
// against answers a portal should never send.
#include "MalformedAnswerRun.h"
#include "NewspaperArticleData.h"
#include "NewspaperArticlePicData.h"
#include "NewspaperData.h"
#include "NewspaperPageData.h"
#include "PortalRequest.h"
#include "PortalStub.h"

#include <QTest>

namespace {
using Cache = LoaderOperation::Cache;

// Registers the printed-newspaper loaders with the malformed-answer test: the issue of a day, its
// pages, its articles and their pictures. issue() builds a fresh Newspaper carrying id 301, the id
// in the fixture names of the page list and of the article list by newspaper. The issue, page and
// picture entries are written field by field, and the article helper fills the fields shared by
// the four NewspaperArticleData entries. Each call closure builds its loader on the recorder page,
// calls one method and returns started(loader).
NewspaperPtr issue()
{
    auto newspaper = std::make_shared<Newspaper>();
    newspaper->NewspaperId = 301;
    return newspaper;
}

QList<LoaderOperation> operations()
{
    QList<LoaderOperation> ops;

    LoaderOperation today;
    today.name = "NewspaperData::GetNew";
    today.mod = "newspaper";
    today.f = "new";
    today.fixture = "newspaper/new.json";
    today.cache = Cache::Read;
    today.folder = NewspaperData::CacheFolder;
    today.answered = "ReturnNewResult";
    // "No issue that day" is not kept.
    today.keeps = [](const QJsonObject &answer) { return PortalRequest::resultCode(answer) >= 1; };
    today.call = [](AnswerRecorder *page, const LoaderInputs &in, bool useCache) {
        auto loader = loaderFor<NewspaperData>(page);
        // The issue is looked up through channel 15 for the given date string.
        auto channel = std::make_shared<Channel>();
        channel->ChannelId = 15;
        loader->GetNew(in.site, channel, "2026-12-12", useCache);
        return started(loader);
    };
    ops.append(today);

    LoaderOperation pages;
    pages.name = "NewspaperPageData::GetListOfNewspaper";
    pages.mod = "newspaper_page";
    pages.f = "list_of_newspaper";
    pages.fixture = "newspaper_page/list_of_newspaper@newspaper_id=301.json";
    pages.cache = Cache::Read;
    pages.folder = NewspaperPageData::CacheFolder;
    pages.answered = "ReturnNewspaperPageCollectionsOfNewspaper";
    pages.call = [](AnswerRecorder *page, const LoaderInputs &in, bool useCache) {
        auto loader = loaderFor<NewspaperPageData>(page);
        // The paging values come before issue() here, unlike the forum and order loaders, where
        // the subject comes first.
        loader->GetListOfNewspaper(in.site, 1, 20, issue(), useCache);
        return started(loader);
    };
    ops.append(pages);

    // Captures ops by reference and appends each built entry. Cache mode differs between article
    // entries, so it is a parameter.
    auto article = [&ops](const char *name, const char *f, const char *fixture, Cache cache, const char *answered,
                          std::function<void(NewspaperArticleData &, const LoaderInputs &, bool)> call) {
        LoaderOperation op;
        op.name = QStringLiteral("NewspaperArticleData::") + QLatin1String(name);
        op.mod = "newspaper_article";
        op.f = QLatin1String(f);
        op.fixture = QLatin1String(fixture);
        op.cache = cache;
        op.folder = NewspaperArticleData::CacheFolder;
        op.answered = QLatin1String(answered);
        op.call = [call](AnswerRecorder *page, const LoaderInputs &in, bool useCache) {
            auto loader = loaderFor<NewspaperArticleData>(page);
            call(*loader, in, useCache);
            return started(loader);
        };
        ops.append(op);
    };
    article("GetListOfNewspaperPage", "list", "newspaper_article/list@newspaper_page_id=3011.json", Cache::Read,
            "ReturnNewspaperArticleCollectionsOfNewspaperPage",
            [](NewspaperArticleData &l, const LoaderInputs &in, bool c) {
                // A fresh page with id 3011, the id in the fixture name
                // "list@newspaper_page_id=3011.json".
                auto page = std::make_shared<NewspaperPage>();
                page->NewspaperPageId = 3011;
                l.GetListOfNewspaperPage(in.site, 1, 20, page, c);
            });
    article("GetListOfNewspaper", "list_by_newspaper", "newspaper_article/list_by_newspaper@newspaper_id=301.json",
            Cache::Read, "ReturnNewspaperArticleCollectionsOfNewspaper",
            [](NewspaperArticleData &l, const LoaderInputs &in, bool c) { l.GetListOfNewspaper(in.site, 1, 20, issue(), c); });
    article("GetOne", "get_one", "newspaper_article/get_one@newspaper_article_id=30101.json", Cache::Read,
            "ReturnNewspaperArticleOfGetOne",
            [](NewspaperArticleData &l, const LoaderInputs &in, bool c) { l.GetOne(in.site, 30101, c); });
    // isBought is the only Cache::None entry here and the only one that needs the user.
    article("isBought", "check_is_bought", "newspaper_article/check_is_bought@NewspaperArticleId=30101.json",
            Cache::None, "ReturnNewspaperArticleCheckIsBought",
            [](NewspaperArticleData &l, const LoaderInputs &in, bool) { l.isBought(in.site, in.user, 30101); });

    LoaderOperation pictures;
    pictures.name = "NewspaperArticlePicData::GetList";
    pictures.mod = "newspaper_article_pic";
    pictures.f = "list";
    pictures.fixture = "newspaper_article_pic/list@newspaper_article_id=30101.json";
    pictures.cache = Cache::Read;
    pictures.folder = NewspaperArticlePicData::CacheFolder;
    pictures.answered = "ReturnNewspaperArticlePicCollectionsOfNewspaperArticle";
    pictures.call = [](AnswerRecorder *page, const LoaderInputs &in, bool useCache) {
        auto loader = loaderFor<NewspaperArticlePicData>(page);
        // This local named article lives inside the closure, so it does not clash with the article
        // helper above; its id 30101 matches the fixture name.
        auto article = std::make_shared<NewspaperArticle>();
        article->NewspaperArticleId = 30101;
        loader->GetList(in.site, 1, 20, article, useCache);
        return started(loader);
    };
    ops.append(pictures);
    return ops;
}
}

class TestMalformedPaper : public MalformedAnswerTest
{
    Q_OBJECT

public:
    // Each test object receives the list as built by operations().
    TestMalformedPaper() : MalformedAnswerTest(operations()) {}
};

QTEST_MAIN(TestMalformedPaper)
#include "tst_malformedpaper.moc"
