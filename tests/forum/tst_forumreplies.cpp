// A forum topic's replies page against the portal stub: the list request as the portal receives
// it, paging with pull-down, pull-up and the reload after a reply (no row ever shown twice), the
// rewriting of the posts' HTML, the rows and their stored heights, the bottom bar (reply, WeChat
// share, favourite), failures and bad posts, what outlives the page, and the layout at both
// screen classes.
#include "AlertView.h"
#include "AppDelegate.h"
#include "BaseGen.h"
#include "Button.h"
#include "Clock.h"
#include "CustomNavigationController.h"
#include "FileCache.h"
#include "Fonts.h"
#include "Format.h"
#include "ForumPostCreateGen.h"
#include "ForumPostListCell.h"
#include "ForumPostListGen.h"
#include "ForumTopic.h"
#include "ImageObject.h"
#include "ImageView.h"
#include "Images.h"
#include "Label.h"
#include "MainQueue.h"
#include "NoParts.h"
#include "NotificationCenter.h"
#include "PortalRequest.h"
#include "PageDriver.h"
#include "PageTestKit.h"
#include "PortalStub.h"
#include "TableView.h"
#include "TesseraAttributedLabel.h"
#include "TestEnvironment.h"
#include "UserData.h"
#include "UserInfo.h"
#include "UserLoginGen.h"
#include "View.h"
#include "WeChatLibrary.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <limits>

using PageTestKit::frame;

namespace {
const char *const kMod = "forum_post";
const char *const kList = "list_of_forum_topic";

QJsonObject post(quint64 id, const QString &content, const QString &userName = QStringLiteral("reader"))
{
    return QJsonObject{{"ForumPostId", QString::number(id)},
                       {"SiteId", "3"},
                       {"ForumId", "12"},
                       {"ForumTopicId", "42"},
                       {"IsTopic", "0"},
                       {"UserId", "10004"},
                       {"UserName", userName},
                       {"ForumPostTitle", ""},
                       {"ForumPostContent", content},
                       {"PostTime", "2026-12-12 10:02:00"}};
}

// Posts first..last, one line of text each.
QList<QJsonObject> posts(quint64 first, quint64 last)
{
    QList<QJsonObject> made;
    for (quint64 id = first; id <= last; ++id)
        made.append(post(id, QStringLiteral("<p>第%1楼</p>").arg(id)));
    return made;
}

QByteArray listOf(const QList<QJsonObject> &records, const QString &code = QStringLiteral("1"))
{
    QJsonArray array;
    for (const QJsonObject &record : records)
        array.append(record);
    return QJsonDocument(QJsonObject{{"result_code", code}, {"forum_post", QJsonObject{{"forum_post_list", array}}}})
        .toJson(QJsonDocument::Compact);
}

ForumTopicPtr topicOf(quint64 id, const QString &picture = QString())
{
    auto topic = std::make_shared<ForumTopic>();
    topic->ForumTopicId = id;
    topic->ForumId = 12;
    topic->ForumTopicTitle = QStringLiteral("周末去哪儿？滨江步道骑行攻略");
    topic->ContentUploadFilePath1 = picture;
    return topic;
}

UserInfoPtr storeUser()
{
    auto user = std::make_shared<UserInfo>();
    user->UserId = 10001;
    user->UserName = QStringLiteral("reader");
    user->UserPass = QStringLiteral("4bbfebd3b3e739f5df7c96bcfdbb41da");
    UserData().setUser(user);
    return user;
}

ScriptedReply pngReply(const QSize &size, const QColor &colour)
{
    ScriptedReply reply;
    reply.contentType = "image/png";
    reply.body = PageTestKit::png(size, colour);
    return reply;
}
}

class TestForumReplies : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<PortalStub> portal;
    NoParts parts;
    std::unique_ptr<AppDelegate> app;
    std::unique_ptr<PageDriver> driver;
    QPointer<ForumPostListGen> page;

    bool open(const ScreenClass &screen = PageDriver::Narrow)
    {
        driver.reset();
        driver = std::make_unique<PageDriver>(screen, portal.get());
        page = new ForumPostListGen;
        return driver->openPushed(page);
    }
    int rows() const { return page ? int(page->arrayForumPost().size()) : -1; }
    bool rowsAre(int count) { return driver->waitFor([&] { return page && page->tableViewOfForumPost && rows() == count; }); }
    // The ids shown, in order.
    QList<quint64> ids() const
    {
        QList<quint64> shown;
        for (const ForumPostPtr &p : page->arrayForumPost())
            shown.append(p->ForumPostId);
        return shown;
    }
    static QList<quint64> range(quint64 first, quint64 last)
    {
        QList<quint64> made;
        for (quint64 id = first; id <= last; ++id)
            made.append(id);
        return made;
    }
    int listRequests() const { return int(portal->requestsOf(kMod, kList).size()); }
    bool pullsEnded()
    {
        return driver->waitFor([&] {
            return page && page->tableViewOfForumPost && !page->tableViewOfForumPost->isHeaderRefreshing()
                   && !page->tableViewOfForumPost->isFooterRefreshing();
        });
    }
    bool pullUp()
    {
        if (!pullsEnded())
            return false;
        page->tableViewOfForumPost->footerBeginRefreshing();
        return true;
    }
    bool pullDown()
    {
        if (!pullsEnded())
            return false;
        page->tableViewOfForumPost->headerBeginRefreshing();
        return true;
    }
    ForumPostListCell *cellAt(int row)
    {
        TableView *table = page->tableViewOfForumPost;
        // The row's top at the list's top, or as near as the list scrolls.
        const double bottom = qMax(0.0, table->contentSize().height() - table->height());
        table->setContentOffset(QPointF(0, qMin(table->rectForRowAtIndexPath({0, row}).top(), bottom)));
        ForumPostListCell *cell = nullptr;
        driver->waitFor([&] { return (cell = qobject_cast<ForumPostListCell *>(table->cellForRowAtIndexPath({0, row}))); });
        return cell;
    }
    // The posts' pictures come in the background: whether every row on screen has its pictures
    // (or their failures) rather than their places.
    bool shownPicturesCame()
    {
        TableView *table = page->tableViewOfForumPost;
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            auto *cell = qobject_cast<ForumPostListCell *>(table->cellForRowAtIndexPath({0, row}));
            if (!cell)
                continue;
            for (const auto &attachment : ForumPostListGen::contentLabelOf(cell)->attachments())
                if (attachment->isWaiting())
                    return false;
        }
        return true;
    }
    bool alertIs(const QString &message)
    {
        if (!driver->waitFor([&] { return driver->alert() != nullptr; }))
            return false;
        AlertView *alert = driver->alert();
        const bool same = alert->title() == QStringLiteral("收藏操作") && alert->message() == message
                          && alert->buttonTitles() == QStringList{QStringLiteral("关闭")};
        if (!same)
            qWarning() << "alert" << alert->title() << alert->message() << alert->buttonTitles();
        return same;
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        portal = std::make_unique<PortalStub>();
        app = std::make_unique<AppDelegate>(&parts);
        MainQueue::setTimeScale(0.01);
        QVERIFY(env->usePortal(portal->baseUrl(), "3"));
        app->currentSelectedForumTopicOfForumPostList = topicOf(42);
        WeChatLibrary::reset();
    }
    void cleanup()
    {
        driver.reset();
        for (AlertView *alert : AlertView::visibleAlerts())
            delete alert;
        app.reset();
        portal.reset();
        MainQueue::setTimeScale(1);
        Clock::setNow(QDateTime());
        WeChatLibrary::reset();
        env.reset();
    }

    // MARK: the request and paging

    // Page 1 of ten, with the device fields only; opened again, the stored page shows before any
    // request; pulling down drops the stored pages and asks the portal; pulling up asks page 2.
    void listRequest()
    {
        portal->replyJson(kMod, kList, listOf(posts(1, 10)));
        QVERIFY(open());
        const auto first = driver->waitForRequest(kMod, kList);
        QVERIFY(first);
        QCOMPARE(first->method, QByteArray("POST"));
        QCOMPARE(first->target, QByteArray("/default.php?client=iphone&mod=forum_post&f=list_of_forum_topic"
                                           "&site_id=3&forum_topic_id=42&p=1&ps=10"));
        QCOMPARE(first->formNames(), kDeviceFields);
        QVERIFY(rowsAre(10));
        QVERIFY(FileCache::HasCached("forum_post", "GetListOfForumTopic_3_42_1_10"));

        // The stored page answers while the page loads: table and rows are there at once.
        QVERIFY(open());
        QVERIFY(page->tableViewOfForumPost);
        QCOMPARE(rows(), 10);
        QVERIFY(driver->waitForIdle(100));
        QCOMPARE(listRequests(), 1);

        QVERIFY(pullDown());
        QVERIFY(!FileCache::HasCached("forum_post", "GetListOfForumTopic_3_42_1_10"));
        const auto again = driver->waitForRequest(kMod, kList, 2);
        QVERIFY(again);
        QCOMPARE(again->target, first->target);
        QVERIFY(pullsEnded());
        QCOMPARE(rows(), 10);

        portal->replyJson(kMod, kList, listOf(posts(11, 13)));
        QVERIFY(pullUp());
        const auto next = driver->waitForRequest(kMod, kList, 3);
        QVERIFY(next);
        QCOMPARE(next->queryValue("p"), QString("2"));
        QCOMPARE(next->queryValue("ps"), QString("10"));
        QVERIFY(rowsAre(13));
        QCOMPARE(ids(), range(1, 13));
    }

    // No topic chosen: the red title bar without a title, no list, no bottom bar, nothing asked;
    // the reload notice asks nothing either.
    void noTopic()
    {
        app->currentSelectedForumTopicOfForumPostList = nullptr;
        portal->replyJson(kMod, kList, listOf(posts(1, 10)));
        QVERIFY(open());
        NotificationCenter::defaultCenter().post("ReloadForumPostListGen");
        QVERIFY(driver->waitForIdle(100));
        QCOMPARE(portal->requestCount(), 0);
        QVERIFY(!page->tableViewOfForumPost && !page->viewOfBot);
        QCOMPARE(page->titleBar().bar->backgroundColor(), Format::GetColorWithHex(0xE03E3C));
        QVERIFY(page->titleBar().title->text().isEmpty());
        QVERIFY(driver->tap("btnOfBack"));
        QVERIFY(driver->waitForTopPage("RootPage"));
    }

    // Up past the end asks 2, 3 and 4 and adds nothing after page 2; the reload after a reply,
    // at page 4 then at page 2 (stored or not), and a pull-down never show a post twice.
    void pagingWithoutDuplicates()
    {
        portal->replyJson(kMod, kList, listOf(posts(1, 10)));
        QVERIFY(open());
        QVERIFY(rowsAre(10));
        portal->replyJson(kMod, kList, listOf(posts(11, 13)));
        QVERIFY(pullUp());
        QVERIFY(rowsAre(13));
        portal->replyJson(kMod, kList, listOf({}));
        QVERIFY(pullUp());
        QVERIFY(driver->waitForRequest(kMod, kList, 3));
        QVERIFY(pullUp());
        QVERIFY(driver->waitForRequest(kMod, kList, 4));
        QVERIFY(pullsEnded());
        QCOMPARE(page->pageIndex(), 4);
        QCOMPARE(ids(), range(1, 13));
        QStringList pages;
        for (const RecordedRequest &request : portal->requestsOf(kMod, kList))
            pages.append(request.queryValue("p"));
        QCOMPARE(pages, QStringList({"1", "2", "3", "4"}));

        // A reply published (which empties the stored pages first): page 4 again, from the portal.
        PortalRequest::emptyFolder("forum_post");
        NotificationCenter::defaultCenter().post("ReloadForumPostListGen");
        QVERIFY(driver->waitForRequest(kMod, kList, 5));
        QVERIFY(driver->waitForIdle(100));
        QCOMPARE(ids(), range(1, 13));

        // Back at page 2 (as after a pull-down and a pull-up), with page 2 still stored: its
        // answer comes before the request returns and takes page 2's place.
        portal->replyJson(kMod, kList, listOf(posts(1, 10)));
        QVERIFY(pullDown());
        QVERIFY(driver->waitForRequest(kMod, kList, 6));
        QVERIFY(rowsAre(10));
        portal->replyJson(kMod, kList, listOf(posts(11, 14)));
        QVERIFY(pullUp());
        QVERIFY(rowsAre(14));
        QVERIFY(FileCache::HasCached("forum_post", "GetListOfForumTopic_3_42_2_10"));
        const int before = listRequests();
        NotificationCenter::defaultCenter().post("ReloadForumPostListGen");
        QCOMPARE(ids(), range(1, 14));
        QVERIFY(driver->waitForIdle(100));
        QCOMPARE(listRequests(), before);

        // And from the portal, with one reply more.
        FileCache::RemoveDir("forum_post");
        portal->replyJson(kMod, kList, listOf(posts(11, 15)));
        NotificationCenter::defaultCenter().post("ReloadForumPostListGen");
        QVERIFY(rowsAre(15));
        QCOMPARE(ids(), range(1, 15));
        QCOMPARE(page->tableViewOfForumPost->numberOfRowsInSection(0), 15);

        // Pull-down: page 1 from the portal replaces everything.
        portal->replyJson(kMod, kList, listOf(posts(1, 10)));
        QVERIFY(pullDown());
        QVERIFY(rowsAre(10));
        QCOMPARE(ids(), range(1, 10));
    }

    // A reply published while page 1 shows: page 1 as the portal has it now replaces the list.
    void reloadAfterReply()
    {
        portal->replyJson(kMod, kList, listOf(posts(1, 3)));
        QVERIFY(open());
        QVERIFY(rowsAre(3));
        // What the reply page does when it has published.
        FileCache::RemoveDir("forum_post");
        portal->replyJson(kMod, kList, listOf(posts(1, 4)));
        NotificationCenter::defaultCenter().post("ReloadForumPostListGen");
        QVERIFY(rowsAre(4));
        QCOMPARE(ids(), range(1, 4));
        QCOMPARE(page->pageIndex(), 1);
        QCOMPARE(listRequests(), 2);
    }

    // MARK: the posts' HTML

    void htmlRewrites_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected"); // S stands for the site address
        QTest::newRow("../Upload") << R"(<img src="../Upload/a.jpg" />)" << R"(<img src="S/Upload/a.jpg" />)";
        QTest::newRow("post mood") << R"(<img src="/Images/PostMood/3.gif">)" << R"(<img src="S/Images/PostMood/3.gif">)";
        QTest::newRow("capital tag") << R"(<IMG src="x.jpg">)" << R"(<img src="x.jpg">)";
        QTest::newRow("capital tag, ../Upload") << R"(<IMG src="../Upload/a.jpg">)" << R"(<img src="S/Upload/a.jpg">)";
        QTest::newRow("address already absolute") << R"(<img src="S/Images/PostMood/3.gif">)"
                                                  << R"(<img src="S/Images/PostMood/3.gif">)";
        QTest::newRow("address twice") << "SS/x" << "S/x";
        QTest::newRow("attachment markers") << R"([ATTACHMENT]<img src="a.jpg" />[/ATTACHMENT])"
                                            << R"(<img src="a.jpg" />)";
        QTest::newRow("/upload source") << R"(<img src="/upload/forum/a.jpg" />)" << R"(<img src="S/upload/forum/a.jpg" />)";
        QTest::newRow("/upload outside a source") << "see /upload/a.jpg" << "see /upload/a.jpg";
        QTest::newRow("line breaks") << "one<br />two<br />" << "one\ntwo\n";
        QTest::newRow("other breaks stay") << "one<br>two<BR />" << "one<br>two<BR />";
        // The two dots go after the /upload step: such a source stays relative.
        QTest::newRow("../upload source") << R"(<img src="../upload/a.jpg">)" << R"(<img src="/upload/a.jpg">)";
        QTest::newRow("dots source") << R"(<img src="..images/a.jpg">)" << R"(<img src="images/a.jpg">)";
        QTest::newRow("case kept") << R"(<Img SRC="/upload/a.jpg"> [attachment])" << R"(<Img SRC="/upload/a.jpg"> [attachment])";
        QTest::newRow("empty") << "" << "";
    }
    void htmlRewrites()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        const QString site = QStringLiteral("http://portal.example:8080");
        QCOMPARE(ForumPostListGen::rewriteHtml(html.replace('S', site), site), expected.replace('S', site));
    }

    // The capitalised tag with a ../Upload source and the /upload source inside markers are
    // fetched from the site: the row shows both pictures, and the markers are gone.
    void picturesFromTheSite()
    {
        portal->replyPath("/Upload/forum/a.png", pngReply({200, 100}, Qt::red));
        portal->replyPath("/upload/forum/b.png", pngReply({100, 100}, Qt::blue));
        portal->replyJson(kMod, kList,
                          listOf({post(1, R"(前<IMG src="../Upload/forum/a.png" /><br />[ATTACHMENT]<img src="/upload/forum/b.png" />[/ATTACHMENT]后)")}));
        QVERIFY(open());
        QVERIFY(rowsAre(1));
        ForumPostListCell *cell = cellAt(0);
        QVERIFY(cell);
        TesseraAttributedLabel *content = ForumPostListGen::contentLabelOf(cell);
        QVERIFY(content);
        QCOMPARE(content->attachments().size(), 2);
        QCOMPARE(content->attributedString().string().contains("ATTACHMENT"), false);
        // The pictures come in the background; the row shows them once they have.
        QVERIFY(driver->waitFor([&] {
            ForumPostListCell *shown = cellAt(0);
            TesseraAttributedLabel *label = shown ? ForumPostListGen::contentLabelOf(shown) : nullptr;
            return label && label->attachments().size() == 2 && !label->hasPicturesOnTheirWay()
                   && !label->attachments().at(0)->image().isNull() && !label->attachments().at(1)->image().isNull();
        }));
        QSet<QString> fetched;
        for (const RecordedRequest &request : portal->requests())
            fetched.insert(request.path);
        QVERIFY(fetched.contains("/Upload/forum/a.png"));
        QVERIFY(fetched.contains("/upload/forum/b.png"));
    }

    // MARK: rows

    // Avatar, name, title and time of each row; the content label added to the card with tag 10.
    void rowsShowThePost()
    {
        Clock::setNow(QDateTime(QDate(2026, 12, 12), QTime(12, 0)));
        portal->replyPath("/upload/avatar/a.png", pngReply({100, 100}, Qt::green));
        QJsonObject withAvatar = post(1, "<p>第一</p>", QStringLiteral("骑行的鱼"));
        withAvatar["AvatarUploadFilePath"] = "/upload/avatar/a.png";
        withAvatar["ForumPostTitle"] = QStringLiteral("周末去哪儿？");
        withAvatar["PostTime"] = "2026-12-12 11:55:00";
        QJsonObject nullAvatar = post(2, "<p>第二</p>");
        nullAvatar["AvatarUploadFilePath"] = QJsonValue::Null;
        nullAvatar["PostTime"] = "2026-12-12 09:00:00";
        QJsonObject emptyAvatar = post(3, "<p>第三</p>");
        emptyAvatar["AvatarUploadFilePath"] = "";
        emptyAvatar.remove("PostTime");
        portal->replyJson(kMod, kList, listOf({withAvatar, nullAvatar, emptyAvatar}));
        QVERIFY(open(PageDriver::Wide));
        QVERIFY(rowsAre(3));

        ForumPostListCell *first = cellAt(0);
        QVERIFY(first);
        QCOMPARE(first->labelUserName->text(), QStringLiteral("骑行的鱼"));
        QCOMPARE(first->labelForumPostTitle->text(), QStringLiteral("周末去哪儿？"));
        QCOMPARE(first->labelPostTime->text(), QStringLiteral("5分钟前"));
        QVERIFY(driver->waitFor([&] {
            const QImage avatar = first->imageViewAvatar->image();
            return !avatar.isNull() && avatar.pixelColor(avatar.width() / 2, avatar.height() / 2) == QColor(Qt::green);
        }));
        TesseraAttributedLabel *content = ForumPostListGen::contentLabelOf(first);
        QVERIFY(content && content->parentWidget() == first->viewOfBack.data());
        QCOMPARE(content->font(), Fonts::named("STHeitiTC-Light", 15));
        QCOMPARE(content->textColor(), Format::GetColorWithHex(0x333333));
        QCOMPARE(content->attributedString().string().trimmed(), QStringLiteral("第一"));

        const QImage placeholder = Images::named("user_av");
        for (int row : {1, 2}) {
            ForumPostListCell *cell = cellAt(row);
            QVERIFY(cell);
            QCOMPARE(cell->imageViewAvatar->image(), placeholder);
            QVERIFY(cell->labelForumPostTitle->text().isEmpty());
        }
        QCOMPARE(cellAt(1)->labelPostTime->text(), QStringLiteral("2026-12-12 09:00:00"));
        QCOMPARE(cellAt(2)->labelPostTime->text(), QStringLiteral("1分钟前"));
    }

    // A row is the content's stored height plus 145, the content label and card placed by it and
    // the text never cut; two posts with one id share a height, and a height measured stays for
    // the page's life even when the post comes back longer.
    void rowHeights()
    {
        const QString shortText = QStringLiteral("<p>短</p>");
        const QString longText = QString(QStringLiteral("很长的一段回复，")).repeated(40);
        portal->replyJson(kMod, kList, listOf({post(1, shortText), post(2, longText), post(1, longText)}));
        QVERIFY(open());
        QVERIFY(rowsAre(3));
        QCOMPARE(page->cellHeights.size(), 2);
        const double shortHeight = page->cellHeights.value("1");
        const double longHeight = page->cellHeights.value("2");
        QVERIFY(shortHeight > 40 && longHeight > shortHeight + 100);
        TableView *table = page->tableViewOfForumPost;
        QCOMPARE(table->rectForRowAtIndexPath({0, 0}).height(), double(float(shortHeight) + 145));
        QCOMPARE(table->rectForRowAtIndexPath({0, 1}).height(), double(float(longHeight) + 145));
        QCOMPARE(table->rectForRowAtIndexPath({0, 2}).height(), double(float(shortHeight) + 145));

        for (int row : {0, 1}) {
            ForumPostListCell *cell = cellAt(row);
            QVERIFY(cell);
            const double h = frame(cell).height();
            TesseraAttributedLabel *content = ForumPostListGen::contentLabelOf(cell);
            QCOMPARE(frame(content), QRectF(15, 125, 290, h - 145));
            QCOMPARE(frame(cell->viewOfBack), QRectF(0, 5, 320, h - 10));
            QVERIFY(content->sizeThatFits(QSizeF(290, std::numeric_limits<double>::max())).height() <= h - 145);
        }

        FileCache::RemoveDir("forum_post");
        portal->replyJson(kMod, kList, listOf({post(1, longText)}));
        NotificationCenter::defaultCenter().post("ReloadForumPostListGen");
        QVERIFY(rowsAre(1));
        QCOMPARE(page->cellHeights.value("1"), shortHeight);
        QCOMPARE(table->rectForRowAtIndexPath({0, 0}).height(), double(float(shortHeight) + 145));
    }

    // Pictures that come after a post was measured give its row the height it has with them at
    // hand: the stored height, the row and its content label all take it.
    void latePicturesGiveRowsTheirHeight()
    {
        portal->replyPath("/upload/forum/late.png", [] {
            ScriptedReply reply = pngReply({600, 400}, Qt::darkGreen);
            reply.delayMs = 400;
            return reply;
        }());
        const QString content = QStringLiteral("<p>先看图</p><img src=\"/upload/forum/late.png\" /><p>再说话</p>");
        portal->replyJson(kMod, kList, listOf({post(1, content), post(2, QStringLiteral("<p>短</p>"))}));
        QVERIFY(open());
        QVERIFY(rowsAre(2));
        const double waiting = page->cellHeights.value("1");
        QVERIFY(driver->waitFor([&] { return page->cellHeights.value("1") > waiting + 100; }));
        QVERIFY(driver->waitForIdle(100));
        const double late = page->cellHeights.value("1");
        TableView *table = page->tableViewOfForumPost;
        QCOMPARE(table->rectForRowAtIndexPath({0, 0}).height(), double(float(late) + 145));
        ForumPostListCell *cell = cellAt(0);
        QVERIFY(cell);
        TesseraAttributedLabel *label = ForumPostListGen::contentLabelOf(cell);
        QCOMPARE(frame(label).height(), frame(cell).height() - 145);
        QVERIFY(label->sizeThatFits(QSizeF(290, std::numeric_limits<double>::max())).height() <= frame(label).height());

        // Opened again with the picture at hand, the post measures the same at once.
        QVERIFY(open());
        QVERIFY(rowsAre(2));
        QCOMPARE(page->cellHeights.value("1"), late);
    }

    // Nine pictures from a host that never answers hold nothing up: the rows show at once and
    // back goes back.
    void stalledPicturesHoldNothingUp()
    {
        QString content = QStringLiteral("<p>九张图</p>");
        for (int i = 1; i <= 9; ++i) {
            const QString path = QStringLiteral("/upload/forum/stalled%1.png").arg(i);
            portal->replyPath(path, ScriptedReply{200, "image/png", {}, 0, true});
            content += QStringLiteral("<img src=\"%1\" />").arg(path);
        }
        portal->replyJson(kMod, kList, listOf({post(1, content), post(2, QStringLiteral("<p>回复</p>"))}));
        QVERIFY(open());
        QVERIFY(rowsAre(2));
        ForumPostListCell *cell = cellAt(0);
        QVERIFY(cell);
        TesseraAttributedLabel *label = ForumPostListGen::contentLabelOf(cell);
        QCOMPARE(label->attachments().size(), 9);
        QVERIFY(label->hasPicturesOnTheirWay());
        QVERIFY(driver->tap("btnOfBotBack"));
        QVERIFY(driver->waitForTopPage("RootPage"));
        QVERIFY(driver->waitFor([&] { return page.isNull(); }));
    }

    // MARK: the bottom bar

    void replyButton()
    {
        storeUser();
        portal->replyJson(kMod, kList, listOf(posts(1, 2)));
        QVERIFY(open());
        QVERIFY(rowsAre(2));
        QVERIFY(driver->tap("btnOfForumPostCreate"));
        QVERIFY(driver->waitForTopPage("ForumPostCreateGen"));
        QCOMPARE(driver->stack(), QStringList({"RootPage", "ForumPostListGen", "ForumPostCreateGen"}));
        QVERIFY(driver->navigation()->isNavigationBarHidden());
    }

    void backButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("title bar") << "btnOfBack";
        QTest::newRow("bottom bar") << "btnOfBotBack";
    }
    void backButtons()
    {
        QFETCH(QString, button);
        portal->replyJson(kMod, kList, listOf(posts(1, 2)));
        QVERIFY(open());
        QVERIFY(rowsAre(2));
        QVERIFY(driver->tap(button));
        QVERIFY(driver->waitForTopPage("RootPage"));
    }

    // Both WeChat buttons send the topic's address and title, no description, to their scene;
    // the topic's first picture goes as thumbnail when it loads and is kept under the topic's
    // name. The panel stays open after a send; cancel closes it.
    void share_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("thumb");
        QTest::newRow("picture") << "/upload/forum/t42.png" << true;
        QTest::newRow("no picture") << "" << false;
        QTest::newRow("picture missing") << "/upload/forum/gone.png" << false;
    }
    void share()
    {
        QFETCH(QString, picture);
        QFETCH(bool, thumb);
        app->currentSelectedForumTopicOfForumPostList = topicOf(42, picture);
        portal->replyPath("/upload/forum/t42.png", pngReply({120, 90}, Qt::darkCyan));
        portal->replyJson(kMod, kList, listOf(posts(1, 2)));
        QVERIFY(open());
        QVERIFY(rowsAre(2));
        QVERIFY(driver->tap("btnOfShare"));
        BaseGen *gen = CustomNavigationController::baseGenOf(page);
        QVERIFY(gen && gen->viewOfShareBack && gen->viewOfShareBack->isVisible());
        QVERIFY(driver->tap(gen->btnWx1));
        QVERIFY(driver->tap(gen->btnWx2));
        // Sent once the picture has come, or could not be had.
        QVERIFY(driver->waitFor([] { return WeChatLibrary::sentRequests().size() == 2; }));
        QVERIFY(driver->waitForIdle(100));
        const auto sent = WeChatLibrary::sentRequests();
        QCOMPARE(sent.size(), 2);
        const QString link = portal->baseUrl() + "/default.php?mod=forum_topic&a=list&forum_topic_id=42";
        for (int n : {0, 1}) {
            QCOMPARE(sent.at(n).scene, n);
            QCOMPARE(sent.at(n).message.title, QStringLiteral("周末去哪儿？滨江步道骑行攻略"));
            QCOMPARE(sent.at(n).message.description, QString(""));
            QCOMPARE(sent.at(n).message.mediaObject.webpageUrl, link);
            QCOMPARE(sent.at(n).message.hasThumb, thumb);
        }
        QCOMPARE(FileCache::HasCached(ImageObject::CacheFolder, "forum_topic_id_42"), thumb);
        // The second send read the stored picture.
        int fetches = 0;
        for (const RecordedRequest &request : portal->requests())
            fetches += request.path == "/upload/forum/t42.png";
        QCOMPARE(fetches, thumb ? 1 : 0);

        QVERIFY(gen->viewOfShareBack->isVisible());
        QVERIFY(driver->tap(gen->btnCancelShare));
        QVERIFY(!gen->viewOfShareBack->isVisible());
        // Each tap builds a new panel.
        View *closed = gen->viewOfShareBack;
        QVERIFY(driver->tap("btnOfShare"));
        QVERIFY(gen->viewOfShareBack != closed && gen->viewOfShareBack->isVisible());
    }

    void favourite_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("kept") << QByteArray("1") << QStringLiteral("收藏成功");
        QTest::newRow("kept, id") << QByteArray("31") << QStringLiteral("收藏成功");
        QTest::newRow("bad input") << QByteArray("-6") << QStringLiteral("收藏失败，参数错误，请联系技术人员处理");
        QTest::newRow("kept already") << QByteArray("-12") << QStringLiteral("收藏失败，您已经收藏过此内容了");
        QTest::newRow("zero") << QByteArray("0") << QStringLiteral("收藏失败，请联系技术人员");
        QTest::newRow("other") << QByteArray("-3") << QStringLiteral("收藏失败，请联系技术人员");
    }
    void favourite()
    {
        QFETCH(QByteArray, code);
        QFETCH(QString, message);
        storeUser();
        portal->replyJson("user_favorite", "create",
                          "{\"result_code\":\"" + code + "\",\"user_favorite\":{\"UserFavoriteId\":\"77\"}}");
        portal->replyJson(kMod, kList, listOf(posts(1, 2)));
        QVERIFY(open());
        QVERIFY(rowsAre(2));
        QVERIFY(driver->tap("btnOfFav"));
        const auto request = driver->waitForRequest("user_favorite", "create");
        QVERIFY(request);
        QCOMPARE(request->formValue("TableType"), QString("4"));
        QCOMPARE(request->formValue("TableId"), QString("42"));
        QCOMPARE(request->formValue("UserFavoriteTag"), QString(""));
        QCOMPARE(request->formValue("UserAccount"), QString("reader"));
        QVERIFY(alertIs(message));
        QCOMPARE(driver->stack().last(), QString("ForumPostListGen"));
    }

    // Nobody logged in: the login page with reference 8, pushed, and nothing sent. A user without
    // an account name: refused before sending, nothing shown.
    void favouriteWithoutUser()
    {
        portal->replyJson(kMod, kList, listOf(posts(1, 2)));
        QVERIFY(open());
        QVERIFY(rowsAre(2));
        QVERIFY(driver->tap("btnOfFav"));
        QVERIFY(driver->waitForTopPage("UserLoginGen"));
        QCOMPARE(qobject_cast<UserLoginGen *>(driver->topPage())->UserLoginReference, 8);
        QVERIFY(driver->navigation()->isNavigationBarHidden());
        QCOMPARE(portal->requestsOf("user_favorite", "create").size(), 0);

        QVERIFY(driver->tap("btnOfBack"));
        QVERIFY(driver->waitForTopPage("ForumPostListGen"));
        auto nameless = std::make_shared<UserInfo>();
        nameless->UserId = 10009;
        UserData().setUser(nameless);
        QVERIFY(driver->tap("btnOfFav"));
        QVERIFY(driver->waitForIdle(100));
        QCOMPARE(portal->requestsOf("user_favorite", "create").size(), 0);
        QVERIFY(!driver->alert());
        QCOMPARE(driver->stack().last(), QString("ForumPostListGen"));
    }

    // MARK: failures and bad posts

    // A first answer that fails says so, above an empty list to pull down again; a failed pull
    // keeps the rows; a refusing code still shows its posts.
    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray("{}");
        QTest::newRow("not JSON") << 200 << QByteArray("<html>busy</html>");
        QTest::newRow("JSON array") << 200 << QByteArray("[1,2]");
    }
    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        ScriptedReply bad;
        bad.status = status;
        bad.body = body;
        portal->reply(kMod, kList, bad);
        QVERIFY(open());
        QVERIFY(driver->waitForRequest(kMod, kList));
        QVERIFY(driver->waitFor([&] { return page->loadFailedLabel() && page->loadFailedLabel()->isVisible(); }));
        QCOMPARE(page->loadFailedLabel()->text(), ListPage::LoadFailedText);
        QVERIFY(pullsEnded());
        QCOMPARE(rows(), 0);
        QVERIFY(driver->waitForIdle(100));
        QVERIFY(PageTestKit::canBeSeen(page->loadFailedLabel()));

        portal->replyJson(kMod, kList, listOf(posts(1, 10)));
        QVERIFY(pullDown());
        QVERIFY(rowsAre(10));
        QVERIFY(!page->loadFailedLabel()->isVisible());
        portal->reply(kMod, kList, bad);
        QVERIFY(pullUp());
        QVERIFY(driver->waitForRequest(kMod, kList, 3));
        QVERIFY(pullsEnded());
        QCOMPARE(ids(), range(1, 10));
        QVERIFY(pullDown());
        QVERIFY(driver->waitForRequest(kMod, kList, 4));
        QVERIFY(pullsEnded());
        QCOMPARE(ids(), range(1, 10));

        portal->replyJson(kMod, kList, listOf(posts(1, 3), "-1"));
        QVERIFY(pullDown());
        QVERIFY(rowsAre(3));
    }

    // A pull-up that failed is asked again by the next one rather than skipped, and its page
    // stands after page 1.
    void failedPullUpIsAskedAgain()
    {
        portal->replyJson(kMod, kList, listOf(posts(1, 10)));
        QVERIFY(open());
        QVERIFY(rowsAre(10));
        portal->reply(kMod, kList, {500, "text/plain", "down", 0, false});
        QVERIFY(pullUp());
        QVERIFY(driver->waitForRequest(kMod, kList, 2));
        QVERIFY(driver->waitFor([&] { return page->pageIndex() == 1; }));
        portal->replyJson(kMod, kList, listOf(posts(11, 15)));
        QVERIFY(pullUp());
        const auto again = driver->waitForRequest(kMod, kList, 3);
        QVERIFY(again);
        QCOMPARE(again->queryValue("p"), QStringLiteral("2"));
        QVERIFY(rowsAre(15));
        QCOMPARE(ids(), range(1, 15));
    }

    // Posts of 100,000 characters, odd tags, pictures that are missing or do not decode, a post
    // without content: every row shows, with a height.
    void badPosts()
    {
        ScriptedReply junk;
        junk.contentType = "image/jpeg";
        junk.body = QByteArray(5000, 'x');
        portal->replyPath("/upload/forum/junk.jpg", junk);
        QString huge;
        while (huge.size() < 100000)
            huge += QStringLiteral("<p>很长的帖子 long post</p><br />[ATTACHMENT]");
        huge.truncate(100000);
        QJsonObject noContent = post(6, QString());
        noContent.remove("ForumPostContent");
        portal->replyJson(kMod, kList,
                          listOf({post(1, huge),
                                  post(2, "<IMG SRC=x><img src=\"\"><img src=\"javascript:alert(1)\"><img <img src=\"/upload/a.jpg\"</p><<>>"),
                                  post(3, R"(<img src="/upload/forum/missing.jpg" /><img src="../Upload/none.jpg" /><img src="/upload/forum/missing.jpg" />)"),
                                  post(4, "<img src=\"/upload/forum/junk.jpg\" /><img src=\"http:/" "/127.0.0.1:1/x.jpg\" />"),
                                  post(5, "[/ATTACHMENT]<br /><br /><br />"), noContent}));
        QVERIFY(open());
        QVERIFY(driver->waitFor([&] { return page && page->tableViewOfForumPost && rows() == 6; }, 60000));
        TableView *table = page->tableViewOfForumPost;
        for (int row = 0; row < 6; ++row) {
            const double h = table->rectForRowAtIndexPath({0, row}).height();
            QVERIFY2(h >= 185 && h < 1e7, qPrintable(QString::number(h)));
            QVERIFY(cellAt(row));
        }
        QVERIFY(table->rectForRowAtIndexPath({0, 0}).height() > 2000);
    }

    // The page gone before its answer, its pulls' end or its favourite's answer: nothing reaches
    // it, and it no longer hears the reload notice.
    void nothingOutlivesThePage()
    {
        storeUser();
        portal->replyJson(kMod, kList, listOf(posts(1, 10)));
        QVERIFY(open());
        QVERIFY(rowsAre(10));
        QCOMPARE(NotificationCenter::defaultCenter().observerCount("ReloadForumPostListGen"), 1);
        ScriptedReply slow;
        slow.delayMs = 1500;
        slow.body = listOf(posts(11, 13));
        portal->reply(kMod, kList, slow);
        slow.body = R"({"result_code":"1"})";
        portal->reply("user_favorite", "create", slow);
        MainQueue::setTimeScale(1); // the pulls end after a real half second
        QVERIFY(pullUp());
        QVERIFY(driver->tap("btnOfFav"));
        QVERIFY(driver->waitForRequest("user_favorite", "create"));
        QVERIFY(driver->tap("btnOfBotBack"));
        QVERIFY(driver->waitForTopPage("RootPage"));
        QVERIFY(driver->waitFor([&] { return page.isNull(); }));
        QVERIFY(!driver->alert()); // the answer is still on its way
        QCOMPARE(NotificationCenter::defaultCenter().observerCount("ReloadForumPostListGen"), 0);
        NotificationCenter::defaultCenter().post("ReloadForumPostListGen");
        QTest::qWait(2000);
        QVERIFY(driver->waitForIdle(100));
        QVERIFY(!driver->alert());
    }

    // MARK: layout

    // Sample topic 3001 with its pictures: the title bar, the table between it and the bottom bar,
    // the bar's buttons, the first card; screenshots at both classes.
    void layout_data() { PageDriver::addScreenRows(); }
    void layout()
    {
        QFETCH(ScreenClass, screen);
        Clock::setNow(QDateTime(QDate(2026, 12, 12), QTime(10, 30)));
        app->currentSelectedForumTopicOfForumPostList = topicOf(3001);
        const QString fixture = "forum_post/list_of_forum_topic@forum_topic_id=3001.json";
        QVERIFY(portal->replyFixture(kMod, kList, fixture));
        QFile file(PortalStub::fixturesDir() + '/' + fixture);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        static const QRegularExpression paths("(/upload/[A-Za-z0-9_./x-]+\\.(?:jpg|png))");
        int shade = 0;
        for (const auto &match : paths.globalMatch(text)) {
            const QString path = match.captured(1);
            const QSize size = path.contains("avatar") ? QSize(100, 100)
                               : path.contains("480x640") ? QSize(480, 640) : QSize(640, 480);
            portal->replyPath(path, pngReply(size, QColor::fromHsv((shade += 47) % 360, 90, 200)));
        }
        QVERIFY(open(screen));
        QVERIFY(driver->waitFor([&] { return page && page->tableViewOfForumPost && rows() == 10; }, 30000));

        const double W = screen.points.width();
        const double H = screen.points.height();
        const double top = 20 + (W > 320 ? 44 : 40);
        QCOMPARE(frame(page->tableViewOfForumPost), QRectF(0, top, W, H - top - 50));
        QCOMPARE(page->tableViewOfForumPost->palette().color(QPalette::Window), Format::GetColorWithHex(0xEFEFEF));
        QCOMPARE(page->tableViewOfForumPost->separatorStyle(), TableView::SeparatorStyle::None);
        QCOMPARE(frame(page->viewOfBot), QRectF(0, H - 50, W, 50));
        QCOMPARE(page->viewOfBot->backgroundColor(), Format::GetColorWithHex(0xF5F5F5));
        const struct
        {
            const char *name;
            QRectF frame;
            const char *picture;
        } buttons[] = {{"btnOfBotBack", {0, 0, 50, 50}, "d5"},
                       {"btnOfForumPostCreate", {50, 0, 125, 50}, "d11"},
                       {"btnOfShare", {W - 120, 0, 50, 50}, "d6"},
                       {"btnOfFav", {W - 70, 0, 50, 50}, "d7"}};
        for (const auto &b : buttons) {
            auto *button = driver->find<Button>(b.name);
            QVERIFY(button);
            QCOMPARE(frame(button), b.frame);
            QCOMPARE(button->backgroundImage().cacheKey(), Images::named(b.picture).cacheKey());
        }
        QCOMPARE(driver->find<Button>("btnOfFav")->backgroundColor(), QColor(Qt::white));

        ForumPostListCell *cell = cellAt(0);
        QVERIFY(cell);
        QCOMPARE(frame(cell->imageViewAvatar), QRectF(20, 20, 40, 40));
        QCOMPARE(frame(cell->labelUserName), QRectF(70, 20, 150, 15));
        QCOMPARE(frame(cell->labelPostTime), QRectF(70, 47, 180, 13));
        QCOMPARE(frame(cell->imageViewLine), QRectF(15, 65, W - 30, 1));
        QCOMPARE(frame(cell->labelForumPostTitle), QRectF(20, 75, W - 30, 44));
        QCOMPARE(cell->labelForumPostTitle->font(), Fonts::named("Arial-BoldMT", 19));
        QCOMPARE(cell->labelUserName->textColor(), Format::GetColorWithHex(0x666666));
        QCOMPARE(cell->labelPostTime->text(), QStringLiteral("60分钟前"));
        QCOMPARE(ForumPostListGen::contentLabelOf(cell)->attachments().size(), 3);
        QVERIFY(driver->waitFor([&] { return shownPicturesCame(); }));
        QVERIFY(driver->waitForIdle(200));
        driver->screenshot("forum-replies-" + screen.size());
        QVERIFY(cellAt(2));
        QVERIFY(driver->waitFor([&] { return shownPicturesCame(); }));
        QVERIFY(driver->waitForIdle(200));
        driver->screenshot("forum-replies-rows-" + screen.size());
        QVERIFY(driver->tap("btnOfShare"));
        QVERIFY(driver->waitForIdle(100));
        driver->screenshot("forum-replies-share-" + screen.size());
    }
};

QTEST_MAIN(TestForumReplies)
#include "tst_forumreplies.moc"
