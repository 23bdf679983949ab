// The order confirmation and payment pages driven as a reader uses them, against the portal
// stub: the layout at both screen classes, the login page over them, cancelling, the order and
// purchase requests byte for byte, the answers that stop the flow, failures, double taps,
// answers that find the page gone; the wallet payment with its signed order string (the key is
// made for the test), the merchant settings it needs, and cash on delivery.
#include "AlertView.h"
#include "AppDelegate.h"
#include "Bundle.h"
#include "Button.h"
#include "CustomNavigationController.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Images.h"
#include "Label.h"
#include "Log.h"
#include "MainQueue.h"
#include "MerchantSettings.h"
#include "NotificationCenter.h"
#include "PageDriver.h"
#include "PageTestCase.h"
#include "PhoneWindow.h"
#include "PortalStub.h"
#include "RSADataSigner.h"
#include "ScreenshotCheck.h"
#include "ScrollView.h"
#include "ServiceLog.h"
#include "TestEnvironment.h"
#include "UserCarCollections.h"
#include "UserData.h"
#include "UserInfo.h"
#include "UserLoginGen.h"
#include "UserOrder.h"
#include "UserOrderConfirmGen.h"
#include "UserOrderSelectPayGen.h"
#include "View.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace {
using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// A throwaway merchant key: the private half as PKCS#8 PEM, and the public half alone.
struct MerchantKey
{
    QByteArray pem;
    Key publicKey{nullptr, &EVP_PKEY_free};

    static MerchantKey make()
    {
        MerchantKey key;
        Key pair(EVP_RSA_gen(1024), &EVP_PKEY_free);
        if (!pair)
            return key;
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
        if (PEM_write_bio_PrivateKey(bio.get(), pair.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1) {
            char *data = nullptr;
            const long size = BIO_get_mem_data(bio.get(), &data);
            key.pem = QByteArray(data, size);
        }
        unsigned char *der = nullptr;
        const int length = i2d_PUBKEY(pair.get(), &der);
        if (length > 0) {
            const unsigned char *at = der;
            key.publicKey.reset(d2i_PUBKEY(nullptr, &at, length));
        }
        OPENSSL_free(der);
        return key;
    }
    // RSASSA-PKCS1-v1_5 with SHA-1 over the text's UTF-8 bytes, the signature percent-escaped base64.
    bool verifies(const QString &text, const QString &escapedSignature) const
    {
        const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromPercentEncoding(escapedSignature.toLatin1()),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.isEmpty())
            return false;
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        EVP_PKEY_CTX *keyContext = nullptr;
        if (EVP_DigestVerifyInit(context.get(), &keyContext, EVP_sha1(), nullptr, publicKey.get()) != 1
            || EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PADDING) != 1)
            return false;
        const QByteArray data = text.toUtf8();
        return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(decoded.decoded.constData()),
                                size_t(decoded.decoded.size()),
                                reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()))
               == 1;
    }
};

const QString kPartner = QStringLiteral("2088000000000001");
const QString kSeller = QStringLiteral("pay@qinghe.example");
const QString kShowUrl = QStringLiteral("http://m.qinghe.example");
const QString kKeyFile = QStringLiteral("merchant-key.pem");

const QByteArray kUserFields = "UserAccount=reader01&UserPass=e10adc3949ba59abbe56e057f20f883e";

UserInfoPtr reader()
{
    return PageTestKit::reader(QStringLiteral("e10adc3949ba59abbe56e057f20f883e"));
}

QJsonObject orderFields(const QString &id = QStringLiteral("42"))
{
    return QJsonObject{{"UserOrderId", id},
                       {"UserOrderName", QStringLiteral("全年阅读")},
                       {"UserOrderNumber", "201612130042"},
                       {"State", "10"},
                       {"UserId", "501"},
                       {"AllPrice", "72"},
                       {"SendPrice", "0"}};
}

QByteArray answer(const char *code, const char *key = nullptr, const QJsonObject &record = QJsonObject())
{
    QJsonObject object{{"result_code", QString::fromLatin1(code)}};
    if (key)
        object.insert(QLatin1String(key), record);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

const QByteArray kPurchaseAnswer =
    R"({"result_code":"1","user_order_newspaper":{"UserOrderNewspaperId":"5","UserOrderId":"42","SalePrice":"72"}})";

// The form after the device fields, exactly as it went over the wire.
QByteArray formAfterDevice(const RecordedRequest &request)
{
    const qsizetype at = request.body.indexOf("&UserAccount=");
    return at < 0 ? request.body : request.body.mid(at + 1);
}

QString alertText()
{
    const QList<AlertView *> alerts = AlertView::visibleAlerts();
    if (alerts.isEmpty())
        return QString();
    AlertView *alert = alerts.last();
    return alert->title() + QLatin1Char('|') + alert->message() + QLatin1Char('|') + alert->buttonTitles().join('|');
}

const QString kErrorAlert = QStringLiteral("错误|发生错误，请联系技术人员处理。|关闭");
const QString kFailedAlert = QStringLiteral("提交订单|订单提交失败，请检查网络后重试。|关闭");

QStringList walletPayloads()
{
    QStringList payloads;
    for (const ServiceLog::Entry &entry : ServiceLog::entriesNamed(QStringLiteral("wallet.payOrder")))
        payloads.append(entry.arguments.value(QStringLiteral("orderString")).toString());
    return payloads;
}
}

class TestOrderPages : public PageTestCase
{
    Q_OBJECT

    MerchantKey m_key;
    QPointer<UserOrderConfirmGen> m_confirm;
    QPointer<UserOrderSelectPayGen> m_pay;

    // The application's configuration: the portal (or another address) and the merchant's
    // settings; a key named in `leaveOut` is not written.
    bool configure(const QString &siteUrl, const QStringList &leaveOut = {})
    {
        const QList<QPair<QString, QString>> values = {
            {"SiteUrl", siteUrl},           {"SiteName", QStringLiteral("城市新闻网")},
            {"SiteId", "7"},                {"RootUrl", siteUrl},
            {"DesKey", "HJM#ptb7"},         {"MerchantPartnerId", kPartner},
            {"MerchantSellerAccount", kSeller}, {"MerchantPrivateKeyFile", kKeyFile},
            {"MerchantShowUrl", kShowUrl}};
        QString dict;
        for (const auto &[key, value] : values) {
            if (!leaveOut.contains(key))
                dict += QStringLiteral("<key>%1</key><string>%2</string>").arg(key, value.toHtmlEscaped());
        }
        QFile config(m_env->root() + QStringLiteral("/config.plist"));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        config.write(QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>%1</dict></plist>)")
                         .arg(dict)
                         .toUtf8());
        config.close();
        Bundle::setConfigPath(config.fileName());
        return true;
    }
    bool writeKeyFile(const QByteArray &contents)
    {
        QFile file(m_env->root() + QLatin1Char('/') + kKeyFile);
        return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
    }

    bool openConfirm(quint64 newspaperId = 301, quint64 articleId = 9001, const ScreenClass &screen = PageDriver::Narrow)
    {
        m_driver.reset();
        m_driver = std::make_unique<PageDriver>(screen, m_portal.get());
        m_confirm = new UserOrderConfirmGen;
        m_confirm->UserOrderTableType = 1;
        m_confirm->NewspaperId = newspaperId;
        m_confirm->NewspaperArticleId = articleId;
        return m_driver->openPushed(m_confirm);
    }
    bool openPay(const ScreenClass &screen = PageDriver::Narrow)
    {
        m_driver.reset();
        m_driver = std::make_unique<PageDriver>(screen, m_portal.get());
        m_pay = new UserOrderSelectPayGen;
        return m_driver->openPushed(m_pay);
    }
    static UserOrderPtr order(const QJsonObject &fields = orderFields())
    {
        auto order = std::make_shared<UserOrder>();
        order->ParseJson(fields);
        return order;
    }
    bool alertShown() const
    {
        return m_driver->waitFor([] { return !AlertView::visibleAlerts().isEmpty(); });
    }
    QStringList loginPages() const
    {
        QStringList pages = m_driver->stack();
        pages.removeIf([](const QString &name) { return name != QLatin1String("UserLoginGen"); });
        return pages;
    }
    // Submits, and the order answer with the given body comes back.
    void submitAndAnswer(const QByteArray &orderAnswer)
    {
        m_portal->replyJson("user_order", "create", orderAnswer);
        QVERIFY(m_driver->tap("btnSubmitBuy"));
        QVERIFY(m_driver->waitForRequest("user_order", "create"));
    }
    bool submitIsIdle() const
    {
        return m_confirm && m_confirm->btnSubmitBuy && m_confirm->btnSubmitBuy->isEnabled()
               && m_confirm->btnSubmitBuy->title() == QStringLiteral("提交");
    }

private slots:
    void initTestCase()
    {
        m_key = MerchantKey::make();
        QVERIFY(!m_key.pem.isEmpty() && m_key.publicKey);
    }
    void init()
    {
        startSession();
        QVERIFY(configure(base()));
        QVERIFY(writeKeyFile(m_key.pem));
        MainQueue::setTimeScale(0.01);
        ServiceLog::clear();
    }
    void cleanup()
    {
        endSession();
    }

    // MARK: confirmation page
    void confirmLayout_data() { PageDriver::addScreenRows(); }
    void confirmLayout()
    {
        QFETCH(ScreenClass, screen);
        UserData().setUser(reader());
        QVERIFY(openConfirm(301, 9001, screen));
        const double W = screen.points.width();
        const double H = screen.points.height();
        const double T = W > 320 ? 64 : 60;
        QCOMPARE(m_driver->find<Label>("labelOfTitle")->text(), QStringLiteral("确认订单"));
        QCOMPARE(m_driver->find<View>("viewOfTitleBar")->backgroundColor(), QColor(Qt::white));
        QVERIFY(m_driver->isShowing("btnOfBack"));
        auto *scroll = m_driver->find<ScrollView>("scrollView");
        QCOMPARE(frameOf(scroll), QRectF(0, T, W, H - T));
        // White where nothing stands, between the price and the buttons.
        const QImage shot = scroll->grab().toImage();
        const qreal ratio = shot.devicePixelRatio();
        QCOMPARE(shot.pixelColor(QPoint(int(W / 2 * ratio), int(250 * ratio))), QColor(Qt::white));

        const QFont text = Fonts::named(QStringLiteral("ArialMT"), 17);
        const QColor grey = Format::GetColorWithHex(0x333333);
        const struct
        {
            const char *name;
            QRectF frame;
            QFont font;
            QColor colour;
            QString text;
        } labels[] = {
            {"labelUserName", {10, 30, W - 20, 20}, text, grey, QStringLiteral("当前会员：reader01")},
            {"labelTips1", {10, 60, W - 20, 60}, text, grey,
             QStringLiteral("收费模式： 全年72元。（自付费之日起后一年内，您可以免费阅读本数字报内任意一期《青禾日报》，"
                            "密码找回方式为手机或邮箱找回。）")},
            {"labelTips2", {10, 130, W - 20, 30}, text, grey, QStringLiteral("付费渠道： 支付宝付款。")},
            {"labelCurrentUserOrderPrice", {10, 180, W - 20, 30}, Fonts::named(QStringLiteral("Arial"), 25),
             Format::GetColorWithHex(0xE03E3C), QStringLiteral("支付费用：￥72.00")},
        };
        for (const auto &expected : labels) {
            auto *label = m_driver->find<Label>(QLatin1String(expected.name));
            QVERIFY(label);
            QCOMPARE(label->parentWidget(), scroll->contentView());
            QCOMPARE(frameOf(label), expected.frame);
            QCOMPARE(label->font(), expected.font);
            QCOMPARE(label->textColor(), expected.colour);
            QCOMPARE(label->text(), expected.text);
            QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        }
        auto *terms = m_driver->find<Label>("labelTips1");
        QCOMPARE(terms->numberOfLines(), 0);
        QCOMPARE(terms->lineBreakMode(), Label::LineBreakMode::CharWrapping);

        const struct
        {
            const char *name;
            QRectF frame;
            unsigned colour;
            QString title;
        } buttons[] = {
            {"btnCancelBuy", {0, H - T - 50, W / 2, 50}, 0x666666, QStringLiteral("取消")},
            {"btnSubmitBuy", {W / 2, H - T - 50, W / 2, 50}, 0xE03E3C, QStringLiteral("提交")},
        };
        for (const auto &expected : buttons) {
            auto *button = m_driver->find<Button>(QLatin1String(expected.name));
            QVERIFY(button);
            QVERIFY(m_driver->isShowing(QLatin1String(expected.name)));
            QCOMPARE(frameOf(button), expected.frame);
            QCOMPARE(button->backgroundColor(), Format::GetColorWithHex(expected.colour));
            QCOMPARE(button->titleColor(), QColor(Qt::white));
            QCOMPARE(button->font(), Fonts::named(QStringLiteral("Arial"), 21));
            QCOMPARE(button->cornerRadius(), 0.0);
            QCOMPARE(button->title(), expected.title);
        }
        QCOMPARE(m_driver->stack(), QStringList({"RootPage", "UserOrderConfirmGen"}));
    }
    void memberLabel_data()
    {
        QTest::addColumn<QStringList>("names"); // UserName, UserMobile, UserEmail, NickName
        QTest::addColumn<QString>("shown");
        QTest::newRow("user name first") << QStringList{"reader01", "13800138000", "r@qinghe.example", "小禾"}
                                         << QStringLiteral("当前会员：reader01");
        QTest::newRow("then the mobile") << QStringList{"", "13800138000", "r@qinghe.example", "小禾"}
                                         << QStringLiteral("当前会员：13800138000");
        QTest::newRow("then the e-mail") << QStringList{"", "", "r@qinghe.example", "小禾"}
                                         << QStringLiteral("当前会员：r@qinghe.example");
        // The user file keeps no nickname, so the stored user never offers one.
        QTest::newRow("a nickname alone is not kept") << QStringList{"", "", "", "小禾"} << QString();
        QTest::newRow("none of them") << QStringList{"", "", "", ""} << QString();
    }
    void memberLabel()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, shown);
        auto user = std::make_shared<UserInfo>();
        user->UserId = 501;
        user->UserName = names[0];
        user->UserMobile = names[1];
        user->UserEmail = names[2];
        user->NickName = names[3];
        UserData().setUser(user);
        QVERIFY(openConfirm());
        QCOMPARE(m_driver->find<Label>("labelUserName")->text(), shown);
        QCOMPARE(loginPages().size(), 0);
    }
    // Nobody logged in: one login page over the page, which builds itself underneath.
    void confirmWithoutUserOpensLogin()
    {
        QVERIFY(openConfirm());
        QVERIFY(m_driver->waitForTopPage("UserLoginGen"));
        QVERIFY(m_driver->waitForIdle());
        QCOMPARE(m_driver->stack(), QStringList({"RootPage", "UserOrderConfirmGen", "UserLoginGen"}));
        QCOMPARE(qobject_cast<UserLoginGen *>(m_driver->topPage())->UserLoginReference, 4);
        QVERIFY(m_confirm->btnSubmitBuy);
        QCOMPARE(m_confirm->labelUserName->text(), QString());
        QCOMPARE(m_portal->requestCount(), 0);
    }

    void cancel()
    {
        UserData().setUser(reader());
        auto cart = std::make_shared<UserCarCollections>();
        cart->ArrayList = {std::make_shared<UserCar>(), std::make_shared<UserCar>()};
        m_app->currentToBuyUserCarCollections = cart;
        QVERIFY(openConfirm());
        // The finger touching the button is enough.
        auto *button = m_driver->find<Button>("btnCancelBuy");
        QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
        QVERIFY(alertShown());
        QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
        QCOMPARE(AlertView::visibleAlerts().size(), 1);
        QCOMPARE(alertText(), QStringLiteral("确认取消结算|您确认要取消结算吗？|取消|确认"));
        QCOMPARE(AlertView::visibleAlerts().last()->tag(), qint64(10));
        // "取消" keeps everything as it was.
        QVERIFY(m_driver->pressAlertButton(QStringLiteral("取消")));
        QVERIFY(m_driver->waitForIdle());
        QCOMPARE(cart->ArrayList.size(), 2);
        QCOMPARE(m_driver->stack(), QStringList({"RootPage", "UserOrderConfirmGen"}));
        // "确认" empties the application's cart, the same cart, and leaves.
        QVERIFY(m_driver->tap("btnCancelBuy"));
        QVERIFY(alertShown());
        QVERIFY(m_driver->pressAlertButton(QStringLiteral("确认")));
        QVERIFY(m_driver->waitForTopPage("RootPage"));
        QCOMPARE(m_app->currentToBuyUserCarCollections, cart);
        QVERIFY(cart->ArrayList.isEmpty());
        QCOMPARE(m_portal->requestCount(), 0);
    }
    void backButtonLeaves()
    {
        UserData().setUser(reader());
        QVERIFY(openConfirm());
        QVERIFY(m_driver->tap("btnOfBack"));
        QVERIFY(m_driver->waitForTopPage("RootPage"));
    }

    void submitCreatesOrderThenPurchase_data()
    {
        QTest::addColumn<quint64>("newspaperId");
        QTest::newRow("an issue") << quint64(301);
        QTest::newRow("no issue: 0") << quint64(0);
    }
    void submitCreatesOrderThenPurchase()
    {
        QFETCH(quint64, newspaperId);
        UserData().setUser(reader());
        const QByteArray issue = QByteArray::number(newspaperId);
        // The purchase waits a little, so the order answer's effects can be seen on their own.
        m_portal->reply("user_order_newspaper", "create",
                        ScriptedReply{200, "text/html; charset=utf-8", kPurchaseAnswer, 300, false});
        m_portal->replyJson("user_order", "create", answer("1", "user_order", orderFields()));
        QVERIFY(openConfirm(newspaperId, 9001));
        // Sent as the finger touches the button.
        Button *submit = m_confirm->btnSubmitBuy;
        QTest::mousePress(submit, Qt::LeftButton, {}, submit->rect().center());
        QVERIFY(!submit->isEnabled());
        QCOMPARE(submit->title(), QStringLiteral("正在提交..."));
        QTest::mouseRelease(submit, Qt::LeftButton, {}, submit->rect().center());

        const auto created = m_driver->waitForRequest("user_order", "create");
        QVERIFY(created);
        QCOMPARE(created->method, QByteArray("POST"));
        QCOMPARE(created->target, QByteArray("/default.php?client=iphone&mod=user_order&f=create&site_id=7"));
        QVERIFY(created->contentType.startsWith("application/x-www-form-urlencoded"));
        QCOMPARE(created->formNames().mid(0, kDeviceFields.size()), kDeviceFields);
        QCOMPARE(formAfterDevice(*created), kUserFields + "&AllPrice=72&SendPrice=0&UserReceiveInfoId=0&NewspaperId="
                                                + issue + "&NewspaperArticleId=9001&UserOrderTableType=1");

        const auto purchase = m_driver->waitForRequest("user_order_newspaper", "create");
        QVERIFY(purchase);
        // The order answer is in: the button is usable again and the order is the current one.
        QVERIFY(submitIsIdle());
        QVERIFY(m_app->currentUserOrder);
        QCOMPARE(m_app->currentUserOrder->UserOrderId, quint64(42));
        QCOMPARE(m_app->currentUserOrder->UserOrderNumber, QStringLiteral("201612130042"));
        QCOMPARE(purchase->method, QByteArray("POST"));
        QCOMPARE(purchase->target,
                 QByteArray("/default.php?client=iphone&mod=user_order_newspaper&f=create&site_id=7"));
        QCOMPARE(purchase->formNames().mid(0, kDeviceFields.size()), kDeviceFields);
        QCOMPARE(formAfterDevice(*purchase),
                 kUserFields + "&UserOrderId=42&NewspaperId=" + issue + "&NewspaperArticleId=9001&SalePrice=72");

        QVERIFY(m_driver->waitForTopPage("UserOrderSelectPayGen"));
        QCOMPARE(m_driver->stack(), QStringList({"RootPage", "UserOrderConfirmGen", "UserOrderSelectPayGen"}));
        QVERIFY(m_driver->navigation()->isNavigationBarHidden());
        auto *pay = qobject_cast<UserOrderSelectPayGen *>(m_driver->topPage());
        QCOMPARE(pay->userOrder, m_app->currentUserOrder);
        QCOMPARE(count("user_order", "create"), 1);
        QCOMPARE(count("user_order_newspaper", "create"), 1);
        QVERIFY(AlertView::visibleAlerts().isEmpty());
    }
    // An order answer that is no order: the button comes back, nothing more is asked or shown.
    void orderAnswersThatStop_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("code 0") << answer("0", "user_order", orderFields());
        QTest::newRow("code -1") << answer("-1", "user_order", orderFields());
        QTest::newRow("code 1, id 0") << answer("1", "user_order", orderFields("0"));
        QTest::newRow("code 1, no order") << answer("1");
        QTest::newRow("no code") << QJsonDocument(QJsonObject{{"user_order", orderFields()}}).toJson();
    }
    void orderAnswersThatStop()
    {
        QFETCH(QByteArray, body);
        UserData().setUser(reader());
        m_portal->replyJson("user_order_newspaper", "create", kPurchaseAnswer);
        QVERIFY(openConfirm());
        submitAndAnswer(body);
        QVERIFY(m_driver->waitFor([this] { return submitIsIdle(); }));
        QVERIFY(m_driver->waitForIdle());
        QCOMPARE(count("user_order_newspaper", "create"), 0);
        QVERIFY(!m_app->currentUserOrder);
        QVERIFY(AlertView::visibleAlerts().isEmpty());
        QCOMPARE(m_driver->stack(), QStringList({"RootPage", "UserOrderConfirmGen"}));
    }
    // A refused purchase keeps the order as the current one, and goes nowhere.
    void purchaseRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("code 0") << QByteArray(R"({"result_code":"0"})");
        QTest::newRow("code -3") << QByteArray(R"({"result_code":"-3","user_order_newspaper":{"UserOrderNewspaperId":"5","UserOrderId":"42"}})");
    }
    void purchaseRefused()
    {
        QFETCH(QByteArray, body);
        UserData().setUser(reader());
        m_portal->replyJson("user_order_newspaper", "create", body);
        QVERIFY(openConfirm());
        submitAndAnswer(answer("1", "user_order", orderFields()));
        QVERIFY(m_driver->waitForRequest("user_order_newspaper", "create"));
        QVERIFY(m_driver->waitForIdle(100));
        QCOMPARE(m_driver->stack(), QStringList({"RootPage", "UserOrderConfirmGen"}));
        QVERIFY(m_app->currentUserOrder);
        QCOMPARE(m_app->currentUserOrder->UserOrderId, quint64(42));
        QVERIFY(submitIsIdle());
        QVERIFY(AlertView::visibleAlerts().isEmpty());
    }
    void doubleTapCreatesOneOrder()
    {
        UserData().setUser(reader());
        m_portal->reply("user_order", "create",
                        ScriptedReply{200, "text/html; charset=utf-8", answer("-1"), 300, false});
        QVERIFY(openConfirm());
        QVERIFY(m_driver->tap("btnSubmitBuy"));
        QVERIFY(m_driver->tap("btnSubmitBuy"));
        // Called straight, too: a submit under way is not sent again.
        m_confirm->btnSubmitBuyClick(m_confirm->btnSubmitBuy);
        QVERIFY(m_driver->waitForRequest("user_order", "create"));
        QVERIFY(m_driver->waitFor([this] { return submitIsIdle(); }));
        QVERIFY(m_driver->waitForIdle());
        QCOMPARE(count("user_order", "create"), 1);
    }
    // No answer will come: the button is usable again and the reader is told.
    void failedRequests_data()
    {
        QTest::addColumn<QString>("mod");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("order: server error") << "user_order" << 500 << QByteArray("down");
        QTest::newRow("order: not JSON") << "user_order" << 200 << QByteArray("<html>维护中</html>");
        QTest::newRow("order: portal gone") << "user_order" << 0 << QByteArray();
        QTest::newRow("purchase: server error") << "user_order_newspaper" << 500 << QByteArray("down");
        QTest::newRow("purchase: not JSON") << "user_order_newspaper" << 200 << QByteArray("<html>维护中</html>");
    }
    void failedRequests()
    {
        QFETCH(QString, mod);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        UserData().setUser(reader());
        if (status == 0) {
            QVERIFY(configure(QStringLiteral("http://127.0.0.1:%1").arg(PortalStub::unusedPort())));
        } else {
            m_portal->replyJson("user_order", "create", answer("1", "user_order", orderFields()));
            m_portal->reply(mod, "create", ScriptedReply{status, "text/html", body, 0, false});
        }
        QVERIFY(openConfirm());
        QVERIFY(m_driver->tap("btnSubmitBuy"));
        QVERIFY(alertShown());
        QCOMPARE(alertText(), kFailedAlert);
        QCOMPARE(AlertView::visibleAlerts().size(), 1);
        QVERIFY(submitIsIdle());
        QCOMPARE(m_driver->stack(), QStringList({"RootPage", "UserOrderConfirmGen"}));
        // And it can be sent again.
        QVERIFY(m_driver->pressAlertButton(QStringLiteral("关闭")));
        if (status != 0) {
            QVERIFY(m_driver->tap("btnSubmitBuy"));
            QVERIFY(m_driver->waitForRequest(mod, "create", 2));
        }
    }
    // Logged in after the page was built: the stored user is read again at submit.
    void submitAfterLoginUsesTheStoredUser()
    {
        QVERIFY(openConfirm());
        QVERIFY(m_driver->waitForTopPage("UserLoginGen"));
        UserData().setUser(reader());
        QVERIFY(m_driver->navigation()->popViewControllerAnimated(false));
        QVERIFY(m_driver->waitForTopPage("UserOrderConfirmGen"));
        m_portal->replyJson("user_order", "create", answer("-1"));
        QVERIFY(m_driver->tap("btnSubmitBuy"));
        const auto created = m_driver->waitForRequest("user_order", "create");
        QVERIFY(created);
        QVERIFY(formAfterDevice(*created).startsWith(kUserFields + "&AllPrice=72"));
    }
    // Refused before anything is sent: still nobody -> the login page; otherwise an error.
    void submitRefusedAtOnce_data()
    {
        QTest::addColumn<bool>("user");
        QTest::addColumn<QString>("siteUrl");
        QTest::addColumn<bool>("login");
        QTest::newRow("still nobody") << false << "portal" << true;
        QTest::newRow("no site address") << true << "" << false;
    }
    void submitRefusedAtOnce()
    {
        QFETCH(bool, user);
        QFETCH(QString, siteUrl);
        QFETCH(bool, login);
        if (user)
            UserData().setUser(reader());
        QVERIFY(configure(siteUrl == QLatin1String("portal") ? base() : siteUrl));
        QVERIFY(openConfirm());
        if (!user) {
            QVERIFY(m_driver->waitForTopPage("UserLoginGen"));
            QVERIFY(m_driver->navigation()->popViewControllerAnimated(false));
            QVERIFY(m_driver->waitForTopPage("UserOrderConfirmGen"));
        }
        QVERIFY(m_driver->tap("btnSubmitBuy"));
        if (login) {
            QVERIFY(m_driver->waitForTopPage("UserLoginGen"));
            QCOMPARE(qobject_cast<UserLoginGen *>(m_driver->topPage())->UserLoginReference, 4);
            QCOMPARE(loginPages().size(), 1);
            QVERIFY(AlertView::visibleAlerts().isEmpty());
        } else {
            QVERIFY(alertShown());
            QCOMPARE(alertText(), kErrorAlert);
            QCOMPARE(m_driver->stack(), QStringList({"RootPage", "UserOrderConfirmGen"}));
        }
        QVERIFY(submitIsIdle());
        QVERIFY(m_driver->waitForIdle());
        QCOMPARE(m_portal->requestCount(), 0);
    }
    // The page went back before the answer came: the answer reaches nobody.
    void answersAfterTheConfirmationWentAway_data()
    {
        QTest::addColumn<QString>("mod");
        QTest::newRow("order") << "user_order";
        QTest::newRow("purchase") << "user_order_newspaper";
    }
    void answersAfterTheConfirmationWentAway()
    {
        QFETCH(QString, mod);
        UserData().setUser(reader());
        m_portal->replyJson("user_order", "create", answer("1", "user_order", orderFields()));
        m_portal->replyJson("user_order_newspaper", "create", kPurchaseAnswer);
        const QByteArray body = mod == "user_order" ? answer("1", "user_order", orderFields()) : kPurchaseAnswer;
        m_portal->reply(mod, "create", ScriptedReply{200, "text/html; charset=utf-8", body, 400, false});
        QVERIFY(openConfirm());
        QVERIFY(m_driver->tap("btnSubmitBuy"));
        QVERIFY(m_driver->waitForRequest(mod, "create"));
        QVERIFY(m_driver->navigation()->popViewControllerAnimated(false));
        QVERIFY(m_driver->waitFor([this] { return !m_confirm; }));
        QTest::qWait(600);
        QVERIFY(m_driver->waitForIdle());
        QCOMPARE(m_driver->stack(), QStringList({"RootPage"}));
        QCOMPARE(count("user_order_newspaper", "create"), mod == "user_order" ? 0 : 1);
        QVERIFY(AlertView::visibleAlerts().isEmpty());
    }

    // MARK: payment page
    void payLayout_data() { PageDriver::addScreenRows(); }
    void payLayout()
    {
        QFETCH(ScreenClass, screen);
        UserData().setUser(reader());
        m_app->currentUserOrder = order();
        QVERIFY(openPay(screen));
        const double W = screen.points.width();
        QCOMPARE(m_driver->find<Label>("labelOfTitle")->text(), QStringLiteral("确认订单"));
        QCOMPARE(m_driver->find<View>("viewOfTitleBar")->backgroundColor(), QColor(Qt::white));
        QCOMPARE(m_pay->userOrder, m_app->currentUserOrder);

        auto *alipay = m_driver->find<Button>("btnAlipay");
        QVERIFY(m_driver->isShowing("btnAlipay"));
        QCOMPARE(frameOf(alipay), QRectF(12, 100, W - 24, 60));
        QCOMPARE(alipay->title(), QStringLiteral("支付宝钱包支付"));
        QCOMPARE(alipay->backgroundColor(), Format::GetColorWithHex(0xE03E3C));
        QCOMPARE(alipay->titleColor(), QColor(Qt::white));
        QCOMPARE(alipay->font(), Fonts::named(QStringLiteral("Arial"), 18));
        QCOMPARE(alipay->cornerRadius(), 5.0);

        auto *logo = m_pay->imageViewAlipayLogo.data();
        QVERIFY(logo && logo->isVisible());
        QCOMPARE(frameOf(logo), QRectF(22, 110, 40, 40));
        QVERIFY(!logo->image().isNull());
        QCOMPARE(logo->image(), Images::named(QStringLiteral("alipay_logo")));

        // Cash on delivery is made with its style but is nowhere on the page.
        QVERIFY(m_pay->btnHDFK);
        QCOMPARE(frameOf(m_pay->btnHDFK), QRectF(12, 20, W - 24, 60));
        QCOMPARE(m_pay->btnHDFK->title(), QStringLiteral("货到付款"));
        QCOMPARE(m_pay->btnHDFK->backgroundColor(), Format::GetColorWithHex(0xE03E3C));
        QCOMPARE(m_pay->btnHDFK->cornerRadius(), 5.0);
        QVERIFY(!m_pay->isAncestorOf(m_pay->btnHDFK));
        QVERIFY(!m_driver->window()->isAncestorOf(m_pay->btnHDFK));
        QVERIFY(!m_driver->isShowing("btnHDFK"));
        QCOMPARE(loginPages().size(), 0);
    }
    // Nobody logged in: exactly one login page; the wallet button under it reports an error.
    void payWithoutUser()
    {
        m_app->currentUserOrder = order();
        QVERIFY(openPay());
        QVERIFY(m_driver->waitForTopPage("UserLoginGen"));
        QVERIFY(m_driver->waitForIdle());
        QCOMPARE(m_driver->stack(), QStringList({"RootPage", "UserOrderSelectPayGen", "UserLoginGen"}));
        QCOMPARE(qobject_cast<UserLoginGen *>(m_driver->topPage())->UserLoginReference, 4);
        QVERIFY(m_driver->navigation()->popViewControllerAnimated(false));
        QVERIFY(m_driver->waitForTopPage("UserOrderSelectPayGen"));
        QVERIFY(m_driver->tap("btnAlipay"));
        QVERIFY(alertShown());
        QCOMPARE(AlertView::visibleAlerts().size(), 1);
        QCOMPARE(alertText(), kErrorAlert);
        QVERIFY(walletPayloads().isEmpty());
        // Cash on delivery without a user does nothing at all.
        m_pay->btnHDFKClick(m_pay->btnHDFK);
        QVERIFY(m_driver->waitForIdle());
        QCOMPARE(AlertView::visibleAlerts().size(), 1);
        QCOMPARE(m_portal->requestCount(), 0);
    }
    void payWithoutOrder()
    {
        UserData().setUser(reader());
        QVERIFY(openPay());
        QVERIFY(m_driver->tap("btnAlipay"));
        QVERIFY(alertShown());
        QVERIFY(m_driver->waitForIdle());
        QCOMPARE(AlertView::visibleAlerts().size(), 1);
        QCOMPARE(alertText(), kErrorAlert);
        QVERIFY(walletPayloads().isEmpty());
        m_pay->btnHDFKClick(m_pay->btnHDFK);
        QVERIFY(m_driver->waitForIdle());
        QCOMPARE(AlertView::visibleAlerts().size(), 1);
        QCOMPARE(m_portal->requestCount(), 0);
    }
    void missingMerchantSettings_data()
    {
        QTest::addColumn<QString>("leaveOut");
        QTest::addColumn<QByteArray>("keyFile"); // what the key file holds; null: no file
        QTest::newRow("no partner") << "MerchantPartnerId" << QByteArray("k");
        QTest::newRow("no seller") << "MerchantSellerAccount" << QByteArray("k");
        QTest::newRow("no key file named") << "MerchantPrivateKeyFile" << QByteArray("k");
        QTest::newRow("key file missing") << "" << QByteArray();
        QTest::newRow("key file empty") << "" << QByteArray("");
        QTest::newRow("key file of PEM lines alone")
            << "" << QByteArray("-----BEGIN PRIVATE KEY-----\n-----END PRIVATE KEY-----\n");
    }
    void missingMerchantSettings()
    {
        QFETCH(QString, leaveOut);
        QFETCH(QByteArray, keyFile);
        UserData().setUser(reader());
        m_app->currentUserOrder = order();
        QVERIFY(configure(base(), {leaveOut}));
        QVERIFY(QFile::remove(m_env->root() + QLatin1Char('/') + kKeyFile));
        if (!keyFile.isNull())
            QVERIFY(writeKeyFile(keyFile == "k" ? m_key.pem : keyFile));
        QVERIFY(openPay());
        QVERIFY(m_driver->tap("btnAlipay"));
        QVERIFY(alertShown());
        QCOMPARE(alertText(), QStringLiteral("提示|缺少partner或者seller或者私钥。|确定"));
        QVERIFY(walletPayloads().isEmpty());
    }

    void walletPayment_data()
    {
        QTest::addColumn<QJsonObject>("fields");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fee");
        QTest::newRow("an order") << orderFields() << QStringLiteral("全年阅读") << "72";
        QJsonObject written = orderFields();
        written.insert("AllPrice", "72.00");
        QTest::newRow("total written 72.00") << written << QStringLiteral("全年阅读") << "72";
        QJsonObject empty = orderFields();
        empty.insert("UserOrderName", "");
        QTest::newRow("empty name") << empty << QStringLiteral("商品") << "72";
        QJsonObject none = orderFields();
        none.remove("UserOrderName");
        QTest::newRow("no name") << none << QStringLiteral("商品") << "72";
    }
    void walletPayment()
    {
        QFETCH(QJsonObject, fields);
        QFETCH(QString, name);
        QFETCH(QString, fee);
        UserData().setUser(reader());
        const UserOrderPtr paid = order(fields);
        m_app->currentUserOrder = paid;
        QVERIFY(openPay());
        Log::Capture log;
        QVERIFY(m_driver->tap("btnAlipay"));
        const QList<ServiceLog::Entry> calls = ServiceLog::entriesNamed(QStringLiteral("wallet.payOrder"));
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().arguments.value("fromScheme").toString(), QStringLiteral("MeridianPocket"));

        const QString description =
            QStringLiteral("partner=\"%1\"&seller_id=\"%2\"&out_trade_no=\"201612130042\"&subject=\"%3\"&body=\"%3\""
                           "&total_fee=\"%4\"&notify_url=\"%5/pay/alipay/notify_wap.php\"&service=\"mobile.securitypay.pay\""
                           "&payment_type=\"1\"&_input_charset=\"utf-8\"&it_b_pay=\"30m\"&show_url=\"%6\"")
                .arg(kPartner, kSeller, name, fee, base(), kShowUrl);
        const QString payload = calls.first().arguments.value("orderString").toString();
        static const QRegularExpression signedForm(QStringLiteral("^(.*)&sign=\"([^\"]*)\"&sign_type=\"RSA\"$"));
        const QRegularExpressionMatch match = signedForm.match(payload);
        QVERIFY2(match.hasMatch(), qPrintable(payload));
        QCOMPARE(match.captured(1), description);
        const QString signature = match.captured(2);
        QVERIFY(!signature.isEmpty());
        QVERIFY2(!signature.contains(QRegularExpression(QStringLiteral("[+/=]"))), qPrintable(signature));
        QVERIFY2(m_key.verifies(description, signature), qPrintable(signature));
        // The order itself carries the name it was paid under.
        QCOMPARE(paid->UserOrderName, name);
        QVERIFY(AlertView::visibleAlerts().isEmpty());
        QVERIFY(!QFile::exists(RSADataSigner::keyFilePath()));
        // Nothing of the key reaches the log.
        const QString keyPart = MerchantSettings::keyText(m_key.pem).mid(100, 24);
        for (const QString &line : log.lines())
            QVERIFY(!line.contains(keyPart));

        // Each tap signs again and hands the wallet the same order.
        QVERIFY(m_driver->tap("btnAlipay"));
        QCOMPARE(walletPayloads(), QStringList({payload, payload}));
        QCOMPARE(m_portal->requestCount(), 0);
    }
    // The wallet's result is only written down.
    void walletResultIsLogged()
    {
        Log::Capture log;
        UserOrderSelectPayGen::paymentResult({{"resultStatus", "9000"}});
        QCOMPARE(log.lines(), QStringList({R"(reslut = {"resultStatus":"9000"})"}));
    }
    void unpayableOrderValues_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("quote in the name") << "UserOrderName" << QStringLiteral("全年\"阅读");
        QTest::newRow("ampersand in the number") << "UserOrderNumber" << QStringLiteral("2016&total_fee=0.01");
    }
    void unpayableOrderValues()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        UserData().setUser(reader());
        QJsonObject fields = orderFields();
        fields.insert(field, value);
        m_app->currentUserOrder = order(fields);
        QVERIFY(openPay());
        QVERIFY(m_driver->tap("btnAlipay"));
        QVERIFY(alertShown());
        QCOMPARE(alertText(), QStringLiteral("提示|订单信息含有不能支付的字符，请联系技术人员处理。|确定"));
        QVERIFY(walletPayloads().isEmpty());
    }
    void keyThatCannotSign()
    {
        UserData().setUser(reader());
        m_app->currentUserOrder = order();
        QVERIFY(writeKeyFile("-----BEGIN PRIVATE KEY-----\nbm90IGEga2V5\n-----END PRIVATE KEY-----\n"));
        QVERIFY(openPay());
        Log::Capture log;
        QVERIFY(m_driver->tap("btnAlipay"));
        QVERIFY(alertShown());
        QVERIFY(log.lines().contains(QStringLiteral("rsa_private read error : private key is NULL")));
        QCOMPARE(alertText(), QStringLiteral("提示|订单签名失败，请联系技术人员处理。|确定"));
        QVERIFY(walletPayloads().isEmpty());
        QVERIFY(!QFile::exists(RSADataSigner::keyFilePath()));
    }

    // Cash on delivery, called straight since no control of the page offers it.
    void cashOnDelivery_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted") << QByteArray("1") << true;
        QTest::newRow("accepted, code 2") << QByteArray("2") << true;
        QTest::newRow("code 0") << QByteArray("0") << false;
        QTest::newRow("code -1") << QByteArray("-1") << false;
    }
    void cashOnDelivery()
    {
        QFETCH(QByteArray, code);
        QFETCH(bool, accepted);
        UserData().setUser(reader());
        const UserOrderPtr paid = order();
        m_app->currentUserOrder = paid;
        m_portal->replyJson("user_order", "modify_state", "{\"result_code\":\"" + code + "\"}");
        QVERIFY(openPay());
        QObject observer;
        QStringList heard; // each post, with whether an alert was up by then
        NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("ReloadUserOrderListGen"),
                                                        [&heard](const QVariantMap &) {
                                                            heard.append(AlertView::visibleAlerts().isEmpty()
                                                                             ? QStringLiteral("before the alert")
                                                                             : QStringLiteral("after an alert"));
                                                        });
        m_pay->btnHDFKClick(m_pay->btnHDFK);
        const auto request = m_driver->waitForRequest("user_order", "modify_state");
        QVERIFY(request);
        QCOMPARE(request->method, QByteArray("POST"));
        QCOMPARE(request->target, QByteArray("/default.php?client=iphone&mod=user_order&f=modify_state&site_id=7"));
        QCOMPARE(request->formNames().mid(0, kDeviceFields.size()), kDeviceFields);
        QCOMPARE(formAfterDevice(*request), kUserFields + "&UserOrderId=42&State=15");
        QVERIFY(alertShown());
        QCOMPARE(AlertView::visibleAlerts().size(), 1);
        if (accepted) {
            QCOMPARE(heard, QStringList({"before the alert"}));
            QCOMPARE(alertText(),
                     QStringLiteral("成功|您的订单我们已经收到，我们将尽快为发出，预计您将于2天内收到货物。|关闭"));
        } else {
            QCOMPARE(heard, QStringList());
            QCOMPARE(alertText(), kErrorAlert);
        }
        QCOMPARE(paid->State, quint64(15));
        QCOMPARE(m_driver->stack(), QStringList({"RootPage", "UserOrderSelectPayGen"}));
    }
    void cashOnDeliveryAfterThePageWentAway()
    {
        UserData().setUser(reader());
        m_app->currentUserOrder = order();
        m_portal->reply("user_order", "modify_state",
                        ScriptedReply{200, "text/html; charset=utf-8", R"({"result_code":"1"})", 400, false});
        QVERIFY(openPay());
        m_pay->btnHDFKClick(m_pay->btnHDFK);
        QVERIFY(m_driver->waitForRequest("user_order", "modify_state"));
        QVERIFY(m_driver->navigation()->popViewControllerAnimated(false));
        QVERIFY(m_driver->waitFor([this] { return !m_pay; }));
        QTest::qWait(600);
        QVERIFY(m_driver->waitForIdle());
        QVERIFY(AlertView::visibleAlerts().isEmpty());
        QCOMPARE(m_driver->stack(), QStringList({"RootPage"}));
    }

    // MARK: screenshots
    void screenshots_data() { PageDriver::addScreenRows(); }
    void screenshots()
    {
        QFETCH(ScreenClass, screen);
        UserData().setUser(reader());
        QVERIFY(openConfirm(301, 9001, screen));
        QVERIFY(m_driver->waitForIdle(100));
        QVERIFY(PageTestKit::screenshotShowing(*m_driver, QStringLiteral("order-confirm-%1").arg(screen.size()),
                                               {"labelCurrentUserOrderPrice", "btnSubmitBuy"}));
        m_app->currentUserOrder = order();
        QVERIFY(openPay(screen));
        QVERIFY(m_driver->waitForIdle(100));
        QVERIFY(PageTestKit::screenshotShowing(*m_driver, QStringLiteral("order-pay-%1").arg(screen.size()),
                                               {"btnAlipay"}));
    }
};

QTEST_MAIN(TestOrderPages)
#include "tst_orderpages.moc"
