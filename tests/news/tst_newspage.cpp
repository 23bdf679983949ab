// The news page driven as a person uses it, against the portal stub: opening by record and by
// id, the web and native forms, comments and favourite, reading size, sharing, related news, the
// video, answers that come after the page is gone and articles the portal should not have sent.
#include "ActionSheet.h"
#include "AlertView.h"
#include "AppDelegate.h"
#include "Bundle.h"
#include "Button.h"
#include "Clock.h"
#include "CommentListGen.h"
#include "CustomNavigationController.h"
#include "Device.h"
#include "DocumentNews.h"
#include "DocumentNewsDetailGen.h"
#include "Fonts.h"
#include "Geometry.h"
#include "HttpClient.h"
#include "ImageView.h"
#include "InnerWebView.h"
#include "Label.h"
#include "ListPage.h"
#include "LoadingCover.h"
#include "Log.h"
#include "MainQueue.h"
#include "NotificationCenter.h"
#include "PageDriver.h"
#include "PageTestCase.h"
#include "PageTestKit.h"
#include "PhoneWindow.h"
#include "PortalStub.h"
#include "Screen.h"
#include "ScreenshotCheck.h"
#include "ScrollView.h"
#include "ServiceLog.h"
#include "SharingKit.h"
#include "TableView.h"
#include "TesseraAttributedLabel.h"
#include "TestEnvironment.h"
#include "TextView.h"
#include "UserData.h"
#include "UserDefaults.h"
#include "UserInfo.h"
#include "UserLoginGen.h"
#include "VideoPlayerView.h"
#include "View.h"
#include "WebView.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMediaPlayer>
#include <QSlider>
#include <QTest>
#include <cmath>
#include <sys/stat.h>

namespace {
// Reads a file below the stub's fixtures directory and replaces every {{BASE}} in it with the
// given base, so the addresses inside point at whichever stub serves them. If the file cannot be
// opened it returns an empty array, and the caller gets nothing to parse.
QByteArray fixture(const QString &path, const QString &base)
{
    QFile file(PortalStub::fixturesDir() + QLatin1Char('/') + path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The bytes are decoded as UTF-8 before the replacement and encoded again afterwards, so
    // Chinese text in the fixtures passes through unchanged.
    return QString::fromUtf8(file.readAll()).replace(QStringLiteral("{{BASE}}"), base).toUtf8();
}

// A record as the home page hands it over: the sample portal's document, or a short one.
DocumentNewsPtr sampleNews(quint64 id, const QString &base)
{
    // The fixture is chosen by id through its file name. A missing fixture gives an empty array,
    // which parses to an empty object that is still handed to ParseJsonForOne.
    auto news = std::make_shared<DocumentNews>();
    news->ParseJsonForOne(
        QJsonDocument::fromJson(fixture(QStringLiteral("document_news/get_one@document_news_id=%1.json").arg(id), base))
            .object());
    return news;
}

// Builds a record in memory with no direct address and no video. Tests that want the web form or a
// video set those fields afterwards. The default id 30001 comes back as table_id and TableId in
// the comment and favourite forms, and as the last part of the share address.
DocumentNewsPtr shortNews(const QString &content, quint64 id = 30001)
{
    auto news = std::make_shared<DocumentNews>();
    news->DocumentNewsId = id;
    // Channel 12 and the publish time below are the parts shareAddress puts into the share path,
    // which stripSharesStraightToItsTarget checks.
    news->ChannelId = 12;
    news->DocumentNewsTitle = QStringLiteral("城市书房延长开放时间");
    news->DocumentNewsIntro = QStringLiteral("全市二十家城市书房冬季开放到晚上十点。");
    news->DocumentNewsContent = content;
    news->SourceName = QStringLiteral("城市日报");
    news->Author = QStringLiteral("李明");
    news->ManageUserName = QStringLiteral("编辑部");
    news->ShowFullDate = QDateTime(QDate(2026, 12, 12), QTime(7, 30));
    news->PublishDate = QDateTime(QDate(2026, 12, 12), QTime(7, 30));
    return news;
}

// Counts recorded requests whose path matches exactly. The path leaves out the query that target
// keeps, so the page's address with show_nav and the other added parameters still counts under its
// bare path. Each match adds the bool as 0 or 1.
int countPath(const PortalStub &portal, const QString &path)
{
    int n = 0;
    for (const RecordedRequest &request : portal.requests())
        n += request.path == path;
    return n;
}

}

// Registers ScriptedReply with the meta-type system so it can be a QTest data column, as in
// unplayableVideoLeavesThePageUsable_data.
Q_DECLARE_METATYPE(ScriptedReply)

using PageTestKit::alertText;
using PageTestKit::reader;

// Each test opens one or more news pages through a PageDriver against the portal stub. m_page is a
// QPointer, so it turns null once the page is destroyed, and the tests rely on that to see that a
// page has gone.
class TestNewsPage : public PageTestCase
{
    Q_OBJECT

    QPointer<DocumentNewsDetailGen> m_page;

    // The long article's twenty pictures.
    void servePictures()
    {
        // Scripts a reply for each of the long article's twenty picture paths. Each is a 640x400
        // PNG in its own hue, i * 17, which runs from 17 for the first to 340 for the twentieth,
        // inside the 0 to 359 range.
        for (int i = 1; i <= 20; ++i)
            m_portal->replyPath(QStringLiteral("/upload/news/640x400/long20001_%1.jpg").arg(i),
                                ScriptedReply{200, "image/png", PageTestKit::png(QSize(640, 400), QColor::fromHsv(i * 17, 120, 200)),
                                              0, false});
    }

    // Opens a page built from a record handed over as the home page would. Each opening makes a
    // fresh driver on the given screen, and the assignment drops the previous driver. The record
    // is set before the push, which is why no get_one request follows.
    bool openRecord(const DocumentNewsPtr &news, const ScreenClass &screen = PageDriver::Narrow)
    {
        m_driver = std::make_unique<PageDriver>(screen, m_portal.get());
        m_page = new DocumentNewsDetailGen;
        m_page->currentSelectedDocumentNews = news;
        return m_driver->openPushed(m_page);
    }
    // Opens a page that knows only the id, so it must fetch the document with get_one before it
    // can build anything.
    bool openId(quint64 id, const ScreenClass &screen = PageDriver::Narrow)
    {
        m_driver = std::make_unique<PageDriver>(screen, m_portal.get());
        m_page = new DocumentNewsDetailGen;
        m_page->currentDocumentNewsId = id;
        return m_driver->openPushed(m_page);
    }
    // The page built its native form and took its cover down.
    bool nativeShown(DocumentNewsDetailGen *page = nullptr)
    {
        // Holds the page through a QPointer so the polled lambda sees null, not a dangling
        // pointer, if the page goes away while waiting. The cover counts as taken down when there
        // is no loading view at all or when it is not shown.
        QPointer<DocumentNewsDetailGen> p(page ? page : m_page.data());
        return m_driver->waitFor([p] {
            return p && p->labelDocumentNewsContent() && !(p->viewOfLoading && p->viewOfLoading->isShown());
        });
    }
    // The related table is looked up by object name on every poll because it may not exist yet
    // when polling starts. The check waits for an exact row count, not just a non-empty table.
    bool relatedListed(int rows)
    {
        return m_driver->waitFor([this, rows] {
            auto *table = m_page ? m_page->findChild<TableView *>(QStringLiteral("relativeList")) : nullptr;
            return table && table->numberOfRowsInSection(0) == rows;
        });
    }
    // Dereferences whatever find returns, so it is only for labels the page is sure to have built.
    QString labelText(const QString &name) { return m_driver->find<Label>(name)->text(); }
    QString contentText() const
    {
        // Returns an empty string when the page is gone or its content label is not built yet, so
        // a following contains check fails instead of crashing.
        return m_page && m_page->labelDocumentNewsContent()
                   ? m_page->labelDocumentNewsContent()->attributedString().string()
                   : QString();
    }

private slots:
    void init()
    {
        // Every test starts on a session with the related list and the comment list scripted from
        // fixtures. It also starts with an empty service log and a reset sharing kit, so entry
        // counts such as "exactly one share" only see the current test.
        QVERIFY(startSessionOnPortal());
        QVERIFY(m_portal->replyFixture("document_news", "relative", "document_news/relative.json"));
        QVERIFY(m_portal->replyFixture("comment", "list", "comment/list.json"));
        ServiceLog::clear();
        SharingKit::reset();
    }
    void cleanup()
    {
        // Ends the session opened by init, after every test whether it passed or not.
        endSession();
    }

    // MARK: opening

    void opensByRecordAfterItsLoadingView()
    {
        // The pictures are scripted before the page opens, so the first requests for them already
        // find their replies.
        servePictures();
        QVERIFY(openRecord(sampleNews(20001, base())));
        // The cover stands for the second before the page builds, its picture in the middle.
        QVERIFY(m_page->viewOfLoading && m_page->viewOfLoading->isShown());
        // Checked right after the push and before any waiting: the content label is not built
        // while the cover is still up.
        QVERIFY(!m_page->labelDocumentNewsContent());
        QVERIFY(nativeShown());
        QCOMPARE(labelText("labelDocumentNewsTitle"), QStringLiteral("全市公交线网优化调整 三条新线路下周一开通"));
        QVERIFY(labelText("labelShowDate").contains(QStringLiteral("  来源：")));
        // Only the long sample article is this long, which shows its full content reached the
        // label.
        QVERIFY(contentText().size() > 20000);
        QVERIFY(relatedListed(5));

        // The record came with the push: no get_one; the related list of this document, five.
        QCOMPARE(count("document_news", "get_one"), 0);
        // waitForRequest gives back the recorded request, or nothing if it never came within the
        // wait. The QVERIFY that follows stops the test before the request is used.
        const auto relative = m_driver->waitForRequest("document_news", "relative");
        QVERIFY(relative);
        QCOMPARE(relative->queryValue("document_news_id"), QStringLiteral("20001"));
        QCOMPARE(relative->queryValue("top"), QStringLiteral("5"));
        // Every picture of the article was fetched, once, from the site's address. Pictures come
        // in the background: wait until the last has been asked for.
        const auto picturePath = [](int i) {
            return QStringLiteral("/upload/news/640x400/long20001_%1.jpg").arg(i);
        };
        // First waits until each of the twenty paths has been asked for at least once. Then, once
        // the driver is idle, it checks that each was asked for exactly once, so a late duplicate
        // request would still fail the count.
        QVERIFY(m_driver->waitFor([&] {
            for (int i = 1; i <= 20; ++i)
                if (countPath(*m_portal, picturePath(i)) == 0)
                    return false;
            return true;
        }));
        QVERIFY(m_driver->waitForIdle());
        for (int i = 1; i <= 20; ++i)
            QCOMPARE(countPath(*m_portal, picturePath(i)), 1);

        // The scroll view holds the article and what follows it.
        auto *scroll = m_driver->find<ScrollView>("scrollView");
        const QRectF content = frameOf(m_page->labelDocumentNewsContent());
        // More than 150 points of scroll content below the article leave room for what the page
        // lays out after it.
        QVERIFY(scroll->contentSize().height() > content.bottom() + 150);
        QVERIFY(frameOf(m_driver->find("viewOfShareButton")).top() > content.bottom());
    }

    void opensByIdThroughGetOne()
    {
        // The get_one reply must be scripted before the push, because the page asks for it as soon
        // as it opens.
        QVERIFY(m_portal->replyFixture("document_news", "get_one", "document_news/get_one@document_news_id=20002.json"));
        QVERIFY(openId(20002));
        const auto request = m_driver->waitForRequest("document_news", "get_one");
        QVERIFY(request);
        QCOMPARE(request->queryValue("document_news_id"), QStringLiteral("20002"));
        QVERIFY(nativeShown());
        // The expected title comes from the same fixture parsed by sampleNews, so the test does
        // not repeat the fixture's text.
        QCOMPARE(labelText("labelDocumentNewsTitle"), sampleNews(20002, base())->DocumentNewsTitle);
        QVERIFY(m_driver->waitForRequest("document_news", "relative"));
    }

    void failedGetOneLeavesAWayBack()
    {
        QVERIFY(openId(20002)); // nothing scripted: 404
        QVERIFY(m_driver->waitForRequest("document_news", "get_one"));
        QVERIFY(m_driver->waitForIdle());
        // After the failed get_one no content label is built, but the back button still returns to
        // the root page.
        QVERIFY(!m_page->labelDocumentNewsContent());
        QVERIFY(m_driver->tap("btnOfBack"));
        QVERIFY(m_driver->waitForTopPage("RootPage"));
    }

    // A document that does not come within the time limit leaves the failure text and nothing
    // to pull: a pull sends nothing. Back and opened again, the page asks anew and shows it.
    void timedOutDocumentOpensAgain()
    {
        // An empty text/html reply with the last field true, the form the tests use for answers
        // that never come in time.
        m_portal->reply("document_news", "get_one", ScriptedReply{200, "text/html", {}, 0, true});
        QVERIFY(openId(20002));
        QVERIFY(m_driver->waitFor([this] {
            return m_page && m_page->loadFailedLabel() && m_page->loadFailedLabel()->isVisible();
        }));
        // The failure shown is ListPage's shared text, compared to the constant itself and not to
        // a copy of it.
        QCOMPARE(m_page->loadFailedLabel()->text(), ListPage::LoadFailedText);
        // A downward drag of 200 points is the pull. The get_one count staying at 1 shows that the
        // pull sends nothing.
        QVERIFY(m_driver->drag(m_page.data(), QPointF(0, 200)));
        QVERIFY(m_driver->waitForIdle(200));
        QCOMPARE(count("document_news", "get_one"), 1);
        QVERIFY(!m_page->labelDocumentNewsContent());

        QVERIFY(m_driver->tap("btnOfBack"));
        QVERIFY(m_driver->waitForTopPage("RootPage"));
        QVERIFY(m_portal->replyFixture("document_news", "get_one", "document_news/get_one@document_news_id=20002.json"));
        // Pushed onto the same navigation without a new driver, so the stub's record still holds
        // the first attempt. The count of 2 covers the failed request and the new one.
        m_page = new DocumentNewsDetailGen;
        m_page->currentDocumentNewsId = 20002;
        m_driver->navigation()->pushViewController(m_page, false);
        QVERIFY(nativeShown());
        QCOMPARE(count("document_news", "get_one"), 2);
        QCOMPARE(labelText("labelDocumentNewsTitle"), sampleNews(20002, base())->DocumentNewsTitle);
    }

    // MARK: web form

    void webForm_data()
    {
        // directUrl is the path the record points at, and secondPortal serves it from another stub
        // standing for a foreign site. pathAndQuery is the start of the target the server must
        // see, and decorated says whether the device id and key_2 are added.
        QTest::addColumn<QString>("directUrl");
        QTest::addColumn<bool>("secondPortal");
        QTest::addColumn<QString>("pathAndQuery"); // as the page's server received it
        QTest::addColumn<bool>("decorated");
        QTest::newRow("own page") << "/h/special.html" << false << "/h/special.html?show_nav=0" << true;
        // When the address already has a query, show_nav=0 is joined with & rather than ?.
        QTest::newRow("own page with a query") << "/h/special.html?from=app" << false
                                               << "/h/special.html?from=app&show_nav=0" << true;
        QTest::newRow("another site's page") << "/h/special.html" << true << "/h/special.html?show_nav=0" << false;
    }
    void webForm()
    {
        QFETCH(QString, directUrl);
        QFETCH(bool, secondPortal);
        QFETCH(QString, pathAndQuery);
        QFETCH(bool, decorated);
        // A second stub that lives for this test only. When secondPortal is set, the page's
        // address points at it instead of the portal.
        PortalStub other;
        PortalStub &server = secondPortal ? other : *m_portal;
        const QByteArray page = fixture(QStringLiteral("static/h/special.html"), server.baseUrl());
        server.replyPath("/h/special.html", ScriptedReply{200, "text/html; charset=utf-8", page, 0, false});

        auto news = shortNews(QStringLiteral("<p>不显示</p>"));
        // A direct address on the record puts the page in its web form, which is why the content
        // given here is never expected to show.
        news->DirectUrl = server.baseUrl() + directUrl;
        QVERIFY(openRecord(news));
        // Waits up to 15 seconds for exactly one request to the page, since the web engine loads
        // in its own time.
        QVERIFY(m_driver->waitFor([&server] { return countPath(server, "/h/special.html") == 1; }, 15000));
        // The last recorded request is taken because only one request to this path has been made
        // at this point.
        const QString target = QString::fromUtf8(server.requests().constLast().target);
        QVERIFY2(target.startsWith(pathAndQuery), qPrintable(target));
        // The device id goes only to the portal's own pages.
        QCOMPARE(target.contains(QStringLiteral("&device_id=")), decorated);
        // key_2 follows the same rule as the device id. Both are looked for with a leading &,
        // after the show_nav=0 that every row begins with.
        QCOMPARE(target.contains(QStringLiteral("&key_2=")), decorated);

        auto *web = m_driver->find<WebView>("webView");
        QCOMPARE(frameOf(web), QRectF(0, 60, 320, 568 - 60)); // under the status band and a 40-point title bar
        // In the web form the page hides its native parts, the scroll view and the bottom bar, and
        // shows only the title bar's share and refresh buttons, with no reading-size button and no
        // cover.
        QVERIFY(!m_driver->isShowing("scrollView"));
        QVERIFY(!m_driver->isShowing("viewOfBot"));
        QVERIFY(m_driver->isShowing("btnOfTopShare"));
        QVERIFY(m_driver->isShowing("btnOfRefresh"));
        QVERIFY(!m_driver->isShowing("btnOfSetFontSize"));
        QVERIFY(!m_page->viewOfLoading || !m_page->viewOfLoading->isShown());

        // Refresh loads the address again, so the stub's count for the path goes from one to two.
        QVERIFY(m_driver->tap("btnOfRefresh"));
        QVERIFY(m_driver->waitFor([&server] { return countPath(server, "/h/special.html") == 2; }, 15000));

        // Shared as the page now stands: its address and title.
        QVERIFY(m_driver->tap("btnOfTopShare"));
        QVERIFY(m_driver->sheet());
        // The sheet is logged once, and its url carries a query, meaning it is the address as
        // actually loaded, not the bare path from the record.
        const auto shown = ServiceLog::entriesNamed("sharing.showShareActionSheet");
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.first().arguments.value("url").toString().contains(QStringLiteral("/h/special.html?")));
        // The sheet is closed by the title of its cancel button before going back.
        QVERIFY(m_driver->pressSheetButton(QStringLiteral("取消")));
        QVERIFY(m_driver->tap("btnOfBack"));
        QVERIFY(m_driver->waitForTopPage("RootPage"));
    }

    // MARK: native form

    void picturesAddressedFromTheSite_data()
    {
        // content is the article as stored and prepared is what prepareHtml must return for it,
        // with the site address as the base.
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("prepared");
        const QString site = QStringLiteral("http://news.example.cn");
        // A leading slash and a relative path give the same result: the site address, one slash,
        // then the path.
        QTest::newRow("root-relative") << R"(<img src="/upload/a.jpg">)"
                                       << R"(<img src="http://news.example.cn/upload/a.jpg">)";
        QTest::newRow("relative") << R"(<img src="upload/a.jpg">)" << R"(<img src="http://news.example.cn/upload/a.jpg">)";
        QTest::newRow("absolute stays") << R"(<img src="http://cdn.example.cn/upload/a.jpg">)"
                                        << R"(<img src="http://cdn.example.cn/upload/a.jpg">)";
        // Only double-quoted src attributes are rewritten; a single-quoted one passes through
        // unchanged.
        QTest::newRow("single quotes stay") << R"(<img src='/upload/a.jpg'>)" << R"(<img src='/upload/a.jpg'>)";
        QTest::newRow("every one") << R"(<img src="/upload/a.jpg"><p>文</p><img src="upload/b.jpg">)"
                                   << R"(<img src="http://news.example.cn/upload/a.jpg"><p>文</p><img src="http://news.example.cn/upload/b.jpg">)";
        QTest::newRow("empty") << QString() << QString();
        // Code is not text for the reader.
        QTest::newRow("script and style go") << R"(<p>一</p><SCRIPT type="x">if (a<b) run();</script ><style>p{}</style><p>二</p>)"
                                             << "<p>一</p><p>二</p>";
        // Tags that only begin with script or style are kept, so the match needs the exact tag
        // name.
        QTest::newRow("look-alike tags stay") << "<scripts>一</scripts><styled>二</styled>"
                                              << "<scripts>一</scripts><styled>二</styled>";
        // A script with no closing tag is left in place, text included.
        QTest::newRow("unclosed script stays") << "<p>一</p><script>run();" << "<p>一</p><script>run();";
        // Removing a script does not stop a picture after it from being rewritten.
        QTest::newRow("script before a picture") << R"(<script>x</script><img src="/upload/a.jpg">)"
                                                 << R"(<img src="http://news.example.cn/upload/a.jpg">)";
    }
    void picturesAddressedFromTheSite()
    {
        QFETCH(QString, content);
        QFETCH(QString, prepared);
        // prepareHtml is static, so these rows run without opening any page.
        QCOMPARE(DocumentNewsDetailGen::prepareHtml(content, QStringLiteral("http://news.example.cn")), prepared);
    }

    void nativeGeometry_data()
    {
        // bar is the bottom bar's height and square button size, and writeWidth is the width of
        // the write-comment button. titleHeight is the title label's height.
        QTest::addColumn<ScreenClass>("screen");
        QTest::addColumn<double>("bar");
        QTest::addColumn<double>("writeWidth");
        QTest::addColumn<double>("titleHeight");
        QTest::addColumn<double>("top"); // status band and title bar
        // On the narrow screen, 320 by 568, the scroll view runs from 60 down to 528, that is 568
        // - 60 - 40 = 468 points tall.
        QTest::newRow("320") << PageDriver::Narrow << 40.0 << 100.0 << 65.0 << 60.0;
        QTest::newRow("375") << PageDriver::Wide << 50.0 << 125.0 << 70.0 << 64.0;
    }
    void nativeGeometry()
    {
        QFETCH(ScreenClass, screen);
        QFETCH(double, bar);
        QFETCH(double, writeWidth);
        QFETCH(double, titleHeight);
        QFETCH(double, top);
        QVERIFY(openRecord(shortNews(QStringLiteral("<p>正文</p>")), screen));
        QVERIFY(nativeShown());
        const double W = screen.points.width();
        const double H = screen.points.height();
        // Back, write and comment run from the left edge; share and favourite are placed from the
        // right edge. On the narrow screen, comment spans 140 to 180, share 200 to 240 and
        // favourite 250 to 290.
        QCOMPARE(frameOf(m_driver->find("viewOfBot")), QRectF(0, H - bar, W, bar));
        QCOMPARE(frameOf(m_driver->find("btnOfBotBack")), QRectF(0, 0, bar, bar));
        QCOMPARE(frameOf(m_driver->find("btnOfCommentCreate")), QRectF(bar, 0, writeWidth, bar));
        QCOMPARE(frameOf(m_driver->find("btnOfComment")), QRectF(bar + writeWidth, 0, bar, bar));
        QCOMPARE(frameOf(m_driver->find("btnOfShare")), QRectF(W - 120, 0, bar, bar));
        QCOMPARE(frameOf(m_driver->find("btnOfFav")), QRectF(W - 70, 0, bar, bar));
        // The title is inset 10 points on each side, so it is W - 20 wide.
        QCOMPARE(frameOf(m_driver->find("labelDocumentNewsTitle")), QRectF(10, 10, W - 20, titleHeight));
        QCOMPARE(frameOf(m_driver->find("scrollView")), QRectF(0, top, W, H - top - bar));
        QVERIFY(m_driver->isShowing("btnOfSetFontSize"));
        // The top share button belongs to the web form; the native form shares from the bottom bar
        // and the strip.
        QVERIFY(!m_driver->isShowing("btnOfTopShare"));

        // The share strip: three squares 30 apart, the first 40 in.
        const double d = (W - 140) / 3;
        const char *names[] = {"btnWeibo", "btnWx1", "btnWx2"};
        for (int i = 0; i < 3; ++i) {
            const QRectF square = frameOf(m_driver->find(QLatin1String(names[i])));
            QVERIFY(std::abs(square.x() - (40 + i * (d + 30))) < 0.01 && square.y() == 30);
            QVERIFY(std::abs(square.width() - d) < 0.01 && std::abs(square.height() - d) < 0.01);
        }
        // The strip's height scales with the screen width, 112 points on the narrow screen.
        QCOMPARE(frameOf(m_driver->find("viewOfShareButton")).height(), 0.35 * W);
        // The bottom line joins the record's Author and ManageUserName, with a bar and two spaces
        // on either side.
        QCOMPARE(labelText("labelBotAuthor"), QStringLiteral("作者：李明  ｜  编辑：编辑部"));
        // trimmed allows for whitespace the HTML leaves before the text.
        QCOMPARE(contentText().trimmed().left(2), QStringLiteral("正文"));
    }

    void relatedRowOpensItsOwnPage()
    {
        // The record's related list is the scripted relative.json, whose five rows are what
        // relatedListed waits for.
        QVERIFY(openRecord(shortNews(QStringLiteral("<p>短文</p>"))));
        QVERIFY(nativeShown());
        QVERIFY(relatedListed(5));
        auto *table = m_driver->find<TableView>("relativeList");
        QCOMPARE(frameOf(table).height(), 150.0);
        QVERIFY(m_driver->tapRow(table, IndexPath{0, 1}));
        // Three pages on the stack: the root, this page and the one the row opened.
        QVERIFY(m_driver->waitFor([this] { return m_driver->stack().size() == 3; }));
        auto *next = qobject_cast<DocumentNewsDetailGen *>(m_driver->topPage());
        QVERIFY(next);
        QVERIFY(nativeShown(next));
        // Built from the row's record: nothing fetched for it but its own related news.
        QCOMPARE(count("document_news", "get_one"), 0);
        // The id comes from the row's record in relative.json. No get_one was sent, so the new
        // page was built straight from that record.
        QCOMPARE(next->documentNewsOfThis->DocumentNewsId, quint64(20002));
        // Waits for the second relative request, the one the new page makes for its own related
        // news.
        QVERIFY(m_driver->waitForRequest("document_news", "relative", 2));
    }

    void rightSwipeGoesBack()
    {
        QVERIFY(openRecord(shortNews(QStringLiteral("<p>短文</p>"))));
        QVERIFY(nativeShown());
        // A slow drag is not a swipe.
        QVERIFY(m_driver->drag("scrollView", QPointF(120, 0), 1200));
        QVERIFY(m_driver->waitForIdle());
        QCOMPARE(m_driver->stack().size(), 2);
        // A quick drag to the left is not taken as going back either.
        QVERIFY(m_driver->drag("scrollView", QPointF(-120, 0), 200));
        QVERIFY(m_driver->waitForIdle());
        QCOMPARE(m_driver->stack().size(), 2);
        // Only a quick rightward drag, lifted while still moving, pops the page.
        QVERIFY(m_driver->drag("scrollView", QPointF(120, 0), 200, PageDriver::Lift::Moving));
        QVERIFY(m_driver->waitForTopPage("RootPage"));
    }

    void linkTapOpensTheInAppBrowser()
    {
        const QString address = base() + QStringLiteral("/h/link.html");
        // The address is plain text in the article; the content label has to make it into a link
        // by itself.
        QVERIFY(openRecord(shortNews(QStringLiteral("<p>详情请看 %1 上的说明</p>").arg(address))));
        QVERIFY(nativeShown());
        TesseraAttributedLabel *label = m_page->labelDocumentNewsContent();
        QPoint onLink(-1, -1);
        QVERIFY(m_driver->waitFor([&] {
            // Scans the label on a 4-point grid from (2, 2) for a point with link data. The break
            // ends the row and the outer condition ends the scan. It runs inside waitFor because
            // the label may not have laid out its links yet.
            for (int y = 2; y < label->height() && onLink.x() < 0; y += 4)
                for (int x = 2; x < label->width(); x += 4)
                    if (label->linkDataForPoint(QPointF(x, y)).isValid()) {
                        // The click lands 6 points right and 4 points down from the first hit,
                        // inside the link rather than on its edge.
                        onLink = QPoint(x + 6, y + 4);
                        break;
                    }
            return onLink.x() >= 0;
        }));
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, onLink);
        QVERIFY(m_driver->waitFor([this] { return qobject_cast<InnerWebView *>(m_driver->topPage()); }));
        auto *browser = qobject_cast<InnerWebView *>(m_driver->topPage());
        // startsWith allows the browser's address to carry more than the link text.
        QVERIFY2(browser->webUrl.startsWith(address), qPrintable(browser->webUrl));
        QCOMPARE(browser->refType, quint64(1));
    }

    // MARK: comments and favourite

    void nobodyLoggedInGoesToLogin_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("write") << "btnOfCommentCreate";
        QTest::newRow("favourite") << "btnOfFav";
    }
    void nobodyLoggedInGoesToLogin()
    {
        QFETCH(QString, button);
        QVERIFY(openRecord(shortNews(QStringLiteral("<p>短文</p>"))));
        QVERIFY(nativeShown());
        Log::Capture log;
        // Tapped with nobody logged in: init's session sets no user, unlike the tests that call
        // setUser.
        QVERIFY(m_driver->tap(button));
        // Pushed without a slide: on top and in its place at once.
        auto *login = qobject_cast<UserLoginGen *>(m_driver->topPage());
        QVERIFY(login);
        // At (0, 0) straight after the tap, which shows the login page was pushed without a
        // sliding animation.
        QCOMPARE(login->pos(), QPoint(0, 0));
        QVERIFY(m_driver->navigation()->isNavigationBarHidden());
        QCOMPARE(login->UserLoginReference, 6);
        QVERIFY(!m_driver->isShowing("viewOfCommentCreate"));
        // The sum of both create counts being zero shows that neither button sent anything without
        // a user.
        QCOMPARE(count("comment", "create") + count("user_favorite", "create"), 0);
    }

    void commentIsSentAndAnswered_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("alert");
        // The answer's result_code decides the alert: 1 is taken as accepted and -3 as refused.
        // alertText gives the title and message joined by a bar.
        QTest::newRow("accepted") << QByteArray(R"({"result_code":"1","comment":{"CommentId":"9001"}})")
                                  << QStringLiteral("发表评论|评论成功");
        QTest::newRow("refused") << QByteArray(R"({"result_code":"-3"})")
                                 << QStringLiteral("发表评论|评论失败，请等待技术人员处理！");
    }
    void commentIsSentAndAnswered()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, alert);
        // A logged-in reader is needed for the composer to open instead of the login page.
        UserData().setUser(reader());
        m_portal->replyJson("comment", "create", answer);
        QVERIFY(openRecord(shortNews(QStringLiteral("<p>短文</p>"))));
        QVERIFY(nativeShown());
        QVERIFY(m_driver->tap("btnOfCommentCreate"));
        QVERIFY(m_driver->isShowing("viewOfCommentCreate"));
        QVERIFY(m_driver->type("tvCommentCreateContent", QStringLiteral("书房开到十点，太好了")));
        QVERIFY(m_driver->tap(QStringLiteral("btnCommentCreateSubmit")));
        const auto request = m_driver->waitForRequest("comment", "create");
        QVERIFY(request);
        QCOMPARE(request->method, QByteArray("POST"));
        // The page posts to the portal's default.php, with client, mod, f and site_id in the query
        // and the rest in the form.
        QCOMPARE(request->target, QByteArray("/default.php?client=iphone&mod=comment&f=create&site_id=7"));
        // Form order matters: account, password, the record's id as table_id, the table type, then
        // the text exactly as typed.
        QCOMPARE(request->formPairs(), QStringList({"UserAccount=reader01", "UserPass=c2VjcmV0", "table_id=30001",
                                                   "table_type=7", QStringLiteral("content=书房开到十点，太好了")}));
        QVERIFY(m_driver->waitFor([] { return !AlertView::visibleAlerts().isEmpty(); }));
        QCOMPARE(alertText(), alert);
        // The composer is already closed when the answer's alert shows.
        QVERIFY(!m_driver->isShowing("viewOfCommentCreate"));
        QVERIFY(m_driver->pressAlertButton(QStringLiteral("关闭")));

        // Writing again opens a new composer: the text sent is not offered a second time.
        QPointer<QWidget> composer = m_driver->find("viewOfCommentCreate");
        QVERIFY(m_driver->tap("btnOfCommentCreate"));
        QVERIFY(m_driver->isShowing("viewOfCommentCreate"));
        QVERIFY(m_driver->waitFor([&composer] { return !composer; }));
        // Exactly one text view of that name shows the old composer is gone and not just hidden
        // under the new one.
        QCOMPARE(m_page->findChildren<TextView *>(QStringLiteral("tvCommentCreateContent")).size(), 1);
        QCOMPARE(m_driver->find<TextView>("tvCommentCreateContent")->toPlainText(), QString());
        QVERIFY(m_driver->find<TextView>("tvCommentCreateContent")->hasFocus());
        QVERIFY(m_driver->tap(QStringLiteral("btnCommentCreateCancel")));
        QVERIFY(!m_driver->isShowing("viewOfCommentCreate"));
    }

    void commentListOfTheDocument()
    {
        QVERIFY(openRecord(sampleNews(20001, base())));
        QVERIFY(nativeShown());
        QVERIFY(m_driver->tap("btnOfComment"));
        QVERIFY(m_driver->waitForTopPage("CommentListGen"));
        // The page hands the document to the comment list through the app delegate's current table
        // id and type before the list asks for its comments.
        QCOMPARE(m_app->currentCommentTableId, quint64(20001));
        QVERIFY(m_driver->waitFor([this] { return m_driver->find<TableView>("tableViewOfComment")->numberOfRowsInSection(0) > 0; }));
        QCOMPARE(m_app->currentCommentTableType, quint64(7));
        const auto request = m_driver->waitForRequest("comment", "list");
        QVERIFY(request);
        QCOMPARE(request->queryValue("table_id"), QStringLiteral("20001"));
        QCOMPARE(request->queryValue("table_type"), QStringLiteral("7"));
        QVERIFY(m_driver->tap("btnOfBack"));
        // Back from the comment list returns to this news page, not to the root.
        QVERIFY(m_driver->waitForTopPage("DocumentNewsDetailGen"));
    }

    void favouriteAnswers_data()
    {
        // code is placed into result_code, and text is the message the alert must show for it.
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("saved") << QByteArray("1") << QStringLiteral("收藏成功");
        QTest::newRow("bad arguments") << QByteArray("-6") << QStringLiteral("收藏失败，参数错误，请联系技术人员处理");
        // -12 gets its own message, separate from the catch-all that -1 stands for.
        QTest::newRow("already") << QByteArray("-12") << QStringLiteral("你已经收藏过了");
        QTest::newRow("other") << QByteArray("-1") << QStringLiteral("收藏失败，请联系技术人员");
    }
    void favouriteAnswers()
    {
        QFETCH(QByteArray, code);
        QFETCH(QString, text);
        UserData().setUser(reader());
        // The reply body is built around the code, so every row shares one UserFavoriteId.
        m_portal->replyJson("user_favorite", "create",
                            R"({"result_code":")" + code + R"(","user_favorite":{"UserFavoriteId":"77"}})");
        QVERIFY(openRecord(shortNews(QStringLiteral("<p>短文</p>"))));
        QVERIFY(nativeShown());
        QVERIFY(m_driver->tap("btnOfFav"));
        const auto request = m_driver->waitForRequest("user_favorite", "create");
        QVERIFY(request);
        const QStringList form = request->formPairs();
        // Only the last five form pairs are compared, whatever comes before them. The favourite
        // form names its fields TableId and TableType, where the comment form uses table_id and
        // table_type.
        QCOMPARE(form.mid(form.size() - 5), QStringList({"UserAccount=reader01", "UserPass=c2VjcmV0", "TableId=30001",
                                                         "TableType=2", "UserFavoriteTag="}));
        QVERIFY(m_driver->waitFor([] { return !AlertView::visibleAlerts().isEmpty(); }));
        QCOMPARE(alertText(), QStringLiteral("收藏操作|") + text);
    }

    // MARK: reading size

    void storedSize_data()
    {
        QTest::addColumn<ScreenClass>("screen");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<double>("size");
        // With nothing stored the size depends on the screen: 19 on the narrow one and 22 on the
        // wide one.
        QTest::newRow("320 nothing stored") << PageDriver::Narrow << QVariant() << 19.0;
        QTest::newRow("375 nothing stored") << PageDriver::Wide << QVariant() << 22.0;
        QTest::newRow("smallest") << PageDriver::Narrow << QVariant(16.0f) << 16.0;
        QTest::newRow("largest") << PageDriver::Wide << QVariant(28.0f) << 28.0;
        // A stored size between steps is used as it is, not snapped, as long as it lies within 16
        // to 28.
        QTest::newRow("between steps") << PageDriver::Narrow << QVariant(20.5f) << 20.5;
        // Values outside 16 to 28, or values that are not a number, fall back to the screen's
        // default.
        QTest::newRow("too large") << PageDriver::Narrow << QVariant(40.0f) << 19.0;
        QTest::newRow("too small") << PageDriver::Wide << QVariant(12.0f) << 22.0;
        QTest::newRow("not a number") << PageDriver::Narrow << QVariant(QStringLiteral("大")) << 19.0;
    }
    void storedSize()
    {
        QFETCH(ScreenClass, screen);
        QFETCH(QVariant, stored);
        QFETCH(double, size);
        // An invalid QVariant marks the rows that write nothing, so the page finds the key unset.
        if (stored.isValid())
            UserDefaults::setObject(QStringLiteral("content_font_size"), stored);
        QVERIFY(openRecord(shortNews(QStringLiteral("<p>正文</p>")), screen));
        QVERIFY(nativeShown());
        // The content font is compared as a whole QFont built by Fonts::named, so family and point
        // size must both match.
        QCOMPARE(m_page->labelDocumentNewsContent()->font(), Fonts::named(QStringLiteral("ArialMT"), size));
    }

    void sizeSnapsToItsSteps_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("snapped");
        // Values snap to the nearest of 16, 19, 22, 25 and 28. The half-way points 17.5, 20.5,
        // 23.5 and 26.5 are kept as they are. For example 20.4 is nearer 19 than 22 and goes to
        // 19, 20.6 goes to 22, and 20.5 stays.
        const QList<QPair<double, double>> cases = {{16, 16},   {17.4, 16}, {17.5, 17.5}, {17.6, 19}, {20.4, 19},
                                                    {20.5, 20.5}, {20.6, 22}, {23.5, 23.5}, {23.6, 25}, {26.4, 25},
                                                    {26.5, 26.5}, {26.6, 28}, {28, 28}};
        // Each row is named after its value as QString::number writes it.
        for (const auto &[value, snapped] : cases)
            QTest::newRow(qPrintable(QString::number(value))) << value << snapped;
    }
    void sizeSnapsToItsSteps()
    {
        QFETCH(double, value);
        QFETCH(double, snapped);
        // snapFontSize is static, so the rule is checked without a page.
        QCOMPARE(DocumentNewsDetailGen::snapFontSize(value), snapped);
    }

    void sizePanelSetsAndKeepsTheSize()
    {
        // Sample 20002 is used because it is long enough for a larger size to make the label
        // visibly taller.
        QVERIFY(openRecord(sampleNews(20002, base())));
        QVERIFY(nativeShown());
        const double before = frameOf(m_page->labelDocumentNewsContent()).height();
        QVERIFY(!m_driver->isShowing("viewOfSetFontSize"));
        QVERIFY(m_driver->tap("btnOfSetFontSize"));
        QVERIFY(m_driver->isShowing("viewOfSetFontSize"));
        // The panel drops down under the 60-point top band, full width on the narrow screen, which
        // is 320.
        QCOMPARE(frameOf(m_driver->find("viewOfSetFontSize")), QRectF(0, 60, 320, 100));
        auto *slider = m_driver->find<QSlider>("sliderOfFontSize");
        QCOMPARE(frameOf(slider), QRectF(20, 25, 280, 20));
        // The slider works in tenths of a point: 190 is the narrow screen's default of 19.
        QCOMPARE(slider->value(), 190);

        // Dragged right and let go between two steps: it snaps to the nearer.
        // A quick sweep to the right along the slider moves the knob and leaves the page be.
        QVERIFY(m_driver->drag(slider, QPointF(140, 0), 300));
        QVERIFY(m_page);
        QCOMPARE(m_driver->stack().size(), 2);
        // The panel closes by itself after the slider is let go.
        QVERIFY(m_driver->waitFor([this] { return !m_driver->isShowing("viewOfSetFontSize"); }));
        // Where the knob stops depends on the drag, so any whole step above the default is
        // accepted.
        const double chosen = slider->value() / 10.0;
        QVERIFY2(chosen == 22 || chosen == 25 || chosen == 28, qPrintable(QString::number(chosen)));
        // The chosen size is stored under content_font_size, the key storedSize reads.
        QCOMPARE(UserDefaults::objectForKey(QStringLiteral("content_font_size")).toDouble(), chosen);
        QCOMPARE(m_page->labelDocumentNewsContent()->font(), Fonts::named(QStringLiteral("ArialMT"), chosen));
        const QRectF after = frameOf(m_page->labelDocumentNewsContent());
        QVERIFY(after.height() > before);
        // What follows the article moved down with it, the separator between the two.
        const QRectF author = frameOf(m_driver->find("labelBotAuthor"));
        const QRectF separator = frameOf(m_page->findChild<ImageView *>("imageViewLine"));
        QVERIFY(author.top() > after.bottom());
        QVERIFY(separator.top() > after.bottom() && separator.bottom() < author.top());
        QVERIFY(frameOf(m_driver->find("viewOfShareButton")).top() > frameOf(m_driver->find("relativeList")).top());
        QVERIFY(m_driver->find<ScrollView>("scrollView")->contentSize().height() > after.bottom());

        // A new page reads it.
        m_driver.reset();
        QVERIFY(openRecord(shortNews(QStringLiteral("<p>正文</p>"))));
        QVERIFY(nativeShown());
        QCOMPARE(m_page->labelDocumentNewsContent()->font(), Fonts::named(QStringLiteral("ArialMT"), chosen));
    }

    // MARK: sharing

    void shareAddressOfTheDocument()
    {
        auto news = shortNews(QString(), 345);
        news->ChannelId = 12;
        news->PublishDate = QDateTime(QDate(2016, 1, 27), QTime(9, 5));
        // The path is /h/, the channel, the publish day as eight digits (year, month, day), then
        // the id followed by _m.html, all after the site address.
        QCOMPARE(DocumentNewsDetailGen::shareAddress(QStringLiteral("http://news.example.cn"), *news),
                 QStringLiteral("http://news.example.cn/h/12/20160127/345_m.html"));
    }

    void stripSharesStraightToItsTarget_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("alert");
        // target is the number the sharing kit logs for each square. The moments row also changes
        // the alert's title.
        QTest::newRow("weibo") << "btnWeibo" << 1 << QStringLiteral("分享|分享成功");
        QTest::newRow("wechat") << "btnWx1" << 22 << QStringLiteral("分享|分享成功");
        QTest::newRow("moments") << "btnWx2" << 23 << QStringLiteral("分享成功|分享成功");
    }
    void stripSharesStraightToItsTarget()
    {
        QFETCH(QString, button);
        QFETCH(int, target);
        QFETCH(QString, alert);
        QVERIFY(openRecord(shortNews(QStringLiteral("<p>短文</p>"))));
        QVERIFY(nativeShown());
        QVERIFY(m_driver->tap(button));
        QVERIFY(m_driver->waitFor([] { return !AlertView::visibleAlerts().isEmpty(); }));
        QCOMPARE(alertText(), alert);
        // Each square shares straight away, with no sheet in between, and logs exactly one share.
        const auto shares = ServiceLog::entriesNamed("sharing.share");
        QCOMPARE(shares.size(), 1);
        const QVariantMap &sent = shares.first().arguments;
        QCOMPARE(sent.value("target").toInt(), target);
        QCOMPARE(sent.value("title").toString(), QStringLiteral("城市书房延长开放时间"));
        QCOMPARE(sent.value("text").toString(), QStringLiteral("全市二十家城市书房冬季开放到晚上十点。"));
        // The shared address is shareAddress applied to the stub's base: channel 12, the record's
        // publish day and id 30001.
        QCOMPARE(sent.value("url").toString(), base() + QStringLiteral("/h/12/20261212/30001_m.html"));
    }

    void shareSheetReportsItsState_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("alert");
        QTest::newRow("shared") << QString() << QStringLiteral("分享成功|");
        QTest::newRow("failed") << QStringLiteral("网络不可用") << QStringLiteral("分享失败|网络不可用");
    }
    void shareSheetReportsItsState()
    {
        QFETCH(QString, failure);
        QFETCH(QString, alert);
        // Registers the three share targets the sheet is built from before the page opens.
        SharingKit::registerApp(QStringLiteral("test"), {SharingKit::SinaWeibo, 22, 23}, nullptr, nullptr);
        QVERIFY(openRecord(shortNews(QStringLiteral("<p>短文</p>"))));
        QVERIFY(nativeShown());
        // failNextShare makes only the following share fail with the given text, and the alert
        // then carries that text after the bar.
        if (!failure.isEmpty())
            SharingKit::failNextShare(failure);
        QVERIFY(m_driver->tap("btnOfShare"));
        QVERIFY(m_driver->sheet());
        // The sheet's first button is pressed by index, whichever target that is.
        QVERIFY(m_driver->pressSheetButton(0));
        QVERIFY(m_driver->waitFor([] { return !AlertView::visibleAlerts().isEmpty(); }));
        QCOMPARE(alertText(), alert);
    }

    // MARK: video

    void videoPlaysAndGoesFullScreen()
    {
        QVERIFY(serveVideo());
        QVERIFY(openRecord(videoNews()));
        QVERIFY(nativeShown());
        auto *video = m_driver->find<VideoPlayerView>("videoPlayerView");
        // The video sits 10 points under the date line, inset 10 points and 300 wide, the narrow
        // screen's width less 20. It is 225 tall, so 300 by 225 is 4:3.
        const QRectF inlineFrame(10, frameOf(m_driver->find("labelShowDate")).bottom() + 10, 300, 225);
        QCOMPARE(frameOf(video), inlineFrame);
        // The play button covers the whole video frame.
        QCOMPARE(frameOf(m_driver->find("playBtn")), inlineFrame);
        QVERIFY(!video->closeButton()->isVisible());
        // The article starts under the video.
        QCOMPARE(frameOf(m_page->labelDocumentNewsContent()).top(), inlineFrame.bottom() + 10);
        // The cover comes once, in the background, and is kept.
        auto *cover = m_driver->find<Button>("playBtn");
        QVERIFY(m_driver->waitFor([cover] { return !cover->backgroundImage().isNull(); }));
        // The cover image is the one serveVideo scripts, at its full 640x480.
        QCOMPARE(cover->backgroundImage().size(), QSize(640, 480));
        QCOMPARE(countPath(*m_portal, "/upload/video/640x480/cover20008.png"), 1);

        // The sample video lasts two seconds, less than the turns below can take on a busy
        // machine; looping it keeps "still playing" a question about the turns alone.
        video->player()->setLoops(QMediaPlayer::Infinite);
        QVERIFY(m_driver->tap("playBtn"));
        QVERIFY(m_driver->waitFor([this] { return !m_driver->isShowing("playBtn"); }));
        // Playing is waited for separately from the play button hiding, because playback starts
        // asynchronously after the tap.
        QVERIFY(m_driver->waitFor([video] { return video->player()->playbackState() == QMediaPlayer::PlayingState; }));
        QVERIFY(!video->playPauseButton()->isChecked());

        // Turned: the video fills the turned window and the status bar goes.
        m_driver->window()->turn(Device::LandscapeRight);
        // In full screen the video is taken out of the page and given to the window.
        QCOMPARE(video->parentWidget(), static_cast<QWidget *>(m_driver->window()));
        // Turning to the right rotates the view by -π/2; the left turn in
        // fullScreenVideoGoesWithItsPage gives +π/2.
        QCOMPARE(video->rotation(), -M_PI_2);
        QVERIFY(video->fullScreenFlag());
        QVERIFY(video->fullScreenButton()->isChecked());
        QVERIFY(m_driver->window()->isStatusBarHidden());
        // Across the turned window, its bar along the bottom and the full-screen button in reach.
        QCOMPARE(video->geometry(), QRect(0, 0, 568, 320));
        // The control bar takes the bottom 40 points of the video's 320-point height, from 280.
        QCOMPARE(frameOf(video->bottomControlBar()), QRectF(0, 280, 568, 40));
        QVERIFY(!video->closeButton()->isVisible());
        m_driver->window()->turn(Device::Portrait);
        QVERIFY(m_driver->waitFor([video] { return !video->fullScreenFlag(); }));
        // Turned back, the video goes back into the scroll view's content view and its inline
        // frame.
        QCOMPARE(video->parentWidget(), m_driver->find<ScrollView>("scrollView")->contentView());
        QCOMPARE(frameOf(video), inlineFrame);
        QVERIFY(!m_driver->window()->isStatusBarHidden());

        // Its own full-screen button turns the window itself, and back.
        QVERIFY(m_driver->tap(video->fullScreenButton()));
        QVERIFY(video->fullScreenFlag());
        QVERIFY(m_driver->window()->isLandscape());
        // The button sets the device's orientation as well as the window's landscape state.
        QCOMPARE(Device::orientation(), Device::LandscapeRight);
        QCOMPARE(video->parentWidget(), static_cast<QWidget *>(m_driver->window()));
        QCOMPARE(video->geometry(), QRect(0, 0, 568, 320));
        QVERIFY(m_driver->tap(video->fullScreenButton()));
        QVERIFY(m_driver->waitFor([video] { return !video->fullScreenFlag(); }));
        QVERIFY(!m_driver->window()->isLandscape());
        QCOMPARE(Device::orientation(), Device::Portrait);
        QCOMPARE(frameOf(video), inlineFrame);
        // Playback goes on through both full-screen changes, which the loop set above keeps
        // independent of the video's length.
        QVERIFY(video->player()->playbackState() == QMediaPlayer::PlayingState);

        // Under another page it keeps still.
        QVERIFY(m_driver->tap("btnOfComment"));
        QVERIFY(m_driver->waitForTopPage("CommentListGen"));
        // With the comment list on top, the turn does not move the covered page's video out of its
        // scroll view.
        m_driver->window()->turn(Device::LandscapeLeft);
        QVERIFY(m_driver->waitForIdle());
        QVERIFY(!video->fullScreenFlag());
        QCOMPARE(video->parentWidget(), m_driver->find<ScrollView>("scrollView")->contentView());
        m_driver->window()->turn(Device::Portrait);

        // Gone with its page, and the player with it.
        QPointer<QMediaPlayer> player = video->player();
        QVERIFY(m_driver->tap("btnOfBack"));
        QVERIFY(m_driver->waitForTopPage("DocumentNewsDetailGen"));
        // Two backs: from the comment list to the news page, then from the news page to the root.
        QVERIFY(m_driver->tap("btnOfBotBack"));
        QVERIFY(m_driver->waitFor([this, &player] { return !m_page && !player; }));
    }

    void fullScreenVideoGoesWithItsPage()
    {
        QVERIFY(serveVideo());
        QVERIFY(openRecord(videoNews()));
        QVERIFY(nativeShown());
        QPointer<VideoPlayerView> video = m_driver->find<VideoPlayerView>("videoPlayerView");
        QVERIFY(m_driver->tap("playBtn"));
        m_driver->window()->turn(Device::LandscapeLeft);
        // The left turn rotates the other way from the right turn, +π/2.
        QCOMPARE(video->rotation(), M_PI_2);
        QCOMPARE(video->parentWidget(), static_cast<QWidget *>(m_driver->window()));
        // Popped while the video is still full screen and parented to the window, not to the page.
        m_driver->navigation()->popViewControllerAnimated(false);
        QVERIFY(m_driver->waitFor([this, &video] { return !m_page && !video; }));
        // The window the video turned is upright again for the page left.
        QCOMPARE(m_driver->window()->size(), QSize(320, 568));
        // Nothing of the page stays behind, the reading-size panel included.
        for (QWidget *top : QApplication::topLevelWidgets())
            QVERIFY2(!top->findChild<QWidget *>("viewOfSetFontSize") && top->objectName() != "viewOfSetFontSize",
                     qPrintable(top->objectName()));
    }

    void unplayableVideoLeavesThePageUsable_data()
    {
        // Each row is a different way for the video to fail: missing, not a video, never
        // answering, or a local FIFO.
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<bool>("namedPipe"); // the video's address a local named pipe instead
        QTest::newRow("404") << ScriptedReply{404, "text/plain", "not found", 0, false} << false;
        QTest::newRow("not a video") << ScriptedReply{200, "video/webm", "<html><body>不是视频</body></html>", 0, false}
                                     << false;
        QTest::newRow("stalled") << ScriptedReply{200, "video/webm", {}, 0, true} << false;
        // The default reply is not used for this row, since the record's address is changed to the
        // FIFO below.
        QTest::newRow("named pipe") << ScriptedReply{} << true;
    }
    void unplayableVideoLeavesThePageUsable()
    {
        QFETCH(ScriptedReply, reply);
        QFETCH(bool, namedPipe);
        m_portal->replyPath("/video/sample.webm", reply);
        DocumentNewsPtr news = videoNews();
        if (namedPipe) {
            const QString pipe = m_env->root() + QStringLiteral("/video.pipe");
            // mkfifo returns 0 on success. Mode 0600 is enough because only this process opens the
            // pipe, and nothing ever writes to it.
            QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
            news->VideoUrl = QUrl::fromLocalFile(pipe).toString();
        }
        QVERIFY(openRecord(news));
        QVERIFY(nativeShown());
        auto *video = m_driver->find<VideoPlayerView>("videoPlayerView");
        QVERIFY(m_driver->tap("playBtn"));
        // Every kind of failure must end in the same status text within ten seconds.
        QVERIFY(m_driver->waitFor([video] { return video->statusText() == QStringLiteral("视频无法播放"); }, 10000));
        // After the failure, sharing and going back still work.
        QVERIFY(m_driver->tap("btnOfShare"));
        QVERIFY(m_driver->sheet());
        QVERIFY(m_driver->pressSheetButton(QStringLiteral("取消")));
        QVERIFY(m_driver->tap("btnOfBotBack"));
        QVERIFY(m_driver->waitForTopPage("RootPage"));
    }

    // MARK: turning the phone

    // Turned on either side, the native page stays upright and so does the window: the bottom
    // bar whole along the window's foot, the article as wide as the window. A document shown as
    // its web page goes across the turned window instead, and comes back under the title bar.
    void turningThePhone_data()
    {
        QTest::addColumn<ScreenClass>("screen");
        QTest::addColumn<bool>("web");
        QTest::addColumn<int>("side");
        // Two screens, two forms and two sides make eight rows, named by form, screen and side.
        for (const ScreenClass &screen : {PageDriver::Narrow, PageDriver::Wide})
            for (bool web : {false, true})
                for (int side : {int(Device::LandscapeLeft), int(Device::LandscapeRight)})
                    QTest::addRow("%s %s %s", web ? "web" : "native", qPrintable(screen.size()),
                                  side == Device::LandscapeLeft ? "left" : "right")
                        << screen << web << side;
    }
    void turningThePhone()
    {
        QFETCH(ScreenClass, screen);
        QFETCH(bool, web);
        QFETCH(int, side);
        // The screenshot's name is built from the same three parts as the row.
        const QString name = QStringLiteral("news-turned-%1-%2-%3")
                                 .arg(web ? "web" : "native", screen.size(),
                                      side == Device::LandscapeLeft ? "left" : "right");
        auto news = shortNews(QStringLiteral("<p>正文</p>"));
        if (web) {
            m_portal->replyPath("/h/special.html", ScriptedReply{200, "text/html; charset=utf-8",
                                                                   fixture("static/h/special.html", base()), 0, false});
            news->DirectUrl = base() + QStringLiteral("/h/special.html");
        }
        QVERIFY(openRecord(news, screen));
        PhoneWindow *window = m_driver->window();
        const QSize upright = screen.points;
        // In the native form the window keeps its upright size after the turn.
        if (!web) {
            QVERIFY(nativeShown());
            window->turn(side);
            QVERIFY(m_driver->waitForIdle());
            QCOMPARE(window->size(), upright);
            QWidget *bar = m_driver->find("viewOfBot");
            // The bottom bar's frame is mapped into the window to check that it spans the window's
            // full width at its foot.
            QCOMPARE(QRect(bar->mapTo(window, QPoint()), bar->size()),
                     QRect(0, upright.height() - bar->height(), upright.width(), bar->height()));
            QCOMPARE(m_driver->find("scrollView")->width(), upright.width());
            QVERIFY(PageTestKit::screenshotShowing(*m_driver, name, {"labelDocumentNewsTitle", "viewOfBot"}));
        } else {
            QVERIFY(m_driver->waitFor([this] { return countPath(*m_portal, "/h/special.html") == 1; }, 15000));
            auto *view = m_driver->find<WebView>("webView");
            QVERIFY(PageTestKit::waitUntilShown(window, {view}));
            // In the web form the window itself turns, so its size is the upright size with width
            // and height swapped.
            window->turn(side);
            QCOMPARE(window->size(), upright.transposed());
            // The web view is moved from the page to the window and fills it.
            QCOMPARE(view->parentWidget(), static_cast<QWidget *>(window));
            QCOMPARE(view->geometry(), window->rect());
            // Waited for a second time because the web engine paints again after the turn.
            QVERIFY(PageTestKit::waitUntilShown(window, {view}));
            QVERIFY(PageTestKit::screenshotShowing(*m_driver, name, {"webView"}));
        }
        window->turn(Device::Portrait);
        QCOMPARE(window->size(), upright);
        if (web) {
            auto *view = m_driver->find<WebView>("webView");
            // Polled, since the web view returns to the page's content frame only after the turn
            // back has been laid out.
            QVERIFY(m_driver->waitFor([&] { return frameOf(view) == ListPage::contentFrame(); }));
            QCOMPARE(view->parentWidget(), static_cast<QWidget *>(m_page.data()));
        }
        QVERIFY(m_driver->tap("btnOfBack"));
        QVERIFY(m_driver->waitForTopPage("RootPage"));
    }

    // MARK: answers after the page went away

    void answersAfterThePageWentAway_data()
    {
        QTest::addColumn<QString>("mod");
        QTest::addColumn<QString>("f");
        // An empty button opens the page by id, so get_one is the request that is still pending.
        // "-" opens by record and taps nothing, leaving the page's own relative request as the
        // late one.
        QTest::addColumn<QString>("button"); // what asks, once the page is built; empty: opening by id
        QTest::newRow("get_one") << "document_news" << "get_one" << QString();
        QTest::newRow("relative") << "document_news" << "relative" << QString("-");
        QTest::newRow("favourite") << "user_favorite" << "create" << QString("btnOfFav");
        QTest::newRow("comment") << "comment" << "create" << QString("btnCommentCreateSubmit");
    }
    void answersAfterThePageWentAway()
    {
        QFETCH(QString, mod);
        QFETCH(QString, f);
        QFETCH(QString, button);
        UserData().setUser(reader());
        const QByteArray answers[] = {fixture("document_news/get_one@document_news_id=20002.json", base()),
                                      fixture("document_news/relative.json", base())};
        // Picks the answer that fits the request: the document for get_one, the related list for
        // relative, and a bare success for either create.
        const QByteArray answer = f == "get_one" ? answers[0] : f == "relative" ? answers[1] : R"({"result_code":"1"})";
        // The fourth field, 400 here, holds the answer back long enough for the page to be popped
        // while the request is still waiting.
        m_portal->reply(mod, f, ScriptedReply{200, "text/html; charset=utf-8", answer, 400, false});

        if (button.isEmpty()) {
            QVERIFY(openId(20002));
        } else {
            QVERIFY(openRecord(shortNews(QStringLiteral("<p>短文</p>"))));
            QVERIFY(nativeShown());
            if (button == "btnCommentCreateSubmit") {
                QVERIFY(m_driver->tap("btnOfCommentCreate"));
                // The comment row opens the composer and types a word first, so the tap on submit
                // has something to send.
                QVERIFY(m_driver->type("tvCommentCreateContent", QStringLiteral("好")));
            }
            if (button != "-")
                QVERIFY(m_driver->tap(button));
        }
        // The request must have reached the stub before the page is popped, or the test would not
        // be about a late answer.
        QVERIFY(m_driver->waitForRequest(mod, f));
        m_driver->navigation()->popViewControllerAnimated(false);
        QVERIFY(m_driver->waitFor([this] { return !m_page; }));
        // The answer comes to nobody: no alert, no page built, nothing broken.
        QTest::qWait(600);
        QVERIFY(m_driver->waitForIdle());
        QVERIFY(AlertView::visibleAlerts().isEmpty());
        // Only the root page is left, so the late answer built no page and pushed nothing.
        QCOMPARE(m_driver->stack(), QStringList({"RootPage"}));
    }

    void observersHearOnlyTheirOwnPage()
    {
        QVERIFY(serveVideo());
        // Two pages with videos, one over the other: only the top one turns its video.
        QVERIFY(openRecord(videoNews()));
        QVERIFY(nativeShown());
        QPointer<VideoPlayerView> lower = m_driver->find<VideoPlayerView>("videoPlayerView");
        // Pushed on the same navigation, so both pages and their videos exist at once, the first
        // one covered.
        auto *upper = new DocumentNewsDetailGen;
        upper->currentSelectedDocumentNews = videoNews();
        m_driver->navigation()->pushViewController(upper, false);
        QVERIFY(nativeShown(upper));
        QPointer<VideoPlayerView> top = upper->findChild<VideoPlayerView *>("videoPlayerView");
        QVERIFY(top && top != lower);
        m_driver->window()->turn(Device::LandscapeRight);
        QVERIFY(top->fullScreenFlag());
        // The turn reaches both pages, but only the top page's video goes full screen.
        QVERIFY(!lower->fullScreenFlag());
        m_driver->window()->turn(Device::Portrait);
        QVERIFY(m_driver->waitFor([&top] { return !top->fullScreenFlag(); }));
        // The page under also leaves the top page's full-screen button alone.
        NotificationCenter::defaultCenter().post(
            VideoPlayerView::FullScreenNotice, {{VideoPlayerView::ObjectKey, QVariant::fromValue<QObject *>(lower->fullScreenButton())}});
        QVERIFY(!lower->fullScreenFlag());
    }

    // MARK: articles the portal should not have sent

    void badArticlesStillShowThePage_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("shown"); // a piece of the text the label must show
        // An empty shown string is contained in any text, so the empty row only checks that the
        // page builds at all.
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("broken") << QStringLiteral("<p><b>没有闭合的标签<div><img src=\"/upload/x.jpg\"") << QStringLiteral("没有闭合的标签");
        QTest::newRow("script and iframe")
            << QStringLiteral("<p>开头</p><script>document.location='http://127.0.0.1:1/run';</script>"
                              "<iframe src=\"/h/frame.html\"></iframe><p>结尾</p>")
            << QStringLiteral("结尾");
        QString huge;
        const QString paragraph = QStringLiteral("<p>这是一段很长的新闻正文，用来检查页面能否承受五兆字节的文章。</p>\n");
        // Grows the article until its size times three reaches 5 MiB, counting three UTF-8 bytes
        // per character as the Chinese text takes. The loop stops at 5242880 / 3, rounded up:
        // 1747627 characters or more.
        while (huge.size() * 3 < 5 * 1024 * 1024)
            huge += paragraph;
        QTest::newRow("five megabytes") << huge << QStringLiteral("五兆字节");
    }
    void badArticlesStillShowThePage()
    {
        QFETCH(QString, content);
        QFETCH(QString, shown);
        QVERIFY(openRecord(shortNews(content)));
        // Up to 60 seconds for the content label to be built, for the five-megabyte row.
        QVERIFY(m_driver->waitFor([this] { return m_page && m_page->labelDocumentNewsContent(); }, 60000));
        QVERIFY(nativeShown());
        QVERIFY(contentText().contains(shown));
        // The script's text must not reach the label in any row.
        QVERIFY(!contentText().contains(QStringLiteral("document.location")));
        QCOMPARE(labelText("labelDocumentNewsTitle"), QStringLiteral("城市书房延长开放时间"));
        QVERIFY(m_driver->isShowing("viewOfRelativeList"));
        QVERIFY(relatedListed(5));
        // No request for the iframe's source shows that the page never loaded it.
        QCOMPARE(countPath(*m_portal, "/h/frame.html"), 0);
        QVERIFY(m_driver->tap("btnOfBotBack"));
        QVERIFY(m_driver->waitForTopPage("RootPage"));
    }

    // Pictures that fail, do not decode or come from a host that never answers never hold the
    // page: it opens, shows its text and goes back at once, and what answers after it has gone
    // reaches nothing.
    void stalledPicturesNeverHoldThePage()
    {
        // A one-second request limit, so the stalled pictures give up within the wait at the end
        // of the test.
        HttpClient::setTimeoutSeconds(1);
        m_portal->replyPath("/upload/news/missing.jpg", ScriptedReply{404, "text/plain", "no", 0, false});
        // Served as JPEG but not an image, so the picture cannot be decoded.
        m_portal->replyPath("/upload/news/text.jpg", ScriptedReply{200, "image/jpeg", "这不是图片", 0, false});
        QString content = QStringLiteral("<p>第一段</p><img src=\"/upload/news/missing.jpg\">"
                                         "<img src=\"/upload/news/text.jpg\"><p>第二段</p>");
        // Six paths that never answer, each added to the article as its own picture.
        for (int i = 1; i <= 6; ++i) {
            const QString path = QStringLiteral("/upload/news/stalled%1.jpg").arg(i);
            m_portal->replyPath(path, ScriptedReply{200, "image/jpeg", {}, 0, true});
            content += QStringLiteral("<img src=\"%1\">").arg(path);
        }
        content += QStringLiteral("<p>第三段</p>");
        QVERIFY(openRecord(shortNews(content)));
        QVERIFY(nativeShown());
        QVERIFY(contentText().contains(QStringLiteral("第三段")));
        // The text is already shown while the stalled pictures are still pending.
        QVERIFY(m_page->labelDocumentNewsContent()->hasPicturesOnTheirWay());
        QVERIFY(relatedListed(5));
        // Held in a QPointer so the wait after going back can see the label destroyed along with
        // the page.
        QPointer<TesseraAttributedLabel> label = m_page->labelDocumentNewsContent();
        QVERIFY(m_driver->tap("btnOfBotBack"));
        QVERIFY(m_driver->waitForTopPage("RootPage"));
        QVERIFY(m_driver->waitFor([&] { return m_page.isNull() && label.isNull(); }));
        // The stalled pictures give up after the time limit, with nobody left to tell.
        QTest::qWait(1500);
        QVERIFY(m_driver->waitForIdle(100));
    }

    // Pictures that come late lay the page out as it is with them at hand: the label, the
    // separator, the author, related news and the share strip where they stand then, and the
    // scroll content as long.
    void latePicturesLayThePageOutAgain_data() { PageDriver::addScreenRows(); }
    void latePicturesLayThePageOutAgain()
    {
        QFETCH(ScreenClass, screen);
        // The first picture is held back 300 and the second 500, so both come in after the page is
        // built, one after the other.
        m_portal->replyPath("/upload/news/late1.jpg",
                            ScriptedReply{200, "image/png", PageTestKit::png(QSize(800, 600), QColor(0x336699)), 300, false});
        m_portal->replyPath("/upload/news/late2.jpg",
                            ScriptedReply{200, "image/png", PageTestKit::png(QSize(120, 90), QColor(0x993366)), 500, false});
        // The first picture declares 640 by 100 while the image is 800 by 600, and the second
        // declares no size at all. The paragraphs carry web addresses for the label to turn into
        // links.
        const QString content = QStringLiteral(
            "<p>第一段 http://www.example.com/a.html</p><img src=\"/upload/news/late1.jpg\" width=\"640\" height=\"100\">"
            "<p>第二段</p><img src=\"/upload/news/late2.jpg\"><p>第三段 www.example.com/b</p>");
        const char *names[] = {"labelDocumentNewsContent", "imageViewLine", "labelBotAuthor", "viewOfRelativeList",
                               "relativeList", "viewOfShareButton"};
        // Records the frames of the parts below the article, plus the scroll content size as a
        // rectangle at the origin, so one comparison covers the whole layout.
        const auto layout = [&] {
            QList<QRectF> frames;
            for (const char *name : names)
                frames.append(frameOf(m_driver->find(QLatin1String(name))));
            frames.append(QRectF(QPointF(), m_driver->find<ScrollView>("scrollView")->contentSize()));
            return frames;
        };
        QVERIFY(openRecord(shortNews(content), screen));
        QVERIFY(nativeShown());
        QVERIFY(relatedListed(5));
        TesseraAttributedLabel *label = m_page->labelDocumentNewsContent();
        QVERIFY(label->hasPicturesOnTheirWay());
        // The layout while the pictures are still coming, kept so the test can show that their
        // arrival changed it.
        const QList<QRectF> waiting = layout();
        QVERIFY(m_driver->waitFor([label] { return !label->hasPicturesOnTheirWay(); }));
        QVERIFY(m_driver->waitForIdle(100));
        const QList<QRectF> late = layout();
        QVERIFY(late != waiting);

        // The same article again, its pictures now at hand when it is built.
        QVERIFY(openRecord(shortNews(content), screen));
        QVERIFY(nativeShown());
        QVERIFY(relatedListed(5));
        // Nothing is pending this time, so the pictures had no need to be fetched again.
        QVERIFY(!m_page->labelDocumentNewsContent()->hasPicturesOnTheirWay());
        QVERIFY(m_driver->waitForIdle(100));
        QCOMPARE(late, layout());
    }

    // MARK: screenshots

    void screenshots_data() { PageDriver::addScreenRows(); }
    void screenshots()
    {
        QFETCH(ScreenClass, screen);
        const QString size = screen.size();
        servePictures();
        QVERIFY(serveVideo());
        // A reader is logged in so the composer opens instead of the login page.
        UserData().setUser(reader());

        // The long article, scrolled to its first pictures.
        QVERIFY(openRecord(sampleNews(20001, base()), screen));
        QVERIFY(nativeShown());
        QVERIFY(relatedListed(5));
        QVERIFY(m_driver->waitForIdle());
        QVERIFY(
            PageTestKit::screenshotShowing(*m_driver, "news-native-" + size, {"labelDocumentNewsTitle", "viewOfBot"}));
        // Four upward drags of 400 points each bring the first pictures into view.
        for (int i = 0; i < 4; ++i)
            QVERIFY(m_driver->drag("scrollView", QPointF(0, -400), 400));
        QVERIFY(m_driver->waitForIdle(200));
        QVERIFY(PageTestKit::screenshotShowing(*m_driver, "news-native-pictures-" + size, {"scrollView", "viewOfBot"}));

        QVERIFY(m_driver->tap("btnOfSetFontSize"));
        QVERIFY(m_driver->waitForIdle(200));
        QVERIFY(PageTestKit::screenshotShowing(*m_driver, "news-reading-size-" + size,
                                               {"viewOfSetFontSize", "sliderOfFontSize"}));

        QVERIFY(m_driver->tap("btnOfCommentCreate"));
        QVERIFY(m_driver->type("tvCommentCreateContent", QStringLiteral("公交线路调整后上班方便多了")));
        QVERIFY(PageTestKit::screenshotShowing(*m_driver, "news-composer-" + size,
                                               {"viewOfCommentCreate", "tvCommentCreateContent"}));
        QVERIFY(m_driver->tap(QStringLiteral("btnCommentCreateCancel")));

        QVERIFY(m_driver->tap("btnOfComment"));
        QVERIFY(m_driver->waitForTopPage("CommentListGen"));
        QVERIFY(m_driver->waitFor([this] {
            auto *table = m_driver->find<TableView>("tableViewOfComment");
            return table && table->numberOfRowsInSection(0) > 0;
        }));
        QVERIFY(m_driver->waitForIdle(200));
        QVERIFY(PageTestKit::screenshotShowing(*m_driver, "news-comments-" + size, {"tableViewOfComment"}));

        // A short article without pictures, at the end of the page: related news and the strip.
        QVERIFY(openRecord(sampleNews(20002, base()), screen));
        QVERIFY(nativeShown());
        QVERIFY(relatedListed(5));
        auto *scroll = m_driver->find<ScrollView>("scrollView");
        // The bottom of the scroll content. max keeps the offset at zero when the content is
        // shorter than the scroll view.
        scroll->setContentOffset(QPointF(0, std::max(0.0, scroll->contentSize().height() - frameOf(scroll).height())));
        QVERIFY(m_driver->waitForIdle(200));
        QVERIFY(PageTestKit::screenshotShowing(*m_driver, "news-native-end-" + size,
                                               {"relativeList", "viewOfShareButton"}));

        QVERIFY(openRecord(videoNews(), screen));
        QVERIFY(nativeShown());
        QVERIFY(m_driver->waitForIdle(200));
        QVERIFY(PageTestKit::screenshotShowing(*m_driver, "news-video-" + size, {"videoPlayerView", "playBtn"}));
        QVERIFY(m_driver->tap("playBtn"));
        auto *video = m_driver->find<VideoPlayerView>("videoPlayerView");
        // Waits until the player has passed 500 ms, so the shot shows a playing frame and not the
        // cover.
        QVERIFY(m_driver->waitFor([video] { return video->player()->position() > 500; }));
        QVERIFY(PageTestKit::screenshotShowing(*m_driver, "news-video-playing-" + size, {"videoPlayerView"}));

        m_portal->replyPath("/h/special.html", ScriptedReply{200, "text/html; charset=utf-8",
                                                               fixture("static/h/special.html", base()), 0, false});
        // Record 20016 opens as its web page, which the wait for the /h/special.html request below
        // shows.
        QVERIFY(openRecord(sampleNews(20016, base()), screen));
        QVERIFY(m_driver->waitFor([this] { return countPath(*m_portal, "/h/special.html") == 1; }, 15000));
        // The web engine paints in its own time.
        QVERIFY(PageTestKit::waitUntilShown(m_driver->window(), {m_driver->find("webView")}));
        QVERIFY(PageTestKit::screenshotShowing(*m_driver, "news-web-" + size, {"webView"}));
    }

private:
    bool serveVideo()
    {
        // The player gives a video up after the request time limit, which the scaled clock here
        // turns into 0.3 s: less than a busy machine can take to open even this small file. A
        // video that is meant to play gets the limit's full 30 s.
        HttpClient::setTimeoutSeconds(3000);
        // Returns false if the sample cannot be read, which makes the caller's QVERIFY stop the
        // test.
        QFile file(PortalStub::fixturesDir() + QStringLiteral("/static/video/sample.webm"));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        m_portal->replyPath("/video/sample.webm", ScriptedReply{200, "video/webm", file.readAll(), 0, false});
        // The cover PNG is 640x480, the size videoPlaysAndGoesFullScreen checks on the play
        // button.
        m_portal->replyPath("/upload/video/640x480/cover20008.png",
                            ScriptedReply{200, "image/png", PageTestKit::png(QSize(640, 480), QColor(0x335577)), 0, false});
        return true;
    }
    DocumentNewsPtr videoNews()
    {
        // Sample 20008 with its video and cover addresses pointed at the stub, which serveVideo
        // scripts.
        auto news = sampleNews(20008, base());
        news->VideoUrl = base() + QStringLiteral("/video/sample.webm");
        news->VideoCoverUrl = base() + QStringLiteral("/upload/video/640x480/cover20008.png");
        return news;
    }
};

// QTEST_MAIN creates the QApplication and runs every private slot as a test, with the _data slots
// supplying the rows.
QTEST_MAIN(TestNewsPage)
#include "tst_newspage.moc"
