/*
 * Checks the views BaseGen builds for a page against frames worked out for each screen class: the
 * title bar, the bottom navigation, the share panel and the comment composer. It also checks the
 * WeChat link requests BaseGen sends and the device id it appends to portal links. Each test gets
 * a fresh TestEnvironment from init. Cleanup puts back the wide screen and clears the config path
 * and the WeChat request record, so no data row leaves its screen or config behind. Images are
 * compared by cacheKey against Images::named, and frames are read through PageTestKit::frame.
 */
#include "BaseGen.h"
#include "Bundle.h"
#include "Button.h"
#include "Des.h"
#include "Device.h"
#include "Format.h"
#include "Images.h"
#include "ImageView.h"
#include "Label.h"
#include "Md5Unit.h"
#include "PageTestKit.h"
#include "TestEnvironment.h"
#include "TextView.h"
#include "View.h"
#include "WeChatLibrary.h"

#include <QFile>
#include <QTest>

using PageTestKit::frame;

class TestBaseGen : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;

    // Shared by titleBar_data and bottomBar_data. Each test uses the klass column as an index into
    // its own three-value lists, such as {44, 40, 35} for the title bar height.
    void addScreenClasses()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("system");
        QTest::addColumn<int>("klass"); // 0 wide, 1 narrow 7+, 2 narrow older
        QTest::newRow("wide") << QSize(375, 667) << "9.0" << 0;
        QTest::newRow("narrow, system 7+") << QSize(320, 568) << "8.1" << 1;
        // Class 2 is the only one whose bars shift 20 points: the title bar up to y -20 and the
        // bottom bar 20 above the screen's bottom.
        QTest::newRow("narrow, older") << QSize(320, 480) << "6.1" << 2;
    }

private slots:
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup()
    {
        // Restores the wide screen so the next test does not inherit the last data row's narrow
        // one.
        PageTestKit::useScreen(QSize(375, 667), "9.0");
        Bundle::setConfigPath(QString());
        WeChatLibrary::reset();
        m_env.reset();
    }

    void titleBar_data() { addScreenClasses(); }
    void titleBar()
    {
        QFETCH(QSize, screen);
        QFETCH(QString, system);
        QFETCH(int, klass);
        PageTestKit::useScreen(screen, system);
        const double W = screen.width();
        // S is the side of the square buttons, e.g. 44 - 11 = 33 on the wide screen and 35 - 11 =
        // 24 on the oldest class.
        const double H = QList<double>{44, 40, 35}.at(klass);
        const double S = H - 11;
        QWidget page;
        BaseGen gen;
        gen.GenBar(&page, &page);

        // The bar sits below a 20-point band at y 20, except on class 2.
        QCOMPARE(frame(gen.viewOfTitleBar), QRectF(0, klass == 2 ? -20 : 20, W, H));
        QCOMPARE(frame(gen.btnOfBack), QRectF(10, 5, QList<double>{66, 58, 48}.at(klass), S));
        QCOMPARE(gen.btnOfBack->backgroundImage().cacheKey(), Images::named("arrow4").cacheKey());
        QCOMPARE(gen.btnOfBack->backgroundImage(Button::State::Highlighted).cacheKey(),
                 Images::named("arrow4").cacheKey());
        QCOMPARE(frame(gen.labelOfTitle), QRectF(0, 0, W, H));
        QCOMPARE(gen.labelOfTitle->font().pixelSize(), (QList<int>{21, 17, 13}.at(klass)));
        QCOMPARE(gen.labelOfTitle->font().family(), QString("Liberation Sans"));
        QCOMPARE(gen.labelOfTitle->textColor(), Format::GetColorWithHex(0x333333));
        QCOMPARE(gen.labelOfTitle->alignment(), Qt::AlignCenter);
        QVERIFY(gen.labelOfTitle->text().isEmpty()); // the page sets its title
        // On the wide screen, S = 33 puts the font size button at 375 - 10 - 33 = 332 and the
        // share button one button and gap further left at 375 - 20 - 66 = 289. The refresh button
        // takes the font size button's frame, and all three start hidden.
        QCOMPARE(frame(gen.btnOfSetFontSize), QRectF(W - 10 - S, 5, S, S));
        QCOMPARE(frame(gen.btnOfTopShare), QRectF(W - 20 - 2 * S, 5, S, S));
        QCOMPARE(frame(gen.btnOfRefresh), QRectF(W - 10 - S, 5, S, S));
        for (Button *hidden : {gen.btnOfSetFontSize.data(), gen.btnOfTopShare.data(), gen.btnOfRefresh.data()})
            QVERIFY(hidden->isHidden());
        QCOMPARE(gen.btnOfTopShare->backgroundImage().cacheKey(), Images::named("share5").cacheKey());
        QCOMPARE(gen.btnOfRefresh->backgroundImage().cacheKey(), Images::named("refresh").cacheKey());
        QCOMPARE(gen.btnOfSetFontSize->backgroundImage().cacheKey(), Images::named("aa").cacheKey());
        // The rule under the bar.
        const auto rules = gen.viewOfTitleBar->findChildren<ImageView *>();
        QCOMPARE(rules.size(), 1);
        // S + 10 equals H - 1, so the half-point rule lies inside the bar's last point, e.g. at y
        // 43 in a 44-high bar.
        QCOMPARE(frame(rules.at(0)), QRectF(0, S + 10, W, 0.5));
        // The label lets touches through to the back button beneath it.
        QVERIFY(gen.labelOfTitle->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    // Calling GenBar again builds a whole new set of controls and repoints the builder's fields,
    // even on the same page.
    void aLaterBarReplacesTheBuildersControls()
    {
        QWidget pageA;
        QWidget pageB;
        BaseGen gen;
        gen.GenBar(&pageA, &pageA);
        Button *shareA = gen.btnOfTopShare;
        gen.GenBar(&pageA, &pageA);
        // Both bars remain as direct children of the page; the first is not removed.
        QCOMPARE(pageA.findChildren<View *>(QString(), Qt::FindDirectChildrenOnly).size(), 2);
        QVERIFY(gen.btnOfTopShare != shareA);
        gen.GenBar(&pageB, &pageB);
        // After a call with page B, the builder's controls belong to page B's window.
        QCOMPARE(gen.btnOfTopShare->window(), &pageB);
        QVERIFY(shareA); // the earlier bar stays in its page
    }

    void bottomBar_data() { addScreenClasses(); }
    void bottomBar()
    {
        QFETCH(QSize, screen);
        QFETCH(QString, system);
        QFETCH(int, klass);
        PageTestKit::useScreen(screen, system);
        const double W = screen.width();
        const double Hs = screen.height();
        // On the wide screen, H = 45 and p = 7 give s = 38 and w2 = (375 - 76 - 45) / 2 = 127. The
        // five buttons then start at 0, 38, 165, 210 and 337, filling 375.
        const double H = QList<double>{45, 40, 35}.at(klass);
        const double p = QList<double>{7, 6, 5}.at(klass);
        const double s = H - p;
        const double w2 = (W - 2 * s - H) / 2;
        QWidget page;
        BaseGen gen;
        gen.GenBotNav(&page, &page);
        // Anchored to the screen's bottom, 20 higher on class 2, e.g. 480 - 35 - 20 = 425.
        QCOMPARE(frame(gen.backViewOfBot), QRectF(0, klass == 2 ? Hs - H - 20 : Hs - H, W, H));
        QCOMPARE(gen.backViewOfBot->backgroundColor(), QColor(Qt::white));
        QCOMPARE(frame(gen.btnBot1), QRectF(0, 0, s, s));
        QCOMPARE(frame(gen.btnBot2), QRectF(s, 0, w2, s));
        // Only the centre button is H square, taller than the others, because it sits directly in
        // backViewOfBot.
        QCOMPARE(frame(gen.btnBot3), QRectF(s + w2, 0, H, H));
        QCOMPARE(frame(gen.btnBot4), QRectF(s + w2 + H, 0, w2, s));
        QCOMPARE(frame(gen.btnBot5), QRectF(W - s, 0, s, s));
        // Buttons 1, 2, 4, 5 sit in the dark strip below the stripe; the centre one rises above it.
        auto *strip = qobject_cast<View *>(gen.btnBot1->parentWidget());
        // The strip starts at p, so p + s = H and it reaches the bar's bottom.
        QCOMPARE(frame(strip), QRectF(0, p, W, s));
        QCOMPARE(strip->backgroundColor(), Format::GetColorWithHex(0x616161));
        QCOMPARE(gen.btnBot3->parentWidget(), gen.backViewOfBot.data());
        QCOMPARE(gen.btnBot2->title(), QString("政务"));
        QCOMPARE(gen.btnBot4->title(), QString("生活"));
        QCOMPARE(gen.btnBot2->font().pixelSize(), (QList<int>{19, 17, 15}.at(klass)));
        QVERIFY(gen.btnBot2->font().bold());
        QCOMPARE(gen.btnBot2->titleColor(), QColor(Qt::white));
        QCOMPARE(gen.btnBot1->image().cacheKey(), Images::named("b1").cacheKey());
        QCOMPARE(gen.btnBot3->image().cacheKey(), Images::named("b2").cacheKey());
        QCOMPARE(gen.btnBot5->image().cacheKey(), Images::named("b3").cacheKey());
        QVERIFY(!gen.btnBot1->adjustsImageWhenHighlighted());
        if (klass == 1)
            QCOMPARE(frame(gen.btnBot2).width(), 106.0); // (320 - 68 - 40) / 2

        // Built once per builder, whatever parent comes next.
        QWidget other;
        Button *first = gen.btnBot1;
        // A second GenBotNav does nothing: the same buttons stay and the new parent gets no
        // children.
        gen.GenBotNav(&other, &other);
        QCOMPARE(gen.btnBot1.data(), first);
        QVERIFY(other.findChildren<QWidget *>().isEmpty());
    }

    void sharePanelAndComposer()
    {
        // Narrow 320 x 568 screen, so the panel heights below work out against 568.
        PageTestKit::useScreen(QSize(320, 568), "9.0");
        QWidget page;
        auto *existing = new QWidget(&page);
        BaseGen gen;
        gen.GenShare(&page, &page);
        // The 200-high panel is anchored to the bottom: 568 - 200 = 368.
        QCOMPARE(frame(gen.viewOfShareBack), QRectF(0, 368, 320, 200));
        QCOMPARE(gen.viewOfShareBack->backgroundColor(), Format::GetColorWithHexAlpha(0xffffff, 0.9));
        // The cancel button takes the panel's last 50 points, from 150 to 200.
        QCOMPARE(frame(gen.btnCancelShare), QRectF(0, 150, 320, 50));
        QCOMPARE(gen.btnCancelShare->title(), QString("取消"));
        QCOMPARE(gen.btnCancelShare->titleColor(), Format::GetColorWithHex(0x999999));
        QCOMPARE(gen.btnCancelShare->backgroundColor(), Format::GetColorWithHex(0xf5f5f5));
        // The 48-point WeChat buttons are 20 apart: the second starts at 20 + 48 + 20 = 88.
        QCOMPARE(frame(gen.btnWx1), QRectF(20, 10, 48, 48));
        QCOMPARE(frame(gen.btnWx2), QRectF(88, 10, 48, 48));
        QCOMPARE(gen.btnWx2->backgroundImage().cacheKey(), Images::named("weixin2").cacheKey());
        // On top of what the page already had.
        QCOMPARE(page.children().last(), gen.viewOfShareBack.data());
        Q_UNUSED(existing);

        gen.GenCommentCreate(&page, &page);
        // The composer is placed 460 above the screen's bottom (y 108), not flush with it like the
        // share panel.
        QCOMPARE(frame(gen.viewOfCommentCreate), QRectF(0, 568 - 460, 320, 200));
        // Submit and cancel split the 320 width into two halves of 160.
        QCOMPARE(frame(gen.btnCommentCreateSubmit), QRectF(0, 150, 160, 50));
        QCOMPARE(frame(gen.btnCommentCreateCancel), QRectF(160, 150, 160, 50));
        QCOMPARE(gen.btnCommentCreateSubmit->title(), QString("提 交"));
        QCOMPARE(gen.btnCommentCreateCancel->title(), QString("取 消"));
        QCOMPARE(gen.btnCommentCreateCancel->backgroundColor(), Format::GetColorWithHex(0xe5e5e5));
        QCOMPARE(frame(gen.tvCommentCreateContent), QRectF(5, 5, 310, 145));
        QCOMPARE(gen.tvCommentCreateContent->font().pixelSize(), 19);
        QVERIFY(!gen.tvCommentCreateContent->hasFocus());

        // Each call adds another panel.
        View *firstPanel = gen.viewOfShareBack;
        // Unlike GenBotNav, GenShare builds a new panel on each call and repoints viewOfShareBack.
        gen.GenShare(&page, &page);
        QVERIFY(firstPanel && firstPanel != gen.viewOfShareBack);
    }

    void wechatLinkMessage()
    {
        BaseGen gen;
        // Requests are recorded in call order. The scene passes straight through, and a null
        // QImage gives a message without a thumb.
        gen.WxShareSendLinkContent(1, "标题", "摘要", QImage(), "http://portal.example/a_m.html");
        QImage thumb(8, 8, QImage::Format_RGB32);
        gen.WxShareSendLinkContent(0, "标题", "摘要", thumb, "http://portal.example/b_m.html");
        const auto sent = WeChatLibrary::sentRequests();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).scene, 1);
        QVERIFY(!sent.at(0).message.hasThumb);
        QVERIFY(!sent.at(0).bText);
        // The link message carries this fixed tag and the URL it was given as its webpage URL.
        QCOMPARE(sent.at(0).message.mediaTagName, QString("WECHAT_TAG_JUMP_SHOWRANK"));
        QCOMPARE(sent.at(0).message.mediaObject.webpageUrl, QString("http://portal.example/a_m.html"));
        QCOMPARE(sent.at(1).scene, 0);
        QVERIFY(sent.at(1).message.hasThumb);
    }

    // The separator is "?" when the address has no "?" and "&" when it has one, even after "#". An
    // empty separator means the address must come back unchanged: already decorated, off the
    // root's host, scheme or path, or empty.
    void decoration_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("separator"); // empty: unchanged
        QTest::newRow("portal page") << "http://portal.example/h/zhengwu.html" << "?";
        QTest::newRow("portal page with query") << "http://portal.example/h/a.html?x=1" << "&";
        QTest::newRow("question mark only in the fragment") << "http://portal.example/h/a.html#top?x" << "&";
        QTest::newRow("already decorated") << "http://portal.example/h/a.html?device_id=abc&key_2=d" << "";
        QTest::newRow("device_id in the path") << "http://portal.example/device_id/a.html" << "";
        QTest::newRow("another host") << "http://elsewhere.example/h/a.html" << "";
        QTest::newRow("root only in the query") << "http://evil.example/?next=http://portal.example/h/" << "";
        QTest::newRow("root as a host prefix") << "http://portal.example.evil.example/h/a.html" << "";
        QTest::newRow("other scheme") << "https://portal.example/h/a.html" << "";
        QTest::newRow("outside the root's path") << "http://portal.example/other/a.html" << "";
        QTest::newRow("empty") << "" << "";
    }
    void decoration()
    {
        QFETCH(QString, address);
        QFETCH(QString, separator);
        QFile config(m_env->root() + "/config.plist");
        QVERIFY(config.open(QIODevice::WriteOnly));
        // RootUrl sets which addresses get decorated, and DesKey enciphers the id.
        config.write(R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
            <key>RootUrl</key><string>http://portal.example/h</string>
            <key>DesKey</key><string>HJM#ptb7</string></dict></plist>)");
        config.close();
        Bundle::setConfigPath(config.fileName());

        const QString decorated = BaseGen::GenAppendStringOfUUIDForUrl(address);
        if (separator.isEmpty()) {
            QCOMPARE(decorated, address);
            return;
        }
        // The expected suffix is the advertising id DES-enciphered with the config's key, then the
        // MD5 hex of the plain id.
        const QString id = Device::advertisingIdentifier();
        // "+", "/" and "=" of the base64 text stay as they are.
        const QString expected = address + separator + "device_id=" + Des::encryptUseDES(id, "HJM#ptb7")
                                 + "&key_2=" + Md5Unit::Md5HexDigest(id);
        QCOMPARE(decorated, expected);
        // Decorating an already decorated link returns it unchanged.
        QCOMPARE(BaseGen::GenAppendStringOfUUIDForUrl(decorated), decorated);
        // withoutDeviceId strips both appended values from a decorated link.
        QVERIFY(!BaseGen::withoutDeviceId(decorated).contains(Des::encryptUseDES(id, "HJM#ptb7")));
        QVERIFY(!BaseGen::withoutDeviceId(decorated).contains(Md5Unit::Md5HexDigest(id)));
    }
};

QTEST_MAIN(TestBaseGen)
#include "tst_basegen.moc"
