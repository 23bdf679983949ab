/*
 * Checks how the home application is put together and how its top column bar is laid out. One test
 * launches an AppDelegate built on HomeApplicationParts. It checks that launching installs a
 * DefaultGenV2 home page as the root of the first custom navigation controller, that returning to
 * the foreground clears two of three file caches, and that the parts create the user centre page
 * and the newspaper article page. The data-driven test builds BaseGenV2's top bar, title bar and
 * bottom bar on three screens and compares every frame with values derived from the bar height.
 * Each test gets a fresh TestEnvironment.
 */
#include "AppDelegate.h"
#include "Application.h"
#include "BaseGenV2.h"
#include "Bundle.h"
#include "Button.h"
#include "CustomNavigationController.h"
#include "DefaultGenV2.h"
#include "FileCache.h"
#include "Format.h"
#include "HomeApplicationParts.h"
#include "NewspaperArticleDetailGen.h"
#include "UserCenterGen.h"
#include "Label.h"
#include "PageTestKit.h"
#include "PhoneWindow.h"
#include "ScrollView.h"
#include "Start.h"
#include "TestEnvironment.h"
#include "UserCarCollections.h"
#include "View.h"

#include <QTest>

class TestHomeParts : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;

private slots:
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup()
    {
        // Drops the shared Application's state and restores the 375 x 667, system 9.0 screen that
        // topColumnBar switches away from, then tears down the environment, so no test inherits
        // another's screen or delegate.
        Application::shared().reset();
        PageTestKit::useScreen(QSize(375, 667), "9.0");
        m_env.reset();
    }

    void startUpBuildsTheRealRoot()
    {
        HomeApplicationParts parts;
        AppDelegate app(&parts);
        Application::shared().setDelegate(&app);
        Application::shared().setOpensUrlsOnDesktop(false);
        // Launching with an empty options map must succeed and leave an empty to-buy collection in
        // place.
        QVERIFY(app.applicationDidFinishLaunchingWithOptions(QVariantMap()));
        QVERIFY(app.currentToBuyUserCarCollections);
        QVERIFY(app.currentToBuyUserCarCollections->ArrayList.isEmpty());
        auto *home = qobject_cast<DefaultGenV2 *>(app.start->defaultGenV2.data());
        QVERIFY(home);
        QCOMPARE(app.start->customNavigationController1->rootViewController(), home);
        QVERIFY(app.start->customNavigationController1->baseGen());

        // Back in the foreground: the news-document and slider caches go, the others stay.
        FileCache::Set("document_news", "a", "1");
        FileCache::Set("pic_slider", "b", "1");
        FileCache::Set("client_column", "c", "1");
        // Entering the foreground must drop the document_news and pic_slider entries and keep
        // client_column, so only the first two are expected to be gone afterwards.
        app.applicationWillEnterForeground();
        QVERIFY(!FileCache::HasCached("document_news", "a"));
        QVERIFY(!FileCache::HasCached("pic_slider", "b"));
        QVERIFY(FileCache::HasCached("client_column", "c"));
        // Detaches the local delegate from the shared Application before the rest of the test, so
        // nothing there can reach it through the shared object.
        Application::shared().setDelegate(nullptr);

        // Pages below the home page's own open these through the parts.
        std::unique_ptr<Page> centre(parts.makeUserCenterPage());
        QVERIFY(qobject_cast<UserCenterGen *>(centre.get()));
        // The article page is created from an id alone: the id is stored, and no article object is
        // loaded yet.
        std::unique_ptr<Page> article(parts.makeNewspaperArticlePage(30101));
        auto *paper = qobject_cast<NewspaperArticleDetailGen *>(article.get());
        QVERIFY(paper);
        QCOMPARE(paper->currentNewspaperArticleId, quint64(30101));
        QVERIFY(!paper->currentNewspaperArticle);
    }

    void topColumnBar_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("system");
        QTest::addColumn<double>("H");
        QTest::addColumn<double>("t");
        // H is the bar height and t is the top of the side buttons and the scroll bar. Only the
        // older-system row places them at 0 rather than 20.
        QTest::newRow("wide") << QSize(375, 667) << "9.0" << 44.0 << 20.0;
        QTest::newRow("narrow, system 7+") << QSize(320, 568) << "7.1" << 40.0 << 20.0;
        QTest::newRow("narrow, older") << QSize(320, 480) << "6.1" << 35.0 << 0.0;
    }
    void topColumnBar()
    {
        QFETCH(QSize, screen);
        QFETCH(QString, system);
        QFETCH(double, H);
        QFETCH(double, t);
        PageTestKit::useScreen(screen, system);
        const double W = screen.width();
        // The scroll bar fills what the two square side buttons and a 5-point gap leave. Wide: 375
        // - 88 - 5 = 282, so one title is 70.5. Narrow with system 7+: 320 - 80 - 5 = 235, so a
        // title is 58.75. Older: 320 - 70 - 5 = 245, so a title is 61.25.
        const double L = W - 2 * H - 5;
        const double q = L / 4;
        auto columns = std::make_shared<ClientColumnCollections>();
        // Five columns with ids 100 to 104. The title buttons take the id as their tag, which is
        // why the fourth button has tag 103.
        for (int i = 0; i < 5; ++i) {
            auto column = std::make_shared<ClientColumn>();
            column->ClientColumnId = 100 + i;
            column->ClientColumnName = QStringLiteral("栏目%1").arg(i);
            columns->ArrayList.append(column);
        }
        QWidget page;
        BaseGenV2 gen;
        gen.GenTopNav(&page, &page, columns);
        QCOMPARE(PageTestKit::frame(gen.backView), QRectF(0, 0, W, H));
        QCOMPARE(gen.backView->tag(), 1000);
        QCOMPARE(PageTestKit::frame(gen.buttonOfTopLeft), QRectF(0, t, H, H));
        QCOMPARE(PageTestKit::frame(gen.buttonOfTopRight), QRectF(W - H, t, H, H));
        // The back button exists but is neither placed in the page nor shown.
        QVERIFY(!gen.buttonOfBack->parentWidget());
        QVERIFY(gen.buttonOfBack->isHidden());
        QCOMPARE(PageTestKit::frame(gen.scrollViewTopNav), QRectF(H, t, L, H));
        // The content is five titles wide, 352.5 against a visible 282 on the wide screen, so the
        // bar scrolls horizontally.
        QCOMPARE(gen.scrollViewTopNav->contentSize(), QSizeF(q * 5, H));
        const auto titles = gen.scrollViewTopNav->contentView()->findChildren<Button *>();
        QCOMPARE(titles.size(), 5);
        QCOMPARE(titles.at(3)->title(), QString("栏目3"));
        QCOMPARE(titles.at(3)->tag(), 103);
        QCOMPARE(PageTestKit::frame(titles.at(3)), QRectF(q * 3, 0, q, H));
        // The underline starts under the first title: one title wide and 3 high, at the bottom of
        // the bar.
        QCOMPARE(PageTestKit::frame(gen.viewOfTopLine), QRectF(0, H - 3, q, 3));
        QCOMPARE(gen.viewOfTopLine->backgroundColor(), Format::GetColorWithHex(0xE30024));
        // Built once.
        View *first = gen.backView;
        // A second call must reuse the existing bar rather than build another, so backView stays
        // the same object.
        gen.GenTopNav(&page, &page, columns);
        QCOMPARE(gen.backView.data(), first);

        // Its own title bar: "arrow2", white title, no rule; the text buttons of its bottom bar
        // keep 19 points on every screen.
        gen.GenBar(&page, &page);
        QCOMPARE(gen.labelOfTitle->textColor(), QColor(Qt::white));
        gen.GenBotNav(&page, &page);
        QCOMPARE(gen.btnBot2->font().pixelSize(), 19);
    }
};

QTEST_MAIN(TestHomeParts)
#include "tst_homeparts.moc"
