// The news lists outside the home page, driven against the portal stub: a channel's news a page
// at a time with its pulls, the district grid that opens a district's news, and the special
// topics that open their web pages.
#include "AppDelegate.h"
#include "ArrivalOrder.h"
#include "BaseData.h"
#include "Button.h"
#include "ChannelListGen.h"
#include "ChannelListRank0Cell.h"
#include "ChannelListRank1Cell.h"
#include "Clock.h"
#include "CustomNavigationController.h"
#include "DocumentNewsCustomListGen.h"
#include "DocumentNewsDetailGen.h"
#include "DocumentNewsListCell.h"
#include "DocumentNewsListGen.h"
#include "FileCache.h"
#include "FormFields.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Images.h"
#include "InnerWebView.h"
#include "Label.h"
#include "LoadingCover.h"
#include "MainQueue.h"
#include "NewsRow.h"
#include "PageDriver.h"
#include "PageTestCase.h"
#include "PageTestKit.h"
#include "PicSliderView.h"
#include "PortalStub.h"
#include "Screen.h"
#include "ScreenshotCheck.h"
#include "TableView.h"
#include "TestEnvironment.h"
#include "View.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using PageTestKit::frame;

namespace {
const QString kNews = QStringLiteral("document_news");
const QString kOfChannel = QStringLiteral("list_of_channel");
// The district with a second page of news, and its pages in the sample portal.
constexpr quint64 kNorthLake = 100048;
const QString kNorthLakePage1 = QStringLiteral("document_news/list_of_channel@channel_id=100048.json");
const QString kNorthLakePage2 = QStringLiteral("document_news/list_of_channel@channel_id=100048@p=2.json");
const QString kTopics = QStringLiteral("channel/all_child_list_by_parent_id.json");

QByteArray fixture(const QString &path, const QString &base)
{
    QFile file(PortalStub::fixturesDir() + QLatin1Char('/') + path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).replace(QStringLiteral("{{BASE}}"), base).toUtf8();
}

ChannelPtr channel(quint64 id, const QString &name)
{
    auto c = std::make_shared<Channel>();
    c->ChannelId = id;
    c->ChannelName = name;
    return c;
}

// The form every request of these pages carries: the device fields alone.
FormFields deviceForm()
{
    FormFields form;
    BaseData::addDevicePostInfo(&form);
    return form;
}

// A news answer of one document per kind, in this order: normal, three pictures, big picture,
// text only, numbered from firstId, each with pictures of its own. Titles, short titles and the
// two dates differ, so a row that shows the wrong one is caught.
QByteArray fourKinds(quint64 firstId = 31000)
{
    QJsonArray list;
    const int kinds[] = {0, 1, 2, 3};
    for (int kind : kinds) {
        const QString id = QString::number(firstId + quint64(kind));
        list.append(QJsonObject{
            {"DocumentNewsId", id},
            {"ChannelId", "100048"},
            {"ChannelName", "北湖区"},
            {"ClientIconType", "3"},
            {"DocumentNewsTitle", "标题" + id},
            {"DocumentNewsShortTitle", "短标题" + id},
            {"DocumentNewsIntro", "摘要" + id},
            {"PublishDate", "2026-12-10 09:15:00"},
            {"ShowFullDate", "2026-12-12 08:00:00"},
            {"ShowMutiPicInClientList", QString::number(kind)},
            {"TitlePic1UploadFileMobilePath", "/upload/t/320x230/" + id + "_1.jpg"},
            {"TitlePic2UploadFilePath", "/upload/t/640x224/" + id + "_2.jpg"},
            {"TitlePic3UploadFilePath", "/upload/t/320x230/" + id + "_3.jpg"},
        });
    }
    return QJsonDocument(QJsonObject{{"result_code", "1"}, {"document_news", QJsonObject{{"document_news_list", list}}}})
        .toJson();
}

// Text-only documents first to first + count - 1 of the district, as the portal lists them.
QByteArray newsPage(quint64 first, int count)
{
    QJsonArray list;
    for (quint64 id = first; id < first + quint64(count); ++id)
        list.append(QJsonObject{{"DocumentNewsId", QString::number(id)},
                                {"ChannelId", "100048"},
                                {"DocumentNewsTitle", QStringLiteral("新闻%1").arg(id)},
                                {"ShowMutiPicInClientList", "3"}});
    return QJsonDocument(QJsonObject{{"result_code", "1"}, {"document_news", QJsonObject{{"document_news_list", list}}}})
        .toJson(QJsonDocument::Compact);
}

QList<quint64> idsOf(const QList<DocumentNewsPtr> &news)
{
    QList<quint64> ids;
    for (const DocumentNewsPtr &d : news)
        ids.append(d->DocumentNewsId);
    return ids;
}

// Every picture an answer points at, served as a plain picture of the size in its path.
void servePictures(PortalStub &portal, const QByteArray &answer)
{
    static const QRegularExpression path(QStringLiteral("\"(/upload/[^\"]*?/(\\d+)x(\\d+)/[^\"]+\\.jpg)\""));
    for (const QRegularExpressionMatch &m : path.globalMatch(QString::fromUtf8(answer))) {
        const QSize size(m.captured(2).toInt(), m.captured(3).toInt());
        const QColor colour = QColor::fromHsv(int(qHash(m.captured(1)) % 360), 90, 210);
        portal.replyPath(m.captured(1), ScriptedReply{200, "image/png", PageTestKit::png(size, colour), 0, false});
    }
}
}

class TestNewsLists : public PageTestCase
{
    Q_OBJECT

    QPointer<DocumentNewsListGen> m_list;

    int listRequests() const { return int(m_portal->requestsOf(kNews, kOfChannel).size()); }

    bool openList(const ChannelPtr &selected, const ScreenClass &screen = PageDriver::Narrow)
    {
        m_app->currentSelectedChannelOfDocumentNews = selected;
        m_driver = std::make_unique<PageDriver>(screen, m_portal.get());
        m_list = new DocumentNewsListGen;
        return m_driver->openPushed(m_list);
    }
    bool openNorthLake(const ScreenClass &screen = PageDriver::Narrow)
    {
        return m_portal->replyFixture(kNews, kOfChannel, kNorthLakePage1)
               && openList(channel(kNorthLake, QStringLiteral("北湖区")), screen);
    }
    TableView *table() const { return m_list ? m_list->tableViewOfDocumentNews.data() : nullptr; }
    bool covered() const { return m_list && m_list->viewOfLoading && m_list->viewOfLoading->isShown(); }
    // The list holds that many rows, shown by its table, and nothing covers it.
    bool listed(int rows)
    {
        return m_driver->waitFor([this, rows] {
            return m_list && m_list->arrayDocumentNews().size() == rows && table()
                   && table()->numberOfRowsInSection(0) == rows && !covered();
        });
    }
    void scrollToEnd(TableView *t)
    {
        t->setContentOffset(QPointF(0, qMax(0.0, t->contentSize().height() - frame(t).height())));
    }
    bool pullUp()
    {
        scrollToEnd(table());
        return m_driver->drag(table(), QPointF(0, -300), 300);
    }
    bool pullDown()
    {
        table()->setContentOffset(QPointF(0, 0));
        return m_driver->drag(table(), QPointF(0, 300), 300);
    }
    void compareRequest(const RecordedRequest &request, const QString &target)
    {
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(QString::fromUtf8(request.target), target);
        QVERIFY(request.contentType.startsWith("application/x-www-form-urlencoded"));
        QCOMPARE(request.form, deviceForm().items());
        QCOMPARE(request.body, deviceForm().urlEncoded());
    }
    QString listTarget(quint64 channelId, int page) const
    {
        return QStringLiteral("/default.php?client=iphone&mod=document_news&f=list_of_channel&site_id=7"
                              "&channel_id=%1&p=%2&ps=10")
            .arg(channelId)
            .arg(page);
    }

private slots:
    void init()
    {
        QVERIFY(startSessionOnPortal(QDateTime(QDate(2026, 12, 12), QTime(20, 30))));
    }
    void cleanup()
    {
        endSession();
    }

    // MARK: the channel news list

    // The first page: the request as the portal sees it, the cover until the answer, then the
    // rows under the channel's name.
    void firstPage()
    {
        ScriptedReply slow{200, "text/html; charset=utf-8", fixture(kNorthLakePage1, base()), 300, false};
        m_portal->reply(kNews, kOfChannel, slow);
        QVERIFY(openList(channel(kNorthLake, QStringLiteral("北湖区"))));
        QCOMPARE(m_driver->find<Label>("labelOfTitle")->text(), QStringLiteral("北湖区"));
        QVERIFY(covered());
        // Below the 20-point status band and the 40-point title bar; the picture in the
        // middle of the page, not of the cover.
        QCOMPARE(frame(m_list->viewOfLoading), QRectF(0, 60, 320, 508));
        QCOMPARE(frame(m_list->viewOfLoading->picture()), QRectF(80, 204, 160, 160));
        QVERIFY(!table());

        const auto request = m_driver->waitForRequest(kNews, kOfChannel);
        QVERIFY(request);
        compareRequest(*request, listTarget(kNorthLake, 1));
        QVERIFY(listed(10));
        QCOMPARE(frame(table()), QRectF(0, 60, 320, 508));
        QCOMPARE(table()->separatorStyle(), TableView::SeparatorStyle::None);
        QCOMPARE(table()->palette().color(QPalette::Window), QColor(0xEFEFEF));
        QCOMPARE(m_list->pageIndex(), 1);
        QCOMPARE(m_list->refType, quint64(0));
        QVERIFY(!m_list->scrollViewOfColumn);
        QCOMPARE(listRequests(), 1);
    }

    // Pulling up asks the next page (from the cache when it has it) and adds it after the
    // rows; past the last page nothing is added, and the page index still grows.
    void pullUpAppendsTheNextPage()
    {
        QVERIFY(openNorthLake());
        QVERIFY(listed(10));
        const QList<quint64> first = idsOf(m_list->arrayDocumentNews());

        QVERIFY(m_portal->replyFixture(kNews, kOfChannel, kNorthLakePage2));
        QVERIFY(pullUp());
        const auto second = m_driver->waitForRequest(kNews, kOfChannel, 2);
        QVERIFY(second);
        compareRequest(*second, listTarget(kNorthLake, 2));
        QVERIFY(listed(14));
        QCOMPARE(idsOf(m_list->arrayDocumentNews()).mid(0, 10), first);
        QVERIFY(m_driver->waitFor([this] { return !table()->isFooterRefreshing(); }));

        m_portal->replyJson(kNews, kOfChannel, R"({"result_code":"0"})");
        QVERIFY(pullUp());
        const auto third = m_driver->waitForRequest(kNews, kOfChannel, 3);
        QVERIFY(third);
        QCOMPARE(third->queryValue("p"), QStringLiteral("3"));
        QVERIFY(m_driver->waitForIdle(100));
        QCOMPARE(m_list->arrayDocumentNews().size(), 14);
        QCOMPARE(m_list->pageIndex(), 3);

        // Pages 1 and 2 are kept: asked again (by the list opened anew), they come from the
        // cache and send nothing.
        QVERIFY(openList(channel(kNorthLake, QStringLiteral("北湖区"))));
        QVERIFY(listed(10));
        m_list->footerRereshing();
        QVERIFY(listed(14));
        QCOMPARE(listRequests(), 3);
    }

    // Pulling down drops every kept news answer and asks page 1 of the portal; its answer
    // replaces the rows, under the cover until it comes.
    void pullDownAsksTheFirstPageAfresh()
    {
        QVERIFY(openNorthLake());
        QVERIFY(listed(10));
        QVERIFY(m_portal->replyFixture(kNews, kOfChannel, kNorthLakePage2));
        QVERIFY(pullUp());
        QVERIFY(listed(14));
        QVERIFY(FileCache::HasCached(kNews, "GetListOfChannel_7_100048_1_10"));
        QVERIFY(FileCache::SetWithNSDictionary(kNews, "GetListOfSite_7_1_0_1_20", QJsonObject{{"result_code", 1}}));

        ScriptedReply slow{200, "text/html; charset=utf-8", fixture(kNorthLakePage1, base()), 300, false};
        m_portal->reply(kNews, kOfChannel, slow);
        QVERIFY(pullDown());
        const auto again = m_driver->waitForRequest(kNews, kOfChannel, 3);
        QVERIFY(again); // page 1 was kept, yet the portal is asked
        compareRequest(*again, listTarget(kNorthLake, 1));
        QVERIFY(!FileCache::HasCached(kNews, "GetListOfSite_7_1_0_1_20"));
        QVERIFY(covered());
        QCOMPARE(frame(m_list->viewOfLoading), QRectF(0, 60, 320, 508));
        QVERIFY(listed(10));
        QCOMPARE(m_list->pageIndex(), 1);
    }

    // Two quick pulls down send two requests for page 1; the list holds page 1 once.
    void pullingDownTwiceKeepsOneCopy()
    {
        QVERIFY(openNorthLake());
        QVERIFY(listed(10));
        m_portal->reply(kNews, kOfChannel,
                        ScriptedReply{200, "text/html; charset=utf-8", fixture(kNorthLakePage1, base()), 150, false});
        m_list->headerRereshing();
        m_list->headerRereshing();
        QVERIFY(m_driver->waitForRequest(kNews, kOfChannel, 3));
        QVERIFY(m_driver->waitForIdle(300));
        QVERIFY(listed(10));
        const QList<quint64> ids = idsOf(m_list->arrayDocumentNews());
        QCOMPARE(QSet<quint64>(ids.begin(), ids.end()).size(), 10);
    }

    // A slow page 2 that arrives after a pull-down's page 1 neither wipes page 1 nor joins the
    // new list: the pull-down started it afresh. Nor is it kept: the next pull-up asks the portal
    // for page 2 again.
    void aLatePageKeepsItsPlace()
    {
        QVERIFY(openNorthLake());
        QVERIFY(listed(10));
        const int slow = 400;
        m_portal->reply(kNews, kOfChannel,
                        ScriptedReply{200, "text/html; charset=utf-8", fixture(kNorthLakePage2, base()), slow, false});
        m_list->footerRereshing();
        QVERIFY(m_driver->waitForRequest(kNews, kOfChannel, 2));
        QVERIFY(m_portal->replyFixture(kNews, kOfChannel, kNorthLakePage1));
        m_list->headerRereshing();
        QVERIFY(m_driver->waitForRequest(kNews, kOfChannel, 3));
        QVERIFY(ArrivalOrder::settle(*m_portal, slow));
        QVERIFY(listed(10));
        QCOMPARE(m_list->arrayDocumentNews().first()->DocumentNewsId, 21021u);
        QCOMPARE(m_list->pageIndex(), 1);
        QVERIFY(FileCache::HasCached(kNews, "GetListOfChannel_7_100048_1_10"));
        QVERIFY(!FileCache::HasCached(kNews, "GetListOfChannel_7_100048_2_10"));

        QVERIFY(m_portal->replyFixture(kNews, kOfChannel, kNorthLakePage2));
        m_list->footerRereshing();
        const auto again = m_driver->waitForRequest(kNews, kOfChannel, 4);
        QVERIFY(again);
        compareRequest(*again, listTarget(kNorthLake, 2));
        QVERIFY(listed(14));
    }

    // Pulls whose answers overtake each other: the list ends with its pages in order.
    void answersInAnyOrder_data() { ArrivalOrder::addRows(10); }
    void answersInAnyOrder()
    {
        QFETCH(QList<TimedPull>, pulls);
        QFETCH(QList<quint64>, shown);
        m_portal->replyJson(kNews, kOfChannel, newsPage(1, 10));
        QVERIFY(openList(channel(kNorthLake, QStringLiteral("北湖区"))));
        QVERIFY(listed(10));
        const QStringList pages = ArrivalOrder::run(
            *m_portal, kNews, kOfChannel, pulls, newsPage,
            [this](TimedPull::Kind kind) { kind == TimedPull::Up ? m_list->footerRereshing() : m_list->headerRereshing(); },
            kNews, [](const QString &page) { return QStringLiteral("GetListOfChannel_7_100048_%1_10").arg(page); });
        QCOMPARE(pages.size(), pulls.size());
        QVERIFY(listed(int(shown.size())));
        QVERIFY(m_driver->waitForIdle());
        QCOMPARE(idsOf(m_list->arrayDocumentNews()), shown);
    }

    // The refresh controls stop half a second after the pull even when the portal never
    // answers.
    void refreshControlsStopWithoutAnAnswer()
    {
        QVERIFY(openNorthLake());
        QVERIFY(listed(10));
        m_portal->reply(kNews, kOfChannel, ScriptedReply{200, "text/html", {}, 0, true});
        table()->headerBeginRefreshing();
        QVERIFY(table()->isHeaderRefreshing());
        QVERIFY(m_driver->waitFor([this] { return !table()->isHeaderRefreshing(); }));
        table()->footerBeginRefreshing();
        QVERIFY(table()->isFooterRefreshing());
        QVERIFY(m_driver->waitFor([this] { return !table()->isFooterRefreshing(); }));
        // On a busy machine the pull-up's request can reach the portal after its control stops.
        QVERIFY(m_driver->waitForRequest(kNews, kOfChannel, 3));
        QCOMPARE(listRequests(), 3);
    }

    // A failed first load takes the cover down and leaves the way back; a failed pull-up keeps
    // the rows, and the next pull-up asks again for the page that never came.
    void failures()
    {
        m_portal->reply(kNews, kOfChannel, ScriptedReply{500, "text/html", "{}", 0, false});
        QVERIFY(openList(channel(kNorthLake, QStringLiteral("北湖区"))));
        QVERIFY(m_driver->waitForRequest(kNews, kOfChannel));
        QVERIFY(m_driver->waitFor([this] { return !covered(); }));
        QVERIFY(!table());
        QVERIFY(m_driver->tap("btnOfBack"));
        QVERIFY(m_driver->waitForTopPage("RootPage"));

        m_portal->clearRequests();
        QVERIFY(openNorthLake());
        QVERIFY(listed(10));
        m_portal->reply(kNews, kOfChannel, ScriptedReply{500, "text/html", "{}", 0, false});
        QVERIFY(pullUp());
        QCOMPARE(m_driver->waitForRequest(kNews, kOfChannel, 2)->queryValue("p"), QStringLiteral("2"));
        QVERIFY(m_driver->waitFor([this] { return m_list->pageIndex() == 1 && !table()->isFooterRefreshing(); }));
        QVERIFY(listed(10));

        QVERIFY(m_portal->replyFixture(kNews, kOfChannel, kNorthLakePage2));
        QVERIFY(pullUp());
        QCOMPARE(m_driver->waitForRequest(kNews, kOfChannel, 3)->queryValue("p"), QStringLiteral("2"));
        QVERIFY(listed(14));
    }

    // A district without news shows an empty table.
    void emptyChannel()
    {
        QVERIFY(m_portal->replyFixture(kNews, kOfChannel, "document_news/list_of_channel@channel_id=100046.json"));
        QVERIFY(openList(channel(100046, QStringLiteral("南山区"))));
        QVERIFY(listed(0));
    }

    // Without a selected channel: the title bar and the cover, and no request.
    void noChannelSendsNothing()
    {
        QVERIFY(openList(nullptr));
        QVERIFY(m_driver->isShowing("viewOfTitleBar"));
        QVERIFY(m_driver->find<Label>("labelOfTitle")->text().isEmpty());
        QVERIFY(covered());
        QVERIFY(m_driver->waitForIdle(200));
        QCOMPARE(m_portal->requestCount(), 0);
        QVERIFY(!table());
    }

    // Every row shows the same two placeholders until its own pictures come, which drop them
    // from the rows: page after page of rows, each placeholder is still decoded once.
    void placeholdersAreDecodedOnce()
    {
        Images::clearKept();
        QHash<QString, int> before;
        for (const QString &name : NewsRow::placeholders())
            before.insert(name, Images::decodes(name));
        // No picture slot shows an application picture, drawn at twice its size, as placeholders
        // are and downloaded pictures are not (the half-point separator lines are no slots).
        auto picturesCame = [this] {
            for (const ImageView *view : table()->findChildren<ImageView *>())
                if (view->isVisibleTo(table()) && view->height() > 1 && view->image().devicePixelRatio() == 2.0)
                    return false;
            return true;
        };
        const int pages = 4;
        QByteArray answer = fourKinds(40000);
        servePictures(*m_portal, answer);
        m_portal->replyJson(kNews, kOfChannel, answer);
        QVERIFY(openList(channel(kNorthLake, QStringLiteral("北湖区"))));
        QVERIFY(listed(4));
        for (int page = 2; page <= pages; ++page) {
            QVERIFY(m_driver->waitFor(picturesCame));
            answer = fourKinds(40000 + quint64(page) * 10);
            servePictures(*m_portal, answer);
            m_portal->replyJson(kNews, kOfChannel, answer);
            m_list->footerRereshing();
            QVERIFY(listed(4 * page));
            scrollToEnd(table());
        }
        QVERIFY(m_driver->waitFor(picturesCame));
        for (const QString &name : NewsRow::placeholders())
            QVERIFY2(Images::decodes(name) - before.value(name) == 1,
                     qPrintable(QStringLiteral("%1 decoded %2 times").arg(name).arg(Images::decodes(name) - before.value(name))));
    }

    // Each kind of row: its sub-layout, what it shows and its height, at both screen classes.
    void rows_data()
    {
        QTest::addColumn<ScreenClass>("screen");
        QTest::addColumn<QList<double>>("heights"); // normal, three pictures, big picture, text only
        QTest::newRow("320x568") << PageDriver::Narrow << QList<double>{82, 126.6, 159, 83};
        QTest::newRow("375x667") << PageDriver::Wide << QList<double>{97, 140.8, 179.25, 92};
    }
    void rows()
    {
        QFETCH(ScreenClass, screen);
        QFETCH(QList<double>, heights);
        m_portal->replyJson(kNews, kOfChannel, fourKinds());
        QVERIFY(openList(channel(kNorthLake, QStringLiteral("北湖区")), screen));
        QVERIFY(listed(4));
        const double W = screen.points.width();
        for (int row = 0; row < 4; ++row) {
            QVERIFY2(qAbs(table()->rectForRowAtIndexPath({0, row}).height() - heights[row]) < 1e-3,
                     qPrintable(QStringLiteral("row %1: %2").arg(row).arg(table()->rectForRowAtIndexPath({0, row}).height())));
            auto *cell = qobject_cast<DocumentNewsListCell *>(table()->cellForRowAtIndexPath({0, row}));
            QVERIFY(cell);
            QVERIFY(qAbs(frame(cell).height() - heights[row]) < 1e-3);
            QCOMPARE(frame(cell).width(), W);
            const QList<View *> layouts{cell->viewOfNormal, cell->viewOfPic, cell->viewOfBigPic, cell->viewOfOnlyText};
            for (int kind = 0; kind < 4; ++kind)
                QCOMPARE(layouts[kind]->parentWidget() == cell, kind == row);
            QVERIFY(!cell->picSliderView->parentWidget());
        }
        // Only normal rows come from the table's queue.
        QCOMPARE(table()->cellForRowAtIndexPath({0, 0})->reuseIdentifier(), QStringLiteral("DocumentNewsListCell1"));
        QVERIFY(table()->cellForRowAtIndexPath({0, 1})->reuseIdentifier().isEmpty());

        auto *normal = qobject_cast<DocumentNewsListCell *>(table()->cellForRowAtIndexPath({0, 0}));
        QCOMPARE(normal->labelDocumentNewsTitle->text(), QStringLiteral("标题31000"));
        QCOMPARE(normal->labelShowDate->text(),
                 Format::GetTimeInfoWithDateString(QDateTime(QDate(2026, 12, 10), QTime(9, 15))));
        QVERIFY(normal->labelShowDate->text().startsWith(QStringLiteral("2026-12-10")));
        QVERIFY(normal->imageViewClientIcon->isHidden());
        QVERIFY(normal->labelChannelName->isHidden());
        auto *three = qobject_cast<DocumentNewsListCell *>(table()->cellForRowAtIndexPath({0, 1}));
        QCOMPARE(three->labelDocumentNewsTitleOfMutiPic->text(), QStringLiteral("标题31001"));
        auto *big = qobject_cast<DocumentNewsListCell *>(table()->cellForRowAtIndexPath({0, 2}));
        QCOMPARE(big->labelDocumentNewsTitleOfBigPic->text(), QStringLiteral("标题31002"));
        auto *text = qobject_cast<DocumentNewsListCell *>(table()->cellForRowAtIndexPath({0, 3}));
        QCOMPARE(text->labelDocumentNewsTitleOfOnlyText->text(), QStringLiteral("短标题31003"));
        QVERIFY(text->labelDocumentNewsIntroOfOnlyText->text().isEmpty());

        // The pictures each kind shows, from the site's address.
        const QStringList asked{"/upload/t/320x230/31000_1.jpg", "/upload/t/320x230/31001_1.jpg",
                                "/upload/t/640x224/31001_2.jpg", "/upload/t/320x230/31001_3.jpg",
                                "/upload/t/640x224/31002_2.jpg"};
        QVERIFY(m_driver->waitFor([this, asked] {
            QSet<QString> paths;
            for (const RecordedRequest &r : m_portal->requests())
                paths.insert(r.path);
            for (const QString &path : asked)
                if (!paths.contains(path))
                    return false;
            return true;
        }));
        for (const RecordedRequest &r : m_portal->requests())
            QVERIFY2(r.path == "/default.php" || asked.contains(r.path), qPrintable(r.path));
        // Heights come from the layout: a reload builds each row once, to be shown.
        const int built = table()->cellsBuilt();
        table()->reloadData();
        QCOMPARE(table()->cellsBuilt() - built, 4);
    }

    // A tapped row opens the news page with that very document.
    void rowOpensTheNewsPage()
    {
        QVERIFY(openNorthLake());
        QVERIFY(listed(10));
        const DocumentNewsPtr third = m_list->arrayDocumentNews().at(2);
        QVERIFY(m_driver->tapRow(table(), {0, 2}));
        QVERIFY(m_driver->waitForTopPage("DocumentNewsDetailGen"));
        auto *news = qobject_cast<DocumentNewsDetailGen *>(m_driver->topPage());
        QVERIFY(news);
        QCOMPARE(news->currentSelectedDocumentNews.get(), third.get());
        QCOMPARE(news->currentDocumentNewsId, quint64(0));
        QCOMPARE(m_driver->stack(), QStringList({"RootPage", "DocumentNewsListGen", "DocumentNewsDetailGen"}));
    }

    // MARK: the district grid

    void districtGrid_data()
    {
        QTest::addColumn<ScreenClass>("screen");
        QTest::addColumn<double>("side");
        QTest::addColumn<double>("top");
        QTest::newRow("320x568") << PageDriver::Narrow << 95.0 << 70.0;
        QTest::newRow("375x667") << PageDriver::Wide << double(float(355.0 / 3 - 5)) << 74.0;
        QTest::newRow("320x480 6.1") << PageDriver::NarrowOld << 95.0 << 45.0;
    }
    void districtGrid()
    {
        QFETCH(ScreenClass, screen);
        QFETCH(double, side);
        QFETCH(double, top);
        m_app->currentSelectedChannelOfDocumentNews = channel(100076, QStringLiteral("区县"));
        m_driver = std::make_unique<PageDriver>(screen, m_portal.get());
        auto *grid = new DocumentNewsCustomListGen;
        QVERIFY(m_driver->openPushed(grid));
        QCOMPARE(m_driver->find<Label>("labelOfTitle")->text(), QStringLiteral("区县"));

        const quint64 tags[] = {100036, 100039, 100037, 100038, 100048, 100046,
                                100040, 100045, 100042, 100106, 100043};
        QSet<QString> titles;
        for (int i = 0; i < 11; ++i) {
            auto *button = m_driver->find<Button>(QStringLiteral("btnForumLogo%1").arg(i + 1));
            QVERIFY(button);
            const QRectF expected(10 + (i % 3) * (5 + side), top + (i / 3) * (side + 10), side, side);
            QCOMPARE(frame(button), expected);
            QCOMPARE(button->tag(), qint64(tags[i]));
            QCOMPARE(button->backgroundImage(), Images::named(QStringLiteral("qx%1").arg(i + 1)));
            QVERIFY(!button->backgroundImage().isNull());
            QVERIFY(!button->adjustsImageWhenHighlighted());
            QVERIFY(!button->title().isEmpty());
            titles.insert(button->title());
        }
        QCOMPARE(titles.size(), 11);
        QVERIFY(!grid->btnForumLogo12);
        // The grid stays on the page.
        QVERIFY(frame(grid->btnForumLogo11).bottom() < screen.points.height());
        QCOMPARE(grid->btnForumLogo5.data(), m_driver->find<Button>("btnForumLogo5"));
    }

    // Button 5 opens the news of its district's channel, named by the button.
    void districtOpensItsNews()
    {
        m_app->currentSelectedChannelOfDocumentNews = channel(100076, QStringLiteral("区县"));
        QVERIFY(m_portal->replyFixture(kNews, kOfChannel, kNorthLakePage1));
        m_driver = std::make_unique<PageDriver>(PageDriver::Narrow, m_portal.get());
        QVERIFY(m_driver->openPushed(new DocumentNewsCustomListGen));
        const QString title = m_driver->find<Button>("btnForumLogo5")->title();
        QVERIFY(m_driver->tap("btnForumLogo5"));
        QVERIFY(m_driver->waitForTopPage("DocumentNewsListGen"));
        auto *list = qobject_cast<DocumentNewsListGen *>(m_driver->topPage());
        QCOMPARE(list->refType, quint64(1));
        const ChannelPtr selected = m_app->currentSelectedChannelOfDocumentNews;
        QCOMPARE(selected->ChannelId, kNorthLake);
        QCOMPARE(selected->ChannelName, title);
        QCOMPARE(list->currentChannel, selected);
        const auto request = m_driver->waitForRequest(kNews, kOfChannel);
        QVERIFY(request);
        QCOMPARE(QString::fromUtf8(request->target), listTarget(kNorthLake, 1));
        QCOMPARE(m_driver->find<Label>("labelOfTitle")->text(), title);
        QVERIFY(m_driver->navigation()->isNavigationBarHidden());
    }

    // Away from a navigation stack with a chrome builder the grid builds nothing.
    void districtGridNeedsTheChrome()
    {
        DocumentNewsCustomListGen grid;
        grid.view();
        QVERIFY(!grid.btnForumLogo1);
        QVERIFY(grid.findChildren<Button *>().isEmpty());
    }

    // Every district has sample news of its own channel in the sample portal.
    void everyDistrictHasSampleNews()
    {
        for (const auto &district : DocumentNewsCustomListGen::districts()) {
            const QString name = QStringLiteral("document_news/list_of_channel@channel_id=%1.json").arg(district.channelId);
            const QJsonObject answer = QJsonDocument::fromJson(fixture(name, base())).object();
            QVERIFY2(answer.contains("result_code"), qPrintable(name));
            for (const QJsonValue &news : answer["document_news"]["document_news_list"].toArray()) {
                QCOMPARE(news["ChannelId"].toString(), QString::number(district.channelId));
                QCOMPARE(news["ChannelName"].toString(), district.name);
            }
            QVERIFY(Images::exists(QLatin1String(district.picture)));
        }
    }

    // MARK: the special topics

    void topics()
    {
        // The second topic has no picture.
        QJsonObject answer = QJsonDocument::fromJson(fixture(kTopics, base())).object();
        QJsonObject wrap = answer["channel"].toObject();
        QJsonArray topics = wrap["channel_list"].toArray();
        QJsonObject bare = topics[1].toObject();
        bare["TitlePic1UploadFilePath"] = QJsonValue::Null;
        topics[1] = bare;
        wrap["channel_list"] = topics;
        answer["channel"] = wrap;
        m_portal->replyJson("channel", "all_child_list_by_parent_id", QJsonDocument(answer).toJson());

        m_driver = std::make_unique<PageDriver>(PageDriver::Wide, m_portal.get());
        auto *page = new ChannelListGen;
        QVERIFY(m_driver->openPushed(page));
        QCOMPARE(m_driver->find<Label>("labelOfTitle")->text(), QStringLiteral("专题"));
        // No cover on the first load.
        QVERIFY(!page->viewOfLoading);
        const auto request = m_driver->waitForRequest("channel", "all_child_list_by_parent_id");
        QVERIFY(request);
        compareRequest(*request, "/default.php?client=iphone&mod=channel&f=all_child_list_by_parent_id&parent_id=154&top=30");

        QVERIFY(m_driver->waitFor([page] { return page->tableViewOfChannel && page->arrayChannel.size() == 4; }));
        TableView *t = page->tableViewOfChannel;
        QCOMPARE(t->numberOfRowsInSection(0), 4);
        QCOMPARE(frame(t), QRectF(0, 64, 375, 603));
        QCOMPARE(t->palette().color(QPalette::Window), QColor(0xF1F1F1));
        QVERIFY(!t->isScrollEnabled());
        QCOMPARE(t->tag(), 3);
        QVERIFY(t->refreshHeader() && !t->refreshFooter());
        QCOMPARE(t->rectForRowAtIndexPath({0, 3}), QRectF(0, 300, 375, 100));

        auto *first = qobject_cast<DocumentNewsListCell *>(t->cellForRowAtIndexPath({0, 0}));
        QCOMPARE(first->reuseIdentifier(), QStringLiteral("Table_View_Cell_0"));
        QCOMPARE(frame(first), QRectF(0, 0, 375, 100));
        QCOMPARE(first->backgroundColor(), QColor(0xF1F1F1));
        QCOMPARE(first->viewOfNormal->parentWidget(), first);
        QCOMPARE(first->labelDocumentNewsTitle->text(), page->arrayChannel.at(0)->ChannelName);
        QCOMPARE(first->labelShowDate->text(), Format::GetTimeInfoWithDateString(page->arrayChannel.at(0)->CreateDate));
        QCOMPARE(frame(first->imageViewTitlePic1), QRectF(10, 10, 100, 72));
        QVERIFY(m_driver->waitFor([this] {
            for (const RecordedRequest &r : m_portal->requests())
                if (r.path == "/upload/topic/300x100/zt10154.jpg")
                    return true;
            return false;
        }));
        auto *bareRow = qobject_cast<DocumentNewsListCell *>(t->cellForRowAtIndexPath({0, 1}));
        QCOMPARE(frame(bareRow->imageViewTitlePic1), QRectF());
        QVERIFY(!bareRow->imageViewTitlePic1->isVisible());

        // Reloaded with every topic pictured, the rows come back from the queue with their
        // pictures in place again.
        QVERIFY(m_portal->replyFixture("channel", "all_child_list_by_parent_id", kTopics));
        page->headerRereshing();
        QVERIFY(m_driver->waitFor([page] { return !page->viewOfLoading->isShown(); }));
        for (int row = 0; row < 4; ++row) {
            auto *cell = qobject_cast<DocumentNewsListCell *>(t->cellForRowAtIndexPath({0, row}));
            QCOMPARE(frame(cell->imageViewTitlePic1), QRectF(10, 10, 100, 72));
            QVERIFY(cell->imageViewTitlePic1->isVisible());
        }
    }

    // A topic opens its own web page in the in-app web page.
    void topicOpensItsWebPage()
    {
        QVERIFY(m_portal->replyFixture("channel", "all_child_list_by_parent_id", kTopics));
        m_portal->replyPath("/h/zhengwu.html", ScriptedReply{200, "text/html; charset=utf-8", "<p>城市更新</p>", 0, false});
        m_driver = std::make_unique<PageDriver>(PageDriver::Narrow, m_portal.get());
        auto *page = new ChannelListGen;
        QVERIFY(m_driver->openPushed(page));
        QVERIFY(m_driver->waitFor([page] { return page->tableViewOfChannel && page->arrayChannel.size() == 4; }));
        const ChannelPtr second = page->arrayChannel.at(1);
        QVERIFY(m_driver->tapRow(page->tableViewOfChannel, {0, 1}));
        QVERIFY(m_driver->waitForTopPage("InnerWebView"));
        auto *web = qobject_cast<InnerWebView *>(m_driver->topPage());
        // The portal's own page, with the device id the in-app web page adds to it.
        QVERIFY2(web->webUrl.startsWith(base() + "/h/zhengwu.html?device_id="), qPrintable(web->webUrl));
        QCOMPARE(web->refType, quint64(1));
        QCOMPARE(m_app->currentSelectedChannelForInnerWebView, second);
    }

    // Pulling down covers the page, drops the kept channels and asks again; the answer's rows
    // show when it comes, also after the pull's own reload.
    void topicsPullDown()
    {
        QVERIFY(m_portal->replyFixture("channel", "all_child_list_by_parent_id", kTopics));
        m_driver = std::make_unique<PageDriver>(PageDriver::Narrow, m_portal.get());
        auto *page = new ChannelListGen;
        QVERIFY(m_driver->openPushed(page));
        QVERIFY(m_driver->waitFor([page] { return page->tableViewOfChannel && page->arrayChannel.size() == 4; }));
        QVERIFY(FileCache::HasCached("channel", "all_channel_list_by_parent_id_154_30"));

        QJsonObject answer = QJsonDocument::fromJson(fixture(kTopics, base())).object();
        QJsonObject wrap = answer["channel"].toObject();
        QJsonArray topics = wrap["channel_list"].toArray();
        topics.removeLast();
        wrap["channel_list"] = topics;
        answer["channel"] = wrap;
        m_portal->reply("channel", "all_child_list_by_parent_id",
                        ScriptedReply{200, "text/html", QJsonDocument(answer).toJson(), 300, false});
        page->tableViewOfChannel->headerBeginRefreshing();
        QVERIFY(page->viewOfLoading && page->viewOfLoading->isShown());
        QCOMPARE(frame(page->viewOfLoading), QRectF(0, 0, 320, 568));
        QVERIFY(!FileCache::HasCached("channel", "all_channel_list_by_parent_id_154_30"));
        QVERIFY(m_driver->waitForRequest("channel", "all_child_list_by_parent_id", 2));
        // The pull ends before the slow answer comes.
        QVERIFY(m_driver->waitFor([page] { return !page->tableViewOfChannel->isHeaderRefreshing(); }));
        QCOMPARE(page->tableViewOfChannel->numberOfRowsInSection(0), 4);
        QVERIFY(m_driver->waitFor([page] {
            return page->tableViewOfChannel->numberOfRowsInSection(0) == 3 && !page->viewOfLoading->isShown();
        }));
    }

    // The two channel rows that no page uses yet.
    void channelRows()
    {
        PageTestKit::useScreen(QSize(375, 667), "9.0");
        ChannelListRank0Cell first(QStringLiteral("rank0"));
        QCOMPARE(first.backgroundColor(), QColor(0xE7F6EA));
        QCOMPARE(first.selectedBackgroundView->backgroundColor(), QColor(Qt::white));
        QCOMPARE(frame(first.labelChannelName), QRectF(25, 0, 100, 60));
        QCOMPARE(first.labelChannelName->textColor(), QColor(0x666666));
        QCOMPARE(first.labelChannelName->numberOfLines(), 0);
        QCOMPARE(first.labelChannelName->lineBreakMode(), Label::LineBreakMode::CharWrapping);
        QCOMPARE(frame(first.imageViewArrow), QRectF(105, 27, 6, 6));
        QCOMPARE(first.imageViewArrow->image(), Images::named("arrow_1"));
        QVERIFY(!first.imageViewArrow->image().isNull());
        QVERIFY(!first.imageViewChannelIcon);

        ChannelListRank1Cell second(QStringLiteral("rank1"));
        QCOMPARE(second.backgroundColor(), QColor(Qt::white));
        QCOMPARE(second.selectedBackgroundView->backgroundColor(), QColor(Qt::white));
    }

    // MARK: screenshots

    void screenshots_data() { PageDriver::addScreenRows(); }
    void screenshots()
    {
        QFETCH(ScreenClass, screen);
        const QString size = screen.size();
        const QByteArray news = fixture(kNorthLakePage1, base());
        servePictures(*m_portal, news);
        m_portal->replyJson(kNews, kOfChannel, news);
        QVERIFY(openList(channel(kNorthLake, QStringLiteral("北湖区")), screen));
        QVERIFY(listed(10));
        QVERIFY(m_driver->waitForIdle(300));
        QVERIFY(PageTestKit::screenshotShowing(*m_driver, "newslist-" + size, {"tableViewOfDocumentNews"}));

        // One driver at a time: the one that goes puts the default screen back.
        m_driver.reset();
        m_app->currentSelectedChannelOfDocumentNews = channel(100076, QStringLiteral("区县"));
        m_driver = std::make_unique<PageDriver>(screen, m_portal.get());
        QVERIFY(m_driver->openPushed(new DocumentNewsCustomListGen));
        QVERIFY(PageTestKit::screenshotShowing(*m_driver, "districts-" + size, {"btnForumLogo1", "btnForumLogo11"}));

        const QByteArray topics = fixture(kTopics, base());
        servePictures(*m_portal, topics);
        m_portal->replyJson("channel", "all_child_list_by_parent_id", topics);
        m_driver.reset();
        m_driver = std::make_unique<PageDriver>(screen, m_portal.get());
        auto *page = new ChannelListGen;
        QVERIFY(m_driver->openPushed(page));
        QVERIFY(m_driver->waitFor([page] { return page->tableViewOfChannel && page->arrayChannel.size() == 4; }));
        QVERIFY(m_driver->waitForIdle(300));
        QVERIFY(PageTestKit::screenshotShowing(*m_driver, "topics-" + size, {"tableViewOfChannel"}));
    }
};

QTEST_MAIN(TestNewsLists)
#include "tst_newslists.moc"
