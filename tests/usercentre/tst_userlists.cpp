// The user centre's two lists, favourites and the user's comments: the login button without a
// user, the requests as the portal receives them, rows, paging, empty texts, where a favourite
// leads by its table type, deleting a favourite, and screenshots filled and empty.
#include "ScreenshotCheck.h"
#include "UserCentreFixture.h"

#include "Button.h"
#include "CommentCollections.h"
#include "CommentListCell.h"
#include "CustomNavigationController.h"
#include "DocumentNews.h"
#include "DocumentNewsDetailGen.h"
#include "NewspaperArticleDetailGen.h"
#include "FileCache.h"
#include "ImageView.h"
#include "Label.h"
#include "LoadingCover.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "PageTestKit.h"
#include "SampleAnswers.h"
#include "TableView.h"
#include "TesseraAttributedLabel.h"
#include "UserCommentListGen.h"
#include "UserFavoriteCollections.h"
#include "UserFavoriteListCell.h"
#include "UserFavoriteListGen.h"
#include "UserLoginGen.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

using PageTestKit::frame;

namespace {
// Module names under which the portal stub keys its replies and records requests; they also appear
// as mod= in the query.
const QString kFavorite = QStringLiteral("user_favorite");
const QString kComment = QStringLiteral("comment");

// One favourite as the tests build it; path is a JSON value, so a row can carry a string, an empty
// string or null.
struct Fav
{
    quint64 id;
    quint64 tableType;
    quint64 tableId;
    QString title;
    QJsonValue path;
};
// Builds a success answer in the shape the favourites list reads, with every field sent as a
// string, numbers included, under user_favorite.user_favorite_list.
QByteArray favorites(const QList<Fav> &list)
{
    QJsonArray rows;
    for (const Fav &fav : list)
        rows.append(QJsonObject{{"UserFavoriteId", QString::number(fav.id)},
                                {"TableType", QString::number(fav.tableType)},
                                {"TableId", QString::number(fav.tableId)},
                                {"UserFavoriteTitle", fav.title},
                                {"UserFavoriteUploadFileMobilePath", fav.path}});
    return QJsonDocument(QJsonObject{{"result_code", "1"}, {"user_favorite", QJsonObject{{"user_favorite_list", rows}}}})
        .toJson(QJsonDocument::Compact);
}
// Five favourites with table types 2, 6, 1, 3 and 4 in that order; only the first two have picture
// paths, the third has null, and the last two have empty strings.
const QList<Fav> kMixed = {{501, 2, 20002, "地铁5号线南延段开通初期运营", "/upload/news/320x230/dn20002_1.jpg"},
                           {531, 6, 8001, "一版：冬季保供稳价工作部署", "/upload/paper/320x230/na8001.jpg"},
                           {541, 1, 61, "城市日报年度合订本", QJsonValue::Null},
                           {511, 3, 12, "新年亲子读书会", ""},
                           {521, 4, 3001, "滨江步道骑行攻略", ""}};

// Makes count comments numbered from first; the first of each batch has an empty nickname and the
// rest "reader". All are dated 25 minutes before the fixture's clock, and their content carries
// HTML tags. comments(6, 0) gives an empty list.
QByteArray comments(int first, int count)
{
    QJsonArray rows;
    for (int n = 0; n < count; ++n)
        rows.append(QJsonObject{{"CommentId", QString::number(first + n)},
                                {"Subject", QStringLiteral("标题%1").arg(first + n)},
                                {"Content", QStringLiteral("<p>第%1条<br />评论</p>").arg(first + n)},
                                {"NickName", n == 0 ? QString() : QStringLiteral("reader")},
                                {"CreateDate", "2026-12-12 08:05:00"}});
    return QJsonDocument(QJsonObject{{"result_code", "1"}, {"comment", QJsonObject{{"comment_list", rows}}}})
        .toJson(QJsonDocument::Compact);
}
}

class TestUserLists : public QObject
{
    Q_OBJECT

    UserCentreFixture f;

    // Null when the top page is not of type P, so the accessors below can be polled at any time.
    template <class P>
    P *page() const
    {
        return qobject_cast<P *>(f.driver->topPage());
    }
    UserFavoriteListGen *favs() const { return page<UserFavoriteListGen>(); }
    UserCommentListGen *comms() const { return page<UserCommentListGen>(); }
    // Both table accessors are null-safe, so waits can poll before the page is on top.
    TableView *favTable() const { return favs() ? favs()->tableViewOfUserFavorite.data() : nullptr; }
    TableView *commTable() const { return comms() ? comms()->tableViewOfUserComment.data() : nullptr; }
    // −1 when there is no table, so a wait for any count, 0 included, never passes while the page
    // is missing.
    static int rowsOf(TableView *table) { return table ? table->numberOfRowsInSection(0) : -1; }
    // Listed means the row count matches and the loading cover is either absent or hidden.
    bool favsListed(int count) const
    {
        return rowsOf(favTable()) == count && !(favs()->viewOfLoading && favs()->viewOfLoading->isShown());
    }
    bool commsListed(int count) const
    {
        return rowsOf(commTable()) == count && !(comms()->viewOfLoading && comms()->viewOfLoading->isShown());
    }
    // Scrolls the row into view without animation and flushes posted events, so the table has made
    // the cell; the result is null if that cell is not a Cell.
    template <class Cell>
    Cell *rowAt(TableView *table, int row) const
    {
        table->scrollToRowAtIndexPath(IndexPath{0, row}, false);
        QCoreApplication::sendPostedEvents();
        return qobject_cast<Cell *>(table->cellForRowAtIndexPath(IndexPath{0, row}));
    }
    // Each call opens a new page through the fixture, which first drops the earlier driver.
    bool openFavs(const ScreenClass &screen = PageDriver::Narrow) { return f.open(new UserFavoriteListGen, screen); }
    bool openComms(const ScreenClass &screen = PageDriver::Narrow) { return f.open(new UserCommentListGen, screen); }

private slots:
    void init() { QVERIFY(f.setUp()); }
    void cleanup() { f.tearDown(); }

    // MARK: both lists

    // Without a user: the login button and no request; the login button leads to the login
    // page; a login tells the page and the list loads without leaving it.
    void loginFirst_data()
    {
        QTest::addColumn<bool>("favourites");
        QTest::newRow("favourites") << true;
        QTest::newRow("comments") << false;
    }
    void loginFirst()
    {
        QFETCH(bool, favourites);
        // Both replies are set, so whichever list is open has an answer once a user exists.
        f.portal->replyJson(kFavorite, "list", favorites(kMixed));
        f.portal->replyJson(kComment, "list_of_user", comments(1, 3));
        QVERIFY(favourites ? openFavs() : openComms());
        QCOMPARE(f.driver->find<Label>("labelOfTitle")->text(), favourites ? QStringLiteral("我的收藏") : QStringLiteral("我的评论"));
        auto *login = f.driver->find<Button>("btnLogin");
        QVERIFY(login && login->isVisible());
        QCOMPARE(login->title(), QStringLiteral("您还没有登录，马上登录"));
        // Inset 12 on each side: 320 − 2 × 12 = 296 wide.
        QCOMPARE(frame(login), QRectF(12, 104, 296, 40));
        QCOMPARE(login->borderWidth(), 1.0);

        Log::Capture log;
        QVERIFY(f.driver->tap("btnLogin"));
        QVERIFY(f.driver->waitForTopPage("UserLoginGen"));
        QCOMPARE(qobject_cast<UserLoginGen *>(f.driver->topPage())->UserLoginReference, 4);
        QVERIFY(f.driver->waitForIdle());
        // With no user, nothing at all was sent to the portal.
        QCOMPARE(f.portal->requestCount(), 0);
        // Counts both modules, so a request from either page shows up.
        const auto listRequests = [&] {
            return f.portal->requestsOf(kFavorite, "list").size() + f.portal->requestsOf(kComment, "list_of_user").size();
        };

        // Logged in, the login page goes back to the list, which hears the reload.
        f.driver->navigation()->popViewControllerAnimated(false);
        QVERIFY(f.driver->waitForIdle());
        UserCentreFixture::storeUser();
        NotificationCenter::defaultCenter().post(favourites ? QStringLiteral("ReloadUserFavoriteGen")
                                                            : QStringLiteral("ReloadUserCommentGen"));
        QVERIFY(f.driver->waitFor([&] { return favourites ? favsListed(5) : commsListed(3); }));
        QVERIFY(!login->isVisible());
        // The other page's notification is not this page's.
        NotificationCenter::defaultCenter().post(favourites ? QStringLiteral("ReloadUserCommentGen")
                                                            : QStringLiteral("ReloadUserFavoriteGen"));
        // Waits before counting, so a request caused by the other page's notification would
        // already be recorded.
        QVERIFY(f.driver->waitForIdle(100));
        QCOMPARE(listRequests(), 1);
    }

    // The requests to the byte: paging and the table type in the query, the device fields then
    // the user's account and password in the form.
    void requests_data()
    {
        QTest::addColumn<bool>("favourites");
        QTest::addColumn<QByteArray>("page1");
        QTest::addColumn<QByteArray>("page2");
        // Favourites ask for 20 per page with table_type=1; comments ask for 5 per page with no
        // table type.
        QTest::newRow("favourites") << true
                                    << QByteArray("/default.php?client=iphone&mod=user_favorite&f=list&site_id=7&ps=20&p=1&table_type=1")
                                    << QByteArray("/default.php?client=iphone&mod=user_favorite&f=list&site_id=7&ps=20&p=2&table_type=1");
        QTest::newRow("comments") << false
                                  << QByteArray("/default.php?client=iphone&mod=comment&f=list_of_user&site_id=7&ps=5&p=1")
                                  << QByteArray("/default.php?client=iphone&mod=comment&f=list_of_user&site_id=7&ps=5&p=2");
    }
    void requests()
    {
        QFETCH(bool, favourites);
        QFETCH(QByteArray, page1);
        QFETCH(QByteArray, page2);
        const QString mod = favourites ? kFavorite : kComment;
        const QString fn = favourites ? QStringLiteral("list") : QStringLiteral("list_of_user");
        f.portal->replyJson(mod, fn, favourites ? favorites(kMixed) : comments(1, 5));
        // Name and email are empty, so the account field must carry the mobile.
        UserCentreFixture::storeUser(QString(), QStringLiteral("13800138000"), QString());
        QVERIFY(favourites ? openFavs() : openComms());
        const auto first = f.portal->waitForRequest(mod, fn);
        QVERIFY(first);
        QCOMPARE(first->method, QByteArray("POST"));
        QCOMPARE(first->target, page1);
        QCOMPARE(first->contentType, QByteArray("application/x-www-form-urlencoded"));
        const QStringList names = first->formNames();
        // Only the order of the first and last two fields is checked; the device fields between
        // them are not.
        QCOMPARE(names.first(), QStringLiteral("UserPhoneIdentifier"));
        QCOMPARE(names.mid(names.size() - 2), QStringList({"UserAccount", "UserPass"}));
        QCOMPARE(first->formValue("UserAccount"), QStringLiteral("13800138000"));
        // The password goes out exactly as stored.
        QCOMPARE(first->formValue("UserPass"), QStringLiteral("4bbfebd3b3e739f5df7c96bcfdbb41da"));
        QVERIFY(f.driver->waitFor([&] { return favourites ? favsListed(5) : commsListed(5); }));

        // Pull up: the next page, placed after the first; an empty page adds nothing and the
        // page index still rises.
        f.portal->replyJson(mod, fn, favourites ? favorites({}) : comments(6, 0));
        TableView *table = favourites ? favTable() : commTable();
        table->footerBeginRefreshing();
        // Waits for the request that asks for page 2.
        const auto second = f.portal->waitForRequest(mod, fn, 2);
        QVERIFY(second);
        QCOMPARE(second->target, page2);
        QVERIFY(f.driver->waitFor([&] { return !table->isFooterRefreshing(); }));
        QCOMPARE(rowsOf(table), 5);
        // The page index rises to 2 although the page added no rows.
        QCOMPARE(favourites ? favs()->pageIndex() : comms()->pageIndex(), qint64(2));
    }

    // A portal that fails never answers: the cover and the pulls still end, and the page can be
    // pulled again.
    void failedRequest_data() { loginFirst_data(); }
    void failedRequest()
    {
        QFETCH(bool, favourites);
        UserCentreFixture::storeUser();
        QVERIFY(favourites ? openFavs() : openComms());
        // Both pages are handled as ListPage, so the same checks serve either list.
        ListPage *list = favourites ? static_cast<ListPage *>(favs()) : static_cast<ListPage *>(comms());
        // No reply is set up for the list, so the wait ends only once the cover is hidden and the
        // header pull has stopped.
        QVERIFY(f.driver->waitFor([&] {
            TableView *table = list->lists().value(0);
            LoadingCover *cover = favourites ? favs()->viewOfLoading.data() : comms()->viewOfLoading.data();
            return table && cover && !cover->isShown() && !table->isHeaderRefreshing();
        }));
        QCOMPARE(rowsOf(list->lists().first()), 0);
    }

    // MARK: favourites

    void favouriteRows_data() { PageDriver::addScreenRows(); }
    void favouriteRows()
    {
        QFETCH(ScreenClass, screen);
        const double W = screen.points.width();
        f.portal->replyJson(kFavorite, "list", favorites(kMixed));
        // Only the news favourite's picture is served, a 64 × 46 red PNG.
        f.portal->replyPath("/upload/news/320x230/dn20002_1.jpg",
                            {200, "image/png", PageTestKit::png(QSize(64, 46), Qt::red), 0, false});
        UserCentreFixture::storeUser();
        QVERIFY(openFavs(screen));
        QVERIFY(f.driver->waitFor([&] { return favsListed(5); }));
        QCOMPARE(frame(favTable()), QRectF(0, W > 320 ? 64 : 60, W, screen.points.height() - (W > 320 ? 64 : 60)));
        // Favourite rows are 80 high, and the separator line sits at y 80.
        QCOMPARE(favTable()->rectForRowAtIndexPath(IndexPath{0, 1}).height(), 80.0);
        auto *cell = rowAt<UserFavoriteListCell>(favTable(), 0);
        QVERIFY(cell);
        QCOMPARE(cell->labelProductName->text(), QStringLiteral("地铁5号线南延段开通初期运营"));
        QCOMPARE(frame(cell->imageViewTitlePic1), QRectF(15, 10, 60, 60));
        // The title starts at 85 and is 110 narrower than the screen: 210 wide on 320.
        QCOMPARE(frame(cell->labelProductName), QRectF(85, 5, W - 110, 60));
        QCOMPARE(frame(cell->imageViewLine), QRectF(10, 80, W - 20, 1));
        QVERIFY(f.driver->waitFor([&] { return !cell->imageViewTitlePic1->image().isNull(); }));
        // Only the favourites with a picture path ask for a picture.
        QVERIFY(f.driver->waitForIdle(100));
        // Collects distinct upload paths: the news picture, which is served, and the newspaper
        // one, which has no reply but is still asked for; the null and empty paths ask for
        // nothing.
        QSet<QString> pictures;
        for (const RecordedRequest &request : f.portal->requests())
            if (request.path.startsWith("/upload/"))
                pictures.insert(request.path);
        QCOMPARE(pictures, (QSet<QString>{"/upload/news/320x230/dn20002_1.jpg", "/upload/paper/320x230/na8001.jpg"}));
    }

    // A reused row of a favourite without a picture shows none, never the picture of the
    // favourite it showed before.
    void reusedRowWithoutPicture()
    {
        // A single favourite with a picture, shown first so the cell gets reused.
        f.portal->replyJson(kFavorite, "list", favorites(kMixed.mid(0, 1)));
        f.portal->replyPath("/upload/news/320x230/dn20002_1.jpg",
                            {200, "image/png", PageTestKit::png(QSize(64, 46), Qt::red), 0, false});
        UserCentreFixture::storeUser();
        QVERIFY(openFavs());
        QVERIFY(f.driver->waitFor([&] { return favsListed(1); }));
        auto *cell = rowAt<UserFavoriteListCell>(favTable(), 0);
        QVERIFY(f.driver->waitFor([&] { return !cell->imageViewTitlePic1->image().isNull(); }));

        // The replacement favourite has a null path.
        f.portal->replyJson(kFavorite, "list", favorites({{504, 2, 20010, "寒潮来袭", QJsonValue::Null}}));
        // The first pull must end before a new one can start.
        QVERIFY(f.driver->waitFor([&] { return !favTable()->isHeaderRefreshing(); }));
        favTable()->headerBeginRefreshing();
        QVERIFY(f.driver->waitFor([&] {
            auto *row = rowAt<UserFavoriteListCell>(favTable(), 0);
            return row && row->labelProductName->text() == QStringLiteral("寒潮来袭");
        }));
        QVERIFY(f.driver->waitForIdle(100));
        // Once the refresh settles, the reused cell shows no image.
        QVERIFY(rowAt<UserFavoriteListCell>(favTable(), 0)->imageViewTitlePic1->image().isNull());
    }

    void emptyFavourites()
    {
        f.portal->replyJson(kFavorite, "list", favorites({}));
        UserCentreFixture::storeUser();
        QVERIFY(openFavs());
        QVERIFY(f.driver->waitFor([&] { return favsListed(0); }));
        auto *empty = f.driver->find<Label>("labelEmpty");
        QVERIFY(empty && empty->isVisible());
        QCOMPARE(empty->text(), QStringLiteral("您还没有任何收藏"));
        // The empty text is 40 high at y 150 on the narrow screen.
        QCOMPARE(frame(empty), QRectF(0, 150, 320, 40));

        // A pull-down that brings favourites takes the text away, and one that brings none
        // puts a single one back.
        f.portal->replyJson(kFavorite, "list", favorites(kMixed.mid(0, 2)));
        favTable()->headerBeginRefreshing();
        QVERIFY(f.driver->waitFor([&] { return favsListed(2); }));
        QVERIFY(!f.driver->isShowing("labelEmpty"));
        f.portal->replyJson(kFavorite, "list", favorites({}));
        favTable()->headerBeginRefreshing();
        QVERIFY(f.driver->waitFor([&] { return favsListed(0) && f.driver->isShowing("labelEmpty"); }));
        // A second empty answer must not add a second label.
        QCOMPARE(favs()->findChildren<Label *>("labelEmpty").size(), 1);
    }

    // A stored first page is shown on the first load; a pull-down asks the portal afresh.
    void firstLoadUsesTheCache()
    {
        f.portal->replyJson(kFavorite, "list", favorites(kMixed));
        UserCentreFixture::storeUser();
        // Stores page 1 under the key for site 7, user 10001, page 1, 20 per page and table type
        // 1, holding one favourite. A count of 1 proves the cache served the list; 5 would mean
        // the portal did.
        QVERIFY(FileCache::SetWithNSDictionary(
            kFavorite, "GetList_7_10001_1_20_1",
            QJsonDocument::fromJson(favorites(kMixed.mid(0, 1))).object()));
        QVERIFY(openFavs());
        QVERIFY(f.driver->waitFor([&] { return favsListed(1); }));
        // The first load sent nothing to the portal.
        QCOMPARE(f.portal->requestsOf(kFavorite, "list").size(), 0);
        // Once the first pull has ended.
        QVERIFY(f.driver->waitFor([&] { return !favTable()->isHeaderRefreshing(); }));
        favTable()->headerBeginRefreshing();
        QVERIFY(f.driver->waitFor([&] { return favsListed(5); }));
        QCOMPARE(f.portal->requestsOf(kFavorite, "list").size(), 1);
    }

    // A tap opens the item by the favourite's table type.
    void taps_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<QString>("productId"); // the product asked of the shop; empty: none
        QTest::newRow("news document") << 0 << "DocumentNewsDetailGen" << "" << "";
        QTest::newRow("newspaper article") << 1 << "NewspaperArticleDetailGen" << "" << "";
        // Type 1 sends a product request but opens no page.
        QTest::newRow("product: asked, nothing shown") << 2 << "" << "" << "61";
        QTest::newRow("activity: nothing") << 3 << "" << "" << "";
        QTest::newRow("forum topic: nothing") << 4 << "" << "" << "";
    }
    void taps()
    {
        QFETCH(int, row);
        QFETCH(QString, page);
        QFETCH(QString, logLine);
        QFETCH(QString, productId);
        f.portal->replyJson(kFavorite, "list", favorites(kMixed));
        // The product answer, whose id matches the row's TableId 61.
        f.portal->replyJson("product", "get_one", R"({"result_code":"1","product":{"ProductId":"61","ProductName":"x"}})");
        UserCentreFixture::storeUser();
        QVERIFY(openFavs());
        QVERIFY(f.driver->waitFor([&] { return favsListed(5); }));
        // Lets picture requests finish before the log is captured.
        QVERIFY(f.driver->waitForIdle(100));
        Log::Capture log;
        QVERIFY(f.driver->tapRow(favTable(), IndexPath{0, row}));
        if (!page.isEmpty()) {
            QVERIFY(f.driver->waitForTopPage(page));
            QVERIFY(!log.contains(QStringLiteral("is not part of this build")));
            if (auto *article = qobject_cast<NewspaperArticleDetailGen *>(f.driver->topPage())) {
                // The article page gets only the id, 8001 from the row's TableId, not the article
                // itself.
                QCOMPARE(article->currentNewspaperArticleId, quint64(8001));
                QVERIFY(!article->currentNewspaperArticle);
                return;
            }
            auto *news = qobject_cast<DocumentNewsDetailGen *>(f.driver->topPage());
            // Likewise the news page gets the id 20002 and no document.
            QCOMPARE(news->currentDocumentNewsId, quint64(20002));
            QVERIFY(!news->currentSelectedDocumentNews);
            return;
        }
        QVERIFY(f.driver->waitForIdle());
        // Rows that open nothing leave the stack as it was.
        QCOMPARE(f.driver->stack(), QStringList({"RootPage", "UserFavoriteListGen"}));
        if (logLine.isEmpty())
            QVERIFY(!log.contains(QStringLiteral("is not part of this build")));
        else
            QCOMPARE(log.lines().count(logLine), 1);
        if (productId.isEmpty()) {
            QCOMPARE(f.portal->requestsOf("product", "get_one").size(), 0);
        } else {
            const auto asked = f.portal->waitForRequest("product", "get_one");
            QVERIFY(asked);
            // product_id carries the row's TableId.
            QCOMPARE(asked->queryValue("product_id"), productId);
            // Asked once more, the stored answer serves: nothing more is sent.
            QTRY_VERIFY(FileCache::HasCached("product", "GenOne" + productId));
            QVERIFY(f.driver->tapRow(favTable(), IndexPath{0, row}));
            QVERIFY(f.driver->waitForIdle());
            // The second tap is served from the store, so the count stays at 1.
            QCOMPARE(f.portal->requestsOf("product", "get_one").size(), 1);
            QCOMPARE(f.driver->stack(), QStringList({"RootPage", "UserFavoriteListGen"}));
        }
    }

    // Sweeping a row away removes it at once and asks the portal to delete it; the row stays
    // gone whatever the portal answers, and the last one gone leaves no empty text.
    void deleteFavourite()
    {
        f.portal->replyJson(kFavorite, "list", favorites(kMixed.mid(0, 1)));
        // The portal answers the delete with a failure code.
        f.portal->replyJson(kFavorite, "delete", R"({"result_code":"-1"})");
        UserCentreFixture::storeUser();
        QVERIFY(openFavs());
        QVERIFY(f.driver->waitFor([&] { return favsListed(1); }));
        QVERIFY(f.driver->waitForIdle(100));
        auto *cell = rowAt<UserFavoriteListCell>(favTable(), 0);
        QVERIFY(cell);
        // A 150-point drag to the left reveals the row's delete button.
        QVERIFY(f.driver->drag(cell, QPointF(-150, 0), 150, PageDriver::Lift::Moving));
        QVERIFY(f.driver->waitFor([&] { return cell->isShowingDeleteConfirmation(); }));
        // The cell's button takes its title from the page's title for delete confirmation.
        QCOMPARE(cell->btnDelete->title(), UserFavoriteListGen::titleForDeleteConfirmationButton());
        QCOMPARE(cell->btnDelete->title(), QStringLiteral("删除"));
        QVERIFY(f.driver->tap(cell->btnDelete));

        const auto sent = f.portal->waitForRequest(kFavorite, "delete");
        QVERIFY(sent);
        // The delete query has no paging fields.
        QCOMPARE(sent->target, QByteArray("/default.php?client=iphone&mod=user_favorite&f=delete&site_id=7"));
        QCOMPARE(sent->formValue("UserFavoriteId"), QStringLiteral("501"));
        // The id goes last in the form, after the account and password.
        QCOMPARE(sent->formNames().mid(sent->formNames().size() - 3),
                 QStringList({"UserAccount", "UserPass", "UserFavoriteId"}));
        // The row is gone at once, before the portal's answer is handled.
        QCOMPARE(rowsOf(favTable()), 0);
        QVERIFY(f.driver->waitForIdle(100));
        // After the failing answer, the row is still gone.
        QCOMPARE(rowsOf(favTable()), 0);
        QVERIFY(!f.driver->isShowing("labelEmpty"));
    }

    // MARK: comments

    void commentRows_data() { PageDriver::addScreenRows(); }
    void commentRows()
    {
        QFETCH(ScreenClass, screen);
        f.portal->replyJson(kComment, "list_of_user", comments(1, 2));
        UserCentreFixture::storeUser();
        QVERIFY(openComms(screen));
        QVERIFY(f.driver->waitFor([&] { return commsListed(2); }));
        // Comment rows are 100 high.
        QCOMPARE(commTable()->rectForRowAtIndexPath(IndexPath{0, 1}).height(), 100.0);
        auto *first = rowAt<CommentListCell>(commTable(), 0);
        QCOMPARE(first->labelTitle->text(), QStringLiteral("标题1"));
        // The HTML paragraph and line break in the content are dropped, leaving only its text.
        QCOMPARE(first->labelContent->attributedString().string(), QStringLiteral("第1条评论"));
        // The clock is at 08:30 and the comment at 08:05, so it shows 25 minutes.
        QCOMPARE(first->labelShowDate->text(), QStringLiteral("25分钟前"));
        QCOMPARE(first->labelName->text(), QString()); // an empty nickname stays empty
        QCOMPARE(rowAt<CommentListCell>(commTable(), 1)->labelName->text(), QStringLiteral("reader"));
        QVERIFY(!f.driver->isShowing("labelEmpty"));

        // A tap does nothing.
        QVERIFY(f.driver->tapRow(commTable(), IndexPath{0, 0}));
        QVERIFY(f.driver->waitForIdle());
        QCOMPARE(f.driver->stack(), QStringList({"RootPage", "UserCommentListGen"}));
    }

    void emptyComments()
    {
        f.portal->replyJson(kComment, "list_of_user", comments(1, 0));
        UserCentreFixture::storeUser();
        QVERIFY(openComms());
        QVERIFY(f.driver->waitFor([&] { return commsListed(0); }));
        auto *empty = f.driver->find<Label>("labelEmpty");
        QVERIFY(empty && empty->isVisible());
        QCOMPARE(empty->text(), QStringLiteral("暂时还没有评论！"));
        // The comments' empty text sits lower and taller than the favourites' one: y 300 and 50
        // high, against 150 and 40.
        QCOMPARE(frame(empty), QRectF(0, 300, 320, 50));

        // A pull-down that brings rows hides it, asking the portal afresh.
        f.portal->replyJson(kComment, "list_of_user", comments(1, 3));
        commTable()->headerBeginRefreshing();
        QVERIFY(f.driver->waitFor([&] { return commsListed(3) && !commTable()->isHeaderRefreshing(); }));
        QVERIFY(!empty->isVisible());
        // One request for the first load and one for the pull.
        QCOMPARE(f.portal->requestsOf(kComment, "list_of_user").size(), 2);
    }

    // MARK: the sample portal

    // What the sample portal answers the two lists: favourites of the three types a tap opens,
    // whose news documents it serves, and the comments two pages long, then nothing.
    void sampleAnswers()
    {
        // Every sample request carries the same account form.
        const auto ask = [](const QByteArray &target) {
            return SampleAnswers::ask(target, "UserAccount=reader&UserPass=x");
        };
        UserFavoriteCollections favourites;
        // ParseJson gives 1 for a success answer.
        QCOMPARE(favourites.ParseJson(ask("/default.php?client=iphone&mod=user_favorite&f=list&site_id=1&ps=20&p=1&table_type=1")), 1);
        QSet<quint64> types;
        for (const UserFavoritePtr &favorite : favourites.ArrayList) {
            types.insert(favorite->TableType);
            // Only the news documents, table type 2, are checked against document_news get_one.
            if (favorite->TableType != 2)
                continue;
            DocumentNews document;
            QCOMPARE(document.ParseJsonForOne(ask(QStringLiteral("/default.php?client=iphone&mod=document_news&f=get_one"
                                                                 "&site_id=1&document_news_id=%1")
                                                      .arg(favorite->TableId)
                                                      .toLatin1())),
                     1);
            QCOMPARE(document.DocumentNewsId, favorite->TableId);
        }
        // The favourites' table types are exactly 1, 2 and 6.
        QCOMPARE(types, (QSet<quint64>{1, 2, 6}));
        UserFavoriteCollections past;
        // Page 2 of favourites is empty.
        past.ParseJson(ask("/default.php?client=iphone&mod=user_favorite&f=list&site_id=1&ps=20&p=2&table_type=1"));
        QVERIFY(past.ArrayList.isEmpty());

        QList<int> sizes;
        for (int p = 1; p <= 3; ++p) {
            CommentCollections page;
            page.ParseJson(ask(QStringLiteral("/default.php?client=iphone&mod=comment&f=list_of_user&site_id=1&ps=5&p=%1")
                                   .arg(p)
                                   .toLatin1()));
            sizes.append(int(page.ArrayList.size()));
        }
        // The comments come as 3 on page 1, 2 on page 2, then none.
        QCOMPARE(sizes, (QList<int>{3, 2, 0}));
    }

    // MARK: screenshots

    void screenshots_data() { PageDriver::addScreenRows(); }
    void screenshots()
    {
        QFETCH(ScreenClass, screen);
        const QString size = screen.size();
        UserCentreFixture::storeUser();
        // Pictures are served only for favourites with a non-empty string path; null and empty
        // paths are skipped.
        for (const Fav &fav : kMixed)
            if (fav.path.isString() && !fav.path.toString().isEmpty())
                f.portal->replyPath(fav.path.toString(),
                                    {200, "image/png", PageTestKit::png(QSize(64, 46), QColor(0x7aa6c2)), 0, false});
        f.portal->replyJson(kFavorite, "list", favorites(kMixed));
        QVERIFY(openFavs(screen));
        QVERIFY(f.driver->waitFor([&] { return favsListed(5); }));
        QVERIFY(f.driver->waitForIdle(200));
        QVERIFY(PageTestKit::screenshotShowing(*f.driver, "userfavorites-" + size, {"tableViewOfUserFavorite"}));

        f.portal->replyJson(kFavorite, "list", favorites({}));
        // The same page is pulled down to an empty answer for the empty shot.
        favTable()->headerBeginRefreshing();
        QVERIFY(f.driver->waitFor([&] { return favsListed(0); }));
        QVERIFY(f.driver->waitForIdle(200));
        QVERIFY(PageTestKit::screenshotShowing(*f.driver, "userfavorites-empty-" + size, {"labelEmpty"}));

        // The comments answer comes from a stored fixture file; the wait below expects it to list
        // 3.
        QVERIFY(f.portal->replyFixture(kComment, "list_of_user", "comment/list_of_user.json"));
        // Opening the comments replaces the favourites driver.
        QVERIFY(openComms(screen));
        QVERIFY(f.driver->waitFor([&] { return commsListed(3); }));
        QVERIFY(f.driver->waitForIdle(200));
        QVERIFY(PageTestKit::screenshotShowing(*f.driver, "usercomments-" + size, {"tableViewOfUserComment"}));

        f.portal->replyJson(kComment, "list_of_user", comments(1, 0));
        commTable()->headerBeginRefreshing();
        QVERIFY(f.driver->waitFor([&] { return commsListed(0); }));
        QVERIFY(f.driver->waitForIdle(200));
        QVERIFY(PageTestKit::screenshotShowing(*f.driver, "usercomments-empty-" + size, {"labelEmpty"}));
    }
};

QTEST_MAIN(TestUserLists)
#include "tst_userlists.moc"
