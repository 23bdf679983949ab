// A channel's news list grown to 1,000 rows by 100 pull-ups, each answered by the portal stub
// with the next ten documents (all four row kinds, pictures served by the stub). For the first
// page and for every pull-up: the time from the answer reaching the page to the first paint of
// the list's rows after it. The target is no growth with the list: the slowest pull-up at most
// three times the first page.
//
// Delays and timers run at a tenth of their time (the refresh controls' half second).
//
//   bench_channel_list_pullups [--pullups N]
#include "AppDelegate.h"
#include "BenchPortal.h"
#include "CustomNavigationController.h"
#include "DocumentNewsListGen.h"
#include "Log.h"
#include "MainQueue.h"
#include "Median.h"
#include "NoParts.h"
#include "Page.h"
#include "PageTestKit.h"
#include "PhoneWindow.h"
#include "PortalStub.h"
#include "Screen.h"
#include "TableView.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
const int DefaultPullUps = 100;
const int StepTimeoutMs = 20000;
const double TargetRatio = 3;
const QString kNews = QStringLiteral("document_news");
const QString kOfChannel = QStringLiteral("list_of_channel");
const QString kTemplate = QStringLiteral("document_news/list_of_channel@channel_id=100048.json");

class TimedList;

// Notes the first paint of a row of the list after an answer.
class RowPaint : public QObject
{
public:
    QPointer<TimedList> page;
    bool armed = false;
    double paintedMs = -1;

    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The list page with a clock started when an answer reaches it.
class TimedList : public DocumentNewsListGen
{
public:
    QElapsedTimer sinceAnswer;
    int answers = 0;
    RowPaint *paint = nullptr;

    void ReturnDocumentNewsCollectionsOfChannel(const DocumentNewsCollectionsPtr &list, qint64 tag, qint64 loadMode,
                                                const ChannelPtr &channel) override
    {
        sinceAnswer.start();
        if (paint) {
            paint->paintedMs = -1;
            paint->armed = true;
        }
        DocumentNewsListGen::ReturnDocumentNewsCollectionsOfChannel(list, tag, loadMode, channel);
        ++answers;
    }
};

bool RowPaint::eventFilter(QObject *watched, QEvent *event)
{
    {
        if (!armed || event->type() != QEvent::Paint || !page || !page->tableViewOfDocumentNews
            || !qobject_cast<TableViewCell *>(watched))
            return false;
        if (page->tableViewOfDocumentNews->isAncestorOf(static_cast<QWidget *>(watched))) {
            paintedMs = page->sinceAnswer.nsecsElapsed() / 1e6;
            armed = false;
        }
        return false;
    }
}

bool spinUntil(const std::function<bool()> &condition, int timeoutMs = StepTimeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Page p of the channel: the sample district's ten documents as new ones.
QByteArray pageOf(const QJsonObject &sample, int p)
{
    QJsonObject answer = sample;
    QJsonObject wrap = answer[QStringLiteral("document_news")].toObject();
    QJsonArray list = wrap[QStringLiteral("document_news_list")].toArray();
    for (int i = 0; i < list.size(); ++i) {
        QJsonObject news = list[i].toObject();
        news[QStringLiteral("DocumentNewsId")] = QString::number(60000 + p * 10 + i);
        news[QStringLiteral("DocumentNewsTitle")] =
            QStringLiteral("第%1页 ").arg(p) + news[QStringLiteral("DocumentNewsTitle")].toString();
        list[i] = news;
    }
    wrap[QStringLiteral("document_news_list")] = list;
    answer[QStringLiteral("document_news")] = wrap;
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

}

int main(int argc, char **argv)
{
    useOffscreenUnlessNamed();
    QApplication app(argc, argv);
    const int pullUps = countOption(argc, argv, "--pullups", DefaultPullUps);
    BenchPortal bench;
    if (!bench.ready)
        return 1;
    PortalStub &portal = bench.portal;
    QFile file(PortalStub::fixturesDir() + QLatin1Char('/') + kTemplate);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "the sample fixture is missing: %s\n", qPrintable(file.fileName()));
        return 1;
    }
    const QByteArray sampleText = file.readAll().replace("{{BASE}}", portal.baseUrl().toUtf8());
    const QJsonObject sample = QJsonDocument::fromJson(sampleText).object();
    // Every picture of the rows, of the size its path names.
    static const QRegularExpression picture(QStringLiteral("\"(/upload/[^\"]*?/(\\d+)x(\\d+)/[^\"]+\\.jpg)\""));
    for (const QRegularExpressionMatch &m : picture.globalMatch(QString::fromUtf8(sampleText)))
        portal.replyPath(m.captured(1), ScriptedReply{200, "image/png",
                                                      PageTestKit::png(QSize(m.captured(2).toInt(), m.captured(3).toInt())),
                                                      0, false});

    NoParts parts;
    AppDelegate delegate(&parts);
    MainQueue::setTimeScale(0.1);
    auto channel = std::make_shared<Channel>();
    channel->ChannelId = 100048;
    channel->ChannelName = QStringLiteral("北湖区");
    delegate.currentSelectedChannelOfDocumentNews = channel;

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

    RowPaint paint;
    app.installEventFilter(&paint);
    portal.reply(kNews, kOfChannel, ScriptedReply{200, "text/html; charset=utf-8", pageOf(sample, 1), 0, false});
    auto *created = new TimedList;
    QPointer<TimedList> page(created);
    paint.page = page;
    created->paint = &paint;
    nav->pushViewController(created, false);
    if (!spinUntil([&] { return paint.paintedMs >= 0 && page->arrayDocumentNews().size() == 10; })) {
        std::fprintf(stderr, "the first page was never painted\n");
        return 1;
    }
    const double firstMs = paint.paintedMs;
    // Its pictures and the slide settle before the pulls.
    spinUntil([] { return false; }, 500);

    std::vector<double> pulls;
    QElapsedTimer clock;
    clock.start();
    for (int p = 2; p <= pullUps + 1; ++p) {
        TableView *table = page->tableViewOfDocumentNews;
        portal.reply(kNews, kOfChannel, ScriptedReply{200, "text/html; charset=utf-8", pageOf(sample, p), 0, false});
        // At the end of the list, as a reader who pulls up.
        table->setContentOffset(
            QPointF(0, std::max(0.0, table->contentSize().height() - table->height())));
        const int answered = page->answers;
        paint.paintedMs = -1;
        table->footerBeginRefreshing();
        if (!spinUntil([&] {
                return page->answers > answered && paint.paintedMs >= 0 && page->arrayDocumentNews().size() == p * 10
                       && !table->isFooterRefreshing();
            })) {
            std::fprintf(stderr, "pull-up %d: the page was not answered, painted or ended (%lld rows)\n", p - 1,
                         static_cast<long long>(page->arrayDocumentNews().size()));
            return 1;
        }
        pulls.push_back(paint.paintedMs);
    }
    const double elapsed = clock.elapsed() / 1000.0;
    const double med = median(pulls);
    const double worst = *std::max_element(pulls.begin(), pulls.end());
    const auto worstAt = std::max_element(pulls.begin(), pulls.end()) - pulls.begin() + 1;
    std::printf("%d pull-ups in %.1f s, the list now %lld rows\n", pullUps, elapsed,
                static_cast<long long>(page->arrayDocumentNews().size()));
    std::printf("first page, answer to paint:  %7.2f ms\n", firstMs);
    std::printf("pull-ups, answer to paint:    median %7.2f ms, max %7.2f ms (pull-up %lld)\n", med, worst,
                static_cast<long long>(worstAt));
    std::printf("first ten pull-ups median %7.2f ms, last ten %7.2f ms\n",
                median(std::vector<double>(pulls.begin(), pulls.begin() + std::min<size_t>(10, pulls.size()))),
                median(std::vector<double>(pulls.end() - std::min<size_t>(10, pulls.size()), pulls.end())));
    const double ratio = firstMs > 0 ? worst / firstMs : 0;
    std::printf("max / first: %.2f (target: at most %.0f) %s\n", ratio, TargetRatio,
                ratio <= TargetRatio ? "met" : "NOT met");
    app.removeEventFilter(&paint);
    return 0;
}
