// Pages whose pictures come from a host that never answers: the news page with six pictures in
// its article and the forum topic's replies page with nine in its posts. Each is opened, left
// standing while its pictures stall, and left with its back button, in rounds; printed are the
// time from the push to the page showing its content, the time from the tap on back to the page
// below on top, and the longest stretch the main thread could not answer (the longest gap
// between ticks of a 1 ms timer) from the push until a while after the page went. The target is
// a longest stretch of at most 100 ms, and back at once.
//
// Then, at the full time limit, a news page is left while its six pictures still stall and
// another is opened whose pictures answer: printed is the time from that push until the host
// has been asked for all of the second page's pictures. The target is at most a second: the
// pictures of a page that has gone hold no place of the pictures' bound.
//
// Last, the home page with the full time limit, its pictures on the portal's own host: the
// column shown answers its row pictures, while the pictures of its neighbour's rows and slider
// (off screen, beside it in the pager) stall. Half a second after the page opened, the column
// shown is scrolled to its last rows: printed is the time from that scroll until the host has
// been asked for the pictures of every row of the column. The target is at most a second: the
// stalled pictures of what is off screen never hold every place of their host.
//
// The portal is the test stub on loopback; the pictures' host is a second stub, in a thread of
// its own like the first, that takes every picture request and never answers it. The request
// time limit is cut to 1.5 s, so that the pictures are given up (and their places let go of)
// while the page stands; failed pictures are forgotten before every round, so that each round
// asks for them again.
//
//   bench_stalled_pictures [--rounds N]
#include "AppDelegate.h"
#include "BenchPortal.h"
#include "BenchProcess.h"
#include "Button.h"
#include "CustomNavigationController.h"
#include "DocumentNews.h"
#include "DocumentNewsDetailGen.h"
#include "ForumPostListGen.h"
#include "ForumTopic.h"
#include "FileCache.h"
#include "HomeWindow.h"
#include "HttpClient.h"
#include "ImageDownloader.h"
#include "LoadingCover.h"
#include "MainQueue.h"
#include "Median.h"
#include "NoParts.h"
#include "Page.h"
#include "PhoneWindow.h"
#include "PictureStore.h"
#include "PortalStub.h"
#include "Screen.h"
#include "StretchMeter.h"
#include "TableView.h"
#include "TesseraAttributedLabel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {
const int DefaultRounds = 5;
// The first opening of each page in the process also loads fonts and builds caches that any page
// would; it is printed apart and not held to the target.
const int ColdRounds = 1;
const int PageTimeoutMs = 20000;
// The time limit of requests: the stalled pictures are given up while their page stands, so that
// their failures lay it out again, and every round's pictures reach the host.
const double TimeLimitSeconds = 1.5;
// How long a page stands before back is tapped (two turns of the pictures' six requests in flight
// and more), and how long the stretches are still watched after it went.
const int StandingMs = 3500;
const int AfterMs = 1000;
const double TargetMs = 100;
// Leaving a page whose pictures stall: the time limit is the product's, so that they would hold
// their places for all of it, and the next page's pictures are all asked for within this.
const double FullTimeLimitSeconds = 30;
const double NextPicturesTargetMs = 1000;
// The home page: its column shown is scrolled this long after the page opened, and the pictures
// of every row of it are asked for within the target after that.
const int ScrollAfterMs = 500;
const double ShownRowsTargetMs = 1000;
// Longer than the time limit, so that a wait for stalled places is seen whole.
const int HomeTimeoutMs = 40000;

QString picturePath(const QString &folder, int i)
{
    return QStringLiteral("/upload/%1/%2.jpg").arg(folder).arg(i);
}

QString picture(const PortalStub &host, const QString &folder, int i)
{
    return host.baseUrl() + picturePath(folder, i);
}

DocumentNewsPtr newsWithPictures(const PortalStub &host, int count, const QString &folder = QStringLiteral("news"),
                                 quint64 id = 31001)
{
    QString content = QStringLiteral("<p>本报讯 滨海大道二期工程今日通车，老城区到新港只要十五分钟。</p>");
    for (int i = 1; i <= count; ++i)
        content += QStringLiteral("<p><img src=\"%1\" /></p><p>第%2段：沿线还将新建公园和公交枢纽。</p>")
                       .arg(picture(host, folder, i))
                       .arg(i);
    auto news = std::make_shared<DocumentNews>();
    news->DocumentNewsId = id;
    news->ChannelId = 100001;
    news->DocumentNewsTitle = QStringLiteral("滨海大道二期工程今日通车");
    news->DocumentNewsContent = content;
    news->ShowFullDate = QDateTime(QDate(2026, 12, 12), QTime(9, 27));
    news->SourceName = QStringLiteral("城市日报");
    news->Author = QStringLiteral("本报记者");
    news->ManageUserName = QStringLiteral("编辑部");
    return news;
}

// Nine pictures over three posts, and a post without any.
QByteArray postsWithPictures(const PortalStub &host, int count)
{
    QJsonArray posts;
    for (int p = 0; p < 4; ++p) {
        QString content = QStringLiteral("<p>第%1楼：周末骑行的照片</p>").arg(p + 1);
        for (int i = p * 3 + 1; i <= qMin(count, p * 3 + 3); ++i)
            content += QStringLiteral("<img src=\"%1\" /><br />").arg(picture(host, QStringLiteral("forum"), i));
        posts.append(QJsonObject{{"ForumPostId", QString::number(p + 1)},
                                 {"SiteId", "7"},
                                 {"ForumId", "12"},
                                 {"ForumTopicId", "42"},
                                 {"IsTopic", p == 0 ? "1" : "0"},
                                 {"UserId", "10004"},
                                 {"UserName", QStringLiteral("骑行的鱼")},
                                 {"ForumPostTitle", p == 0 ? QStringLiteral("滨江步道骑行攻略") : QString()},
                                 {"ForumPostContent", content},
                                 {"PostTime", "2026-12-12 10:02:00"}});
    }
    return QJsonDocument(QJsonObject{{"result_code", "1"}, {"forum_post", QJsonObject{{"forum_post_list", posts}}}})
        .toJson(QJsonDocument::Compact);
}

struct Round
{
    double openMs = 0;
    double backMs = 0;
    double longestMs = 0;
};

// Pushes the page, waits until `shown`, lets it stand, taps its bottom bar's back and waits until
// it has gone.
std::optional<Round> round(CustomNavigationController *nav, Page *page, const std::function<bool()> &shown)
{
    PictureStore::shared().forget();
    const QString name = page->objectName();
    StretchMeter meter;
    meter.start();
    QPointer<Page> pushed(page);
    nav->pushViewController(page, false);
    if (!spinUntil([&] { return pushed && shown(); }, PageTimeoutMs)) {
        std::fprintf(stderr, "%s never showed its content\n", qPrintable(name));
        return std::nullopt;
    }
    Round times;
    times.openMs = meter.elapsedMs();
    QElapsedTimer standing;
    standing.start();
    spinUntil([&] { return standing.elapsed() > StandingMs; }, StandingMs * 2);

    auto *back = pushed ? pushed->findChild<Button *>(QStringLiteral("btnOfBotBack")) : nullptr;
    if (!back || !back->isVisible()) {
        std::fprintf(stderr, "%s has no back button in sight\n", qPrintable(name));
        return std::nullopt;
    }
    QElapsedTimer tapped;
    tapped.start();
    QTest::mouseClick(back, Qt::LeftButton);
    if (!spinUntil([&] { return pushed.isNull(); }, PageTimeoutMs)) {
        std::fprintf(stderr, "%s did not go back\n", qPrintable(name));
        return std::nullopt;
    }
    times.backMs = tapped.nsecsElapsed() / 1e6;
    QElapsedTimer after;
    after.start();
    spinUntil([&] { return after.elapsed() > AfterMs; }, AfterMs * 2);
    times.longestMs = meter.longestMs();
    return times;
}

bool tapBackAndWait(QPointer<Page> page)
{
    auto *back = page ? page->findChild<Button *>(QStringLiteral("btnOfBotBack")) : nullptr;
    if (!back || !back->isVisible())
        return false;
    QTest::mouseClick(back, Qt::LeftButton);
    return spinUntil([&] { return page.isNull(); }, PageTimeoutMs);
}

int requestsUnder(const PortalStub &host, const QString &folder)
{
    int count = 0;
    for (const RecordedRequest &request : host.requests())
        count += request.path.startsWith(QStringLiteral("/upload/%1/").arg(folder));
    return count;
}

// Opens the news page whose six pictures stall, leaves it as soon as the host has been asked for
// them, and opens one whose six pictures answer: the time from that push until the host has been
// asked for all six; nothing when a page did not open or go. A wait past the page time limit is
// given as that limit.
std::optional<double> nextPicturesAsked(CustomNavigationController *nav, PortalStub &host,
                                        const DocumentNewsPtr &stalled, int r)
{
    PictureStore::shared().forget();
    const int stalledBefore = requestsUnder(host, QStringLiteral("news"));
    auto *first = new DocumentNewsDetailGen;
    first->currentSelectedDocumentNews = stalled;
    QPointer<Page> firstPage(first);
    nav->pushViewController(first, false);
    if (!spinUntil([&] { return requestsUnder(host, QStringLiteral("news")) >= stalledBefore + 6; }, PageTimeoutMs)) {
        std::fprintf(stderr, "the stalled pictures were never asked for\n");
        return std::nullopt;
    }
    if (!tapBackAndWait(firstPage)) {
        std::fprintf(stderr, "the page of stalled pictures did not go back\n");
        return std::nullopt;
    }

    const QString folder = QStringLiteral("answering%1").arg(r);
    const QByteArray bytes = PageTestKit::png(QSize(300, 200));
    for (int i = 1; i <= 6; ++i)
        host.replyPath(picturePath(folder, i), ScriptedReply{200, "image/png", bytes, 0, false});
    auto *next = new DocumentNewsDetailGen;
    next->currentSelectedDocumentNews = newsWithPictures(host, 6, folder, 31002 + quint64(r));
    QPointer<Page> nextPage(next);
    QElapsedTimer pushed;
    pushed.start();
    nav->pushViewController(next, false);
    const bool asked = spinUntil([&] { return requestsUnder(host, folder) >= 6; }, PageTimeoutMs);
    const double waited = asked ? pushed.nsecsElapsed() / 1e6 : double(PageTimeoutMs);
    if (!tapBackAndWait(nextPage)) {
        std::fprintf(stderr, "the page of answering pictures did not go back\n");
        return std::nullopt;
    }
    return waited;
}

QByteArray portalAnswer(const QString &module, const QString &list, const QJsonArray &records)
{
    return QJsonDocument(QJsonObject{{"result_code", "1"}, {module, QJsonObject{{list, records}}}})
        .toJson(QJsonDocument::Compact);
}

// The home page's answers for round r: two columns, the first (site news, no slider) shown and
// its neighbour (a channel, with a slider) beside it; ten rows each, one picture a row. The
// column shown's pictures answer, the neighbour's rows' and the sliders' (the splash's too, which
// shares the slider answer) never do.
void scriptHome(PortalStub &portal, int r)
{
    const QString folder = QStringLiteral("home%1").arg(r);
    QJsonArray columns;
    const struct
    {
        int index, mode, slider, channel;
    } spec[] = {{0, 2, 0, 0}, {1, 0, 100021, 100002}};
    for (const auto &c : spec)
        columns.append(QJsonObject{{"ClientColumnId", QString::number(201 + c.index)},
                                   {"ClientColumnName", QStringLiteral("栏目%1").arg(c.index)},
                                   {"PicSliderChannelId", QString::number(c.slider)},
                                   {"LoadDocumentNewsMode", QString::number(c.mode)},
                                   {"DocumentNewsChannelId", QString::number(c.channel)},
                                   {"LoadSiteId", c.mode == 2 ? "7" : "0"},
                                   {"CurrentIndex", QString::number(c.index)}});
    portal.replyJson("client_column", "list_of_site", portalAnswer("client_column", "client_column_list", columns));

    QJsonArray slides;
    for (int i = 1; i <= 3; ++i) {
        const QString path = QStringLiteral("/upload/%1/slides/%2.jpg").arg(folder).arg(i);
        portal.replyPath(path, ScriptedReply{200, "image/jpeg", {}, 0, true});
        slides.append(QJsonObject{{"PicSliderId", QString::number(i)},
                                  {"PicSliderTitle", QStringLiteral("滨江夜景 %1").arg(i)},
                                  {"TableType", "0"},
                                  {"DirectUrl", "http://example.invalid/"},
                                  {"UploadFilePath", path}});
    }
    portal.replyJson("pic_slider", "list", portalAnswer("pic_slider", "pic_slider_list", slides));

    const QByteArray bytes = PageTestKit::png(QSize(160, 120));
    for (const QString &f : {QStringLiteral("list_of_site"), QStringLiteral("list_of_channel")}) {
        const bool shown = f == QLatin1String("list_of_site");
        QJsonArray rows;
        for (int i = 0; i < DefaultGenV2::PageSize; ++i) {
            const QString path = QStringLiteral("/upload/%1/%2/%3.jpg").arg(folder, shown ? "shown" : "beside").arg(i);
            portal.replyPath(path, shown ? ScriptedReply{200, "image/png", bytes, 0, false}
                                         : ScriptedReply{200, "image/jpeg", {}, 0, true});
            rows.append(QJsonObject{{"DocumentNewsId", QString::number(40000 + 100 * r + i + (shown ? 0 : 50))},
                                    {"ChannelId", "100002"},
                                    {"ChannelName", QStringLiteral("本地")},
                                    {"DocumentNewsTitle", QStringLiteral("滨海新区第%1批公租房开始申请").arg(i + 1)},
                                    {"DocumentNewsIntro", QStringLiteral("符合条件的家庭可在本月内提交材料。")},
                                    {"ShowFullDate", "2026-12-12 09:27:00"},
                                    {"ShowMutiPicInClientList", "0"},
                                    {"ClientIconType", "0"},
                                    {"TitlePic1UploadFileMobilePath", path}});
        }
        portal.replyJson("document_news", f, portalAnswer("document_news", "document_news_list", rows));
    }
}

// Opens the home page on round r's answers, scrolls the column shown to its last rows half a
// second after, and gives the time from the scroll until the pictures of all its rows were asked
// for; nothing when the page did not show its rows. A wait past the home time limit is given as
// that limit.
std::optional<double> shownRowsAsked(PortalStub &portal, int r)
{
    FileCache::RemoveAll();
    ImageDownloader::shared().clearMemory();
    scriptHome(portal, r);
    const QString shown = QStringLiteral("home%1/shown").arg(r);
    const auto stalled = [&portal, r] {
        return requestsUnder(portal, QStringLiteral("home%1/beside").arg(r))
               + requestsUnder(portal, QStringLiteral("home%1/slides").arg(r));
    };

    QElapsedTimer opened;
    opened.start();
    HomeWindow window;
    TableView *table = nullptr;
    const bool rowsShown = spinUntil(
        [&] {
            table = window.home ? window.home->findChild<TableView *>(QStringLiteral("tableView1")) : nullptr;
            return table && table->numberOfRowsInSection(0) == DefaultGenV2::PageSize;
        },
        PageTimeoutMs);
    if (!rowsShown) {
        std::fprintf(stderr, "the home page never showed its column's rows (%d rows)\n",
                     table ? table->numberOfRowsInSection(0) : -1);
        return std::nullopt;
    }
    spinUntil([&] { return opened.elapsed() >= ScrollAfterMs; }, ScrollAfterMs * 2);
    const int before = requestsUnder(portal, shown);
    const int stalledAsked = stalled();
    QElapsedTimer scrolled;
    scrolled.start();
    table->scrollToRowAtIndexPath(IndexPath{0, DefaultGenV2::PageSize - 1}, false);
    const bool asked =
        spinUntil([&] { return requestsUnder(portal, shown) >= DefaultGenV2::PageSize; }, HomeTimeoutMs);
    const double waited = asked ? scrolled.nsecsElapsed() / 1e6 : double(HomeTimeoutMs);
    std::printf("%-34s round %d: %d of %d rows' pictures asked before the scroll, %d stalled ones, %7.1f ms\n",
                "home page, neighbour stalled", r + 1, before, DefaultGenV2::PageSize, stalledAsked, waited);
    return waited;
}

// Measures a wait in each round and prints its median and its worst against the target: whether
// the worst kept to it, nothing when a round failed.
std::optional<bool> waitsReported(const char *name, const char *what, const char *since, int rounds, double targetMs,
                                  const std::function<std::optional<double>(int round)> &measure)
{
    std::vector<double> waits;
    for (int r = 0; r < rounds; ++r) {
        const auto waited = measure(r);
        if (!waited)
            return std::nullopt;
        waits.push_back(*waited);
    }
    const double worst = *std::max_element(waits.begin(), waits.end());
    std::printf("%-34s %s %7.1f ms %s (median), %7.1f ms (worst of %zu)%s\n", name, what, median(waits), since, worst,
                waits.size(), worst <= targetMs ? "" : "  over the target");
    std::fflush(stdout);
    return worst <= targetMs;
}

bool report(const char *name, const std::vector<Round> &all)
{
    for (int r = 0; r < ColdRounds && r < int(all.size()); ++r)
        std::printf("%-34s open %7.1f ms, back %6.1f ms, longest stretch %6.1f ms (first opening, cold)\n", name,
                    all[r].openMs, all[r].backMs, all[r].longestMs);
    const std::vector<Round> rounds(all.begin() + qMin<qsizetype>(ColdRounds, qsizetype(all.size())), all.end());
    if (rounds.empty())
        return true;
    std::vector<double> open, back, longest;
    for (const Round &r : rounds) {
        open.push_back(r.openMs);
        back.push_back(r.backMs);
        longest.push_back(r.longestMs);
    }
    const double worst = *std::max_element(longest.begin(), longest.end());
    std::printf("%-34s open %7.1f ms, back %6.1f ms, longest stretch %6.1f ms (median), %6.1f ms (worst of %zu)%s\n",
                name, median(open), median(back), median(longest), worst, rounds.size(),
                worst <= TargetMs ? "" : "  over the target");
    std::fflush(stdout);
    return worst <= TargetMs;
}
}

int main(int argc, char **argv)
{
    useOffscreenUnlessNamed();
    QApplication app(argc, argv);
    const int rounds = countOption(argc, argv, "--rounds", DefaultRounds);
    BenchPortal bench;
    if (!bench.ready)
        return 1;
    PortalStub &portal = bench.portal;
    PortalStub pictureHost;
    for (int i = 1; i <= 9; ++i) {
        for (const char *page : {"news", "forum"})
            pictureHost.replyPath(picturePath(QLatin1String(page), i), ScriptedReply{200, "image/jpeg", {}, 0, true});
    }
    if (!portal.replyFixture("document_news", "relative", "document_news/relative.json")) {
        std::fprintf(stderr, "the related-news fixture is missing\n");
        return 1;
    }
    portal.replyJson("forum_post", "list_of_forum_topic", postsWithPictures(pictureHost, 9));
    NoParts parts;
    AppDelegate delegate(&parts);
    auto topic = std::make_shared<ForumTopic>();
    topic->ForumTopicId = 42;
    topic->ForumId = 12;
    topic->ForumTopicTitle = QStringLiteral("滨江步道骑行攻略");
    delegate.currentSelectedForumTopicOfForumPostList = topic;
    // The news page's wait of a second before it builds becomes ten milliseconds.
    MainQueue::setTimeScale(0.01);
    HttpClient::setTimeoutSeconds(TimeLimitSeconds);

    PhoneWindow window(Screen::bounds().toRect());
    auto *root = new Page;
    root->setObjectName(QStringLiteral("RootPage"));
    auto *nav = new CustomNavigationController(root);
    window.setRootPage(nav);
    nav->view();
    window.makeKeyAndVisible();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the phone window never came on screen\n");
        return 1;
    }

    const DocumentNewsPtr news = newsWithPictures(pictureHost, 6);
    std::vector<Round> newsRounds;
    std::vector<Round> forumRounds;
    for (int r = 0; r < ColdRounds + rounds; ++r) {
        auto *newsPage = new DocumentNewsDetailGen;
        newsPage->currentSelectedDocumentNews = news;
        QPointer<DocumentNewsDetailGen> shownNews(newsPage);
        const auto newsRound = round(nav, newsPage, [&] {
            return shownNews->labelDocumentNewsContent() && !(shownNews->viewOfLoading && shownNews->viewOfLoading->isShown());
        });
        if (!newsRound)
            return 1;
        newsRounds.push_back(*newsRound);

        auto *forumPage = new ForumPostListGen;
        QPointer<ForumPostListGen> shownForum(forumPage);
        const auto forumRound = round(nav, forumPage, [&] {
            return shownForum->tableViewOfForumPost && shownForum->arrayForumPost().size() == 4;
        });
        if (!forumRound)
            return 1;
        forumRounds.push_back(*forumRound);
    }
    int asked = 0;
    for (const RecordedRequest &request : pictureHost.requests())
        asked += request.path.startsWith(QLatin1String("/upload/"));
    std::printf("pictures asked of the host that never answers: %d of %d; target: longest stretch at most %.0f ms\n",
                asked, (ColdRounds + rounds) * (6 + 9), TargetMs);
    const bool newsOk = report("news page, 6 stalled pictures", newsRounds);
    const bool forumOk = report("forum replies, 9 stalled pictures", forumRounds);

    HttpClient::setTimeoutSeconds(FullTimeLimitSeconds);
    const auto nextOk = waitsReported("news page left, 6 pictures stalled", "next page's 6 pictures asked for",
                                      "after its push", rounds, NextPicturesTargetMs,
                                      [&](int r) { return nextPicturesAsked(nav, pictureHost, news, r); });
    if (!nextOk)
        return 1;
    const auto rowsOk = waitsReported("home page, neighbour stalled", "shown rows' pictures asked for",
                                      "after the scroll", rounds, ShownRowsTargetMs,
                                      [&](int r) { return shownRowsAsked(portal, r); });
    if (!rowsOk)
        return 1;
    return newsOk && forumOk && *nextOk && *rowsOk ? 0 : 2;
}
