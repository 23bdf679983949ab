// The two article lists of the printed newspaper, driven against the portal stub: the articles
// of one page (requests, rows with and without title picture, pull-down, broken pictures,
// failures) and the table of contents of an issue (request, a section per page, one open at a
// time, more articles than it asks for), the article page that a row opens, and screenshots.
#include "AppDelegate.h"
#include "BaseData.h"
#include "Button.h"
#include "Clock.h"
#include "CustomNavigationController.h"
#include "FileCache.h"
#include "HttpClient.h"
#include "Fonts.h"
#include "FormFields.h"
#include "Geometry.h"
#include "ImageObject.h"
#include "ImageView.h"
#include "Label.h"
#include "LoadingCover.h"
#include "MainQueue.h"
#include "NewspaperAllArticleListGen.h"
#include "NewspaperAllArticleListHeadView.h"
#include "NewspaperArticleDetailGen.h"
#include "NewspaperArticleListCell.h"
#include "NewspaperArticleListGen.h"
#include "NewspaperPageCollections.h"
#include "PageDriver.h"
#include "PageTestCase.h"
#include "PageTestKit.h"
#include "PortalStub.h"
#include "TableView.h"
#include "TestEnvironment.h"
#include "View.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using PageTestKit::frame;

namespace {
const QString kArticle = QStringLiteral("newspaper_article");
const QString kOfPage = QStringLiteral("list");
const QString kOfIssue = QStringLiteral("list_by_newspaper");

struct Art
{
    quint64 id;
    quint64 pageId;
    QString title;
    QJsonValue picture; // TitlePic1UploadFileWatermarkPath1
};

QByteArray articles(const QList<Art> &list)
{
    QJsonArray rows;
    for (const Art &a : list)
        rows.append(QJsonObject{{"NewspaperArticleId", QString::number(a.id)},
                                {"NewspaperPageId", QString::number(a.pageId)},
                                {"NewspaperArticleTitle", a.title},
                                {"TitlePic1UploadFileMobilePath", "/upload/wrong/mobile.jpg"},
                                {"TitlePic1UploadFileWatermarkPath1", a.picture}});
    return QJsonDocument(QJsonObject{{"result_code", "1"}, {"newspaper_article", QJsonObject{{"list", rows}}}})
        .toJson(QJsonDocument::Compact);
}

NewspaperPagePtr pageOf(quint64 id, const QString &no, const QString &name)
{
    auto page = std::make_shared<NewspaperPage>();
    page->NewspaperPageId = id;
    page->NewspaperId = 301;
    page->NewspaperPageNo = no;
    page->NewspaperPageName = name;
    return page;
}

// The sample portal's pages of issue 301, as the page reader hands them on.
NewspaperPageCollectionsPtr samplePages()
{
    QFile file(PortalStub::fixturesDir() + "/newspaper_page/list_of_newspaper@newspaper_id=301.json");
    auto pages = std::make_shared<NewspaperPageCollections>();
    if (file.open(QIODevice::ReadOnly))
        pages->ParseJson(QJsonDocument::fromJson(file.readAll()).object());
    return pages;
}

NewspaperPtr issue301()
{
    auto issue = std::make_shared<Newspaper>();
    issue->NewspaperId = 301;
    issue->NewspaperTitle = QStringLiteral("城市日报");
    return issue;
}

FormFields deviceForm()
{
    FormFields form;
    BaseData::addDevicePostInfo(&form);
    return form;
}

ScriptedReply picture(const QSize &size)
{
    return ScriptedReply{200, "image/png", PageTestKit::png(size, QColor(0x7aa6c2)), 0, false};
}
} // namespace

class TestPaperLists : public PageTestCase
{
    Q_OBJECT

    QPointer<NewspaperArticleListGen> m_list;
    QPointer<NewspaperAllArticleListGen> m_contents;

    bool openList(const NewspaperPagePtr &page, const ScreenClass &screen = PageDriver::Narrow)
    {
        m_driver.reset();
        m_driver = std::make_unique<PageDriver>(screen, m_portal.get());
        m_list = new NewspaperArticleListGen;
        m_list->currentNewspaperPage = page;
        m_list->currentNewspaperPageIndex = page ? page->NewspaperPageIndex : 0;
        return m_driver->openPushed(m_list);
    }
    bool openContents(const NewspaperPtr &issue, const NewspaperPageCollectionsPtr &pages,
                      const ScreenClass &screen = PageDriver::Narrow)
    {
        m_driver.reset();
        m_driver = std::make_unique<PageDriver>(screen, m_portal.get());
        m_contents = new NewspaperAllArticleListGen;
        m_contents->currentNewspaper = issue;
        m_contents->currentNewspaperPageCollections = pages;
        return m_driver->openPushed(m_contents);
    }
    TableView *table() const { return m_list ? m_list->tableViewOfNewspaperArticle.data() : nullptr; }
    TableView *toc() const { return m_contents ? m_contents->tableViewOfList.data() : nullptr; }
    static bool covering(const QPointer<LoadingCover> &cover) { return cover && cover->isShown(); }
    bool listed(int rows)
    {
        return m_driver->waitFor([this, rows] {
            return m_list && table() && table()->numberOfRowsInSection(0) == rows && !covering(m_list->viewOfLoading);
        });
    }
    NewspaperArticleListCell *rowAt(int row)
    {
        table()->scrollToRowAtIndexPath(IndexPath{0, row}, false);
        QCoreApplication::sendPostedEvents();
        return qobject_cast<NewspaperArticleListCell *>(table()->cellForRowAtIndexPath(IndexPath{0, row}));
    }
    int requestsTo(const QString &path) const
    {
        int n = 0;
        for (const RecordedRequest &request : m_portal->requests())
            n += request.path == path;
        return n;
    }
    // The open sections of the contents and their row counts, by section.
    QList<int> openRows() const
    {
        QList<int> rows;
        for (int s = 0; s < m_contents->headViewArray.size(); ++s)
            rows.append(m_contents->headViewArray[s]->open ? toc()->numberOfRowsInSection(s) : -1);
        return rows;
    }
    bool tapHeader(int section)
    {
        NewspaperAllArticleListHeadView *head = m_contents->headViewArray.value(section);
        if (!head)
            return false;
        toc()->scrollRectToVisible(toc()->rectForHeaderInSection(section), false);
        QCoreApplication::sendPostedEvents();
        return m_driver->tap(head->backBtn);
    }

private slots:
    void init()
    {
        QVERIFY(startSessionOnPortal());
    }
    void cleanup()
    {
        endSession();
    }

    // MARK: the articles of a page

    // The cover over the whole screen until the answer, the request to the byte, then rows with
    // and without title picture at their heights; the picture kept under the title picture's
    // own name.
    void pageList_data() { PageDriver::addScreenRows(); }
    void pageList()
    {
        QFETCH(ScreenClass, screen);
        const double W = screen.points.width();
        const double H = screen.points.height();
        const double T = W > 320 ? 64 : 60;
        const QString wide = QStringLiteral("/upload/t/%1x%2/30101_1.jpg").arg(2 * W).arg(W);
        m_portal->reply(kArticle, kOfPage,
                        ScriptedReply{200, "text/html; charset=utf-8",
                                      articles({{30101, 3011, "全市公交线网优化调整方案公布", wide},
                                                {8001, 3011, "冬季保供稳价工作部署", ""},
                                                {30111, 3011, "寒潮来袭 本周末最低气温将降至零下", QJsonValue::Null}}),
                                      300, false});
        m_portal->replyPath(wide, picture(QSize(int(2 * W), int(W))));
        QVERIFY(openList(pageOf(3011, "A01", "要闻"), screen));

        QCOMPARE(m_driver->find<Label>("labelOfTitle")->text(), QStringLiteral("要闻（A01）"));
        QVERIFY(covering(m_list->viewOfLoading));
        QCOMPARE(frame(m_list->viewOfLoading), QRectF(0, 0, W, H));
        QCOMPARE(frame(m_list->viewOfLoading->picture()), QRectF(W / 4, H / 2 - W / 4, W / 2, W / 2));
        // Over the title bar and its back button.
        QCOMPARE(m_list->children().last(), m_list->viewOfLoading.data());
        QVERIFY(!table());

        const auto request = m_driver->waitForRequest(kArticle, kOfPage);
        QVERIFY(request);
        QCOMPARE(request->method, QByteArray("POST"));
        QCOMPARE(request->target, QByteArray("/default.php?client=iphone&mod=newspaper_article&f=list&site_id=7"
                                             "&newspaper_page_id=3011&p=1&ps=50"));
        QCOMPARE(request->form, deviceForm().items());

        QVERIFY(listed(3));
        QVERIFY(m_list->newspaperArticleLoaded);
        // The title picture comes in the background and the list is laid out again.
        QVERIFY(m_driver->waitFor([&] { return table()->rectForRowAtIndexPath({0, 0}).height() > 70; }));
        QCOMPARE(frame(table()), QRectF(0, T, W, H - T));
        QCOMPARE(table()->separatorStyle(), TableView::SeparatorStyle::None);
        QCOMPARE(table()->palette().color(QPalette::Window), QColor(0xEFEFEF));
        QVERIFY(table()->refreshHeader());
        QVERIFY(!table()->refreshFooter());
        QCOMPARE(table()->rectForRowAtIndexPath({0, 0}).height(), W / 2 + 70);
        QCOMPARE(table()->rectForRowAtIndexPath({0, 1}).height(), 70.0);
        QCOMPARE(table()->rectForRowAtIndexPath({0, 2}).height(), 70.0);

        NewspaperArticleListCell *cell = rowAt(0);
        QVERIFY(cell);
        QCOMPARE(cell->reuseIdentifier(), QStringLiteral("Table_View_Cell"));
        QVERIFY(cell->hasTitlePic());
        QCOMPARE(frame(cell->imageViewTitlePic1), QRectF(0, 5, W, W / 2));
        QCOMPARE(cell->imageViewTitlePic1->image().size(), QSize(int(2 * W), int(W)));
        QCOMPARE(frame(cell->viewOfBack), QRectF(0, 5, W, W / 2 + 60));
        QCOMPARE(frame(cell->imageViewLine), QRectF(0, W / 2 + 64, W, 1));
        QCOMPARE(frame(cell->labelTitle), QRectF(10, W / 2 + 5, W - 20, 60));
        QCOMPARE(cell->labelTitle->text(), QStringLiteral("全市公交线网优化调整方案公布"));
        QCOMPARE(cell->labelTitle->font().family(), Fonts::familyFor("ArialMT"));
        QCOMPARE(cell->labelTitle->font().pixelSize(), 19);
        QCOMPARE(cell->labelTitle->numberOfLines(), 0);
        QCOMPARE(cell->labelTitle->lineBreakMode(), Label::LineBreakMode::CharWrapping);

        for (int row : {1, 2}) {
            cell = rowAt(row);
            QVERIFY(cell);
            QVERIFY(!cell->hasTitlePic());
            QCOMPARE(frame(cell->imageViewTitlePic1), QRectF());
            QCOMPARE(frame(cell->viewOfBack), QRectF(0, 5, W, 60));
            QCOMPARE(frame(cell->imageViewLine), QRectF(0, 64, W, 1));
            QCOMPARE(frame(cell->labelTitle), QRectF(10, 5, W - 20, 60));
        }

        // One picture asked for, kept under a name no article picture can have.
        QCOMPARE(requestsTo(wide), 1);
        QVERIFY(FileCache::HasCached(ImageObject::CacheFolder, "newspaper_article_title_pic_30101"));
        QVERIFY(!FileCache::HasCached(ImageObject::CacheFolder, "newspaper_article_pic_30101"));
        QCOMPARE(requestsTo("/upload/wrong/mobile.jpg"), 0);

        m_driver->screenshot(QStringLiteral("paper_article_list_%1").arg(screen.size()));
    }

    // A picture's shown height is its height over its width's share of the screen, in single
    // precision; a picture cached under an article's name is used whatever the address.
    void pictureHeight_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("rowHeight");
        QTest::newRow("300x200") << QSize(300, 200) << double(200.0f / (300.0f / 320.0f)) + 70;
        QTest::newRow("3x1") << QSize(3, 1) << double(1.0f / (3.0f / 320.0f)) + 70;
        QTest::newRow("tall 100x700") << QSize(100, 700) << double(700.0f / (100.0f / 320.0f)) + 70;
    }
    void pictureHeight()
    {
        QFETCH(QSize, size);
        QFETCH(double, rowHeight);
        m_portal->replyJson(kArticle, kOfPage, articles({{9, 3011, "题", "/upload/p.png"}}));
        QVERIFY(FileCache::Set(ImageObject::CacheFolder, NewspaperArticleListGen::titlePicCacheName(9),
                               PageTestKit::png(size)));
        QVERIFY(openList(pageOf(3011, "A01", "要闻")));
        QVERIFY(listed(1));
        // A stored picture's size is known before it is decoded: the row has its height at once.
        QCOMPARE(table()->rectForRowAtIndexPath({0, 0}).height(), rowHeight);
        QVERIFY(m_driver->waitFor([&] { return rowAt(0) && !rowAt(0)->imageViewTitlePic1->image().isNull(); }));
        QCOMPARE(table()->rectForRowAtIndexPath({0, 0}).height(), rowHeight);
        QCOMPARE(requestsTo("/upload/p.png"), 0);
    }

    // A list answered from the cache is shown before the request's call returns; nothing is
    // sent.
    void cachedAnswerComesAtOnce()
    {
        m_portal->replyJson(kArticle, kOfPage, articles({{8001, 3011, "冬季保供稳价工作部署", ""}}));
        QVERIFY(openList(pageOf(3011, "A01", "要闻")));
        QVERIFY(listed(1));
        m_portal->clearRequests();

        auto *again = new NewspaperArticleListGen;
        again->currentNewspaperPage = pageOf(3011, "A01", "要闻");
        m_driver->navigation()->pushViewController(again, false);
        again->loadViewIfNeeded();
        QVERIFY(again->newspaperArticleLoaded);
        QCOMPARE(again->arrayNewspaperArticle.size(), 1);
        QVERIFY(again->tableViewOfNewspaperArticle);
        QVERIFY(!covering(again->viewOfLoading));
        QVERIFY(m_driver->waitForIdle(100));
        QCOMPARE(m_portal->requestCount(), 0);
    }

    // A row that showed an article without picture shows the next one's picture, and the
    // other way round.
    void reusedRowsSwapPictures()
    {
        m_portal->replyJson(kArticle, kOfPage,
                            articles({{1, 3011, "有图", "/upload/t/640x320/1.jpg"}, {2, 3011, "无图", ""}}));
        m_portal->replyPath("/upload/t/640x320/1.jpg", picture(QSize(640, 320)));
        QVERIFY(openList(pageOf(3011, "A01", "要闻")));
        QVERIFY(listed(2));
        QVERIFY(m_driver->waitFor([&] { return table()->rectForRowAtIndexPath({0, 0}).height() == 230; }));
        NewspaperArticleListCell cell(QStringLiteral("Table_View_Cell"));
        for (int round = 0; round < 2; ++round) {
            m_list->configureCell(&cell, 1);
            QVERIFY(!cell.hasTitlePic());
            QCOMPARE(frameOf(&cell).height(), 70.0);
            m_list->configureCell(&cell, 0);
            QVERIFY(cell.hasTitlePic());
            QVERIFY(!cell.imageViewTitlePic1->isHidden());
            QCOMPARE(frame(cell.imageViewTitlePic1), QRectF(0, 5, 320, 160));
            QCOMPARE(frameOf(&cell).height(), 230.0);
        }
        // A position outside the list leaves the row as it was.
        m_list->configureCell(&cell, 2);
        m_list->configureCell(&cell, -1);
        QCOMPARE(cell.labelTitle->text(), QStringLiteral("有图"));
        QCOMPARE(frameOf(&cell).height(), 230.0);
    }

    // Pictures that cannot be had leave their rows without one, each asked for once until the
    // next pull-down; a page without articles is an empty list.
    void brokenPictures()
    {
        HttpClient::setMaxAnswerBytes(64 * 1024);
        m_portal->replyJson(kArticle, kOfPage,
                            articles({{1, 3011, "不存在", "/upload/missing.jpg"},
                                      {2, 3011, "不是图片", "/upload/text.jpg"},
                                      {3, 3011, "过大", "/upload/big.png"},
                                      {4, 3011, "过高", "/upload/tall.png"},
                                      {5, 3011, "正常", "/upload/ok.png"}}));
        m_portal->replyPath("/upload/text.jpg", {200, "image/jpeg", QByteArray(5000, 'x'), 0, false});
        QByteArray big = PageTestKit::png(QSize(64, 64));
        big.append(QByteArray(200 * 1024, '\0'));
        m_portal->replyPath("/upload/big.png", {200, "image/png", big, 0, false});
        m_portal->replyPath("/upload/tall.png", picture(QSize(1, 40)));
        m_portal->replyPath("/upload/ok.png", picture(QSize(64, 32)));
        QVERIFY(openList(pageOf(3011, "A01", "要闻")));
        QVERIFY(listed(5));
        QVERIFY(m_driver->waitFor([&] { return table()->rectForRowAtIndexPath({0, 4}).height() == 230; }));
        QVERIFY(m_driver->waitForIdle(100));
        const QList<double> heights = {70, 70, 70, 70, 230};
        for (int row = 0; row < 5; ++row)
            QCOMPARE(table()->rectForRowAtIndexPath({0, row}).height(), heights[row]);
        table()->reloadData();
        QVERIFY(m_driver->waitForIdle());
        for (const char *path : {"/upload/missing.jpg", "/upload/text.jpg", "/upload/big.png", "/upload/tall.png"})
            QCOMPARE(requestsTo(path), 1);

        // Pulled down, they are asked for again; a page emptied meanwhile shows no rows.
        m_portal->replyJson(kArticle, kOfPage, articles({}));
        table()->headerBeginRefreshing();
        QVERIFY(m_driver->waitForRequest(kArticle, kOfPage, 2));
        QVERIFY(listed(0));
        QVERIFY(m_driver->waitFor([&] { return !table()->isHeaderRefreshing(); }));
    }

    // Pulling down empties the article cache, asks the portal again and stops after a second
    // whether the portal has answered or not; an answer that comes later still replaces the
    // rows.
    void pullDown()
    {
        QCOMPARE(NewspaperArticleListGen::RefreshSeconds, 1.0);
        MainQueue::setTimeScale(1);
        m_portal->replyJson(kArticle, kOfPage, articles({{8001, 3011, "冬季保供稳价工作部署", ""}}));
        QVERIFY(openList(pageOf(3011, "A01", "要闻")));
        QVERIFY(listed(1));
        const QString cacheName = QStringLiteral("GetListOfNewspaperPage_7_3011_1_50");
        QVERIFY(FileCache::HasCached(kArticle, cacheName));

        // A portal that does not answer in time.
        m_portal->reply(kArticle, kOfPage,
                        ScriptedReply{200, "text/html; charset=utf-8",
                                      articles({{1, 3011, "新一", ""}, {2, 3011, "新二", ""}}), 2500, false});
        QVERIFY(m_driver->drag(table(), QPointF(0, 300), 300));
        QVERIFY(table()->isHeaderRefreshing());
        QVERIFY(!FileCache::HasCached(kArticle, cacheName));
        const auto second = m_driver->waitForRequest(kArticle, kOfPage, 2);
        QVERIFY(second);
        QCOMPARE(second->target, QByteArray("/default.php?client=iphone&mod=newspaper_article&f=list&site_id=7"
                                            "&newspaper_page_id=3011&p=1&ps=50"));
        QVERIFY(m_driver->waitFor([&] { return !table()->isHeaderRefreshing(); }));
        QCOMPARE(m_list->arrayNewspaperArticle.size(), 1);
        QVERIFY(listed(2));
        QCOMPARE(m_list->pageIndex, quint64(1));
        QVERIFY(FileCache::HasCached(kArticle, cacheName));
    }

    // A tap on a row opens the article page with the row's record, animated, its navigation
    // bar hidden.
    void rowOpensArticle()
    {
        m_portal->replyJson(kArticle, kOfPage,
                            articles({{8001, 3011, "冬季保供稳价工作部署", ""}, {30111, 3011, "寒潮来袭", ""}}));
        QVERIFY(openList(pageOf(3011, "A01", "要闻")));
        QVERIFY(listed(2));
        m_driver->navigation()->setNavigationBarHidden(false);
        QVERIFY(m_driver->tapRow(table(), {0, 1}));
        QVERIFY(m_driver->waitForTopPage("NewspaperArticleDetailGen"));
        auto *article = qobject_cast<NewspaperArticleDetailGen *>(m_driver->topPage());
        QCOMPARE(article->currentNewspaperArticle, m_list->arrayNewspaperArticle.at(1));
        QVERIFY(m_driver->navigation()->isNavigationBarHidden());
        QCOMPARE(m_driver->stack(), QStringList({"RootPage", "NewspaperArticleListGen", "NewspaperArticleDetailGen"}));
    }

    // A failed request takes the cover down: the back button leads out, and the list is there
    // to pull down again. A page the loader cannot ask about sends nothing and covers nothing.
    void failedRequest()
    {
        QVERIFY(openList(pageOf(3011, "A01", "要闻")));
        QVERIFY(m_driver->waitForRequest(kArticle, kOfPage));
        QVERIFY(listed(0));

        m_portal->replyJson(kArticle, kOfPage, articles({{8001, 3011, "冬季保供稳价工作部署", ""}}));
        QVERIFY(m_driver->drag(table(), QPointF(0, 300), 300));
        QVERIFY(listed(1));

        QVERIFY(m_driver->tap("btnOfBack"));
        QVERIFY(m_driver->waitForTopPage("RootPage"));
    }
    void pageWithoutId_data()
    {
        QTest::addColumn<bool>("withPage");
        QTest::newRow("page id 0") << true;
        QTest::newRow("no page") << false;
    }
    void pageWithoutId()
    {
        QFETCH(bool, withPage);
        QVERIFY(openList(withPage ? pageOf(0, "A01", "要闻") : nullptr));
        QVERIFY(listed(0));
        QVERIFY(m_driver->waitForIdle(100));
        QCOMPARE(m_portal->requestCount(), 0);
    }

    // Leaving the page while its pull is still to end leaves nothing behind to run.
    void leavingDuringAPull()
    {
        m_portal->replyJson(kArticle, kOfPage, articles({{8001, 3011, "冬季保供稳价工作部署", ""}}));
        QVERIFY(openList(pageOf(3011, "A01", "要闻")));
        QVERIFY(listed(1));
        m_portal->reply(kArticle, kOfPage, ScriptedReply{200, "text/html", "", 0, true});
        MainQueue::setTimeScale(0.2);
        table()->headerBeginRefreshing();
        QVERIFY(m_driver->waitForRequest(kArticle, kOfPage, 2));
        m_driver->navigation()->popViewControllerAnimated(false);
        QVERIFY(m_driver->waitFor([&] { return !m_list; }));
        // Past the pull's end.
        QTest::qWait(MainQueue::scaledMilliseconds(NewspaperArticleListGen::RefreshSeconds) + 100);
        QCOMPARE(m_driver->stack(), QStringList({"RootPage"}));
    }

    // MARK: the table of contents

    // The issue's articles in one GET of a hundred; a closed section under a header for every
    // page, one without articles too; the grouped table with its bands.
    void contents_data() { PageDriver::addScreenRows(); }
    void contents()
    {
        QFETCH(ScreenClass, screen);
        const double W = screen.points.width();
        const double H = screen.points.height();
        const double T = W > 320 ? 64 : 60;
        ScriptedReply slow{200, "text/html; charset=utf-8", {}, 300, false};
        {
            QFile file(PortalStub::fixturesDir() + "/newspaper_article/list_by_newspaper@newspaper_id=301.json");
            QVERIFY(file.open(QIODevice::ReadOnly));
            slow.body = file.readAll();
        }
        m_portal->reply(kArticle, kOfIssue, slow);
        const NewspaperPageCollectionsPtr pages = samplePages();
        QCOMPARE(pages->ArrayList.size(), 11);
        QVERIFY(openContents(issue301(), pages, screen));

        QCOMPARE(m_driver->find<Label>("labelOfTitle")->text(), QStringLiteral("目录"));
        QVERIFY(covering(m_contents->viewOfLoading));
        QCOMPARE(frame(m_contents->viewOfLoading), QRectF(0, 0, W, H));
        QVERIFY(!toc());
        QCOMPARE(m_contents->headViewArray.size(), 11);

        const auto request = m_driver->waitForRequest(kArticle, kOfIssue);
        QVERIFY(request);
        QCOMPARE(request->method, QByteArray("GET"));
        QCOMPARE(request->target, QByteArray("/default.php?client=iphone&mod=newspaper_article&f=list_by_newspaper"
                                             "&site_id=7&newspaper_id=301&p=1&ps=100"));
        QVERIFY(request->body.isEmpty());

        QVERIFY(m_driver->waitFor([&] { return toc() && !covering(m_contents->viewOfLoading); }));
        QVERIFY(m_contents->newspaperLoaded);
        QCOMPARE(m_contents->arrayNewspaperArticle.size(), 13);
        QCOMPARE(toc()->style(), TableView::Style::Grouped);
        QCOMPARE(frame(toc()), QRectF(0, T, W, H - T));
        QCOMPARE(toc()->separatorStyle(), TableView::SeparatorStyle::None);
        QVERIFY(!toc()->autoFillBackground());
        QCOMPARE(openRows(), QList<int>(11, -1));
        for (int s = 0; s < 11; ++s) {
            NewspaperAllArticleListHeadView *head = m_contents->headViewArray[s];
            QCOMPARE(head->section, s);
            QCOMPARE(head->newspaperPage, pages->ArrayList[s]);
            QCOMPARE(head->newspaperPage->NewspaperPageIndex, s);
            QCOMPARE(head->backBtn->title(), QStringLiteral("  %1 %2").arg(pages->ArrayList[s]->NewspaperPageNo,
                                                                         pages->ArrayList[s]->NewspaperPageName));
            QCOMPARE(toc()->headerViewForSection(s), head);
            // A header's band, then the section's footer of a tenth of a point.
            QCOMPARE(toc()->rectForHeaderInSection(s), QRectF(0, s * 50.1, W, 50));
        }
        NewspaperAllArticleListHeadView *first = m_contents->headViewArray[0];
        QCOMPARE(frame(first), QRectF(0, 0, W, 50));
        QCOMPARE(frame(first->backBtn), QRectF(0, 0, W, 50));
        QCOMPARE(first->backBtn->titleColor(), QColor(0x333333));
        QCOMPARE(first->backBtn->backgroundColor(), QColor(0xF5F5F5));
        QCOMPARE(first->backBtn->titleAlignment(), Qt::AlignLeft);
        QVERIFY(!first->backBtn->adjustsImageWhenHighlighted());
        QCOMPARE(first->backBtn->font().family(), Fonts::familyFor("Arial-BoldMT"));
        QCOMPARE(first->backBtn->font().pixelSize(), 17);
        QVERIFY(first->backBtn->font().bold());
        QCOMPARE(first->backBtn->title(), QStringLiteral("  A01 要闻"));
        m_driver->screenshot(QStringLiteral("paper_contents_closed_%1").arg(screen.size()));

        // The second page opened: its two articles, 50 high, in the issue's order.
        QVERIFY(tapHeader(1));
        QCOMPARE(openRows(), QList<int>({-1, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
        QCOMPARE(toc()->rectForRowAtIndexPath({1, 0}), QRectF(0, 50.1 + 50, W, 50));
        QVERIFY(m_driver->waitForIdle());
        TableViewCell *cell = toc()->cellForRowAtIndexPath({1, 1});
        QVERIFY(cell);
        QCOMPARE(cell->reuseIdentifier(), QStringLiteral("cell"));
        auto *text = cell->findChild<Label *>("textLabel");
        QCOMPARE(text->text(), QStringLiteral("寒潮来袭 本周末最低气温将降至零下"));
        QCOMPARE(text->textColor(), QColor(Qt::black));
        QCOMPARE(frame(cell->findChild<ImageView *>("imageViewLine")), QRectF(0, 44, W, 1));
        m_driver->screenshot(QStringLiteral("paper_contents_open_%1").arg(screen.size()));
    }

    // One section open at most: another header opens its section and closes the open one, the
    // open header closes everything, a page without articles opens to no rows; rows open the
    // article with its record.
    void sectionsOpenOneAtATime()
    {
        QVERIFY(m_portal->replyFixture(kArticle, kOfIssue, "newspaper_article/list_by_newspaper@newspaper_id=301.json"));
        QVERIFY(openContents(issue301(), samplePages()));
        QVERIFY(m_driver->waitFor([&] { return toc() && !covering(m_contents->viewOfLoading); }));
        const QList<int> closed(11, -1);
        auto only = [&](int section, int rows) {
            QList<int> open = closed;
            open[section] = rows;
            return open;
        };
        QVERIFY(tapHeader(0));
        QCOMPARE(openRows(), only(0, 2));
        QCOMPARE(m_contents->_currentSection, 0);
        QVERIFY(tapHeader(4));
        QCOMPARE(openRows(), only(4, 1));
        QVERIFY(tapHeader(4));
        QCOMPARE(openRows(), closed);
        QCOMPARE(m_contents->_currentSection, 4);
        // C04 has no articles.
        QVERIFY(tapHeader(10));
        QCOMPARE(openRows(), only(10, 0));
        QVERIFY(tapHeader(2));
        QCOMPARE(openRows(), only(2, 2));
        QCOMPARE(m_contents->getNewspaperArticleArrayByNewspaperPageId(3021).size(), 0);
        QCOMPARE(m_contents->getNewspaperArticleArrayByNewspaperPageId(9999).size(), 0);

        m_driver->navigation()->setNavigationBarHidden(false);
        QVERIFY(m_driver->tapRow(toc(), {2, 1}));
        QVERIFY(m_driver->waitForTopPage("NewspaperArticleDetailGen"));
        auto *article = qobject_cast<NewspaperArticleDetailGen *>(m_driver->topPage());
        QCOMPARE(article->currentNewspaperArticle->NewspaperArticleId, quint64(5103));
        QCOMPARE(article->currentNewspaperArticle, m_contents->getNewspaperArticleArrayByNewspaperPageId(3013).at(1));
        QVERIFY(m_driver->navigation()->isNavigationBarHidden());
    }

    // An answer from the cache arrives before the headers are built; the table still shows a
    // section for every page.
    void cachedContents()
    {
        QVERIFY(m_portal->replyFixture(kArticle, kOfIssue, "newspaper_article/list_by_newspaper@newspaper_id=301.json"));
        QVERIFY(openContents(issue301(), samplePages()));
        QVERIFY(m_driver->waitFor([&] { return toc() && !covering(m_contents->viewOfLoading); }));
        m_portal->clearRequests();
        QVERIFY(openContents(issue301(), samplePages()));
        QVERIFY(toc());
        QVERIFY(!covering(m_contents->viewOfLoading));
        QCOMPARE(toc()->numberOfRowsInSection(0), 0);
        QCOMPARE(toc()->rectForHeaderInSection(10), QRectF(0, 10 * 50.1, 320, 50));
        QVERIFY(tapHeader(10));
        QCOMPARE(m_portal->requestCount(), 0);
    }

    // More articles than asked for: only the first hundred are in the contents.
    void atMostAHundred()
    {
        QList<Art> many;
        for (int n = 0; n < 120; ++n)
            many.append({quint64(40000 + n), 3011, QStringLiteral("文章%1").arg(n), ""});
        m_portal->replyJson(kArticle, kOfIssue, articles(many));
        QVERIFY(openContents(issue301(), samplePages()));
        QVERIFY(m_driver->waitFor([&] { return toc() && !covering(m_contents->viewOfLoading); }));
        QVERIFY(tapHeader(0));
        QCOMPARE(toc()->numberOfRowsInSection(0), 100);
        QCOMPARE(m_contents->getNewspaperArticleArrayByNewspaperPageId(3011).last()->NewspaperArticleTitle,
                 QStringLiteral("文章99"));
    }

    // A failed request or an issue without id takes the cover down and leaves the way back;
    // an issue without pages has no sections.
    void contentsFailures_data()
    {
        QTest::addColumn<bool>("withId");
        QTest::newRow("portal fails") << true;
        QTest::newRow("issue id 0") << false;
    }
    void contentsFailures()
    {
        QFETCH(bool, withId);
        NewspaperPtr issue = issue301();
        if (!withId)
            issue->NewspaperId = 0;
        QVERIFY(openContents(issue, samplePages()));
        QVERIFY(m_driver->waitFor([&] { return !covering(m_contents->viewOfLoading); }));
        QVERIFY(!toc());
        QCOMPARE(m_portal->requestsOf(kArticle, kOfIssue).size(), withId ? 1 : 0);
        QVERIFY(m_driver->tap("btnOfBack"));
        QVERIFY(m_driver->waitForTopPage("RootPage"));
    }
    void issueWithoutPages()
    {
        QVERIFY(m_portal->replyFixture(kArticle, kOfIssue, "newspaper_article/list_by_newspaper@newspaper_id=301.json"));
        QVERIFY(openContents(issue301(), nullptr));
        QVERIFY(m_driver->waitFor([&] { return toc() && !covering(m_contents->viewOfLoading); }));
        QVERIFY(m_contents->headViewArray.isEmpty());
        QCOMPARE(toc()->contentSize().height(), 0.0);
    }
};

QTEST_MAIN(TestPaperLists)
#include "tst_paperlists.moc"
