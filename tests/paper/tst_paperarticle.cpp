// The newspaper article page driven as a reader uses it, against the portal stub: opening by
// record and by id, the bought check (asked, failed, after a reload), the title block, the
// pictures, the text, comments, favourite, sharing, the pay action and answers that find the
// page gone.
#include "AlertView.h"
#include "AppDelegate.h"
#include "Bundle.h"
#include "Button.h"
#include "Clock.h"
#include "CommentListGen.h"
#include "CustomNavigationController.h"
#include "FileCache.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "HttpClient.h"
#include "ImageObject.h"
#include "InnerWebView.h"
#include "Label.h"
#include "LoadingCover.h"
#include "Log.h"
#include "MainQueue.h"
#include "NewspaperArticleDetailGen.h"
#include "PageTestCase.h"
#include "ScreenshotCheck.h"
#include "UserOrderConfirmGen.h"
#include "NotificationCenter.h"
#include "PageControl.h"
#include "PageDriver.h"
#include "PageTestKit.h"
#include "PagePhotosView.h"
#include "PortalStub.h"
#include "ScrollView.h"
#include "ServiceLog.h"
#include "ShareParts.h"
#include "SharingKit.h"
#include "TesseraAttributedLabel.h"
#include "TesseraAttributedLabelLayout.h"
#include "TestEnvironment.h"
#include "UserData.h"
#include "UserInfo.h"
#include "UserLoginGen.h"
#include "View.h"

#include <QFile>
#include <QFontMetricsF>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
// Values of the mod query parameter. The portal stub is scripted, and its requests are counted, by
// these names.
const char *const kArticle = "newspaper_article";
const char *const kPic = "newspaper_article_pic";

// Builds the article a list page would hand over, so opening with it can skip get_one. The content
// starts with full-width spaces, which trimmed() removes before the text is compared.
NewspaperArticlePtr record(quint64 id, const QString &content = QStringLiteral("<p>　　正文第一段。</p>"),
                           const QString &cite = QStringLiteral("方便市民出行"))
{
    auto article = std::make_shared<NewspaperArticle>();
    article->NewspaperArticleId = id;
    article->NewspaperPageId = 3011;
    article->NewspaperArticleTitle = QStringLiteral("全市公交线网优化调整方案公布");
    article->NewspaperArticleSubTitle = QStringLiteral("三条新线路下周一开通");
    article->NewspaperArticleCiteTitle = cite;
    article->NewspaperArticleContent = content;
    article->CreateDate = QDateTime(QDate(2026, 12, 12), QTime(5, 0));
    return article;
}

// A picture list answer; an empty path is left out, "null" becomes a JSON null.
QByteArray pictures(quint64 article, const QStringList &watermarkPaths)
{
    // Picture ids are article × 10 + position, counting from 1. Article 30104's first picture is
    // therefore 301041, the number tests look for as a button tag and in cache keys.
    QJsonArray list;
    int n = 0;
    for (const QString &path : watermarkPaths) {
        ++n;
        QJsonObject pic{{"NewspaperArticlePicId", QString::number(article * 10 + n)},
                        {"NewspaperArticleId", QString::number(article)},
                        {"UploadFileCompressPath1", QStringLiteral("/upload/paper/compress/%1_%2.jpg").arg(article).arg(n)}};
        // The three cases produce a null path, an absent key and a real path, so the page is
        // tested on each.
        if (path == QLatin1String("null"))
            pic.insert("UploadFileWatermarkPath1", QJsonValue::Null);
        else if (!path.isEmpty())
            pic.insert("UploadFileWatermarkPath1", path);
        list.append(pic);
    }
    // The list sits under newspaper_article_pic.list beside result_code "1", the shape the picture
    // request expects back.
    return QJsonDocument(QJsonObject{{"result_code", "1"}, {"newspaper_article_pic", QJsonObject{{"list", list}}}})
        .toJson(QJsonDocument::Compact);
}

}

using PageTestKit::alertText;
using PageTestKit::reader;

// Keeps the page under test in a QPointer, so it reads null once the page is destroyed.
// answersAfterThePageWentAway waits on exactly that.
class TestPaperArticle : public PageTestCase
{
    Q_OBJECT

    QPointer<NewspaperArticleDetailGen> m_page;

    // Serves a PNG of the given size and colour at one path with status 200. Tests tell pictures
    // apart afterwards by their size or colour.
    void servePicture(const QString &path, const QSize &size, const QColor &colour = QColor(0x7aa6c2))
    {
        m_portal->replyPath(path, ScriptedReply{200, "image/png", PageTestKit::png(size, colour), 0, false});
    }
    // Opens the page with the record already set, the path that skips get_one. Returns whether the
    // push succeeded.
    bool openRecord(const NewspaperArticlePtr &article, const ScreenClass &screen = PageDriver::Narrow)
    {
        // The driver before puts the default screen back when it goes: it goes first.
        m_driver.reset();
        // The new driver is bound to the chosen screen class and the portal stub. Every later
        // find, frame, tap and wait goes through it.
        m_driver = std::make_unique<PageDriver>(screen, m_portal.get());
        m_page = new NewspaperArticleDetailGen;
        m_page->currentNewspaperArticle = article;
        return m_driver->openPushed(m_page);
    }
    // Opens the page with only an id, so the page must fetch the record through get_one before
    // anything else.
    bool openId(quint64 id, const ScreenClass &screen = PageDriver::Narrow)
    {
        // The driver before puts the default screen back when it goes: it goes first.
        m_driver.reset();
        m_driver = std::make_unique<PageDriver>(screen, m_portal.get());
        m_page = new NewspaperArticleDetailGen;
        m_page->currentNewspaperArticleId = id;
        return m_driver->openPushed(m_page);
    }
    // Waits until the page has built its content label. The QPointer turns a destroyed page into a
    // false result instead of a dangling read, and a null argument means the current page.
    bool contentShown(NewspaperArticleDetailGen *page = nullptr, int timeoutMs = 5000)
    {
        QPointer<NewspaperArticleDetailGen> p(page ? page : m_page.data());
        return m_driver->waitFor([p] { return p && p->labelNewsArticleContent; }, timeoutMs);
    }
    // Returns an empty string while the label does not exist, so callers can compare without
    // checking for it first.
    QString contentText() const
    {
        return m_page && m_page->labelNewsArticleContent ? m_page->labelNewsArticleContent->attributedString().string()
                                                          : QString();
    }
    // Looks up a widget by object name through the driver and returns its frame.
    QRectF frame(const char *name) { return frameOf(m_driver->find(QLatin1String(name))); }
    // Passes as soon as any alert is visible, whichever page raised it.
    bool alertShown() const
    {
        return m_driver->waitFor([] { return !AlertView::visibleAlerts().isEmpty(); });
    }

private slots:
    // Each test starts on a fresh session, with an empty picture list and the comment list fixture
    // scripted, and with the service log and sharing state cleared. Counts and log entries
    // therefore reflect only that test.
    void init()
    {
        QVERIFY(startSessionOnPortal());
        m_portal->replyJson(kPic, "list", pictures(0, {}));
        QVERIFY(m_portal->replyFixture("comment", "list", "comment/list.json"));
        ServiceLog::clear();
        SharingKit::reset();
    }
    void cleanup()
    {
        endSession();
    }

    // MARK: opening

    void opensByRecordAndShowsTheTextAtOnceWhenLoggedOut()
    {
        QVERIFY(openRecord(record(30104)));
        const auto request = m_driver->waitForRequest(kPic, "list");
        QVERIFY(request);
        QCOMPARE(request->method, QByteArray("POST"));
        // The picture list is a POST whose query carries the article id, page 1 and page size 20.
        // The form holds only the device fields.
        QCOMPARE(request->target,
                 QByteArray("/default.php?client=iphone&mod=newspaper_article_pic&f=list&site_id=7&newspaper_article_id=30104&p=1&ps=20"));
        QCOMPARE(request->formNames(), kDeviceFields);
        QVERIFY(contentShown());
        QCOMPARE(contentText().trimmed(), QStringLiteral("正文第一段。"));
        // Opened with a record and nobody logged in, the page asks for neither get_one nor the
        // bought check, yet the text is shown.
        QCOMPARE(count(kArticle, "get_one"), 0);
        QCOMPARE(count(kArticle, "check_is_bought"), 0);
        QCOMPARE(m_page->currentNewspaperArticleId, quint64(30104));
        // Opening the page also records its article on the app delegate.
        QCOMPARE(m_app->returnNewspaperArticleId, quint64(30104));
        QCOMPARE(m_driver->find<Label>("labelOfTitle")->text(), QStringLiteral("详情"));
        QVERIFY(!m_page->IsBought);
        // A loading cover may never have been created; if it was, it must be hidden once the text
        // is up.
        QVERIFY(!m_page->viewOfLoading || !m_page->viewOfLoading->isShown());
    }

    void opensByIdThroughGetOneThenPictures()
    {
        // The fixture name says which query it answers; the page is expected to ask for exactly
        // that article.
        QVERIFY(m_portal->replyFixture(kArticle, "get_one", "newspaper_article/get_one@newspaper_article_id=30103.json"));
        QVERIFY(openId(30103));
        QCOMPARE(m_app->returnNewspaperArticleId, quint64(30103));
        const auto getOne = m_driver->waitForRequest(kArticle, "get_one");
        QVERIFY(getOne);
        // get_one is a GET with everything in the query, unlike the POSTed picture list.
        QCOMPARE(getOne->method, QByteArray("GET"));
        QCOMPARE(getOne->target,
                 QByteArray("/default.php?client=iphone&mod=newspaper_article&f=get_one&site_id=7&newspaper_article_id=30103"));
        // The picture list is requested only after get_one, for the same article id.
        const auto pics = m_driver->waitForRequest(kPic, "list");
        QVERIFY(pics);
        QCOMPARE(pics->queryValue("newspaper_article_id"), QStringLiteral("30103"));
        QVERIFY(contentShown());
        QCOMPARE(m_driver->find<Label>("labelNewsArticleTitle")->text(), QStringLiteral("冬季供暖全面启动"));
        QVERIFY(contentText().contains(QStringLiteral("供热服务热线")));
        QCOMPARE(m_page->currentNewspaperArticleId, quint64(30103));
    }

    void openedWithNothingShowsOnlyTheTitleBar()
    {
        // Neither a record nor an id: the page sends no request and shows only the back button,
        // with the bottom bar and the scroll view hidden.
        QVERIFY(openId(0));
        QVERIFY(m_driver->waitForIdle());
        QCOMPARE(m_portal->requestCount(), 0);
        QVERIFY(m_driver->isShowing("btnOfBack"));
        QVERIFY(!m_driver->isShowing("viewOfBot"));
        QVERIFY(!m_driver->isShowing("scrollView"));
        QVERIFY(!m_page->viewOfLoading || !m_page->viewOfLoading->isShown());
    }

    void failedRequestsLeaveAWayBack_data()
    {
        QTest::addColumn<bool>("byId");
        QTest::newRow("get_one fails") << true;
        QTest::newRow("picture list fails") << false;
    }
    void failedRequestsLeaveAWayBack()
    {
        QFETCH(bool, byId);
        // The picture list fails in both rows. In the by-id row, get_one is the first request and
        // fails before the list is asked for.
        m_portal->reply(kPic, "list", ScriptedReply{500, "text/plain", "down", 0, false});
        QVERIFY(byId ? openId(30103) : openRecord(record(30104))); // get_one unscripted: 404
        QVERIFY(m_driver->waitForRequest(byId ? kArticle : kPic, byId ? "get_one" : "list"));
        // Once the failure has settled, nothing is loading and the content label was never built.
        QVERIFY(m_driver->waitForIdle(100));
        QVERIFY(!m_page->viewOfLoading || !m_page->viewOfLoading->isShown());
        QVERIFY(!m_page->labelNewsArticleContent);
        // The back button still works after a failure, so the reader is never stuck on an empty
        // page.
        QVERIFY(m_driver->tap("btnOfBack"));
        QVERIFY(m_driver->waitForTopPage("RootPage"));

        // Nothing to pull on the page: opened again once the portal answers, it shows the article.
        QVERIFY(m_portal->replyFixture(kArticle, "get_one", "newspaper_article/get_one@newspaper_article_id=30103.json"));
        m_portal->replyJson(kPic, "list", pictures(0, {}));
        // The new page is pushed on the existing driver's navigation, not through openRecord or
        // openId, so the same driver and portal that saw the failure now serve the fixtures.
        m_page = new NewspaperArticleDetailGen;
        if (byId)
            m_page->currentNewspaperArticleId = 30103;
        else
            m_page->currentNewspaperArticle = record(30104);
        m_driver->navigation()->pushViewController(m_page, false);
        QVERIFY(contentShown());
    }

    // MARK: the bought check

    void loggedInTextFollowsTheCheckWhateverItSays_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<bool>("bought");
        QTest::newRow("bought") << QByteArray("1") << true;
        QTest::newRow("not bought") << QByteArray("0") << false;
        QTest::newRow("refused") << QByteArray("-3") << false;
    }
    void loggedInTextFollowsTheCheckWhateverItSays()
    {
        QFETCH(QByteArray, code);
        QFETCH(bool, bought);
        UserData().setUser(reader());
        // The answer is scripted so that it arrives after the title checks below, which look at
        // the page while the check is still pending.
        m_portal->reply(kArticle, "check_is_bought",
                        ScriptedReply{200, "text/html; charset=utf-8", QByteArray("{\"result_code\":\"") + code + QByteArray("\"}"), 300, false});
        QVERIFY(openRecord(record(30104)));
        const auto check = m_driver->waitForRequest(kArticle, "check_is_bought");
        QVERIFY(check);
        QCOMPARE(check->method, QByteArray("POST"));
        QCOMPARE(check->target, QByteArray("/default.php?client=iphone&mod=newspaper_article&f=check_is_bought&site_id=7"));
        // After the device fields, the form carries the account, the password and the article id,
        // in that order.
        QCOMPARE(check->formPairs().mid(kDeviceFields.size()),
                 QStringList({"UserAccount=reader01", "UserPass=c2VjcmV0", "NewspaperArticleId=30104"}));
        QCOMPARE(check->formNames().mid(0, kDeviceFields.size()), kDeviceFields);
        // The title block stands; the text waits for the answer.
        QVERIFY(m_driver->isShowing("labelNewsArticleTitle"));
        QVERIFY(!m_page->labelNewsArticleContent);
        QVERIFY(contentShown());
        // Only "1" sets IsBought, but every code ends with the text shown and no alert raised.
        QCOMPARE(m_page->IsBought, bought);
        QVERIFY(contentText().contains(QStringLiteral("正文第一段")));
        QVERIFY(AlertView::visibleAlerts().isEmpty());
    }

    void failedCheckStillShowsTheTextAndSaysSo()
    {
        UserData().setUser(reader());
        // A 500 on the check still leads to the text. IsBought stays false, and an alert whose
        // title and message alertText joins with '|' says the check could not be made.
        m_portal->reply(kArticle, "check_is_bought", ScriptedReply{500, "text/plain", "down", 0, false});
        QVERIFY(openRecord(record(30104)));
        QVERIFY(contentShown());
        QVERIFY(!m_page->IsBought);
        QVERIFY(alertShown());
        QCOMPARE(alertText(), QStringLiteral("购买查询|暂时无法确认是否已购买，请稍后再试"));
        QVERIFY(m_driver->pressAlertButton(QStringLiteral("关闭")));
        QVERIFY(contentText().contains(QStringLiteral("正文第一段")));
    }

    // Two article pages on the stack: a reload makes each check its own article, and an answer
    // about another article changes nothing.
    void reloadChecksEachPagesOwnArticle()
    {
        UserData().setUser(reader());
        // Both pages first hear "0", so neither counts as bought before the reload.
        m_portal->replyJson(kArticle, "check_is_bought", R"({"result_code":"0"})");
        QVERIFY(openRecord(record(30104)));
        QVERIFY(contentShown());
        QPointer<NewspaperArticleDetailGen> lower = m_page;
        auto *upper = new NewspaperArticleDetailGen;
        upper->currentNewspaperArticle = record(30101);
        m_driver->navigation()->pushViewController(upper, false);
        QVERIFY(contentShown(upper));
        QCOMPARE(m_app->returnNewspaperArticleId, quint64(30101));
        // Each page asked once while opening, hence two checks before the reload.
        QCOMPARE(count(kArticle, "check_is_bought"), 2);

        QPointer<TesseraAttributedLabel> lowerText = lower->labelNewsArticleContent;
        // From here on the check answers "1", so only a fresh check can set IsBought.
        m_portal->replyJson(kArticle, "check_is_bought", R"({"result_code":"1"})");
        // A single notification reaches every article page on the stack, and each one re-checks
        // its own article.
        NotificationCenter::defaultCenter().post(QStringLiteral("ReloadNewspaperArticleGen"));
        // The wait is for four checks in all: the two from opening plus one from each page.
        QVERIFY(m_portal->waitForRequest(kArticle, "check_is_bought", 4));
        QStringList asked;
        // mid(2) skips the two opening checks. The ids are sorted because the two pages may ask in
        // either order.
        for (const RecordedRequest &request : m_portal->requestsOf(kArticle, "check_is_bought").mid(2))
            asked.append(request.formValue("NewspaperArticleId"));
        asked.sort();
        QCOMPARE(asked, QStringList({"30101", "30104"}));
        QVERIFY(m_driver->waitFor([&] { return lower->IsBought && upper->IsBought; }));
        // The text was built again, in the same place.
        QVERIFY(lower->labelNewsArticleContent && lower->labelNewsArticleContent != lowerText);
        // The reload does not move the app's current article back to the lower page.
        QCOMPARE(m_app->returnNewspaperArticleId, quint64(30101));

        // An answer about another article is not this page's.
        QPointer<TesseraAttributedLabel> before = lower->labelNewsArticleContent;
        // The answer handler is called directly with records for other articles. Neither call
        // clears IsBought or rebuilds the text, since the label pointer stays the same.
        lower->ReturnNewspaperArticleCheckIsBought(0, record(30101));
        lower->ReturnNewspaperArticleCheckIsBought(0, record(99999));
        QVERIFY(lower->IsBought);
        QCOMPARE(lower->labelNewsArticleContent.data(), before.data());
    }

    // MARK: the title block

    void titleBlockGeometry_data()
    {
        QTest::addColumn<ScreenClass>("screen");
        QTest::addColumn<bool>("cite");
        for (const ScreenClass &screen : {PageDriver::Narrow, PageDriver::Wide}) {
            QTest::newRow(qPrintable(screen.size() + " with cite title")) << screen << true;
            QTest::newRow(qPrintable(screen.size() + " without cite title")) << screen << false;
        }
    }
    void titleBlockGeometry()
    {
        QFETCH(ScreenClass, screen);
        QFETCH(bool, cite);
        QVERIFY(openRecord(record(30104, QStringLiteral("<p>正文</p>"), cite ? QStringLiteral("方便市民出行") : QString()),
                           screen));
        QVERIFY(contentShown());
        // Screens wider than 320 points use the larger sizes: a bottom bar of 50 instead of 40, a
        // top offset of 64 instead of 60, and small labels 19 high instead of 17.
        const double W = screen.points.width();
        const double H = screen.points.height();
        const bool wide = W > 320;
        const double B = wide ? 50 : 40;
        const double T = wide ? 64 : 60;
        const double small = wide ? 19 : 17;

        // The bottom bar spans the foot of the screen. Its buttons are placed inside it, with
        // share and favourite 120 and 70 points from the right edge.
        QCOMPARE(frame("viewOfBot"), QRectF(0, H - B, W, B));
        QCOMPARE(frame("btnOfBotBack"), QRectF(0, 0, B, B));
        QCOMPARE(frame("btnOfCommentCreate"), QRectF(B, 0, wide ? 125 : 100, B));
        QCOMPARE(frame("btnOfComment"), QRectF(B + (wide ? 125 : 100), 0, B, B));
        QCOMPARE(frame("btnOfShare"), QRectF(W - 120, 0, B, B));
        QCOMPARE(frame("btnOfFav"), QRectF(W - 70, 0, B, B));
        // The scroll view fills the height between the top offset and the bottom bar.
        QCOMPARE(frame("scrollView"), QRectF(0, T, W, H - T - B));

        const QRectF citeFrame = frame("labelNewsArticleCiteTitle");
        // Without a cite title its label keeps its place at height 0, so the title starts at 5 + 0
        // + 5 = 10, which the next check pins down.
        QCOMPARE(citeFrame, QRectF(10, 5, W - 20, cite ? small : 0));
        const QRectF title = frame("labelNewsArticleTitle");
        QCOMPARE(title, QRectF(10, citeFrame.bottom() + 5, W - 20, wide ? 70 : 65));
        if (!cite)
            QCOMPARE(title.top(), 10.0);
        const QRectF sub = frame("labelNewsArticleSubTitle");
        QCOMPARE(sub, QRectF(10, title.bottom() + 5, W - 20, small));
        const QRectF date = frame("labelShowDate");
        QCOMPARE(date, QRectF(10, sub.bottom() + 5, W - 20, small));

        // Font name, point size and hex colour expected for each label of the title block on this
        // screen class.
        const struct
        {
            const char *name;
            const char *font;
            double size;
            qint64 colour;
        } labels[] = {{"labelNewsArticleCiteTitle", "ArialMT", wide ? 15.0 : 13.0, 0x666666},
                      {"labelNewsArticleTitle", "Arial-BoldMT", wide ? 25.0 : 21.0, 0x000000},
                      {"labelNewsArticleSubTitle", "ArialMT", wide ? 15.0 : 13.0, 0x666666},
                      {"labelShowDate", "ArialMT", wide ? 15.0 : 13.0, 0x8A8889}};
        for (const auto &expected : labels) {
            auto *label = m_driver->find<Label>(QLatin1String(expected.name));
            QCOMPARE(label->font(), Fonts::named(QLatin1String(expected.font), expected.size));
            QCOMPARE(label->textColor(), Format::GetColorWithHex(expected.colour));
        }
        // The title wraps by word over any number of lines, while the subtitle wraps by character.
        // The date fits on one line as year-month-day hours:minutes:seconds.
        QCOMPARE(m_driver->find<Label>("labelNewsArticleTitle")->numberOfLines(), 0);
        QCOMPARE(m_driver->find<Label>("labelNewsArticleTitle")->lineBreakMode(), Label::LineBreakMode::WordWrapping);
        QCOMPARE(m_driver->find<Label>("labelNewsArticleSubTitle")->lineBreakMode(), Label::LineBreakMode::CharWrapping);
        QCOMPARE(m_driver->find<Label>("labelShowDate")->numberOfLines(), 1);
        QCOMPARE(m_driver->find<Label>("labelShowDate")->text(), QStringLiteral("2026-12-12 05:00:00"));

        // The text under the date, and the scroll view's content ending 50 below it.
        auto *text = m_page->labelNewsArticleContent.data();
        QCOMPARE(text->font(), Fonts::named(QStringLiteral("ArialMT"), wide ? 22 : 19));
        QCOMPARE(text->lineSpacing(), 10.0);
        QCOMPARE(text->textColor(), Format::GetColorWithHex(0x666666));
        const QRectF textFrame = frameOf(text);
        // The text starts 20 points in and 10 below the date, and is W - 30 wide.
        QCOMPARE(textFrame.topLeft(), QPointF(20, date.bottom() + 10));
        QCOMPARE(textFrame.width(), W - 30);
        QVERIFY(textFrame.height() > 0);
        // The scrollable height ends 50 points below the text, so the last lines can scroll clear
        // of the bottom bar.
        QCOMPARE(m_driver->find<ScrollView>("scrollView")->contentSize().height(), textFrame.bottom() + 50);
    }

    // MARK: pictures

    void singlePicture_data()
    {
        QTest::addColumn<ScreenClass>("screen");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("served"); // empty: nothing served (404)
        QTest::addColumn<QSizeF>("shown");  // empty: no picture button
        for (const ScreenClass &screen : {PageDriver::Narrow, PageDriver::Wide}) {
            const double W = screen.points.width();
            const QString size = screen.size() + ' ';
            // A picture no wider than W - 20 is shown at its own size. A wider one is scaled to W
            // - 20 keeping its ratio: with W - 20 at 300, 640 × 420 becomes 300 × 196.875.
            QTest::newRow(qPrintable(size + "narrower")) << screen << "/upload/paper/w/a.jpg" << QSize(200, 120) << QSizeF(200, 120);
            QTest::newRow(qPrintable(size + "exactly W - 20"))
                << screen << "/upload/paper/w/b.jpg" << QSize(int(W - 20), 90) << QSizeF(W - 20, 90);
            QTest::newRow(qPrintable(size + "wider"))
                << screen << "/upload/paper/w/c.jpg" << QSize(640, 420)
                << QSizeF(float(W - 20), float((W - 20) / (640.0 / 420.0)));
        }
        // A null path, a missing path and an unserved path all leave the page without a picture
        // button.
        QTest::newRow("null path") << PageDriver::Narrow << "null" << QSize() << QSizeF();
        QTest::newRow("no path") << PageDriver::Narrow << "" << QSize() << QSizeF();
        QTest::newRow("picture not found") << PageDriver::Narrow << "/upload/paper/w/missing.jpg" << QSize() << QSizeF();
    }
    void singlePicture()
    {
        QFETCH(ScreenClass, screen);
        QFETCH(QString, path);
        QFETCH(QSize, served);
        QFETCH(QSizeF, shown);
        // Only the rows with a real size get the picture served; for the others the request goes
        // unanswered by any script.
        if (served.isValid())
            servePicture(path, served);
        m_portal->replyJson(kPic, "list", pictures(30104, {path}));
        QVERIFY(openRecord(record(30104), screen));
        QVERIFY(contentShown());
        QVERIFY(!m_driver->isShowing("pagePhotosView"));
        const QRectF date = frame("labelShowDate");
        // The picture comes in the background; until then the text follows the date.
        const auto asked = [&] {
            for (const RecordedRequest &request : m_portal->requests())
                if (request.path == path)
                    return true;
            return false;
        };
        // For a real path, waits until the button exists or the picture has at least been asked
        // for, then lets the load settle. Null and empty paths are never requested.
        if (!path.isEmpty() && path != QLatin1String("null"))
            QVERIFY(m_driver->waitFor([&] { return m_page->buttonOfSinglePic || asked(); }));
        QVERIFY(m_driver->waitForIdle(100));
        const QRectF text = frameOf(m_page->labelNewsArticleContent);
        // Without a picture the text follows the date directly, 10 points below it.
        if (shown.isEmpty()) {
            QVERIFY(!m_page->buttonOfSinglePic);
            QCOMPARE(text.top(), date.bottom() + 10);
            return;
        }
        QVERIFY(m_driver->waitFor([&] { return m_page->buttonOfSinglePic; }));
        auto *button = m_page->buttonOfSinglePic.data();
        QVERIFY(button);
        QCOMPARE(frameOf(button), QRectF(QPointF(10, date.bottom() + 10), shown));
        // The tag is the picture id, 30104 × 10 + 1.
        QCOMPARE(button->tag(), qint64(301041));
        // The label sits on whole points.
        QVERIFY(qAbs(text.top() - (frameOf(button).bottom() + 10)) < 1);
        // Kept in the picture cache under the picture's id.
        QVERIFY(FileCache::HasCached(ImageObject::CacheFolder, QStringLiteral("newspaper_article_pic_301041")));

        // A tap shows the picture in the in-app web page.
        QVERIFY(m_driver->tap(button));
        // The in-app web page gets the site base followed by the picture path, and an empty title.
        QVERIFY(m_driver->waitForTopPage("InnerWebView"));
        auto *web = qobject_cast<InnerWebView *>(m_driver->topPage());
        QVERIFY2(web->webUrl.startsWith(base() + path), qPrintable(web->webUrl));
        QVERIFY(web->webTitle.isEmpty());
    }

    void pagerForSeveralPictures_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("two") << 2;
        QTest::newRow("forty") << 40;
    }
    void pagerForSeveralPictures()
    {
        QFETCH(int, count);
        QStringList paths;
        for (int i = 1; i <= count; ++i) {
            paths.append(QStringLiteral("/upload/paper/p/%1.jpg").arg(i));
            // Each picture gets a different hue, i × 37 mod 360, so the pages can be told apart on
            // screen.
            servePicture(paths.last(), QSize(640, 420), QColor::fromHsv(i * 37 % 360, 120, 200));
        }
        m_portal->replyJson(kPic, "list", pictures(30101, paths));
        QVERIFY(openRecord(record(30101)));
        QVERIFY(contentShown());
        QVERIFY(!m_page->buttonOfSinglePic);
        auto *pager = m_driver->find<PagePhotosView>("pagePhotosView");
        // On the default narrow screen the pager is 300 × 200, 10 points in and 10 below the date.
        // Several pictures use the pager instead of a single button.
        QCOMPARE(frameOf(pager), QRectF(10, frame("labelShowDate").bottom() + 10, 300, 200));
        // The page reports one pager page per picture, 40 included.
        QCOMPARE(m_page->numberOfPages(0), quint64(count));
        QVERIFY(pager->pageControl() && pager->pageControl()->isVisibleTo(pager));
        QCOMPARE(frameOf(m_page->labelNewsArticleContent).top(), frameOf(pager).bottom() + 10);
        // An index outside the list gives an empty page.
        std::unique_ptr<QWidget> outside(m_page->imageAtIndex(count, 0));
        QVERIFY(outside && outside->findChildren<Button *>().isEmpty());

        // The first page's picture opens in the in-app web page.
        QVERIFY(m_driver->waitFor([pager] { return !pager->imageViews.isEmpty() && pager->imageViews.first(); }));
        auto *first = pager->imageViews.first()->findChild<Button *>();
        QVERIFY(first);
        QCOMPARE(first->tag(), qint64(301011));
        QVERIFY(m_driver->tap(first));
        QVERIFY(m_driver->waitForTopPage("InnerWebView"));
        QVERIFY(qobject_cast<InnerWebView *>(m_driver->topPage())->webUrl.startsWith(base() + paths.first()));
    }

    void badPicturesCostNoPage_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("not a picture") << QByteArray("这不是图片") << 200;
        QTest::newRow("too big") << PageTestKit::png(QSize(3000, 3000)) << 200;
        QTest::newRow("server error") << QByteArray("down") << 500;
    }
    void badPicturesCostNoPage()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        // Smaller than the picture that is too big, larger than any portal answer here.
        const qint64 tooBig = PageTestKit::png(QSize(3000, 3000)).size();
        QVERIFY(tooBig > 8 * 1024);
        // A cap one byte below the big PNG makes the 3000 × 3000 row fail on size. The JSON
        // answers, under 8 KiB by the check above, still pass.
        HttpClient::setMaxAnswerBytes(tooBig - 1);
        const QString path = QStringLiteral("/upload/paper/bad.jpg");
        m_portal->replyPath(path, ScriptedReply{status, "image/png", body, 0, false});
        m_portal->replyJson(kPic, "list", pictures(30104, {path}));
        // The bad path is both the listed picture and an inline image, so both the picture loader
        // and the text's own picture loading meet the bad answer.
        QVERIFY(openRecord(record(30104, QStringLiteral("<p>前</p><img src=\"/upload/paper/bad.jpg\"><p>后</p>"))));
        QVERIFY(contentShown());
        // Waits until the label has no picture pending, so the checks below see the final state.
        QVERIFY(m_driver->waitFor([&] { return !m_page->labelNewsArticleContent->hasPicturesOnTheirWay(); }));
        QVERIFY(m_driver->waitForIdle(100));
        QVERIFY(!m_page->buttonOfSinglePic);
        QVERIFY(contentText().contains(QStringLiteral("后")));
        // Nothing is cached for the failed picture, and the page can still be left.
        QVERIFY(!FileCache::HasCached(ImageObject::CacheFolder, QStringLiteral("newspaper_article_pic_301041")));
        QVERIFY(m_driver->tap("btnOfBotBack"));
        QVERIFY(m_driver->waitForTopPage("RootPage"));
    }

    void srcRewrite_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("prepared");
        // Only double-quoted src values that start with /upload/ get the site base in front, and
        // every such value is rewritten. Single quotes, absolute addresses, paths without a
        // leading slash, other folders, scripts and empty text pass through unchanged.
        QTest::newRow("root-relative") << R"(<img src="/upload/a.jpg">)" << R"(<img src="http://p.example.cn/upload/a.jpg">)";
        QTest::newRow("every one") << R"(<img src="/upload/a.jpg"><p>文</p><img src="/upload/b.jpg">)"
                                   << R"(<img src="http://p.example.cn/upload/a.jpg"><p>文</p><img src="http://p.example.cn/upload/b.jpg">)";
        QTest::newRow("single quotes stay") << R"(<img src='/upload/a.jpg'>)" << R"(<img src='/upload/a.jpg'>)";
        QTest::newRow("absolute stays") << R"(<img src="http://cdn.example.cn/upload/a.jpg">)"
                                        << R"(<img src="http://cdn.example.cn/upload/a.jpg">)";
        QTest::newRow("relative without slash stays") << R"(<img src="upload/a.jpg">)" << R"(<img src="upload/a.jpg">)";
        QTest::newRow("other folder stays") << R"(<img src="/images/a.jpg">)" << R"(<img src="/images/a.jpg">)";
        QTest::newRow("script stays") << "<script>x</script><p>文</p>" << "<script>x</script><p>文</p>";
        QTest::newRow("empty") << QString() << QString();
    }
    void srcRewrite()
    {
        QFETCH(QString, content);
        QFETCH(QString, prepared);
        // prepareHtml is static and takes the site base explicitly, so it can be checked without
        // opening a page.
        QCOMPARE(NewspaperArticleDetailGen::prepareHtml(content, QStringLiteral("http://p.example.cn")), prepared);
    }

    void inlinePicturesComeFromTheSite()
    {
        servePicture("/upload/paper/inline/1.jpg", QSize(200, 100));
        QVERIFY(openRecord(record(30103, QStringLiteral("<p>上</p><img src=\"/upload/paper/inline/1.jpg\"><p>下</p>"))));
        QVERIFY(contentShown());
        // Two requests: the picture list, then the inline image.
        QVERIFY(m_portal->waitForRequests(2));
        int fetched = 0;
        // The inline image must be fetched exactly once, not again on each layout.
        for (const RecordedRequest &request : m_portal->requests())
            fetched += request.path == QLatin1String("/upload/paper/inline/1.jpg");
        QCOMPARE(fetched, 1);
        // The fetched picture becomes one attachment of the text label.
        QCOMPARE(m_page->labelNewsArticleContent->attachments().size(), 1);
    }

    // Text after a picture that opens the article keeps the label's font.
    void textAfterAnOpeningPictureKeepsItsSize()
    {
        servePicture("/upload/paper/inline/first.jpg", QSize(200, 100));
        QVERIFY(openRecord(record(30103, QStringLiteral("<p><img src=\"/upload/paper/inline/first.jpg\" /></p><p>文字在图片后面</p>"))));
        QVERIFY(contentShown());
        TesseraAttributedLabel *label = m_page->labelNewsArticleContent;
        QCOMPARE(label->attachments().size(), 1);
        const TesseraAttributedString string = label->attributedStringForDraw();
        // The text sits after the picture's placeholder, so its index must be above zero.
        const qsizetype at = string.string().indexOf(QStringLiteral("文字"));
        QVERIFY(at > 0);
        // Lays the drawn string out 290 wide, the text column of the narrow screen, without a
        // height limit.
        const TesseraAttributedLabelLayout layout(string, QSizeF(290, 1e9));
        qsizetype line = -1;
        // Finds the line whose range holds the character's index.
        for (qsizetype i = 0; i < layout.lines().size(); ++i)
            if (layout.lines().at(i).location <= at && at < layout.lines().at(i).location + layout.lines().at(i).length)
                line = i;
        QVERIFY(line >= 0);
        // The offset difference is the character's advance. It must equal a 19-point ArialMT
        // advance, the label's font, not a size carried over from the picture.
        const double advance = layout.offsetForStringIndex(line, at + 1) - layout.offsetForStringIndex(line, at);
        QCOMPARE(advance, QFontMetricsF(Fonts::named(QStringLiteral("ArialMT"), 19)).horizontalAdvance(QStringLiteral("文")));
    }

    void veryLongTextShowsThePage()
    {
        QString huge;
        const QString paragraph = QStringLiteral("<p>　　这是一段很长的报纸文章正文，用来检查文章页能否承受两兆字节的内容。</p>\n");
        // Stops once three bytes per character reach 2 × 1024 × 1024 = 2,097,152, so the content
        // is about two megabytes in UTF-8.
        while (huge.size() * 3 < 2 * 1024 * 1024)
            huge += paragraph;
        QVERIFY(openRecord(record(30103, huge)));
        // Laying out two megabytes needs a far longer wait than the default 5000 ms.
        QVERIFY(contentShown(nullptr, 60000));
        QVERIFY(contentText().contains(QStringLiteral("两兆字节")));
        auto *scroll = m_driver->find<ScrollView>("scrollView");
        QCOMPARE(scroll->contentSize().height(), frameOf(m_page->labelNewsArticleContent).bottom() + 50);
        QVERIFY(m_driver->tap("btnOfBotBack"));
        QVERIFY(m_driver->waitForTopPage("RootPage"));
    }

    // MARK: comments and favourite

    void nobodyLoggedInGoesToLogin_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("reference");
        // Writing opens login with reference 6 and favouriting with reference 7. Neither sends a
        // create request.
        QTest::newRow("write") << "btnOfCommentCreate" << 6;
        QTest::newRow("favourite") << "btnOfFav" << 7;
    }
    void nobodyLoggedInGoesToLogin()
    {
        QFETCH(QString, button);
        QFETCH(int, reference);
        QVERIFY(openRecord(record(30104)));
        QVERIFY(contentShown());
        QVERIFY(m_driver->tap(button));
        QVERIFY(m_driver->waitForTopPage("UserLoginGen"));
        QCOMPARE(qobject_cast<UserLoginGen *>(m_driver->topPage())->UserLoginReference, reference);
        QCOMPARE(count("comment", "create") + count("user_favorite", "create"), 0);
    }

    void submitAfterLogoutGoesToLogin()
    {
        UserData().setUser(reader());
        m_portal->replyJson(kArticle, "check_is_bought", R"({"result_code":"0"})");
        QVERIFY(openRecord(record(30104)));
        QVERIFY(contentShown());
        QVERIFY(m_driver->tap("btnOfCommentCreate"));
        // Logging out after the composer opened still sends the submit to login, with reference 7,
        // and no comment is posted.
        UserData().Logout();
        QVERIFY(m_driver->tap("btnCommentCreateSubmit"));
        QVERIFY(m_driver->waitForTopPage("UserLoginGen"));
        QCOMPARE(qobject_cast<UserLoginGen *>(m_driver->topPage())->UserLoginReference, 7);
        QCOMPARE(count("comment", "create"), 0);
    }

    void commentIsSentAndAnswered_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("alert");
        QTest::newRow("accepted") << QByteArray(R"({"result_code":"1","comment":{"CommentId":"9001"}})")
                                  << QStringLiteral("发表评论|评论成功");
        QTest::newRow("refused") << QByteArray(R"({"result_code":"-3"})")
                                 << QStringLiteral("发表评论|评论失败，请等待技术人员处理！");
    }
    void commentIsSentAndAnswered()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, alert);
        UserData().setUser(reader());
        m_portal->replyJson(kArticle, "check_is_bought", R"({"result_code":"0"})");
        m_portal->replyJson("comment", "create", answer);
        QVERIFY(openRecord(record(30104)));
        QVERIFY(contentShown());
        QVERIFY(m_driver->tap("btnOfCommentCreate"));
        QVERIFY(m_driver->isShowing("viewOfCommentCreate"));
        QVERIFY(m_driver->type("tvCommentCreateContent", QStringLiteral("新线路开通，出行方便多了")));
        QVERIFY(m_driver->tap("btnCommentCreateSubmit"));
        const auto request = m_driver->waitForRequest("comment", "create");
        QVERIFY(request);
        // The comment form carries the account, the password, the article as table_id, table_type
        // 8 and the typed content.
        QCOMPARE(request->formPairs(), QStringList({"UserAccount=reader01", "UserPass=c2VjcmV0", "table_id=30104",
                                                   "table_type=8", QStringLiteral("content=新线路开通，出行方便多了")}));
        QVERIFY(alertShown());
        QCOMPARE(alertText(), alert);
        // Both answers give an alert with only a close button, and the composer is gone by the
        // time the alert shows.
        QCOMPARE(AlertView::visibleAlerts().last()->buttonTitles(), QStringList({"关闭"}));
        QVERIFY(!m_driver->isShowing("viewOfCommentCreate"));
        QVERIFY(m_driver->pressAlertButton(QStringLiteral("关闭")));

        // Writing again builds a new composer; only one stays.
        QVERIFY(m_driver->tap("btnOfCommentCreate"));
        QVERIFY(m_driver->isShowing("viewOfCommentCreate"));
        QVERIFY(m_driver->tap("btnCommentCreateCancel"));
        QVERIFY(!m_driver->isShowing("viewOfCommentCreate"));
        QVERIFY(m_driver->waitForIdle());
        // After writing twice, only one composer remains among the page's children, so an earlier
        // one is not left behind.
        QCOMPARE(m_page->findChildren<QWidget *>(QStringLiteral("viewOfCommentCreate")).size(), 1);
    }

    void commentListOfTheArticle()
    {
        QVERIFY(openRecord(record(30104)));
        QVERIFY(contentShown());
        QVERIFY(m_driver->tap("btnOfComment"));
        QVERIFY(m_driver->waitForTopPage("CommentListGen"));
        // The comment list is opened for this article with table type 8, the same type the comment
        // form sends.
        QCOMPARE(m_app->currentCommentTableId, quint64(30104));
        QCOMPARE(m_app->currentCommentTableType, quint64(8));
        const auto request = m_driver->waitForRequest("comment", "list");
        QVERIFY(request);
        QCOMPARE(request->queryValue("table_type"), QStringLiteral("8"));
    }

    void favouriteAnswers_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("saved") << QByteArray("1") << QStringLiteral("收藏成功");
        QTest::newRow("bad arguments") << QByteArray("-6") << QStringLiteral("收藏失败，参数错误，请联系技术人员处理");
        QTest::newRow("already") << QByteArray("-12") << QStringLiteral("收藏失败，您已经收藏过此内容了");
        QTest::newRow("other") << QByteArray("-1") << QStringLiteral("收藏失败，请联系技术人员");
    }
    void favouriteAnswers()
    {
        QFETCH(QByteArray, code);
        QFETCH(QString, text);
        UserData().setUser(reader());
        m_portal->replyJson(kArticle, "check_is_bought", R"({"result_code":"0"})");
        m_portal->replyJson("user_favorite", "create",
                            QByteArray("{\"result_code\":\"") + code + QByteArray("\",\"user_favorite\":{\"UserFavoriteId\":\"77\"}}"));
        QVERIFY(openRecord(record(30104)));
        QVERIFY(contentShown());
        QVERIFY(m_driver->tap("btnOfFav"));
        const auto request = m_driver->waitForRequest("user_favorite", "create");
        QVERIFY(request);
        const QStringList form = request->formPairs();
        // Only the last five fields are compared. A favourite uses TableType 6, where a comment
        // uses 8, and sends an empty tag.
        QCOMPARE(form.mid(form.size() - 5), QStringList({"UserAccount=reader01", "UserPass=c2VjcmV0", "TableId=30104",
                                                         "TableType=6", "UserFavoriteTag="}));
        QVERIFY(alertShown());
        // Each code has its own message under the favourite title, and an unknown code gets the
        // general one.
        QCOMPARE(alertText(), QStringLiteral("收藏操作|") + text);
        QCOMPARE(AlertView::visibleAlerts().last()->buttonTitles(), QStringList({"关闭"}));
    }

    // MARK: sharing

    void shareAddress()
    {
        // The share address is the site base, then "/newspaper_article-detail-", the id and
        // ".html".
        QCOMPARE(NewspaperArticleDetailGen::shareAddress(QStringLiteral("http://p.example.cn"), 30104),
                 QStringLiteral("http://p.example.cn/newspaper_article-detail-30104.html"));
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
        SharingKit::registerApp(QStringLiteral("test"), {SharingKit::SinaWeibo, 22, 23}, nullptr, nullptr);
        QVERIFY(openRecord(record(30104)));
        QVERIFY(contentShown());
        if (!failure.isEmpty())
            SharingKit::failNextShare(failure);
        QVERIFY(m_driver->tap("btnOfShare"));
        QVERIFY(m_driver->sheet());
        // The sheet is shown once, with the article's address and title.
        const auto shown = ServiceLog::entriesNamed("sharing.showShareActionSheet");
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().arguments.value("url").toString(), base() + "/newspaper_article-detail-30104.html");
        QCOMPARE(shown.first().arguments.value("title").toString(), QStringLiteral("全市公交线网优化调整方案公布"));
        // The first sheet button shares the title with one image.
        QVERIFY(m_driver->pressSheetButton(0));
        const auto shared = ServiceLog::entriesNamed("sharing.share");
        QCOMPARE(shared.size(), 1);
        QCOMPARE(shared.first().arguments.value("text").toString(), QStringLiteral("全市公交线网优化调整方案公布"));
        QCOMPARE(shared.first().arguments.value("images").toInt(), 1);
        QVERIFY(alertShown());
        QCOMPARE(alertText(), alert);
        // The success alert and the failure alert use different button titles.
        QCOMPARE(AlertView::visibleAlerts().last()->buttonTitles(), QStringList({failure.isEmpty() ? "确定" : "OK"}));
    }

    // The second share action takes the first picture's compressed form, kept apart from the
    // shown picture of the same id.
    void secondShareActionUsesItsOwnPicture_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("shared") << false;
        QTest::newRow("cancelled") << true;
    }
    void secondShareActionUsesItsOwnPicture()
    {
        QFETCH(bool, cancel);
        SharingKit::registerApp(QStringLiteral("test"), {SharingKit::SinaWeibo}, nullptr, nullptr);
        // The shown picture and the compressed one differ in colour and size, so the cached files
        // reveal which picture went where.
        servePicture("/upload/paper/w/only.jpg", QSize(200, 100), Qt::red);
        servePicture("/upload/paper/compress/30104_1.jpg", QSize(120, 80), Qt::blue);
        m_portal->replyJson(kPic, "list", pictures(30104, {"/upload/paper/w/only.jpg"}));
        QVERIFY(openRecord(record(30104)));
        QVERIFY(contentShown());
        QVERIFY(m_driver->waitFor([this] { return m_page->buttonOfSinglePic; }));
        // Called directly with the picture button as sender, the same entry the share button uses.
        m_page->showShareActionSheet(m_page->buttonOfSinglePic);
        QVERIFY(m_driver->waitFor([this] { return m_driver->sheet(); }));
        // The compressed picture is cached under its own key, so it never overwrites the shown
        // picture with the same id.
        QVERIFY(FileCache::HasCached(ImageObject::CacheFolder, QStringLiteral("newspaper_article_pic_compress_301041")));
        const QImage shown(FileCache::GetFilePath(ImageObject::CacheFolder, QStringLiteral("newspaper_article_pic_301041")));
        const QImage shared(
            FileCache::GetFilePath(ImageObject::CacheFolder, QStringLiteral("newspaper_article_pic_compress_301041")));
        // The sizes confirm that each cache entry holds its own picture: 200 × 100 shown and 120 ×
        // 80 shared.
        QCOMPARE(shown.size(), QSize(200, 100));
        QCOMPARE(shared.size(), QSize(120, 80));
        QVERIFY(m_driver->pressSheetButton(cancel ? QStringLiteral("取消") : SharingKit::targetName(SharingKit::SinaWeibo)));
        QVERIFY(alertShown());
        // Cancelling gives an alert of its own with an empty message, instead of success or
        // failure.
        QCOMPARE(alertText(), cancel ? QStringLiteral("分享已取消|") : QStringLiteral("分享成功|"));
        if (!cancel)
            QCOMPARE(ServiceLog::entriesNamed("sharing.share").first().arguments.value("images").toInt(), 1);
    }

    void shareFailureTexts()
    {
        // Mail and SMS with code 201 give fixed explanations that ignore the message passed in.
        // With code 0 the message comes back unchanged.
        QCOMPARE(ShareParts::shareFailureText(SharingKit::Mail, 201, "x"),
                 QStringLiteral("失败原因可能是：1、邮件应用没有设置帐号；2、设备不支持邮件应用；"));
        QCOMPARE(ShareParts::shareFailureText(SharingKit::Sms, 201, "x"),
                 QStringLiteral("失败原因可能是：1、短信应用没有设置帐号；2、设备不支持短信应用；3、短信应用在iOS 7以上才能发送带附件的短信。"));
        QCOMPARE(ShareParts::shareFailureText(SharingKit::Mail, 0, "x"), QStringLiteral("x"));
    }

    // MARK: paying

    // The pay action opens the order confirmation with the article and, when the page has one,
    // its issue.
    void payActionOpensTheConfirmation_data()
    {
        QTest::addColumn<quint64>("issue");
        QTest::newRow("no issue, as every opener leaves it") << quint64(0);
        QTest::newRow("an issue given") << quint64(301);
    }
    void payActionOpensTheConfirmation()
    {
        QFETCH(quint64, issue);
        QVERIFY(openRecord(record(30104)));
        QVERIFY(contentShown());
        QVERIFY(m_driver->waitForIdle());
        if (issue != 0) {
            // Every opener leaves the page without an issue, so one is set by hand here to see it
            // passed on.
            m_page->newspaper = std::make_shared<Newspaper>();
            m_page->newspaper->NewspaperId = issue;
        }
        const int requests = m_portal->requestCount();
        // Called directly with a null sender, as the pay button's handler.
        m_page->btnClickOfMustPay(nullptr);
        // Nobody is logged in here: the confirmation puts the login page over itself.
        QVERIFY(m_driver->waitForTopPage("UserLoginGen"));
        // The confirmation is pushed over the article page, and login over the confirmation.
        QCOMPARE(m_driver->stack().mid(m_driver->stack().size() - 3),
                 QStringList({"NewspaperArticleDetailGen", "UserOrderConfirmGen", "UserLoginGen"}));
        auto *confirm = m_driver->find<UserOrderConfirmGen>("UserOrderConfirmGen");
        QVERIFY(confirm);
        // The confirmation gets table type 1 together with the article id and the issue, or 0
        // without one.
        QCOMPARE(confirm->UserOrderTableType, quint64(1));
        QCOMPARE(confirm->NewspaperArticleId, quint64(30104));
        QCOMPARE(confirm->NewspaperId, issue);
        QCOMPARE(m_portal->requestCount(), requests); // nothing is asked before the user submits
    }

    // MARK: the page's end

    void answersAfterThePageWentAway_data()
    {
        QTest::addColumn<QString>("mod");
        QTest::addColumn<QString>("f");
        QTest::newRow("get_one") << kArticle << "get_one";
        QTest::newRow("pictures") << kPic << "list";
        QTest::newRow("bought check") << kArticle << "check_is_bought";
    }
    void answersAfterThePageWentAway()
    {
        QFETCH(QString, mod);
        QFETCH(QString, f);
        UserData().setUser(reader());
        QVERIFY(m_portal->replyFixture(kArticle, "get_one", "newspaper_article/get_one@newspaper_article_id=30103.json"));
        m_portal->replyJson(kArticle, "check_is_bought", R"({"result_code":"1"})");
        // get_one gets a 404, and the other requests get a valid answer. Each is scripted to
        // arrive only after the page has been popped.
        const QByteArray answer = f == "get_one" ? QByteArray() : f == "list" ? pictures(30103, {}) : R"({"result_code":"1"})";
        if (!answer.isEmpty())
            m_portal->reply(mod, f, ScriptedReply{200, "text/html; charset=utf-8", answer, 400, false});
        else
            m_portal->reply(mod, f, ScriptedReply{404, "text/plain", "gone", 400, false});
        // Opening adds one reload observer, and destroying the page must remove it again.
        const int observers = NotificationCenter::defaultCenter().observerCount("ReloadNewspaperArticleGen");
        QVERIFY(openId(30103));
        QCOMPARE(NotificationCenter::defaultCenter().observerCount("ReloadNewspaperArticleGen"), observers + 1);
        QVERIFY(m_driver->waitForRequest(mod, f));
        m_driver->navigation()->popViewControllerAnimated(false);
        QVERIFY(m_driver->waitFor([this] { return !m_page; }));
        QCOMPARE(NotificationCenter::defaultCenter().observerCount("ReloadNewspaperArticleGen"), observers);
        // Waits out the delayed answer, which now arrives for a page that no longer exists.
        QTest::qWait(600);
        QVERIFY(m_driver->waitForIdle());
        // A reload posted after the page has gone must not raise an alert or push a page. Only the
        // root remains.
        NotificationCenter::defaultCenter().post(QStringLiteral("ReloadNewspaperArticleGen"));
        QVERIFY(m_driver->waitForIdle());
        QVERIFY(AlertView::visibleAlerts().isEmpty());
        QCOMPARE(m_driver->stack(), QStringList({"RootPage"}));
    }

    // MARK: screenshots

    void screenshots_data() { PageDriver::addScreenRows(); }
    void screenshots()
    {
        QFETCH(ScreenClass, screen);
        const QString size = screen.size();
        UserData().setUser(reader());
        // The sample portal's articles and pictures, drawn at the sizes their paths name.
        for (const char *path : {"/upload/newspaper/article/640x420/30101_1_w.jpg", "/upload/newspaper/article/640x420/30101_2_w.jpg",
                                 "/upload/newspaper/article/640x420/30104_1_w.jpg", "/upload/newspaper/article/640x420/30101_3.jpg",
                                 "/upload/newspaper/article/1200x800/30101_4.jpg", "/upload/newspaper/article/640x420/30104_2.jpg",
                                 "/upload/newspaper/article/640x420/30104_3.jpg"}) {
            const QString p = QLatin1String(path);
            const QSize picture = p.contains("1200x800") ? QSize(1200, 800) : QSize(640, 420);
            // The hue comes from the path's hash, so each picture keeps its colour from run to
            // run.
            servePicture(p, picture, QColor::fromHsv(int(qHash(p) % 360), 90, 210));
        }
        const struct
        {
            quint64 id;
            const char *bought;
            const char *name;
        } shots[] = {{30101, "1", "bought-several-pictures"}, {30104, "0", "not-bought-one-picture"}};
        for (const auto &shot : shots) {
            const QString id = QString::number(shot.id);
            QVERIFY(m_portal->replyFixture(kArticle, "get_one", "newspaper_article/get_one@newspaper_article_id=" + id + ".json"));
            QVERIFY(m_portal->replyFixture(kPic, "list", "newspaper_article_pic/list@newspaper_article_id=" + id + ".json"));
            // The bought check answers each shot's own code, and IsBought is checked against it
            // below.
            m_portal->replyJson(kArticle, "check_is_bought", QByteArray(QByteArray("{\"result_code\":\"")) + shot.bought + QByteArray("\"}"));
            QVERIFY(openId(shot.id, screen));
            QVERIFY(contentShown());
            QCOMPARE(m_page->IsBought, QByteArray(shot.bought) == "1");
            QVERIFY(m_driver->waitForIdle(200));
            // Screenshots are named after the shot and the screen size. The listed widgets must be
            // visible when the picture is taken.
            QVERIFY(PageTestKit::screenshotShowing(*m_driver,
                                                   QStringLiteral("paper-article-%1-%2").arg(shot.name, size),
                                                   {"labelNewsArticleTitle", "viewOfBot"}));
            // A drag up by 350 shows the text further down, for the scrolled screenshot.
            QVERIFY(m_driver->drag("scrollView", QPointF(0, -350), 400));
            QVERIFY(m_driver->waitForIdle(200));
            QVERIFY(PageTestKit::screenshotShowing(*m_driver,
                                                   QStringLiteral("paper-article-%1-scrolled-%2").arg(shot.name, size),
                                                   {"scrollView", "viewOfBot"}));
        }
        // Logged in, no picture, the check failed.
        m_portal->reply(kArticle, "check_is_bought", ScriptedReply{500, "text/plain", "down", 0, false});
        QVERIFY(m_portal->replyFixture(kArticle, "get_one", "newspaper_article/get_one@newspaper_article_id=30103.json"));
        m_portal->replyJson(kPic, "list", pictures(30103, {}));
        QVERIFY(openId(30103, screen));
        QVERIFY(contentShown());
        QVERIFY(alertShown());
        QVERIFY(PageTestKit::screenshotShowing(*m_driver, "paper-article-check-failed-" + size,
                                               {"labelNewsArticleTitle", "AlertView"}));
        // After the alert is closed, the same page is taken again without it.
        QVERIFY(m_driver->pressAlertButton(QStringLiteral("关闭")));
        QVERIFY(m_driver->waitForIdle(200));
        QVERIFY(PageTestKit::screenshotShowing(*m_driver, "paper-article-no-picture-" + size,
                                               {"labelNewsArticleTitle", "viewOfBot"}));
    }
};

QTEST_MAIN(TestPaperArticle)
#include "tst_paperarticle.moc"
