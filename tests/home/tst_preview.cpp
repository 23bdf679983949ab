// The firm-press preview of a news row: which rows offer one and of which document, the preview
// over the home page (its action, pressing on, its end and what it leaves behind), and the
// preview page itself: its web and native forms, its article, reading size, favourite, shares
// and links.
#include "HomePageFixture.h"

#include "AlertView.h"
#include "Defalut3DTouchGen.h"
#include "DocumentNewsDetailGen.h"
#include "Fonts.h"
#include "Geometry.h"
#include "ImageDownloader.h"
#include "Log.h"
#include "NoParts.h"
#include "PhoneWindow.h"
#include "PreviewOverlay.h"
#include "Previewing.h"
#include "ScreenshotCheck.h"
#include "ScrollView.h"
#include "ServiceLog.h"
#include "SharingKit.h"
#include "TesseraAttributedLabel.h"
#include "TesseraAttributedLabelAttachment.h"
#include "UserData.h"
#include "UserInfo.h"
#include "UserLoginGen.h"
#include "CustomNavigationController.h"
#include "WebView.h"

#include <QGuiApplication>
#include <QSlider>
#include <QStyleHints>

using PageTestKit::frame;

namespace {
// Builds a document in memory, so the preview page needs no portal answer to fill in. The
// favourite test expects its id, 30001, as the request's TableId. nativeForm expects its date,
// source, author and editor in the labels.
DocumentNewsPtr shortNews(const QString &content)
{
    auto news = std::make_shared<DocumentNews>();
    news->DocumentNewsId = 30001;
    news->ChannelId = 12;
    news->DocumentNewsTitle = QStringLiteral("城市书房延长开放时间");
    news->DocumentNewsIntro = QStringLiteral("全市二十家城市书房冬季开放到晚上十点。");
    news->DocumentNewsContent = content;
    news->SourceName = QStringLiteral("城市日报");
    news->Author = QStringLiteral("李明");
    news->ManageUserName = QStringLiteral("编辑部");
    news->ShowDate = QStringLiteral("12月12日");
    news->ShowFullDate = QDateTime(QDate(2026, 12, 12), QTime(7, 30));
    news->PublishDate = QDateTime(QDate(2026, 12, 12), QTime(7, 30));
    return news;
}

// Joins the title and message of the newest visible alert with '|', so one comparison checks both.
// An alert with an empty message gives "title|", and no alert gives an empty string.
QString alertText()
{
    const QList<AlertView *> alerts = AlertView::visibleAlerts();
    return alerts.isEmpty() ? QString() : alerts.last()->title() + QLatin1Char('|') + alerts.last()->message();
}

// The documents of the first column's rows under its slider row: 20024 has no title picture,
// 20008 (row 3) has one.
const QString kTitlePicture = QStringLiteral("/upload/news/320x230/dn20008_1.jpg");
// Becomes the press-and-hold interval during each test, so a held row turns into a preview after
// 250 ms. The test that expects no preview waits four times this, 1000 ms, before giving up.
constexpr int kHoldMs = 250;
}

// Each test gets the home page fixture, plus an application delegate built on NoParts in init and
// dropped in cleanup before the fixture is torn down.
class TestPreview : public QObject, public HomePageFixture
{
    Q_OBJECT

    NoParts m_parts;
    // Created in init from m_parts and reset in cleanup before tearDown, so each test starts with
    // a fresh delegate.
    std::unique_ptr<AppDelegate> m_app;
    // A guarded pointer: it turns null when the navigation stack deletes the page, which
    // anAnswerAfterThePageHasGoneReachesNobody checks after going back.
    QPointer<Defalut3DTouchGen> m_page;
    // Holds the system's press-and-hold interval while kHoldMs is in force; cleanup puts it back,
    // so the shortened interval does not reach later tests.
    int m_holdMs = 0;

    // Null whenever no preview is up; tests use that to tell that a preview has ended.
    static PreviewOverlay *preview() { return PreviewOverlay::current(); }
    Defalut3DTouchGen *previewPage() const
    {
        // Null both when no overlay is shown and when the overlay holds some other kind of page.
        return preview() ? qobject_cast<Defalut3DTouchGen *>(preview()->page()) : nullptr;
    }
    // The stub portal's address. DirectUrl and links built from it lead back to the stub, where
    // the requests can be recorded.
    QString base() const { return m_portal->baseUrl(); }

    // A finger held on a row of the shown table; false when no preview came within `waitMs`.
    // Building the preview may take a while on a loaded machine; only the check that none comes
    // waits for less.
    bool holdRow(int row, int waitMs = 5000)
    {
        TableView *table = shownTable();
        // Scrolled without animation, so the row is placed at once rather than partway through a
        // scroll.
        table->scrollToRowAtIndexPath(IndexPath{0, row}, false);
        // Flushes the posted layout events, so cellForRowAtIndexPath finds the row's cell in this
        // same turn.
        QCoreApplication::sendPostedEvents();
        TableViewCell *cell = table->cellForRowAtIndexPath(IndexPath{0, row});
        // A row that was never built counts the same as a row that shows no preview.
        if (!cell)
            return false;
        QWindow *window = m_driver->window()->windowHandle();
        // Presses at the horizontal middle and at most 30 px down, so a tall row is pressed near
        // its top.
        const QPoint at = cell->mapTo(m_driver->window(), QPoint(cell->width() / 2, qMin(cell->height() / 2, 30)));
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        // The finger stays down while waiting, so the hold can turn into a preview before the
        // release.
        const bool shown = m_driver->waitFor([] { return preview() != nullptr; }, waitMs);
        // The release happens even when no preview came. Without a preview it acts as a tap, which
        // withoutTheFirmPressNothingIsRegistered relies on to open the news page.
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        return shown;
    }
    // Waits until the page shows either its content label or its web view, and its loading view is
    // no longer shown.
    bool built(Defalut3DTouchGen *page)
    {
        // The lambda holds a guarded copy, so a page deleted during the wait makes the wait fail
        // instead of being dereferenced.
        QPointer<Defalut3DTouchGen> p(page);
        return m_driver->waitFor([p] {
            return p && (p->labelDocumentNewsContent() || p->webView())
                   && !(p->viewOfLoading && p->viewOfLoading->isShown());
        });
    }
    // The preview page on a navigation stack of its own, as a page that can be pushed.
    bool openPage(const DocumentNewsPtr &news, const ScreenClass &screen = PageDriver::Narrow)
    {
        // Replaces the fixture's driver with one for the requested screen. Narrow is 320 wide and
        // 568 high, as the frame checks below use.
        m_driver = std::make_unique<PageDriver>(screen, m_portal.get());
        // Once pushed, the page belongs to the navigation stack; m_page only watches it.
        m_page = new Defalut3DTouchGen;
        m_page->currentSelectedDocumentNews = news;
        // False when the push did not complete, so tests can QVERIFY the open.
        return m_driver->openPushed(m_page);
    }
    QString contentText() const
    {
        // The plain text of the attributed content. It is empty in the web form, where no content
        // label exists.
        return m_page && m_page->labelDocumentNewsContent()
                   ? m_page->labelDocumentNewsContent()->attributedString().string()
                   : QString();
    }

private slots:
    void init()
    {
        // The fixture comes first, since the delegate and the style hints below act on what it
        // sets up.
        setUp();
        m_app = std::make_unique<AppDelegate>(&m_parts);
        m_holdMs = QGuiApplication::styleHints()->mousePressAndHoldInterval();
        // Shortened so a hold becomes a preview quickly; the old value was saved just before.
        QGuiApplication::styleHints()->setMousePressAndHoldInterval(kHoldMs);
        // Firm press is on for every test unless a test turns it off itself.
        Previewing::setForceTouchAvailable(true);
        // Clears logged service calls and sharing registrations, so counts such as the single
        // "sharing.share" entry start from zero.
        ServiceLog::clear();
        SharingKit::reset();
    }
    void cleanup()
    {
        // Ends any preview first, so the overlay does not outlive the driver's window, which is
        // reset next.
        Previewing::dismissPreview();
        m_driver.reset();
        // Removes leftover alerts, so alertText in the next test sees only its own alerts.
        for (AlertView *alert : AlertView::visibleAlerts())
            delete alert;
        QGuiApplication::styleHints()->setMousePressAndHoldInterval(m_holdMs);
        // Sets firm press back to available after a test that turned it off.
        Previewing::setForceTouchAvailable(true);
        m_app.reset();
        tearDown();
    }

    // MARK: the home page's rows

    void peekFollowsTheRow_data()
    {
        // Each row index is a row of the first column's table; row 0 is the slider row.
        QTest::addColumn<int>("row");
        // Document 0 means the row must offer no preview page at all.
        QTest::addColumn<qint64>("document"); // 0: no preview
        QTest::newRow("slider row") << 0 << qint64(0);
        QTest::newRow("first row under the slider") << 1 << qint64(20024);
        // Row 3 carries document 20008, the row with a title picture.
        QTest::newRow("row 3 with a slider: the third document") << 3 << qint64(20008);
    }
    void peekFollowsTheRow()
    {
        QFETCH(int, row);
        QFETCH(qint64, document);
        scriptPortal();
        startAndSettle();
        TableView *table = shownTable();
        table->scrollToRowAtIndexPath(IndexPath{0, row}, false);
        QCoreApplication::sendPostedEvents();
        TableViewCell *cell = table->cellForRowAtIndexPath(IndexPath{0, row});
        QVERIFY(cell);
        // Every row of any layout is registered once, the slider row too.
        const auto contexts = cell->findChildren<PreviewingContext *>(Qt::FindDirectChildrenOnly);
        // Exactly one context is registered directly on the cell, whatever the row's layout.
        QCOMPARE(contexts.size(), 1);
        // Asks the home page directly for the page it would preview at a point inside the cell.
        // The unique_ptr deletes the page, since nothing shows it.
        std::unique_ptr<Page> page(m_home->previewingContextViewControllerForLocation(contexts.first(), QPointF(5, 5)));
        auto *preview = qobject_cast<Defalut3DTouchGen *>(page.get());
        // A page comes back exactly when the row has a document.
        QCOMPARE(preview != nullptr, document != 0);
        if (!preview)
            return;
        QCOMPARE(qint64(preview->currentSelectedDocumentNews->DocumentNewsId), document);
        // The id stays 0 and refType is 1: the page is handed the row's whole document rather than
        // an id to load.
        QCOMPARE(preview->currentDocumentNewsId, quint64(0));
        QCOMPARE(preview->refType, quint64(1));
        // Only the height, 600, is preferred; a width of 0 leaves the width to the overlay.
        QCOMPARE(preview->preferredContentSize(), QSizeF(0, 600));
    }

    void aRowOfAnotherTableOffersNothing()
    {
        scriptPortal();
        startAndSettle();
        // The channel menu's table (tag 4) is no news list.
        TableView *menu = nullptr;
        // The loop does not stop at the first match, so the last table tagged 4 is the one used.
        for (TableView *table : m_home->findChildren<TableView *>())
            if (table->tag() == 4)
                menu = table;
        QVERIFY(menu);
        // The menu fills its cells after the settle, so the test waits for at least one.
        QVERIFY(m_driver->waitFor([menu] { return !menu->visibleCells().isEmpty(); }));
        // Registers a menu cell by hand. The home page answers null for any context whose table is
        // not a news list.
        PreviewingContext *context = Previewing::registerForPreviewingWithDelegate(m_home, menu->visibleCells().first());
        QVERIFY(!m_home->previewingContextViewControllerForLocation(context, QPointF(5, 5)));
    }

    void aLongPressShowsThePreviewOverTheHomePage()
    {
        scriptPortal();
        startAndSettle();
        // Row 3, so the preview must show document 20008.
        QVERIFY(holdRow(3));
        Defalut3DTouchGen *page = previewPage();
        QVERIFY(page);
        QCOMPARE(page->currentSelectedDocumentNews->DocumentNewsId, quint64(20008));
        QVERIFY(built(page));
        // Not pushed: no title bar, the home page stays on top, and lifting the finger opened
        // no news page under the preview.
        QVERIFY(!m_driver->waitFor([this] { return m_driver->stack().size() > 1; }, 400));
        QVERIFY(!page->findChild<QWidget *>("viewOfTitleBar"));
        // On a 667-high screen, the panel takes the height left after three margins and the action
        // row.
        QCOMPARE(frameOf(preview()->panel()).height(), 667 - 3 * PreviewOverlay::Margin - PreviewOverlay::ActionHeight);

        // Pressing on into it opens nothing either; the preview ends and its page goes.
        QPointer<Defalut3DTouchGen> kept(page);
        // A tap on the panel stands for pressing on into the preview, which here only ends it.
        QVERIFY(m_driver->tap(preview()->panel()));
        QVERIFY(!preview());
        QVERIFY(!kept);
        QVERIFY(!m_driver->waitFor([this] { return m_driver->stack().size() > 1; }, 400));

        // The rows under it are as they were: a tap opens the news page.
        QVERIFY(m_driver->tapRow(shownTable(), IndexPath{0, 3}));
        QVERIFY(m_driver->waitForTopPage("DocumentNewsDetailGen"));
    }

    void withoutTheFirmPressNothingIsRegistered_data()
    {
        QTest::addColumn<bool>("capability");
        QTest::addColumn<QString>("system");
        // Two ways to lose the firm press: the device lacks it, or the system string is 8.4, even
        // with the capability on.
        QTest::newRow("no firm press on the device") << false << "9.0";
        QTest::newRow("system 8") << true << "8.4";
    }
    void withoutTheFirmPressNothingIsRegistered()
    {
        QFETCH(bool, capability);
        QFETCH(QString, system);
        Previewing::setForceTouchAvailable(capability);
        scriptPortal();
        // A 375 by 667 screen whose system string is the row's.
        startAndSettle(ScreenClass{{375, 667}, system});
        TableView *table = shownTable();
        for (TableViewCell *cell : table->visibleCells())
            QVERIFY(cell->findChildren<PreviewingContext *>().isEmpty());
        // A long press stays a press: it opens the news page when lifted.
        QVERIFY(!holdRow(2, kHoldMs * 4));
        QVERIFY(m_driver->waitForTopPage("DocumentNewsDetailGen"));
    }

    void thePreviewActionSharesTheTitlePicture_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("pictures");
        QTest::newRow("with a title picture") << 3 << 1;
        QTest::newRow("without one") << 1 << 0;
    }
    void thePreviewActionSharesTheTitlePicture()
    {
        QFETCH(int, row);
        QFETCH(int, pictures);
        // Registers one sharing service, so the share sheet has a button at index 0.
        SharingKit::registerApp(QStringLiteral("test"), {SharingKit::SinaWeibo, 22, 23}, nullptr, nullptr);
        // The stub answers the title picture's path with a 320 by 230 PNG.
        m_portal->replyPath(kTitlePicture, ScriptedReply{200, "image/png", PageTestKit::png(QSize(320, 230)), 0, false});
        scriptPortal();
        startAndSettle();
        QVERIFY(holdRow(row));
        Defalut3DTouchGen *page = previewPage();
        QVERIFY(built(page));
        // The title picture a share carries comes in the background.
        if (pictures)
            QVERIFY(m_driver->waitFor([page] { return !page->imageOfTitlePic1().isNull(); }));
        // The overlay offers exactly one action, titled 分享.
        QCOMPARE(preview()->actionButtons().size(), 1);
        QCOMPARE(preview()->actionButtons().first()->title(), QStringLiteral("分享"));
        QVERIFY(m_driver->tap(preview()->actionButtons().first()));
        // The action ends the preview before the share sheet opens.
        QVERIFY(!preview());
        QVERIFY(m_driver->sheet());
        QVERIFY(m_driver->pressSheetButton(0));
        const auto shares = ServiceLog::entriesNamed("sharing.share");
        QCOMPARE(shares.size(), 1);
        // The "images" argument counts the pictures shared: 1 for row 3, 0 for row 1.
        QCOMPARE(shares.first().arguments.value("images").toInt(), pictures);
        // The shared link is the document's mobile page: 20008 for row 3, 20024 for row 1.
        QVERIFY(shares.first().arguments.value("url").toString().endsWith(row == 3 ? "/20008_m.html" : "/20024_m.html"));
        QVERIFY(m_driver->waitFor([] { return !AlertView::visibleAlerts().isEmpty(); }));
        // The alert has a title and an empty message, so the text ends at the '|'.
        QCOMPARE(alertText(), QStringLiteral("分享成功|"));
    }

    void thePreviewGoesWithWhatItBelongsTo_data()
    {
        QTest::addColumn<QString>("gone");
        QTest::newRow("the home page") << "home";
        QTest::newRow("the window closed") << "window";
        QTest::newRow("Escape") << "escape";
    }
    void thePreviewGoesWithWhatItBelongsTo()
    {
        QFETCH(QString, gone);
        // The document's own answer comes from its fixture, in case the preview page asks for it.
        QVERIFY(m_portal->replyFixture("document_news", "get_one", "document_news/get_one@document_news_id=20008.json"));
        scriptPortal();
        startAndSettle();
        // The second before the page builds is a real one here.
        MainQueue::setTimeScale(1);
        QVERIFY(holdRow(3));
        QPointer<Defalut3DTouchGen> page = previewPage();
        QVERIFY(page && !page->labelDocumentNewsContent());
        // Three ways the preview's owner goes: the home page deleted, the window closed, or Escape
        // pressed on the overlay.
        if (gone == "home")
            delete m_home.data();
        else if (gone == "window")
            m_driver->window()->close();
        else
            QTest::keyClick(preview(), Qt::Key_Escape);
        // Both the overlay and its page are gone right away, before the delayed build could run.
        QVERIFY(!preview());
        QVERIFY(!page);
        // Its delayed build comes to nothing.
        QTest::qWait(1300);
        QVERIFY(!preview());
    }

    // Adds one data row per screen class, each fetched as "screen".
    void screenshots_data() { PageDriver::addScreenRows(); }
    void screenshots()
    {
        QFETCH(ScreenClass, screen);
        m_portal->replyPath(kTitlePicture, ScriptedReply{200, "image/png", PageTestKit::png(QSize(320, 230)), 0, false});
        scriptPortal();
        startAndSettle(screen);
        QVERIFY(holdRow(1));
        QVERIFY(built(previewPage()));
        // The pictures of the rows under it.
        QVERIFY(m_driver->waitFor([] { return ImageDownloader::shared().loadsUnderWay() == 0; }));
        // One screenshot per screen size, named by that size; the names given are the panel and
        // the first action.
        QVERIFY(PageTestKit::screenshotShowing(*m_driver, QStringLiteral("home_preview_%1").arg(screen.size()),
                                               {"previewPanel", "previewAction0"}));
    }

    // MARK: the preview page

    void webFormLoadsTheAddressAsItStands_data()
    {
        QTest::addColumn<QString>("directUrl");
        // Paths relative to the stub; the test puts the portal's address in front.
        QTest::newRow("own page") << "/h/special.html";
        QTest::newRow("own page with a query") << "/h/special.html?from=app";
    }
    void webFormLoadsTheAddressAsItStands()
    {
        QFETCH(QString, directUrl);
        m_portal->replyPath("/h/special.html", ScriptedReply{200, "text/html; charset=utf-8",
                                                             "<html><body>专题</body></html>", 0, false});
        auto news = shortNews(QStringLiteral("<p>不显示</p>"));
        // A DirectUrl switches the page to its web form, so the content given to shortNews is
        // never shown.
        news->DirectUrl = base() + directUrl;
        QVERIFY(openPage(news));
        // Waits up to 15 s for the web view's request, since a web view can take long to start.
        QVERIFY(m_driver->waitFor(
            [this] {
                for (const RecordedRequest &request : m_portal->requests())
                    if (request.path == "/h/special.html")
                        return true;
                return false;
            },
            15000));
        QString target;
        // The target of the last matching request is kept, with any query it carried.
        for (const RecordedRequest &request : m_portal->requests())
            if (request.path == "/h/special.html")
                target = QString::fromUtf8(request.target);
        // Neither show_nav nor the device's ids.
        QCOMPARE(target, directUrl);
        // The web view fills the Narrow screen below a 60-high title bar: 568 - 60 = 508 high.
        QCOMPARE(frameOf(m_page->webView()), QRectF(0, 60, 320, 568 - 60));
        QVERIFY(!m_page->viewOfLoading || !m_page->viewOfLoading->isShown());
        // The web form has no native scroll view.
        QVERIFY(!m_page->scrollView());
        // The title bar stays as built: no share or refresh button.
        QVERIFY(!m_driver->isShowing("btnOfTopShare"));
        QVERIFY(!m_driver->isShowing("btnOfRefresh"));
    }

    void articlePreparation_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("prepared");
        // Two breaks become one line feed, and so does a single break; three breaks become two.
        QTest::newRow("two breaks, one line feed") << "甲<br /><br />乙" << "甲\n乙";
        QTest::newRow("one break") << "甲<br />乙" << "甲\n乙";
        QTest::newRow("three breaks") << "甲<br /><br /><br />乙" << "甲\n\n乙";
        // Paragraph tags are dropped with no break between paragraphs.
        QTest::newRow("paragraphs run on") << "<p>一</p><p>二</p>" << "一二";
        // Line feeds in the source vanish without leaving a space.
        QTest::newRow("source line feeds are spaces") << "<p>一\r\n二</p>" << "一二";
        // Entities are decoded, with &nbsp; becoming a plain space.
        QTest::newRow("entities") << "A&amp;B&nbsp;C<br />&lt;D" << "A&B C\n<D";
        // A picture's site-relative src gets the site address in front, and the surrounding
        // paragraph tags go.
        QTest::newRow("pictures from the site") << R"(<p><img src="/upload/a.jpg"></p>)"
                                                << R"(<img src="http://news.example.cn/upload/a.jpg">)";
        // Empty content stays empty.
        QTest::newRow("empty") << QString() << QString();
    }
    void articlePreparation()
    {
        QFETCH(QString, content);
        QFETCH(QString, prepared);
        // prepareHtml is static: the site address is passed in, not read from a page.
        QCOMPARE(Defalut3DTouchGen::prepareHtml(content, QStringLiteral("http://news.example.cn")), prepared);
    }

    void nativeForm()
    {
        Log::Capture log;
        QVERIFY(openPage(shortNews(QStringLiteral("<p>第一行<br /><br />第二行</p><p>第三段</p>"))));
        QVERIFY(built(m_page));
        // The lines of the article stand in the label, the paragraphs run on.
        QCOMPARE(contentText(), QStringLiteral("第一行\n第二行第三段"));
        // The date and the source are joined by two spaces.
        QCOMPARE(m_page->labelShowDate()->text(), QStringLiteral("12月12日  来源：城市日报"));
        const double W = 320;
        // The three author labels share the width left after two 10 px margins: (320 - 20) / 3 =
        // 100 each.
        const double third = (W - 20) / 3;
        const QRectF content = frameOf(m_page->labelDocumentNewsContent());
        // The content starts 20 below the date label.
        QCOMPARE(content.top(), frameOf(m_page->labelShowDate()).bottom() + 20);
        const QRectF line = frameOf(m_driver->find("imageViewLine"));
        // The separator sits 10 below the content, is inset 10 on each side, and is 0.5 high.
        QCOMPARE(line, QRectF(10, content.bottom() + 10, W - 20, 0.5));
        const struct
        {
            const char *name;
            QString text;
            double x;
        } authors[] = {{"labelBotAuthor", QStringLiteral("作者：李明"), 10},
                       {"labelBotSourceName", QStringLiteral("来源：城市日报"), 10 + third + 10},
                       {"labelBotManageName", QStringLiteral("编辑：编辑部"), 10 + 2 * (third + 10)}};
        for (const auto &author : authors) {
            auto *label = m_driver->find<Label>(QLatin1String(author.name));
            QCOMPARE(label->text(), author.text);
            // The labels sit 10 below the separator and are 20 high, at x = 10, 120 and 230.
            QCOMPARE(frameOf(label), QRectF(author.x, line.bottom() + 10, third, 20));
        }
        const QRectF strip = frameOf(m_driver->find("viewOfShareButton"));
        // The share strip's height is 0.35 of the width, 112 on this screen, and it starts 50
        // below the separator.
        QCOMPARE(strip, QRectF(0, line.bottom() + 10 + 20 + 20, W, 0.35 * W));
        // The scroll height is the content's bottom plus 50, the strip's 112 and a further 50,
        // i.e. content bottom + 212.
        QCOMPARE(m_page->scrollView()->contentSize().height(), content.bottom() + 50 + 0.35 * W + 50);
        // No related news, no video, no page-view log.
        QVERIFY(m_driver->waitForIdle());
        QVERIFY(m_portal->requestsOf("document_news", "relative").isEmpty());
        QVERIFY(!m_page->findChild<QWidget *>("relativeList"));
        QVERIFY(!m_page->findChild<QWidget *>("videoPlayerView"));
        QVERIFY(ServiceLog::entriesNamed("cloud.beginLogPageView").isEmpty());
    }

    void buildsASecondAfterOpening()
    {
        // Real time, so the one-second delay before building can be seen in progress.
        MainQueue::setTimeScale(1);
        QVERIFY(openPage(shortNews(QStringLiteral("<p>正文</p>"))));
        // After 600 ms the page still shows its loading view and has no content label yet.
        QTest::qWait(600);
        QVERIFY(m_page->viewOfLoading && m_page->viewOfLoading->isShown());
        QVERIFY(!m_page->labelDocumentNewsContent());
        QVERIFY(built(m_page));
    }

    void readingSize_data()
    {
        QTest::addColumn<ScreenClass>("screen");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<double>("size");
        // With nothing stored, the size is 22 on a 375-wide screen and 19 on a 320-wide screen.
        QTest::newRow("375 nothing stored") << PageDriver::Wide << QVariant() << 22.0;
        QTest::newRow("320 nothing stored") << PageDriver::Narrow << QVariant() << 19.0;
        // Stored sizes above 23 or below 11 are ignored in favour of the screen's default, as 25,
        // 28 and 10.9 show.
        QTest::newRow("the news page's 25 on 375") << PageDriver::Wide << QVariant(25.0f) << 22.0;
        QTest::newRow("the news page's 28 on 320") << PageDriver::Narrow << QVariant(28.0f) << 19.0;
        // The ends of the range, 11 and 23, are kept as stored.
        QTest::newRow("smallest") << PageDriver::Narrow << QVariant(11.0f) << 11.0;
        QTest::newRow("largest") << PageDriver::Wide << QVariant(23.0f) << 23.0;
        QTest::newRow("below") << PageDriver::Wide << QVariant(10.9f) << 22.0;
    }
    void readingSize()
    {
        QFETCH(ScreenClass, screen);
        QFETCH(QVariant, stored);
        QFETCH(double, size);
        // An invalid QVariant in the row means no stored size at all.
        if (stored.isValid())
            UserDefaults::setObject(QStringLiteral("content_font_size"), stored);
        QVERIFY(openPage(shortNews(QStringLiteral("<p>正文</p>")), screen));
        QVERIFY(built(m_page));
        QCOMPARE(double(m_page->contentFontSize()), size);
        // The content uses ArialMT at exactly the expected size.
        QCOMPARE(m_page->labelDocumentNewsContent()->font(), Fonts::named(QStringLiteral("ArialMT"), size));
        // Nothing is written back.
        QCOMPARE(UserDefaults::objectForKey(QStringLiteral("content_font_size")), stored);
    }

    void sizeSnapsToItsSteps_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("snapped");
        // The steps are the odd sizes from 11 to 23. A value between two steps goes down below the
        // even number plus 0.5 and up above it, while that half mark itself is kept: 12.4 gives 11
        // though 13 is nearer, and 12.6 gives 13.
        const QList<QPair<double, double>> cases = {
            {11, 11},   {12.4, 11}, {12.5, 12.5}, {12.6, 13}, {14.4, 13}, {14.5, 14.5}, {15, 15},   {16.6, 17},
            {18.4, 17}, {18.6, 19}, {20.5, 20.5}, {20.6, 21}, {22.4, 21}, {22.5, 22.5}, {22.6, 23}, {23, 23}};
        for (const auto &[value, snapped] : cases)
            QTest::newRow(qPrintable(QString::number(value))) << value << snapped;
    }
    void sizeSnapsToItsSteps()
    {
        QFETCH(double, value);
        QFETCH(double, snapped);
        // snapFontSize is static and depends only on its input.
        QCOMPARE(Defalut3DTouchGen::snapFontSize(value), snapped);
    }

    void sizePanelKeepsTheArticleClearOfWhatFollows()
    {
        // Twelve repeats give an article long enough to grow visibly when the size changes.
        QVERIFY(openPage(shortNews(QStringLiteral("<p>") + QStringLiteral("城市书房冬季开放到晚上十点。").repeated(12)
                                   + QStringLiteral("</p>"))));
        QVERIFY(built(m_page));
        const double before = frameOf(m_page->labelDocumentNewsContent()).height();
        QVERIFY(m_driver->tap("btnOfSetFontSize"));
        QVERIFY(m_driver->isShowing("viewOfSetFontSize"));
        // Seven step names, q = (320 - 40) / 6 apart.
        const double q = 280.0 / 6;
        const QList<QPair<QString, double>> steps = {{"最小", 20},        {"小", q + 23},     {"稍小", 2 * q + 14},
                                                     {"标准", 3 * q + 9}, {"稍大", 4 * q + 7}, {"大", 5 * q + 7},
                                                     {"最大", 6 * q + 2}};
        // The names are compared in the order findChildren returns them.
        const QList<Label *> names = m_driver->find("viewOfSetFontSize")->findChildren<Label *>();
        QCOMPARE(names.size(), steps.size());
        for (int i = 0; i < steps.size(); ++i) {
            QCOMPARE(names.at(i)->text(), steps.at(i).first);
            QCOMPARE(frameOf(names.at(i)), QRectF(steps.at(i).second, 60, q, 30));
        }
        auto *slider = m_driver->find<QSlider>("sliderOfFontSize");
        // The slider counts in tenths of a size: 110 to 230 stands for 11 to 23. The value 190 is
        // the 320-wide default of 19.
        QCOMPARE(slider->minimum(), 110);
        QCOMPARE(slider->maximum(), 230);
        QCOMPARE(slider->value(), 190);

        // Let go near the largest end: the size snaps to it, the text grows, and the separator,
        // the author labels and the strip stay under it.
        slider->setSliderDown(true);
        slider->setSliderPosition(226);
        slider->setSliderDown(false);
        // The size panel closes by itself once the slider is let go.
        QVERIFY(m_driver->waitFor([this] { return !m_driver->isShowing("viewOfSetFontSize"); }));
        QCOMPARE(slider->value(), 230);
        // Unlike merely opening the page, choosing a size stores it under content_font_size.
        QCOMPARE(UserDefaults::objectForKey(QStringLiteral("content_font_size")).toDouble(), 23.0);
        QCOMPARE(m_page->labelDocumentNewsContent()->font(), Fonts::named(QStringLiteral("ArialMT"), 23));
        const QRectF content = frameOf(m_page->labelDocumentNewsContent());
        QVERIFY(content.height() > before);
        const QRectF line = frameOf(m_driver->find("imageViewLine"));
        // The separator moves down below the grown content.
        QVERIFY(line.top() > content.bottom());
        for (const char *name : {"labelBotAuthor", "labelBotSourceName", "labelBotManageName"})
            QCOMPARE(frameOf(m_driver->find(QLatin1String(name))).top(), line.bottom() + 10);
        const QRectF strip = frameOf(m_driver->find("viewOfShareButton"));
        // After the resize, the strip sits 10 below the editor label.
        QCOMPARE(strip.top(), frameOf(m_driver->find("labelBotManageName")).bottom() + 10);
        // The scroll height follows the same formula, using the strip's actual height.
        QCOMPARE(m_page->scrollView()->contentSize().height(), content.bottom() + 50 + strip.height() + 50);
    }

    void favouriteAnswers_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QString>("text");
        // Result code 1 means added, -12 already kept, and -6 bad parameters. Any other code, here
        // -3, gets the general failure text.
        QTest::newRow("added") << QByteArray("1") << QStringLiteral("收藏成功");
        QTest::newRow("already there") << QByteArray("-12") << QStringLiteral("收藏失败，您已经收藏过此内容了");
        QTest::newRow("parameters") << QByteArray("-6") << QStringLiteral("收藏失败，参数错误，请联系技术人员处理");
        QTest::newRow("other") << QByteArray("-3") << QStringLiteral("收藏失败，请联系技术人员");
    }
    void favouriteAnswers()
    {
        QFETCH(QByteArray, code);
        QFETCH(QString, text);
        auto user = std::make_shared<UserInfo>();
        user->UserId = 501;
        user->UserName = QStringLiteral("reader01");
        user->UserPass = QStringLiteral("c2VjcmV0");
        // A logged-in user, so the favourite goes to the portal instead of the login page.
        UserData().setUser(user);
        // The stub answers with the row's code as a JSON string.
        m_portal->replyJson("user_favorite", "create", R"({"result_code":")" + code + R"("})");
        QVERIFY(openPage(shortNews(QStringLiteral("<p>短文</p>"))));
        QVERIFY(built(m_page));
        QVERIFY(m_driver->tap("btnOfFav"));
        const auto request = m_driver->waitForRequest("user_favorite", "create");
        QVERIFY(request);
        // The request names the table type 2 and the document's id, 30001.
        QVERIFY(request->form.contains({QStringLiteral("TableType"), QStringLiteral("2")}));
        QVERIFY(request->form.contains({QStringLiteral("TableId"), QStringLiteral("30001")}));
        QVERIFY(m_driver->waitFor([] { return !AlertView::visibleAlerts().isEmpty(); }));
        // Every answer shows an alert titled 收藏操作, with the row's text as its message.
        QCOMPARE(alertText(), QStringLiteral("收藏操作|") + text);
    }

    // Nobody logged in: writing or keeping the document opens the login page, pushed as every
    // other page pushes it (no slide, bar hidden), with the news pages' reference.
    void nobodyLoggedInGoesToLogin_data()
    {
        QTest::addColumn<QString>("button");
        // Writing a comment and keeping a favourite both need a user; this test logs nobody in.
        QTest::newRow("write") << "btnOfCommentCreate";
        QTest::newRow("favourite") << "btnOfFav";
    }
    void nobodyLoggedInGoesToLogin()
    {
        QFETCH(QString, button);
        QVERIFY(openPage(shortNews(QStringLiteral("<p>短文</p>"))));
        QVERIFY(built(m_page));
        QVERIFY(m_driver->tap(button));
        auto *login = qobject_cast<UserLoginGen *>(m_driver->topPage());
        QVERIFY(login);
        // The login page stands at the origin, with no slide offset.
        QCOMPARE(login->pos(), QPoint(0, 0));
        QVERIFY(m_driver->navigation()->isNavigationBarHidden());
        // The login page is told reference 6, the news pages' reference.
        QCOMPARE(login->UserLoginReference, 6);
        // No comment request goes out before the login.
        QVERIFY(m_portal->requestsOf("comment", "create").isEmpty());
    }

    void aLinkOpensNothing()
    {
        // The address points at the stub, so any request the link triggered would be recorded.
        const QString address = base() + QStringLiteral("/h/link.html");
        QVERIFY(openPage(shortNews(QStringLiteral("<p>详情请看 %1 上的说明</p>").arg(address))));
        QVERIFY(built(m_page));
        TesseraAttributedLabel *label = m_page->labelDocumentNewsContent();
        QPoint onLink(-1, -1);
        // Scans the label on a 4 px grid until some point carries link data. The outer loop stops
        // once a point is found, and the wait retries until the label's layout has one.
        QVERIFY(m_driver->waitFor([&] {
            for (int y = 2; y < label->height() && onLink.x() < 0; y += 4)
                for (int x = 2; x < label->width(); x += 4)
                    if (label->linkDataForPoint(QPointF(x, y)).isValid()) {
                        // Moves 6 right and 4 down from the first hit, so the click lands inside
                        // the link rather than on its edge.
                        onLink = QPoint(x + 6, y + 4);
                        break;
                    }
            return onLink.x() >= 0;
        }));
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, onLink);
        QVERIFY(m_driver->waitForIdle());
        // The stack still holds only the root and the preview page, so the click opened nothing.
        QCOMPARE(m_driver->stack(), QStringList({"RootPage", "Defalut3DTouchGen"}));
    }

    // The picture-by-picture append the label could ask for: text, the picture at most the
    // content's width, the text after the last picture, the label refitted.
    void picturesAppendedOneByOne()
    {
        QVERIFY(openPage(shortNews(QStringLiteral("<p>正文</p>"))));
        QVERIFY(built(m_page));
        TesseraAttributedLabel *label = m_page->labelDocumentNewsContent();
        const QString before = contentText();
        const qsizetype attachments = label->attachments().size();
        QImage wide(600, 300, QImage::Format_RGB32);
        wide.fill(Qt::gray);
        // Index -1 adds nothing, so the text is unchanged.
        m_page->tesseraAttributedLabelLoadImageComponents(wide, {QStringLiteral("一"), QStringLiteral("二")}, -1, {});
        QCOMPARE(contentText(), before);
        // Index 0 with one picture source: the first text piece, then the picture, then the text
        // after it.
        m_page->tesseraAttributedLabelLoadImageComponents(wide, {QStringLiteral("一"), QStringLiteral("二")}, 0,
                                                          {QStringLiteral("<img src=\"a.jpg\">")});
        QCOMPARE(label->attachments().size(), attachments + 1);
        // The 600 by 300 picture is halved to 300 by 150, keeping its proportions, to fit the
        // content's width.
        QCOMPARE(label->attachments().last()->view()->size(), QSize(300, 150));
        const QString after = contentText();
        QVERIFY(after.startsWith(before + QStringLiteral("一")));
        QVERIFY(after.endsWith(QStringLiteral("二")));
        // The label is refitted to at least the picture's height.
        QVERIFY(frameOf(label).height() >= 150);
    }

    void anAnswerAfterThePageHasGoneReachesNobody()
    {
        QFile fixture(PortalStub::fixturesDir() + "/document_news/get_one@document_news_id=20008.json");
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        // The document's answer is held back 300 ms, so the page can be left before it comes.
        m_portal->reply("document_news", "get_one", ScriptedReply{200, "text/html", fixture.readAll(), 300, false});
        m_driver = std::make_unique<PageDriver>(PageDriver::Narrow, m_portal.get());
        m_page = new Defalut3DTouchGen;
        // Only an id is set, so the page must ask the portal for the document.
        m_page->currentDocumentNewsId = 20008;
        QVERIFY(m_driver->openPushed(m_page));
        const auto request = m_driver->waitForRequest("document_news", "get_one");
        QVERIFY(request);
        QCOMPARE(request->queryValue("document_news_id"), QStringLiteral("20008"));
        // Back is pressed while the answer is still held back.
        QVERIFY(m_driver->tap("btnOfBack"));
        QVERIFY(m_driver->waitForTopPage("RootPage"));
        QVERIFY(!m_page);
        // Waits 500 ms, longer than the 300 ms delay, so the answer arrives after the page is
        // gone.
        QTest::qWait(500);
        QVERIFY(m_driver->waitForIdle());
        // The late answer pushed and showed nothing: only the root page remains.
        QCOMPARE(m_driver->stack(), QStringList{"RootPage"});
    }
};

// QTEST_MAIN creates the application the widgets need and runs each private slot as a test, with
// init and cleanup around it.
QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
