// The home page against portal answers that are large but valid: how long the main thread is
// blocked at a stretch (the longest gap between ticks of a 1 ms timer), and how long it takes
// from the start to the first paint of the shown column's rows.
//
//   - 4,000 news rows in the shown column's answer;
//   - 55,000 items in the splash answer (the request asks for 10);
//   - 40,000 home columns (every column's first page is prefetched).
//
// The portal is the test stub on loopback, in a thread of its own; every case starts with an
// empty data folder. The target is a longest stretch of at most 100 ms; the stretches are watched
// from the start until two seconds after the first rows were painted.
//
//   bench_large_answers [CASE]     (only the cases whose name holds CASE)
#include "BenchProcess.h"
#include "Bundle.h"
#include "CustomNavigationController.h"
#include "DefaultGenV2.h"
#include "Folders.h"
#include "Log.h"
#include "PhoneWindow.h"
#include "PortalStub.h"
#include "Screen.h"
#include "ShownRows.h"
#include "StretchMeter.h"
#include "TableView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {
const int TimeoutMs = 120000;
// How long the stretches are still watched after the rows have been painted: answers of the
// other columns go on arriving.
const int AfterPaintMs = 2000;

QByteArray answer(const QString &module, const QString &list, const QJsonArray &records)
{
    QJsonObject inner;
    inner.insert(list, records);
    return QJsonDocument(QJsonObject{{"result_code", "1"}, {module, inner}}).toJson(QJsonDocument::Compact);
}

QByteArray newsRows(int count)
{
    QJsonArray records;
    for (int n = 1; n <= count; ++n) {
        records.append(QJsonObject{{"DocumentNewsId", QString::number(n)},
                                   {"DocumentNewsTitle", QStringLiteral("第%1条：市区新开三条公交线路，沿线居民出行更方便").arg(n)},
                                   {"DocumentNewsIntro", QStringLiteral("记者从市交通局获悉，三条新线路将于下周一开通。")},
                                   {"ShowMutiPicInClientList", QString::number(n % 4)},
                                   {"ClientIconType", QString::number(n % 6)},
                                   {"ChannelName", QStringLiteral("本地")},
                                   {"ShowFullDate", QStringLiteral("2026-12-01 08:00:00")}});
    }
    return answer("document_news", "document_news_list", records);
}

QByteArray sliderItems(int count)
{
    QJsonArray records;
    for (int n = 1; n <= count; ++n)
        records.append(QJsonObject{{"PicSliderId", QString::number(n)},
                                   {"PicSliderTitle", QStringLiteral("广告 %1").arg(n)},
                                   {"TableType", "0"},
                                   {"TableId", "0"}});
    return answer("pic_slider", "pic_slider_list", records);
}

QByteArray columns(int count)
{
    QJsonArray records;
    for (int n = 0; n < count; ++n)
        records.append(QJsonObject{{"ClientColumnId", QString::number(n + 1)},
                                   {"ClientColumnName", QStringLiteral("栏目%1").arg(n)},
                                   {"PicSliderChannelId", "0"},
                                   {"LoadDocumentNewsMode", "0"},
                                   {"DocumentNewsChannelId", QString::number(100000 + n)},
                                   {"CurrentIndex", QString::number(n)}});
    return answer("client_column", "client_column_list", records);
}

// Notes the first paint of a row of the shown table.
class RowPaint : public QObject
{
public:
    QPointer<QWidget> home;
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (painted || event->type() != QEvent::Paint || !qobject_cast<TableViewCell *>(watched))
            return false;
        const TableView *table = shownTableWithRows(home);
        painted = table && table->isAncestorOf(static_cast<QWidget *>(watched));
        return false;
    }
};

struct Case
{
    const char *name;
    int rows;
    int splashItems;
    int columnCount;
};

bool run(const Case &c)
{
    QTemporaryDir root;
    Folders::setDataRoot(root.path());
    PortalStub portal;
    portal.replyJson("pic_slider", "list", sliderItems(c.splashItems));
    portal.replyJson("client_column", "list_of_site", columns(c.columnCount));
    portal.replyJson("channel", "list_by_site_id", answer("channel", "channel_list", QJsonArray()));
    portal.replyJson("document_news", "list_of_channel", newsRows(c.rows));
    QFile config(root.path() + QStringLiteral("/config.plist"));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    config.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                                "<key>SiteUrl</key><string>%1</string><key>SiteName</key><string>城市新闻网</string>"
                                "<key>SiteId</key><string>7</string><key>RootUrl</key><string>%1</string>"
                                "<key>DesKey</key><string>HJM#ptb7</string></dict></plist>")
                     .arg(portal.baseUrl())
                     .toUtf8());
    config.close();
    Bundle::setConfigPath(config.fileName());

    RowPaint paint;
    qApp->installEventFilter(&paint);
    StretchMeter meter;
    meter.start();
    auto window = std::make_unique<PhoneWindow>(Screen::bounds().toRect());
    auto *home = new DefaultGenV2;
    paint.home = home;
    auto *nav = new CustomNavigationController(home);
    window->setRootPage(nav);
    nav->view();
    window->makeKeyAndVisible();
    const bool painted = spinUntil([&] { return paint.painted; }, TimeoutMs);
    const double paintedMs = meter.elapsedMs();
    QElapsedTimer after;
    after.start();
    spinUntil([&] { return after.elapsed() > AfterPaintMs; }, AfterPaintMs * 2);
    qApp->removeEventFilter(&paint);
    if (!painted) {
        std::printf("%-22s rows never painted (longest stretch %.1f ms)\n", c.name, meter.longestMs());
        return false;
    }
    std::printf("%-22s first rows painted after %8.1f ms, longest stretch %6.1f ms, %d requests\n", c.name,
                paintedMs, meter.longestMs(), portal.requestCount());
    std::fflush(stdout);
    window.reset();
    Bundle::setConfigPath(QString());
    Folders::setDataRoot(QString());
    return true;
}
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Log::setQuiet(true);
    // The first start in a process also loads fonts and the like; the second shows the page alone.
    const Case cases[] = {{"10 news rows, cold", 10, 0, 1},
                          {"10 news rows", 10, 0, 1},
                          {"4,000 news rows", 4000, 0, 1},
                          {"55,000 splash items", 10, 55000, 1},
                          {"40,000 columns", 10, 0, 40000}};
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    bool ok = true;
    for (const Case &c : cases)
        if (only.isEmpty() || QString::fromUtf8(c.name).contains(only))
            ok = run(c) && ok;
    return ok ? 0 : 1;
}
