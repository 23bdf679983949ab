// Fifty news pages opened and closed in a row on one navigation stack, as a reader goes through
// the news: each page shows a long article (20 pictures from the picture cache) and a video;
// the reader writes a comment (composer, submit, the result alert closed), opens the comment
// list and comes back, plays the video, and goes back while it plays. The popped page is left
// to be destroyed by the event loop (deleteLater) before the next one is opened.
//
// After the first and after every tenth page: the resident memory with the allocator's free
// memory handed back (malloc_trim), the peak resident memory (VmHWM), and a census of the
// objects still alive by class. The target is at most 10 MB more after the fiftieth page than
// after the first.
//
// The portal is the test stub on loopback, in its own thread: related news, the comment list
// and the comment's creation from the sample fixtures, the sample video and the pictures.
// Delays and timers run at a tenth of their time (the page's wait before it builds, slides).
//
//   bench_news_pages_memory [--pages N]
#include "AlertView.h"
#include "AppDelegate.h"
#include "BaseGen.h"
#include "BenchPortal.h"
#include "Bundle.h"
#include "Button.h"
#include "CommentListGen.h"
#include "CustomNavigationController.h"
#include "DocumentNews.h"
#include "DocumentNewsDetailGen.h"
#include "FileCache.h"
#include "ImageObject.h"
#include "Log.h"
#include "LongArticle.h"
#include "MainQueue.h"
#include "NoParts.h"
#include "ObjectCensus.h"
#include "Page.h"
#include "PageTestKit.h"
#include "PhoneWindow.h"
#include "PortalStub.h"
#include "Screen.h"
#include "TableView.h"
#include "TesseraAttributedLabelHtml.h"
#include "TestEnvironment.h"
#include "TextView.h"
#include "UserData.h"
#include "UserInfo.h"
#include "VideoPlayerView.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QInputMethodEvent>
#include <QMap>
#include <QMediaPlayer>
#include <QMutex>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
const int DefaultPages = 50;
const int StepTimeoutMs = 20000;
using LongArticle::Pictures;
const qint64 PlayedMs = 1000; // the sample lasts two seconds: the page goes while it plays
const double TargetGrowthMb = 10;

// ---- Objects alive, by class -------------------------------------------------------------

using namespace ObjectCensus;

// ---- Memory ----------------------------------------------------------------------------


struct Reading
{
    int page = 0;
    double rssMb = 0;  // after malloc_trim
    double peakMb = 0; // VmHWM
    QMap<QString, int> objects;
    int widgets = 0;
    // Windows of their own (shown or not) by object name, else class: widgets nobody holds.
    QMap<QString, int> topLevels;
};

Reading read(int page)
{
    return Reading{page, trimmedResidentMb(), statusKb("VmHWM") / 1024.0, census(),
                   int(QApplication::allWidgets().size()), topLevelWidgets()};
}

// ---- The portal's content ------------------------------------------------------------------


QString picturePath(int i)
{
    return QStringLiteral("/upload/2024/06/photo%1.jpg").arg(i);
}


DocumentNewsPtr record(int n, const QString &content, const QString &base)
{
    auto news = std::make_shared<DocumentNews>();
    news->DocumentNewsId = 32000 + n;
    news->ChannelId = 100001;
    news->DocumentNewsTitle = QStringLiteral("第%1条：滨海大道二期工程今日通车 老城区到新港只要十五分钟").arg(n);
    news->DocumentNewsContent = content;
    news->ShowFullDate = QDateTime(QDate(2026, 12, 12), QTime(9, 27));
    news->SourceName = QStringLiteral("城市日报");
    news->Author = QStringLiteral("本报记者");
    news->ManageUserName = QStringLiteral("编辑部");
    news->OpenComment = 1;
    news->VideoUrl = base + QStringLiteral("/video/sample.webm");
    news->VideoCoverUrl = base + QStringLiteral("/upload/video/640x480/cover.jpg");
    return news;
}


// ---- A reader's hands ------------------------------------------------------------------------

bool spinUntil(const std::function<bool()> &condition, int timeoutMs = StepTimeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Outside a running event loop, objects given to deleteLater go only when asked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void spinFor(int ms)
{
    QElapsedTimer waited;
    waited.start();
    spinUntil([&] { return waited.elapsed() >= ms; }, ms * 2);
}

// Press and lift at the control's centre, through the window, as a finger would. The point
// must reach the control.
bool tap(QWidget *control)
{
    if (!control || !control->isVisible())
        return false;
    QWidget *window = control->window();
    const QPoint at = control->mapTo(window, control->rect().center());
    QWidget *hit = window->childAt(at);
    if (hit != control && !control->isAncestorOf(hit))
        return false;
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, at);
    return true;
}

QString failure;
bool step(bool done, const QString &what)
{
    if (!done && failure.isEmpty())
        failure = what;
    return done;
}

// One page's visit; false (and `failure` says where) when something did not happen.
bool visit(CustomNavigationController *nav, const DocumentNewsPtr &news, PortalStub &portal, int n)
{
    auto *created = new DocumentNewsDetailGen;
    created->currentSelectedDocumentNews = news;
    created->currentDocumentNewsId = 0;
    QPointer<DocumentNewsDetailGen> page(created);
    nav->pushViewController(created, true);
    const auto child = [&page](const char *name) {
        return page ? page->findChild<QWidget *>(QLatin1String(name)) : nullptr;
    };
    if (!step(spinUntil([&] {
                  QWidget *play = child("playBtn");
                  return page && nav->topViewController() == page && page->pos() == QPoint(0, 0)
                         && page->labelDocumentNewsContent() && play && play->isVisible();
              }),
              QStringLiteral("page %1: never built").arg(n)))
        return false;

    // A comment written and sent; the result alert closed.
    if (!step(tap(child("btnOfCommentCreate")), QStringLiteral("page %1: the comment button takes no tap").arg(n)))
        return false;
    BaseGen *gen = CustomNavigationController::baseGenOf(page);
    if (!step(spinUntil([&] {
                  QWidget *composer = child("viewOfCommentCreate");
                  return gen && composer && composer->isVisible() && gen->btnCommentCreateSubmit;
              }),
              QStringLiteral("page %1: no comment composer").arg(n)))
        return false;
    if (auto *field = qobject_cast<TextView *>(child("tvCommentCreateContent"))) {
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("通车了，期待沿线的公园早日建成。第%1条评论").arg(n));
        QCoreApplication::sendEvent(field, &typed);
    }
    const int sentBefore = int(portal.requestsOf(QStringLiteral("comment"), QStringLiteral("create")).size());
    if (!step(tap(gen->btnCommentCreateSubmit), QStringLiteral("page %1: the submit button takes no tap").arg(n)))
        return false;
    if (!step(spinUntil([&] {
                  return portal.requestsOf(QStringLiteral("comment"), QStringLiteral("create")).size() > sentBefore
                         && !AlertView::visibleAlerts().isEmpty();
              }),
              QStringLiteral("page %1: the comment was not sent or never answered").arg(n)))
        return false;
    const QList<QPushButton *> alertButtons =
        AlertView::visibleAlerts().last()->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
    if (!step(!alertButtons.isEmpty(), QStringLiteral("page %1: the result alert has no button").arg(n)))
        return false;
    QTest::mouseClick(alertButtons.first(), Qt::LeftButton);
    if (!step(spinUntil([] { return AlertView::visibleAlerts().isEmpty(); }),
              QStringLiteral("page %1: the result alert stays").arg(n)))
        return false;

    // The comment list, opened and closed again.
    if (!step(tap(child("btnOfComment")), QStringLiteral("page %1: the comment list button takes no tap").arg(n)))
        return false;
    QPointer<CommentListGen> comments;
    if (!step(spinUntil([&] {
                  comments = qobject_cast<CommentListGen *>(nav->topViewController());
                  return comments && comments->tableViewOfComment
                         && comments->tableViewOfComment->numberOfRowsInSection(0) > 0;
              }),
              QStringLiteral("page %1: the comment list never showed comments").arg(n)))
        return false;
    nav->popViewControllerAnimated(true);
    if (!step(spinUntil([&] { return !comments && page && nav->topViewController() == page && page->pos() == QPoint(0, 0); }),
              QStringLiteral("page %1: the comment list was not destroyed after going back").arg(n)))
        return false;

    // The video played, then the page left while it plays.
    auto *video = page->findChild<VideoPlayerView *>(QStringLiteral("videoPlayerView"));
    if (!step(video && tap(child("playBtn")), QStringLiteral("page %1: no video or its play button takes no tap").arg(n)))
        return false;
    QPointer<QMediaPlayer> player(video->player());
    if (!step(spinUntil([&] {
                  return player && (player->position() >= PlayedMs || player->mediaStatus() == QMediaPlayer::EndOfMedia);
              }),
              QStringLiteral("page %1: the video did not play (%2)")
                  .arg(n)
                  .arg(player ? player->errorString() : QStringLiteral("no player"))))
        return false;

    nav->popViewControllerAnimated(true);
    if (!step(spinUntil([&] { return page.isNull() && player.isNull(); }),
              QStringLiteral("page %1: the page or its player was not destroyed after going back").arg(n)))
        return false;
    return true;
}

void printReading(const Reading &r)
{
    std::printf("after page %2d: resident %.1f MB (trimmed), peak %.1f MB, %d objects, %d widgets\n", r.page, r.rssMb,
                r.peakMb, total(r.objects), r.widgets);
    std::fflush(stdout);
}
}

int main(int argc, char **argv)
{
    ObjectCensus::start();
    useOffscreenUnlessNamed();
    QApplication app(argc, argv);
    const int pages = countOption(argc, argv, "--pages", DefaultPages);
    BenchPortal bench;
    if (!bench.ready)
        return 1;
    PortalStub &portal = bench.portal;

    QFile video(PortalStub::fixturesDir() + QStringLiteral("/static/video/sample.webm"));
    if (!video.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "the sample video is missing: %s\n", qPrintable(video.fileName()));
        return 1;
    }
    portal.replyPath(QStringLiteral("/video/sample.webm"), ScriptedReply{200, "video/webm", video.readAll()});
    portal.replyPath(QStringLiteral("/upload/video/640x480/cover.jpg"),
                     ScriptedReply{200, "image/jpeg", LongArticle::photo(99, 640, 480)});
    if (!portal.replyFixture("document_news", "relative", "document_news/relative.json")
        || !portal.replyFixture("comment", "list", "comment/list.json")
        || !portal.replyFixture("comment", "create", "comment/create.json")) {
        std::fprintf(stderr, "sample fixtures are missing under %s\n", qPrintable(PortalStub::fixturesDir()));
        return 1;
    }
    for (int i = 0; i < Pictures; ++i) {
        const QByteArray bytes = LongArticle::photo(i, 640, 360);
        FileCache::Set(QString::fromLatin1(ImageObject::CacheFolder),
                       TesseraAttributedLabelHtml::cacheName(portal.baseUrl() + picturePath(i)), bytes);
        portal.replyPath(picturePath(i), ScriptedReply{200, "image/jpeg", bytes});
    }

    // A reader who is logged in: the composer opens instead of the login.
    auto user = std::make_shared<UserInfo>();
    user->UserId = 10001;
    user->UserName = QStringLiteral("reader");
    user->NickName = QStringLiteral("江边看潮");
    user->UserMobile = QStringLiteral("13800138000");
    user->UserPass = QStringLiteral("e10adc3949ba59abbe56e057f20f883e");
    UserData().setUser(user);

    NoParts parts;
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

    const QString content = LongArticle::html(picturePath);
    std::vector<Reading> readings;
    QElapsedTimer clock;
    clock.start();
    for (int n = 1; n <= pages; ++n) {
        if (!visit(nav, record(n, content, portal.baseUrl()), portal, n)) {
            std::fprintf(stderr, "%s\n", qPrintable(failure));
            QStringList stack;
            for (const Page *shown : nav->viewControllers())
                stack.append(shown->objectName());
            std::fprintf(stderr, "stack: %s\n", qPrintable(stack.join(QStringLiteral(", "))));
            for (const RecordedRequest &request : portal.requests())
                std::fprintf(stderr, "request: %s\n", request.target.constData());
            return 1;
        }
        // What the closed page left to the event loop (answers on their way, players stopping)
        // has its time before memory is read.
        spinFor(300);
        if (n == 1 || n % 10 == 0 || n == pages) {
            readings.push_back(read(n));
            printReading(readings.back());
        }
    }
    const double elapsed = clock.elapsed() / 1000.0;

    const Reading &first = readings.front();
    const Reading &last = readings.back();
    std::printf("%d pages in %.0f s, each: a %lld-character article with %d cached pictures, a comment sent, the "
                "comment list opened and closed, the video played %lld ms\n",
                pages, elapsed, static_cast<long long>(content.size()), Pictures, static_cast<long long>(PlayedMs));
    const double rssGrowth = last.rssMb - first.rssMb;
    const double peakGrowth = last.peakMb - first.peakMb;
    std::printf("resident after page 1: %.1f MB, after page %d: %.1f MB, growth %.1f MB (target: at most %.0f MB) %s\n",
                first.rssMb, last.page, last.rssMb, rssGrowth, TargetGrowthMb,
                rssGrowth <= TargetGrowthMb ? "met" : "NOT met");
    std::printf("peak after page 1:     %.1f MB, after page %d: %.1f MB, growth %.1f MB (target: at most %.0f MB) %s\n",
                first.peakMb, last.page, last.peakMb, peakGrowth, TargetGrowthMb,
                peakGrowth <= TargetGrowthMb ? "met" : "NOT met");

    // Objects still alive that were not after the first page: what the pages leave behind.
    std::printf("objects alive: %d after page 1, %d after page %d; classes that grew:\n", total(first.objects),
                total(last.objects), last.page);
    printGrown(first.objects, last.objects, "per page", last.page - first.page);
    std::printf("top-level widgets (no parent) that grew:\n");
    printGrown(first.topLevels, last.topLevels);
    std::fflush(stdout);

    MainQueue::setTimeScale(1);
    Bundle::setConfigPath(QString());
    ObjectCensus::stop();
    return 0;
}
