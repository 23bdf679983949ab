// Every page of the program opened and closed in rounds on one navigation stack: each page is
// pushed with what its opener hands it, left to load its answers and pictures from the sample
// portal, popped, and left to the event loop to be destroyed (deleteLater) before the next one.
// A round opens every page once; the default is 100 rounds.
//
// After the first round and after every tenth: the resident memory with the allocator's free
// memory handed back (malloc_trim), the peak resident memory (VmHWM) and the objects still alive
// by class. The target is a peak after the last round at most 10 MB above the peak after the
// first; the classes whose objects grew show what the pages leave behind.
//
// The sample portal runs as a child process (its memory is not counted), a reader is logged in,
// delays and timers run at a tenth of their time.
//
// With --by-page, the resident memory (trimmed) is also read before and after every visit from
// the second round on, and what each page added over those rounds is printed, with how far
// each page raised the peak over them.
//
// With --only, the rounds open only the pages named (comma-separated class names).
//
//   bench_page_rounds [--rounds N] [--by-page] [--only A,B] [--portal path/to/sample-portal]
#include "ActivityDetailGen.h"
#include "ActivityIndexGen.h"
#include "ActivityListGen.h"
#include "ActivityTicketDetailGen.h"
#include "AppDelegate.h"
#include "BenchPortal.h"
#include "BenchProcess.h"
#include "Bundle.h"
#include "Channel.h"
#include "ChannelListGen.h"
#include "CommentListGen.h"
#include "CustomNavigationController.h"
#include "Defalut3DTouchGen.h"
#include "DefaultGenV2.h"
#include "DocumentNews.h"
#include "DocumentNewsCustomListGen.h"
#include "DocumentNewsDetailGen.h"
#include "DocumentNewsListGen.h"
#include "Forum.h"
#include "ForumPostCreateGen.h"
#include "ForumPostListGen.h"
#include "ForumTopic.h"
#include "ForumTopicCreateGen.h"
#include "ForumTopicListGen.h"
#include "HomeApplicationParts.h"
#include "HttpClient.h"
#include "ImageDownloader.h"
#include "InnerWebView.h"
#include "Log.h"
#include "MainQueue.h"
#include "Newspaper.h"
#include "NewspaperAllArticleListGen.h"
#include "NewspaperArticleDetailGen.h"
#include "NewspaperArticleListGen.h"
#include "NewspaperPage.h"
#include "NewspaperPageCollections.h"
#include "NewspaperPageGen.h"
#include "NewspaperSelectDateGen.h"
#include "ObjectCensus.h"
#include "Page.h"
#include "ProcessMemory.h"
#include "PageTestKit.h"
#include "PhoneWindow.h"
#include "Screen.h"
#include "SearchInputGen.h"
#include "SearchResultListGen.h"
#include "TestEnvironment.h"
#include "UserActivityListGen.h"
#include "UserCenterGen.h"
#include "UserCommentListGen.h"
#include "UserData.h"
#include "UserFavoriteListGen.h"
#include "UserForumPostListGen.h"
#include "UserForumTopicListGen.h"
#include "UserGetPassBySMSGen.h"
#include "UserGetPassBySMSVerifyGen.h"
#include "UserGetPassBySelectGen.h"
#include "UserInfo.h"
#include "UserLoginGen.h"
#include "UserOrder.h"
#include "UserOrderConfirmGen.h"
#include "UserOrderSelectPayGen.h"
#include "UserRegisterGen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#ifndef SAMPLE_PORTAL_PROGRAM
#define SAMPLE_PORTAL_PROGRAM "sample-portal"
#endif

namespace {
const int DefaultRounds = 100;
const double TargetGrowthMb = 10;
// A page is left to load until nothing has been on the network for this long...
const int QuietMs = 120;
// ...but at least this long after its push, and at most this long.
const int MinOpenMs = 150;
const int MaxOpenMs = 6000;
const int CloseTimeoutMs = 5000;

// ---- Objects alive, by class -------------------------------------------------------------

using namespace ObjectCensus;

// Where an object of that class hangs: its chain of parents up to the top, e.g.
// "PagePhotosView < View < DefaultGenV2 < QStackedWidget < PhoneWindow".
QStringList whereObjectsHang(const QString &className, int atMost)
{
    QStringList chains;
    QThread *main = QCoreApplication::instance()->thread();
    QMutexLocker locker(&liveLock());
    for (QObject *object : std::as_const(live())) {
        if (chains.size() >= atMost)
            break;
        if (object->thread() != main || QLatin1String(object->metaObject()->className()) != className)
            continue;
        QStringList chain;
        for (QObject *o = object; o; o = o->parent()) {
            const QString name = o->objectName();
            chain.append(QString::fromLatin1(o->metaObject()->className())
                         + (name.isEmpty() ? QString() : QStringLiteral("(%1)").arg(name)));
        }
        chains.append(chain.join(QStringLiteral(" < ")));
    }
    return chains;
}

// Requests on the wire, the portal's and the pictures'.
int repliesInFlight()
{
    return HttpClient::onTheWire() + HttpClient::picturesOnTheWire();
}

// ---- Memory ----------------------------------------------------------------------------


struct Reading
{
    int round = 0;
    double rssMb = 0;  // after malloc_trim
    double peakMb = 0; // VmHWM
    double picturesMb = 0; // the picture loader's memory cache
    QMap<QString, int> objects;
    int widgets = 0;
    QMap<QString, int> topLevels;
};

Reading read(int round)
{
    Reading reading;
    reading.round = round;
    reading.peakMb = statusKb("VmHWM") / 1024.0;
    reading.rssMb = trimmedResidentMb();
    reading.picturesMb = ImageDownloader::shared().memoryBytes() / 1048576.0;
    reading.objects = census();
    reading.widgets = int(QApplication::allWidgets().size());
    reading.topLevels = topLevelWidgets();
    return reading;
}

void printReading(const Reading &r)
{
    std::printf("after round %3d: resident %.1f MB (trimmed), peak %.1f MB, pictures in memory %.1f MB, %d objects, "
                "%d widgets\n",
                r.round, r.rssMb, r.peakMb, r.picturesMb, total(r.objects), r.widgets);
    std::fflush(stdout);
}

// ---- What the openers hand the pages -------------------------------------------------------

// A fixture's answer with the portal's address put in, as the portal would send it.
QJsonObject fixture(const QString &name, const QString &base)
{
    QFile file(PortalStub::fixturesDir() + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray text = file.readAll();
    text.replace("{{BASE}}", base.toUtf8());
    return QJsonDocument::fromJson(text).object();
}

struct Handed
{
    DocumentNewsPtr news;
    ChannelPtr channel;
    ChannelPtr district;
    NewspaperPtr newspaper;
    NewspaperPageCollectionsPtr newspaperPages;
    std::shared_ptr<Forum> forum;
    ForumTopicPtr topic;
    std::shared_ptr<UserOrder> order;
    UserInfoPtr user;

    // False with the reason when a fixture did not give what a page needs.
    bool load(const QString &base, QString &why)
    {
        news = std::make_shared<DocumentNews>();
        if (news->ParseJsonForOne(fixture(QStringLiteral("document_news/get_one@document_news_id=20001.json"), base)) != 1) {
            why = QStringLiteral("news 20001");
            return false;
        }
        channel = std::make_shared<Channel>();
        channel->ChannelId = 100001;
        channel->ChannelName = QStringLiteral("要闻");
        district = std::make_shared<Channel>();
        district->ChannelId = DefaultGenV2::DistrictChannelId;
        district->ChannelName = QStringLiteral("区县");
        newspaper = std::make_shared<Newspaper>();
        if (newspaper->ParseJsonForOne(fixture(QStringLiteral("newspaper/new.json"), base)) != 1) {
            why = QStringLiteral("today's newspaper");
            return false;
        }
        newspaperPages = std::make_shared<NewspaperPageCollections>();
        if (newspaperPages->ParseJson(fixture(
                QStringLiteral("newspaper_page/list_of_newspaper@newspaper_id=%1.json").arg(newspaper->NewspaperId), base))
                != 1
            || newspaperPages->ArrayList.isEmpty()) {
            why = QStringLiteral("the newspaper's pages");
            return false;
        }
        forum = std::make_shared<Forum>();
        forum->ForumId = 11;
        topic = std::make_shared<ForumTopic>();
        topic->ForumTopicId = 3001;
        topic->ForumId = 11;
        order = std::make_shared<UserOrder>();
        if (order->ParseJsonForOne(fixture(QStringLiteral("user_order/create.json"), base)) != 1) {
            why = QStringLiteral("the order");
            return false;
        }
        user = std::make_shared<UserInfo>();
        if (user->ParseJsonForOne(
                fixture(QStringLiteral("user/login@UserPass=b2bcb42ce543982b21fc11a4ad8c7734.json"), base))
            != 1) {
            why = QStringLiteral("the sample user");
            return false;
        }
        return true;
    }
};

struct PageKind
{
    const char *name;
    std::function<Page *(const Handed &)> make;
};

AppDelegate *app()
{
    return AppDelegate::shared();
}

// Every page, as its opener makes it.
std::vector<PageKind> pageKinds()
{
    return {
        // home
        {"DefaultGenV2", [](const Handed &) { return new DefaultGenV2; }},
        {"Defalut3DTouchGen",
         [](const Handed &h) {
             auto *page = new Defalut3DTouchGen;
             page->currentSelectedDocumentNews = h.news;
             page->refType = 1;
             return page;
         }},
        // news
        {"ChannelListGen", [](const Handed &) { return new ChannelListGen; }},
        {"CommentListGen",
         [](const Handed &h) {
             app()->currentCommentTableId = h.news->DocumentNewsId;
             app()->currentCommentTableType = 7;
             return new CommentListGen;
         }},
        {"DocumentNewsCustomListGen",
         [](const Handed &h) {
             app()->currentSelectedChannelOfDocumentNews = h.district;
             return new DocumentNewsCustomListGen;
         }},
        {"DocumentNewsDetailGen",
         [](const Handed &h) {
             auto *page = new DocumentNewsDetailGen;
             page->currentDocumentNewsId = h.news->DocumentNewsId;
             page->refType = 1;
             return page;
         }},
        {"DocumentNewsListGen",
         [](const Handed &h) {
             app()->currentSelectedChannelOfDocumentNews = h.channel;
             return new DocumentNewsListGen;
         }},
        {"SearchInputGen", [](const Handed &) { return new SearchInputGen; }},
        {"SearchResultListGen",
         [](const Handed &) {
             app()->currentSearchKey = QStringLiteral("大桥");
             return new SearchResultListGen;
         }},
        // paper
        {"NewspaperPageGen", [](const Handed &) { return new NewspaperPageGen; }},
        {"NewspaperArticleListGen",
         [](const Handed &h) {
             auto *page = new NewspaperArticleListGen;
             page->currentNewspaperPage = h.newspaperPages->ArrayList.first();
             page->currentNewspaperPageIndex = h.newspaperPages->ArrayList.first()->NewspaperPageIndex;
             return page;
         }},
        {"NewspaperAllArticleListGen",
         [](const Handed &h) {
             auto *page = new NewspaperAllArticleListGen;
             page->currentNewspaper = h.newspaper;
             page->currentNewspaperPageCollections = h.newspaperPages;
             return page;
         }},
        {"NewspaperArticleDetailGen",
         [](const Handed &) {
             auto *page = new NewspaperArticleDetailGen;
             page->currentNewspaperArticleId = 30101;
             return page;
         }},
        {"NewspaperSelectDateGen", [](const Handed &) { return new NewspaperSelectDateGen; }},
        // forum
        {"ForumTopicListGen",
         [](const Handed &h) {
             app()->currentSelectedForumOfForumList = h.forum;
             return new ForumTopicListGen;
         }},
        {"ForumTopicCreateGen",
         [](const Handed &h) {
             app()->currentSelectedForumOfForumList = h.forum;
             return new ForumTopicCreateGen;
         }},
        {"ForumPostListGen",
         [](const Handed &h) {
             app()->currentSelectedForumTopicOfForumPostList = h.topic;
             return new ForumPostListGen;
         }},
        {"ForumPostCreateGen",
         [](const Handed &h) {
             app()->currentSelectedForumTopicOfForumPostList = h.topic;
             return new ForumPostCreateGen;
         }},
        {"UserForumTopicListGen", [](const Handed &) { return new UserForumTopicListGen; }},
        {"UserForumPostListGen", [](const Handed &) { return new UserForumPostListGen; }},
        // activity
        {"ActivityIndexGen", [](const Handed &) { return new ActivityIndexGen; }},
        {"ActivityListGen", [](const Handed &) { return new ActivityListGen; }},
        {"ActivityDetailGen",
         [](const Handed &) {
             auto *page = new ActivityDetailGen;
             page->currentActivityId = 1;
             return page;
         }},
        {"ActivityTicketDetailGen", [](const Handed &) { return new ActivityTicketDetailGen; }},
        {"UserActivityListGen", [](const Handed &) { return new UserActivityListGen; }},
        // user centre
        {"UserCenterGen", [](const Handed &) { return new UserCenterGen; }},
        {"UserCommentListGen", [](const Handed &) { return new UserCommentListGen; }},
        {"UserFavoriteListGen", [](const Handed &) { return new UserFavoriteListGen; }},
        // account
        {"UserLoginGen", [](const Handed &) { return new UserLoginGen; }},
        {"UserRegisterGen", [](const Handed &) { return new UserRegisterGen; }},
        {"UserGetPassBySelectGen", [](const Handed &) { return new UserGetPassBySelectGen; }},
        {"UserGetPassBySMSGen", [](const Handed &) { return new UserGetPassBySMSGen; }},
        {"UserGetPassBySMSVerifyGen",
         [](const Handed &) {
             auto *page = new UserGetPassBySMSVerifyGen;
             page->setPhone(QStringLiteral("13800138000"));
             return page;
         }},
        // order
        {"UserOrderConfirmGen",
         [](const Handed &h) {
             auto *page = new UserOrderConfirmGen;
             page->UserOrderTableType = 1;
             page->NewspaperId = h.newspaper->NewspaperId;
             page->NewspaperArticleId = 30101;
             return page;
         }},
        {"UserOrderSelectPayGen",
         [](const Handed &h) {
             app()->currentUserOrder = h.order;
             return new UserOrderSelectPayGen;
         }},
        // the in-app web page, which several of the pages above open
        {"InnerWebView",
         [](const Handed &) {
             auto *page = new InnerWebView;
             page->webTitle = QStringLiteral("生活");
             page->webUrl = Site::fromConfig()->SiteUrl + QStringLiteral("/h/shenghuo.html");
             return page;
         }},
    };
}

// ---- One page's visit --------------------------------------------------------------------

struct Visits
{
    int slowLoads = 0; // pages still loading when the time was up
    QStringList failures;
};

// Turns the event loop, deferred deletes included, until the condition holds or the time is up.
bool spin(const std::function<bool()> &condition, int timeoutMs)
{
    return spinUntil(condition, timeoutMs);
}

// Pushes the page, lets it load, pops it and waits until it is destroyed.
void visit(CustomNavigationController *nav, const PageKind &kind, const Handed &handed, Visits &visits)
{
    Page *made = kind.make(handed);
    QPointer<Page> page(made);
    QPointer<Page> below(nav->topViewController());
    nav->pushHidingBar(made, false);

    QElapsedTimer opened;
    opened.start();
    QElapsedTimer quiet;
    quiet.start();
    const bool loaded = spin(
        [&] {
            if (repliesInFlight() > 0)
                quiet.restart();
            return opened.elapsed() >= MinOpenMs && quiet.elapsed() >= QuietMs;
        },
        MaxOpenMs);
    if (!loaded)
        ++visits.slowLoads;

    // The page may have opened another (a login); everything above the page below goes.
    if (below)
        nav->popToViewController(below, false);
    if (!spin([&] { return page.isNull(); }, CloseTimeoutMs))
        visits.failures.append(QStringLiteral("%1 was not destroyed after going back").arg(QLatin1String(kind.name)));
}
}

int main(int argc, char **argv)
{
    // The allocator behaves as in the program.
    ProcessMemory::handLargeBlocksBack();
    ObjectCensus::start();
    useOffscreenUnlessNamed();
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    QApplication app(argc, argv);
    const int rounds = countOption(argc, argv, "--rounds", DefaultRounds);
    bool byPage = false;
    QStringList only;
    for (int i = 1; i < argc; ++i) {
        byPage = byPage || qstrcmp(argv[i], "--by-page") == 0;
        if (qstrcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = QString::fromLocal8Bit(argv[i + 1]).split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
    QString portalProgram = QStringLiteral(SAMPLE_PORTAL_PROGRAM);
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--portal") == 0)
            portalProgram = QString::fromLocal8Bit(argv[i + 1]);

    Log::setQuiet(true);
    PageTestKit::useScreen(QSize(375, 667), QStringLiteral("9.0"));
    TestEnvironment environment;
    SamplePortalProcess portal;
    const QString base = portal.start(portalProgram);
    if (base.isEmpty()) {
        std::fprintf(stderr, "the sample portal did not start: %s\n", qPrintable(portalProgram));
        return 1;
    }
    if (!environment.usePortal(base, QStringLiteral("1"), base)) {
        std::fprintf(stderr, "cannot write the configuration into %s\n", qPrintable(environment.root()));
        return 1;
    }

    Handed handed;
    QString missing;
    if (!handed.load(base, missing)) {
        std::fprintf(stderr, "the sample fixtures do not give %s\n", qPrintable(missing));
        return 1;
    }
    UserData().setUser(handed.user);

    HomeApplicationParts parts;
    AppDelegate delegate(&parts);
    MainQueue::setTimeScale(0.1);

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

    std::vector<PageKind> kinds = pageKinds();
    if (!only.isEmpty()) {
        std::erase_if(kinds, [&](const PageKind &kind) { return !only.contains(QLatin1String(kind.name)); });
        if (kinds.empty()) {
            std::fprintf(stderr, "no page is named %s\n", qPrintable(only.join(QLatin1Char(','))));
            return 1;
        }
    }
    std::vector<Reading> readings;
    QMap<QString, double> addedByPage;
    QMap<QString, double> peakRaisedByPage;
    Visits visits;
    QElapsedTimer clock;
    clock.start();
    for (int round = 1; round <= rounds; ++round) {
        for (const PageKind &kind : kinds) {
            const bool measured = byPage && round > 1;
            const double before = measured ? trimmedResidentMb() : 0;
            const double peakBefore = measured ? statusKb("VmHWM") / 1024.0 : 0;
            visit(nav, kind, handed, visits);
            if (measured)
                addedByPage[QLatin1String(kind.name)] += trimmedResidentMb() - before;
            if (measured)
                peakRaisedByPage[QLatin1String(kind.name)] += statusKb("VmHWM") / 1024.0 - peakBefore;
        }
        // What the closed pages left to the event loop has its time before memory is read.
        spinUntil([] { return false; }, 300);
        if (!visits.failures.isEmpty()) {
            for (const QString &failure : std::as_const(visits.failures))
                std::fprintf(stderr, "round %d: %s\n", round, qPrintable(failure));
            return 1;
        }
        if (round <= 3 || round % 10 == 0 || round == rounds) {
            readings.push_back(read(round));
            printReading(readings.back());
        }
    }
    const double elapsed = clock.elapsed() / 1000.0;

    const Reading &first = readings.front();
    const Reading &last = readings.back();
    std::printf("%d rounds of %d pages in %.0f s (%d visits still loading when left)\n", rounds, int(kinds.size()),
                elapsed, visits.slowLoads);
    const double rssGrowth = last.rssMb - first.rssMb;
    const double peakGrowth = last.peakMb - first.peakMb;
    std::printf("resident after round 1: %.1f MB, after round %d: %.1f MB, growth %.1f MB\n", first.rssMb, last.round,
                last.rssMb, rssGrowth);
    std::printf("peak after round 1:     %.1f MB, after round %d: %.1f MB, growth %.1f MB (target: at most %.0f MB) %s\n",
                first.peakMb, last.round, last.peakMb, peakGrowth, TargetGrowthMb,
                peakGrowth <= TargetGrowthMb ? "met" : "NOT met");

    std::printf("objects alive: %d after round 1, %d after round %d; classes that grew:\n", total(first.objects),
                total(last.objects), last.round);
    printGrown(first.objects, last.objects, "per round", last.round - first.round, [](const QString &name) {
        for (const QString &chain : whereObjectsHang(name, 1))
            std::printf("      e.g. %s\n", qPrintable(chain));
    });
    if (byPage) {
        std::printf("resident memory added by each page over rounds 2 to %d:\n", rounds);
        for (auto it = addedByPage.cbegin(); it != addedByPage.cend(); ++it)
            std::printf("  %-40s %+8.2f MB\n", qPrintable(it.key()), it.value());
        std::printf("peak memory raised while each page was open, from round 2 on:\n");
        for (auto it = peakRaisedByPage.cbegin(); it != peakRaisedByPage.cend(); ++it)
            if (it.value() > 0)
                std::printf("  %-40s %+8.2f MB\n", qPrintable(it.key()), it.value());
    }
    std::printf("top-level widgets (no parent) that grew:\n");
    printGrown(first.topLevels, last.topLevels);
    std::fflush(stdout);

    MainQueue::setTimeScale(1);
    Bundle::setConfigPath(QString());
    ObjectCensus::stop();
    return 0;
}
