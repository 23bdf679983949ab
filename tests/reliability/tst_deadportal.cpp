// Every page that waits under its loading cover, with a portal that refuses connections (dead)
// or accepts them and never answers (stalled): back works while the cover is up, the cover
// goes with a load-failed text that nothing hides when the request fails or the cover's time
// runs out, and nothing of the page's waiting outlives it.
#include "ActivityDetailGen.h"
#include "ActivityIndexGen.h"
#include "ActivityListGen.h"
#include "AlertView.h"
#include "AppDelegate.h"
#include "Bundle.h"
#include "Channel.h"
#include "ChannelListGen.h"
#include "Clock.h"
#include "CommentListGen.h"
#include "Defalut3DTouchGen.h"
#include "DefaultGenV2.h"
#include "DocumentNewsDetailGen.h"
#include "DocumentNewsListGen.h"
#include "Forum.h"
#include "ForumPostListGen.h"
#include "ForumTopic.h"
#include "ForumTopicListGen.h"
#include "HttpClient.h"
#include "Label.h"
#include "ListPage.h"
#include "LoadingCover.h"
#include "MainQueue.h"
#include "Newspaper.h"
#include "NewspaperAllArticleListGen.h"
#include "NewspaperArticleDetailGen.h"
#include "NewspaperArticleListGen.h"
#include "NewspaperPage.h"
#include "NewspaperPageCollections.h"
#include "NewspaperPageGen.h"
#include "PageDriver.h"
#include "PageTestCase.h"
#include "PageTestKit.h"
#include "PortalStub.h"
#include "SearchResultListGen.h"
#include "TestEnvironment.h"
#include "UserActivityListGen.h"
#include "UserCommentListGen.h"
#include "UserData.h"
#include "UserFavoriteListGen.h"
#include "UserForumPostListGen.h"
#include "UserForumTopicListGen.h"
#include "UserInfo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// A covered page as its opener makes it: what it is given and what the application holds for it.
struct CoveredPage
{
    std::function<ListPage *(AppDelegate &)> make;
    bool needsUser = false;
    // Pages that lay the cover over only while they are built, not until the answer: they say
    // what failed when the request fails, and have no cover of their own to give up.
    bool coveredUntilAnswer = true;
};

const QHash<QString, CoveredPage> &coveredPages()
{
    static const QHash<QString, CoveredPage> pages{
        {"ChannelListGen", {[](AppDelegate &) { return new ChannelListGen; }, false, false}},
        {"DocumentNewsListGen",
         {[](AppDelegate &app) {
              auto channel = std::make_shared<Channel>();
              channel->ChannelId = 100101;
              channel->ChannelName = QStringLiteral("本地");
              app.currentSelectedChannelOfDocumentNews = channel;
              return new DocumentNewsListGen;
          }}},
        {"SearchResultListGen",
         {[](AppDelegate &app) {
              app.currentSearchKey = QStringLiteral("城市");
              return new SearchResultListGen;
          }}},
        {"CommentListGen",
         {[](AppDelegate &app) {
              app.currentCommentTableId = 20001;
              app.currentCommentTableType = 7;
              return new CommentListGen;
          }}},
        {"DocumentNewsDetailGen",
         {[](AppDelegate &) {
              auto *page = new DocumentNewsDetailGen;
              page->currentDocumentNewsId = 20001;
              return page;
          }}},
        {"Defalut3DTouchGen",
         {[](AppDelegate &) {
              auto *page = new Defalut3DTouchGen;
              page->currentDocumentNewsId = 20001;
              return page;
          }}},
        {"NewspaperPageGen", {[](AppDelegate &) { return new NewspaperPageGen; }}},
        {"NewspaperArticleListGen",
         {[](AppDelegate &) {
              auto page = std::make_shared<NewspaperPage>();
              page->NewspaperPageId = 3011;
              page->NewspaperPageNo = QStringLiteral("A01");
              page->NewspaperPageName = QStringLiteral("要闻");
              auto *list = new NewspaperArticleListGen;
              list->currentNewspaperPage = page;
              return list;
          }}},
        {"NewspaperAllArticleListGen",
         {[](AppDelegate &) {
              auto issue = std::make_shared<Newspaper>();
              issue->NewspaperId = 301;
              auto *list = new NewspaperAllArticleListGen;
              list->currentNewspaper = issue;
              list->currentNewspaperPageCollections = std::make_shared<NewspaperPageCollections>();
              return list;
          }}},
        {"NewspaperArticleDetailGen",
         {[](AppDelegate &) {
              auto *page = new NewspaperArticleDetailGen;
              page->currentNewspaperArticleId = 40001;
              return page;
          },
          false, false}},
        {"ActivityIndexGen", {[](AppDelegate &) { return new ActivityIndexGen; }}},
        {"ActivityListGen", {[](AppDelegate &) { return new ActivityListGen; }, true}},
        {"UserActivityListGen", {[](AppDelegate &) { return new UserActivityListGen; }, true}},
        {"ActivityDetailGen",
         {[](AppDelegate &) {
              auto *page = new ActivityDetailGen;
              page->currentActivityId = 1;
              return page;
          },
          false, false}},
        {"UserForumTopicListGen", {[](AppDelegate &) { return new UserForumTopicListGen; }, true}},
        {"UserForumPostListGen", {[](AppDelegate &) { return new UserForumPostListGen; }, true}},
        {"UserFavoriteListGen", {[](AppDelegate &) { return new UserFavoriteListGen; }, true}},
        {"UserCommentListGen", {[](AppDelegate &) { return new UserCommentListGen; }, true}},
        {"ForumPostListGen",
         {[](AppDelegate &app) {
              auto topic = std::make_shared<ForumTopic>();
              topic->ForumTopicId = 5001;
              app.currentSelectedForumTopicOfForumPostList = topic;
              return new ForumPostListGen;
          }}},
        {"ForumTopicListGen",
         {[](AppDelegate &app) {
              auto board = std::make_shared<Forum>();
              board->ForumId = 11;
              board->ForumName = QStringLiteral("城事杂谈");
              app.currentSelectedForumOfForumList = board;
              return new ForumTopicListGen;
          },
          false, false}},
    };
    return pages;
}

// Loading covers anywhere in the program: shown in a page, or taken out and waiting for one.
int liveCovers()
{
    int count = 0;
    for (QWidget *widget : QApplication::allWidgets())
        if (qobject_cast<LoadingCover *>(widget))
            ++count;
    return count;
}

bool coverShown(QWidget *page)
{
    if (!page)
        return false;
    for (LoadingCover *cover : page->findChildren<LoadingCover *>())
        if (cover->isShown() && cover->isVisible())
            return true;
    return false;
}

enum class Portal { Refused, TimesOut, Unanswered };

} // namespace

Q_DECLARE_METATYPE(Portal)

class TestDeadPortal : public PageTestCase
{
    Q_OBJECT

    // A portal that is there but never answers anything on its pages or its search.
    bool useStalledPortal()
    {
        m_portal->replyPath(QStringLiteral("/default.php"), ScriptedReply{200, "text/html", "", 0, true});
        return m_env->usePortal(m_portal->baseUrl(), QStringLiteral("7"), m_portal->baseUrl());
    }
    bool useDeadPortal()
    {
        const QString nobody = QStringLiteral("http://127.0.0.1:%1").arg(PortalStub::unusedPort());
        return m_env->usePortal(nobody, QStringLiteral("7"), nobody);
    }
    bool usePortal(Portal portal)
    {
        switch (portal) {
        case Portal::Refused:
            // Refused at once: the page must not wait for any time limit to say so.
            HttpClient::setTimeoutSeconds(30);
            MainQueue::setTimeScale(1);
            return useDeadPortal();
        case Portal::TimesOut:
            // The request's own time limit ends the wait, long before the cover's.
            HttpClient::setTimeoutSeconds(0.3);
            MainQueue::setTimeScale(1);
            return useStalledPortal();
        case Portal::Unanswered:
            // The cover's time limit ends the wait, long before the request's.
            HttpClient::setTimeoutSeconds(30);
            MainQueue::setTimeScale(0.01);
            return useStalledPortal();
        }
        return false;
    }

    QPointer<ListPage> open(const QString &name, const ScreenClass &screen = PageDriver::Narrow)
    {
        const CoveredPage &covered = coveredPages().value(name);
        if (covered.needsUser) {
            auto user = std::make_shared<UserInfo>();
            user->UserId = 10001;
            user->UserName = QStringLiteral("reader");
            user->UserPass = QStringLiteral("4bbfebd3b3e739f5df7c96bcfdbb41da");
            user->SiteId = 7;
            UserData().setUser(user);
        }
        m_driver = std::make_unique<PageDriver>(screen, m_portal.get());
        QPointer<ListPage> page = covered.make(*m_app);
        if (!m_driver->openPushed(page))
            return nullptr;
        return page;
    }

    // The page's back: the title bar's, or the bottom bar's on pages without one.
    QWidget *backOf(ListPage *page) const
    {
        for (const char *name : {"btnOfBack", "btnOfBotBack", "backBtn"}) {
            for (QWidget *control : page->findChildren<QWidget *>(QLatin1String(name)))
                if (control->isVisible())
                    return control;
        }
        return nullptr;
    }

    static QStringList pageNames()
    {
        QStringList names = coveredPages().keys();
        names.sort();
        return names;
    }

    // The failure text of the page. The printed newspaper keeps its own, which asks for a pull
    // on its page area.
    static Label *failureLabel(ListPage *page)
    {
        if (auto *reader = qobject_cast<NewspaperPageGen *>(page))
            return reader->labelOfEmpty;
        return page ? page->loadFailedLabel() : nullptr;
    }
    // The failure text the page shows, when it shows one.
    static QString failureShown(ListPage *page)
    {
        const Label *text = failureLabel(page);
        return text && text->isVisible() ? text->text() : QString();
    }

private slots:
    void init()
    {
        startSession();
        Clock::setNow(morning());
    }
    void cleanup()
    {
        endSession();
        QCOMPARE(liveCovers(), 0);
    }

    // While the page waits on a stalled portal, its back takes the person back at once, and
    // neither the page's cover nor its time limit stays behind.
    void backWhileCovered_data()
    {
        QTest::addColumn<QString>("page");
        for (const QString &name : pageNames())
            if (coveredPages().value(name).coveredUntilAnswer)
                QTest::newRow(qPrintable(name)) << name;
    }
    void backWhileCovered()
    {
        QFETCH(QString, page);
        QVERIFY(usePortal(Portal::Unanswered));
        MainQueue::setTimeScale(0.05);
        QPointer<ListPage> shown = open(page);
        QVERIFY(shown);
        QVERIFY(coverShown(shown));
        QWidget *back = backOf(shown);
        QVERIFY2(back, "no back control on the page");
        QVERIFY(m_driver->tap(back));
        QVERIFY(m_driver->waitForTopPage(QStringLiteral("RootPage")));
        QVERIFY(m_driver->waitFor([&] { return shown.isNull(); }));
        QCOMPARE(liveCovers(), 0);
        // Past the cover's time limit nothing of the page wakes up.
        QTest::qWait(MainQueue::scaledMilliseconds(LoadingCover::timeLimitSeconds()) + 100);
        QCOMPARE(m_driver->stack(), QStringList{QStringLiteral("RootPage")});
    }

    // Whatever ends the wait, the cover goes and the page says its content could not be loaded.
    void failureIsShown_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<Portal>("portal");
        const QList<QPair<const char *, Portal>> portals{
            {"refused", Portal::Refused}, {"times out", Portal::TimesOut}, {"unanswered", Portal::Unanswered}};
        for (const QString &name : pageNames())
            for (const auto &[kind, portal] : portals)
                if (portal != Portal::Unanswered || coveredPages().value(name).coveredUntilAnswer)
                    QTest::newRow(qPrintable(name + QLatin1Char(' ') + QLatin1String(kind))) << name << portal;
    }
    void failureIsShown()
    {
        QFETCH(QString, page);
        QFETCH(Portal, portal);
        QVERIFY(usePortal(portal));
        QPointer<ListPage> shown = open(page);
        QVERIFY(shown);
        QVERIFY(m_driver->waitFor([&] { return !failureShown(shown).isEmpty() && !coverShown(shown); }, 4000));
        const QString expected =
            qobject_cast<NewspaperPageGen *>(shown) ? NewspaperPageGen::LoadFailedText : ListPage::LoadFailedText;
        QCOMPARE(failureShown(shown), expected);
        // Shown above whatever the page built once the wait was over, its list included.
        QVERIFY(m_driver->waitForIdle());
        QVERIFY2(PageTestKit::canBeSeen(failureLabel(shown)), "the load-failed text is hidden");
        // The back is at hand, and the page can still be left.
        QWidget *back = backOf(shown);
        QVERIFY(back);
        QVERIFY(m_driver->tap(back));
        QVERIFY(m_driver->waitForTopPage(QStringLiteral("RootPage")));
    }

    // What the lists that are built once the wait is over look like with the text above them.
    void failureScreens_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<ScreenClass>("screen");
        for (const char *name : {"NewspaperArticleListGen", "ForumTopicListGen", "ForumPostListGen"})
            for (const ScreenClass &screen : {PageDriver::Narrow, PageDriver::Wide})
                QTest::addRow("%s %s", name, qPrintable(screen.size())) << QString::fromLatin1(name) << screen;
    }
    void failureScreens()
    {
        QFETCH(QString, page);
        QFETCH(ScreenClass, screen);
        QVERIFY(usePortal(Portal::Refused));
        QPointer<ListPage> shown = open(page, screen);
        QVERIFY(shown);
        QVERIFY(m_driver->waitFor([&] { return !failureShown(shown).isEmpty() && !shown->lists().isEmpty(); }, 4000));
        QVERIFY(m_driver->waitForIdle());
        QVERIFY(PageTestKit::canBeSeen(failureLabel(shown)));
        m_driver->screenshot(QStringLiteral("load-failed-%1-%2").arg(page, screen.size()));
    }

    // The splash waits for its pictures no longer than a page waits under its cover: with a
    // dead or stalled portal the home page goes on and asks for its columns.
    void splashGivesWay_data()
    {
        QTest::addColumn<Portal>("portal");
        QTest::newRow("refused") << Portal::Refused;
        QTest::newRow("times out") << Portal::TimesOut;
        QTest::newRow("unanswered") << Portal::Unanswered;
    }
    void splashGivesWay()
    {
        QFETCH(Portal, portal);
        QVERIFY(usePortal(portal));
        m_driver = std::make_unique<PageDriver>(PageDriver::Narrow, m_portal.get());
        QPointer<DefaultGenV2> home = new DefaultGenV2;
        QVERIFY(m_driver->openRoot(home));
        if (portal == Portal::Refused) {
            // Nothing answers the columns either: the home page says so.
            QVERIFY(m_driver->waitFor(
                [&] { return home && home->loadFailedLabel() && home->loadFailedLabel()->isVisible(); }, 4000));
            QCOMPARE(home->loadFailedLabel()->text(), ListPage::LoadFailedText);
            // Above the empty list that is there to pull down again.
            QVERIFY(m_driver->waitFor([&] { return home->findChild<QWidget *>(QStringLiteral("tableView1")); }));
            QVERIFY(m_driver->waitForIdle());
            QVERIFY(PageTestKit::canBeSeen(home->loadFailedLabel()));
        } else {
            QVERIFY(m_driver->waitForRequest(QStringLiteral("client_column"), QStringLiteral("list_of_site"), 1, 4000));
        }
        QVERIFY(!m_driver->isShowing(QStringLiteral("pagePhotosViewOfOpenAd")));
    }
};

QTEST_MAIN(TestDeadPortal)
#include "tst_deadportal.moc"
