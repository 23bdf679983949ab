// The news page opened on a long article (over 30,000 characters of Chinese text with Latin
// names and addresses, 20 pictures already in the picture cache), against QTextDocument::setHtml
// plus layout of the same HTML at the same width and font, side by side in the same run.
//
// What is timed on the page: the push (the page's view loaded, its title bar and loading cover
// built) plus the delayed build up to the end of the first paint of the article's label. The
// page waits a second before it builds; that wait is scaled down to a millisecond and left out
// of the figure: the clock stops at the end of the push and starts again when the build adds
// its first view to the page. The push-to-paint figure with the shortened wait in it is printed
// too.
//
// The portal is the test stub on loopback: it answers the related-news call; every other
// request gets a 404 and is listed at the end. The pictures are served as well, but a picture
// request means the label missed the cache, and is reported.
//
//   bench_news_page [--rounds N]
#include "BenchProcess.h"
#include "BenchPortal.h"
#include "Bundle.h"
#include "CustomNavigationController.h"
#include "DocumentNews.h"
#include "DocumentNewsDetailGen.h"
#include "FileCache.h"
#include "Fonts.h"
#include "ImageObject.h"
#include "Log.h"
#include "LongArticle.h"
#include "MainQueue.h"
#include "Median.h"
#include "Page.h"
#include "PageTestKit.h"
#include "PhoneWindow.h"
#include "PortalStub.h"
#include "Screen.h"
#include "TesseraAttributedLabel.h"
#include "TesseraAttributedLabelHtml.h"
#include "TestEnvironment.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QChildEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
using LongArticle::Pictures;
const int WarmUpRounds = 2;
const int DefaultRounds = 11;
const int PageTimeoutMs = 20000;
const quint64 NewsId = 31001;

QString picturePath(int i)
{
    return QStringLiteral("/upload/2024/06/photo%1.jpg").arg(i);
}

// Notes, on one clock, when the build adds its first view to the page and when the article's
// label has been painted for the first time.
class PageWatch : public QObject
{
public:
    QPointer<QWidget> page;
    const QElapsedTimer *clock = nullptr;
    bool armed = false; // the push has returned
    std::optional<qint64> buildAt;
    std::optional<qint64> paintedAt;

    void reset(QWidget *watched, const QElapsedTimer *on)
    {
        page = watched;
        clock = on;
        armed = false;
        buildAt.reset();
        paintedAt.reset();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!page || !clock)
            return false;
        if (armed && !buildAt && watched == page && event->type() == QEvent::ChildAdded
            && static_cast<QChildEvent *>(event)->child()->isWidgetType()) {
            buildAt = clock->nsecsElapsed();
            return false;
        }
        if (!paintedAt && event->type() == QEvent::Paint && qobject_cast<TesseraAttributedLabel *>(watched)
            && watched->objectName() == QLatin1String("labelDocumentNewsContent")
            && page->isAncestorOf(static_cast<QWidget *>(watched))) {
            // The label paints here and now, so that the time taken is its paint's end.
            const bool handled = watched->event(event);
            paintedAt = clock->nsecsElapsed();
            return handled;
        }
        return false;
    }
};

struct PageTimes
{
    double pushMs = 0;         // the push, until it returned
    double buildToPaintMs = 0; // the build's first view to the label's first paint
    double pushToPaintMs = 0;  // all of it, the shortened wait included
    double articleHeight = 0;
};

std::optional<PageTimes> openPage(CustomNavigationController *nav, const DocumentNewsPtr &news, PageWatch &watch)
{
    QElapsedTimer clock;
    clock.start();
    auto *page = new DocumentNewsDetailGen;
    watch.reset(page, &clock);
    page->currentSelectedDocumentNews = news;
    page->currentDocumentNewsId = 0;
    nav->pushViewController(page, false);
    const qint64 pushed = clock.nsecsElapsed();
    watch.armed = true;
    const bool painted = spinUntil([&] { return watch.paintedAt.has_value(); }, PageTimeoutMs);

    std::optional<PageTimes> times;
    if (painted && watch.buildAt) {
        times = PageTimes{pushed / 1e6, (*watch.paintedAt - *watch.buildAt) / 1e6, *watch.paintedAt / 1e6, 0};
        if (TesseraAttributedLabel *label = page->labelDocumentNewsContent())
            times->articleHeight = label->height();
    } else {
        std::fprintf(stderr, "the article was never painted (build %s)\n", watch.buildAt ? "started" : "never started");
    }
    watch.reset(nullptr, nullptr);
    QPointer<DocumentNewsDetailGen> gone(page);
    nav->popViewControllerAnimated(false);
    if (!spinUntil([&] { return gone.isNull(); }, PageTimeoutMs)) {
        std::fprintf(stderr, "the popped page was never destroyed\n");
        return std::nullopt;
    }
    return times;
}

}

int main(int argc, char **argv)
{
#ifdef __GLIBC__
    // Twenty decoded pictures (about 18 MB) are held at once on either side. Left to itself the
    // allocator maps fresh memory for them in some rounds and reuses the heap in others, and the
    // page faults of fresh memory then outweigh what is measured. Keeping them on the heap makes
    // the rounds comparable for both sides.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
#endif
    useOffscreenUnlessNamed();
    QApplication app(argc, argv);
    const int rounds = countOption(argc, argv, "--rounds", DefaultRounds);
    BenchPortal bench;
    if (!bench.ready)
        return 1;
    PortalStub &portal = bench.portal;
    if (!portal.replyFixture("document_news", "relative", "document_news/relative.json")) {
        std::fprintf(stderr, "the related-news fixture is missing\n");
        return 1;
    }
    for (int i = 0; i < Pictures; ++i) {
        const QByteArray bytes = LongArticle::photo(i);
        const QString address = portal.baseUrl() + picturePath(i);
        FileCache::Set(QString::fromLatin1(ImageObject::CacheFolder), TesseraAttributedLabelHtml::cacheName(address),
                       bytes);
        portal.replyPath(picturePath(i), ScriptedReply{200, "image/jpeg", bytes});
    }

    qsizetype textLength = 0;
    auto news = std::make_shared<DocumentNews>();
    news->DocumentNewsId = NewsId;
    news->ChannelId = 100001;
    news->DocumentNewsTitle = QStringLiteral("滨海大道二期工程今日通车 老城区到新港只要十五分钟");
    // As the portal sends it: picture addresses relative to the site.
    news->DocumentNewsContent = LongArticle::html(picturePath, &textLength);
    news->ShowFullDate = QDateTime(QDate(2026, 12, 12), QTime(9, 27));
    news->SourceName = QStringLiteral("城市日报");
    news->Author = QStringLiteral("本报记者");
    news->ManageUserName = QStringLiteral("编辑部");
    news->OpenComment = 1;
    // DirectUrl and VideoUrl stay empty: the native page, no video.

    // The page's wait of a second before it builds becomes a millisecond.
    MainQueue::setTimeScale(0.001);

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

    // The same HTML as the page gives its label, at the label's width and font.
    const QString html = DocumentNewsDetailGen::prepareHtml(news->DocumentNewsContent, portal.baseUrl());
    const double width = Screen::width() - 20;
    const float fontSize = Screen::isWide() ? 22 : 19;
    const QFont font = Fonts::named(QStringLiteral("ArialMT"), fontSize);
    double documentHeight = 0;
    const auto document = [&] {
        QElapsedTimer timer;
        timer.start();
        LongArticle::CachedDocument doc;
        doc.setDefaultFont(font);
        doc.setHtml(html);
        doc.setTextWidth(width);
        documentHeight = doc.documentLayout()->documentSize().height();
        return timer.nsecsElapsed() / 1e6;
    };

    PageWatch watch;
    app.installEventFilter(&watch);
    std::vector<double> pageTimes;   // push + build to paint
    std::vector<double> pushTimes;
    std::vector<double> buildTimes;
    std::vector<double> wholeTimes;  // push to paint, the shortened wait included
    std::vector<double> documentTimes;
    double articleHeight = 0;
    for (int round = 0; round < WarmUpRounds + rounds; ++round) {
        const std::optional<PageTimes> page = openPage(nav, news, watch);
        if (!page)
            return 1;
        const double doc = document();
        if (round < WarmUpRounds) // the first rounds warm fonts, caches and the page's pictures
            continue;
        pageTimes.push_back(page->pushMs + page->buildToPaintMs);
        pushTimes.push_back(page->pushMs);
        buildTimes.push_back(page->buildToPaintMs);
        wholeTimes.push_back(page->pushToPaintMs);
        documentTimes.push_back(doc);
        articleHeight = page->articleHeight;
    }
    app.removeEventFilter(&watch);

    const auto list = [](const std::vector<double> &values) {
        QStringList shown;
        for (double v : values)
            shown.append(QString::number(v, 'f', 1));
        return shown.join(QStringLiteral(", ")).toStdString();
    };
    const double pageMs = median(pageTimes);
    const double documentMs = median(documentTimes);
    std::printf("article: %lld characters of text, %d pictures in the cache, label width %.0f, font %.0f; "
                "screen %.0fx%.0f; %d rounds after %d warm-up rounds, medians\n",
                static_cast<long long>(textLength), Pictures, width, double(fontSize), Screen::width(),
                Screen::height(), rounds, WarmUpRounds);
    std::printf("news page, push + build to the end of the article's first paint (the second's wait left out): "
                "%.1f ms (rounds: %s)\n",
                pageMs, list(pageTimes).c_str());
    std::printf("  of which the push (view loaded, title bar, loading cover): %.1f ms\n", median(pushTimes));
    std::printf("  of which the build, its first view to the article painted: %.1f ms\n", median(buildTimes));
    std::printf("  push to paint with the wait shortened to 1 ms in it:       %.1f ms\n", median(wholeTimes));
    std::printf("QTextDocument setHtml + layout, same HTML, width, font and pictures: %.1f ms (rounds: %s)\n",
                documentMs, list(documentTimes).c_str());
    std::printf("heights: article label %.0f, QTextDocument %.0f\n", articleHeight, documentHeight);
    std::printf("ratio page / QTextDocument: %.2f (target: at most 2)\n", pageMs / documentMs);

    // What the page asked the portal for, besides the related news.
    QStringList others;
    int pictureRequests = 0;
    for (const RecordedRequest &request : portal.requests()) {
        if (request.path.startsWith(QLatin1String("/upload/")))
            ++pictureRequests;
        else if (!(request.mod() == QLatin1String("document_news") && request.f() == QLatin1String("relative")))
            others.append(request.mod().isEmpty() ? request.path : request.mod() + QLatin1Char('/') + request.f());
    }
    others.removeDuplicates();
    std::printf("requests: %d related-news calls, %d picture downloads (cache misses), others (404): %s\n",
                int(portal.requestsOf(QStringLiteral("document_news"), QStringLiteral("relative")).size()),
                pictureRequests, others.isEmpty() ? "none" : qPrintable(others.join(QStringLiteral(", "))));
    std::fflush(stdout);
    MainQueue::setTimeScale(1);
    Bundle::setConfigPath(QString());
    return 0;
}
