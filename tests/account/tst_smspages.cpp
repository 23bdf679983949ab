// Password recovery by SMS: the choice, send-code and new-password pages driven through the page
// driver, the SMS kit stand-in they ask (calls, answer codes, the inbox a person reads the code
// from, the code check), the password-change request and the texts of its answers, and bad
// input from the user and from the portal.
#include "AlertView.h"
#include "AppConfig.h"
#include "Bundle.h"
#include "Button.h"
#include "Clock.h"
#include "CustomNavigationController.h"
#include "Des.h"
#include "Fonts.h"
#include "HttpClient.h"
#include "Label.h"
#include "LocalizedStrings.h"
#include "Log.h"
#include "MainQueue.h"
#include "Md5Unit.h"
#include "PageDriver.h"
#include "PageTestKit.h"
#include "PortalStub.h"
#include "Screen.h"
#include "ScreenshotCheck.h"
#include "ServiceLog.h"
#include "SmsKit.h"
#include "TestEnvironment.h"
#include "UserData.h"
#include "UserGetPassBySMSGen.h"
#include "UserGetPassBySMSVerifyGen.h"
#include "UserGetPassBySelectGen.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QUrl>

using PageTestKit::frame;

Q_DECLARE_METATYPE(ScriptedReply)

namespace {
const QString Mobile = QStringLiteral("13800138000");

// The kit's answers as the pages hear them: nothing, or an error code.
struct KitAnswers
{
    QList<std::optional<int>> codes;
    SmsKit::Answer recorder()
    {
        return [this](const std::optional<SmsKit::Error> &error) {
            codes.append(error ? std::optional<int>(error->code) : std::nullopt);
        };
    }
};

QString emoji(int count)
{
    return QString::fromUtf8("😀").repeated(count);
}
}

class TestSmsPages : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<PortalStub> m_portal;
    std::unique_ptr<PageDriver> m_driver;

    QList<ServiceLog::Entry> kitSends() const { return ServiceLog::entriesNamed("sms.getVerificationCode"); }
    int changeRequests() const { return int(m_portal->requestsOf("user", "modify_user_pass_with_sms_code").size()); }

    // The choice page pushed over a blank root, as the login page pushes it.
    bool openChoice(const ScreenClass &screen = PageDriver::Narrow)
    {
        m_driver.reset(); // a driver going away puts the default screen back
        m_driver = std::make_unique<PageDriver>(screen, m_portal.get());
        return m_driver->openPushed(new UserGetPassBySelectGen);
    }
    bool openSmsPage(const ScreenClass &screen = PageDriver::Narrow)
    {
        return openChoice(screen) && m_driver->tap("btnGetPassBySMS") && m_driver->waitForTopPage("UserGetPassBySMSGen");
    }
    // The code page as the send page opens it for that number.
    bool openCodePage(const QString &phone = Mobile, const ScreenClass &screen = PageDriver::Narrow)
    {
        m_driver.reset();
        m_driver = std::make_unique<PageDriver>(screen, m_portal.get());
        auto *page = new UserGetPassBySMSVerifyGen;
        page->setPhone(phone);
        return m_driver->openPushed(page);
    }
    // Fills the code page's fields (nothing typed for an empty text) and submits.
    bool submit(const QString &code, const QString &newPass, const QString &confirm)
    {
        const std::pair<const char *, QString> fields[] = {
            {"textSMSCode", code}, {"textNewPass", newPass}, {"textNewPassConfirm", confirm}};
        for (const auto &[name, text] : fields)
            if (!text.isEmpty() && !m_driver->type(name, text))
                return false;
        return m_driver->tap("btnSubmit");
    }
    QString submitTitle() { return m_driver->find<Button>("btnSubmit")->title(); }
    bool alertIs(const QString &title, const QString &message, const QStringList &buttons)
    {
        AlertView *alert = m_driver->alert();
        if (!alert) {
            qWarning("no alert");
            return false;
        }
        if (alert->title() != title || alert->message() != message || alert->buttonTitles() != buttons) {
            qWarning() << "alert:" << alert->title() << alert->message() << alert->buttonTitles();
            return false;
        }
        return true;
    }

private slots:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_portal = std::make_unique<PortalStub>();
        QVERIFY(m_env->usePortal(m_portal->baseUrl()));
        MainQueue::setTimeScale(0.01);
        SmsKit::reset();
        ServiceLog::clear();
    }
    void cleanup()
    {
        m_driver.reset();
        for (AlertView *alert : AlertView::visibleAlerts())
            delete alert;
        m_portal.reset();
        HttpClient::setTimeoutSeconds(30);
        Clock::setNow(QDateTime());
        MainQueue::setTimeScale(1);
        Bundle::setConfigPath(QString());
        m_env.reset();
    }

    // MARK: layout

    void layout_data()
    {
        QTest::addColumn<ScreenClass>("screen");
        QTest::addColumn<double>("choiceTop");
        QTest::addColumn<double>("fieldTop");
        QTest::newRow("320x568") << PageDriver::Narrow << 96.0 << 92.0;
        QTest::newRow("375x667") << PageDriver::Wide << 96.0 << 96.0;
        QTest::newRow("320x480 6.1") << PageDriver::NarrowOld << 56.0 << 67.0;
    }
    void layout()
    {
        QFETCH(ScreenClass, screen);
        QFETCH(double, choiceTop);
        QFETCH(double, fieldTop);
        const double W = screen.points.width() - 24;

        QVERIFY(openChoice(screen));
        QCOMPARE(m_driver->find<Label>("labelOfTitle")->text(), QStringLiteral("选择找回密码方式"));
        auto *choice = m_driver->find<Button>("btnGetPassBySMS");
        QCOMPARE(frame(choice), QRectF(12, choiceTop, W, 40));
        QCOMPARE(choice->title(), QStringLiteral("通过手机短信找回密码"));
        QCOMPARE(choice->titleColor(), QColor(0x666666));
        QCOMPARE(choice->backgroundColor(), QColor(Qt::white));
        QCOMPARE(choice->font().family(), Fonts::familyFor("Arial"));
        QCOMPARE(choice->font().pixelSize(), 18);

        QVERIFY(m_driver->tap(choice));
        QVERIFY(m_driver->waitForTopPage("UserGetPassBySMSGen"));
        QVERIFY(m_driver->navigation()->isNavigationBarHidden());
        QCOMPARE(m_driver->find<Label>("labelOfTitle")->text(), QStringLiteral("发送短信验证码"));
        auto *mobile = m_driver->find<QLineEdit>("textUserMobile");
        QCOMPARE(frame(mobile), QRectF(12, fieldTop, W, 40));
        QCOMPARE(mobile->placeholderText(), QStringLiteral("手机号码"));
        QCOMPARE(mobile->font().family(), Fonts::familyFor("Arial"));
        QCOMPARE(mobile->font().pixelSize(), 18);
        QVERIFY(mobile->styleSheet().contains("color: #8A8A8A"));
        QCOMPARE(mobile->echoMode(), QLineEdit::Normal);
        QVERIFY(mobile->inputMethodHints() & Qt::ImhDigitsOnly);
        auto *send = m_driver->find<Button>("btnSend");
        QCOMPARE(frame(send), QRectF(12, fieldTop + 52, W, 40));
        QCOMPARE(send->title(), QStringLiteral("获取验证码"));
        QCOMPARE(send->backgroundColor(), QColor(0xE03E3C));
        QCOMPARE(send->titleColor(), QColor(Qt::white));
        auto *tips = m_driver->find<Label>("labelTips");
        QCOMPARE(frame(tips), QRectF(12, fieldTop + 104, W, 60));
        QCOMPARE(tips->numberOfLines(), 0);
        QCOMPARE(tips->font().family(), Fonts::familyFor("ArialMT"));
        QCOMPARE(tips->font().pixelSize(), 13);
        QCOMPARE(tips->textColor(), QColor(0x999999));
        QCOMPARE(tips->text(), QStringLiteral("提示：只有通过手机号码注册的会员可以使用，通过其他方式注册的会员请返回选择其他方式找回密码！"));

        QVERIFY(openCodePage(Mobile, screen));
        QCOMPARE(m_driver->find<Label>("labelOfTitle")->text(), QStringLiteral("输入短信验证码"));
        const QList<std::pair<QString, QString>> fields{{"textSMSCode", "输入收到的验证码"},
                                                        {"textNewPass", "输入新密码"},
                                                        {"textNewPassConfirm", "再次输入新密码"}};
        for (int i = 0; i < fields.size(); ++i) {
            auto *field = m_driver->find<QLineEdit>(fields[i].first);
            QCOMPARE(frame(field), QRectF(12, fieldTop + 52 * i, W, 40));
            QCOMPARE(field->placeholderText(), fields[i].second);
            QCOMPARE(field->echoMode(), i == 0 ? QLineEdit::Normal : QLineEdit::Password);
            QVERIFY(field->styleSheet().contains("color: #8A8A8A"));
        }
        auto *submit = m_driver->find<Button>("btnSubmit");
        QCOMPARE(frame(submit), QRectF(12, fieldTop + 156, W, 40));
        QCOMPARE(submit->title(), QStringLiteral("提交"));
        QCOMPARE(submit->backgroundColor(), QColor(0xE03E3C));
    }

    // Password fields show their clear button only while being edited.
    void secretFieldsClearWhileEditing()
    {
        QVERIFY(openCodePage());
        auto *pass = m_driver->find<QLineEdit>("textNewPass");
        QVERIFY(!pass->isClearButtonEnabled());
        QVERIFY(m_driver->type(pass, "abc"));
        QVERIFY(pass->isClearButtonEnabled());
        QVERIFY(m_driver->type("textSMSCode", "1"));
        QVERIFY(!pass->isClearButtonEnabled());
        QVERIFY(!m_driver->find<QLineEdit>("textSMSCode")->isClearButtonEnabled());
    }

    // Each back button steps back one page.
    void backButtons()
    {
        QVERIFY(openSmsPage());
        QVERIFY(m_driver->tap("btnOfBack"));
        QVERIFY(m_driver->waitForTopPage("UserGetPassBySelectGen"));
        QVERIFY(m_driver->tap("btnOfBack"));
        QVERIFY(m_driver->waitForTopPage("RootPage"));
        QVERIFY(openCodePage());
        QVERIFY(m_driver->tap("btnOfBack"));
        QVERIFY(m_driver->waitForTopPage("RootPage"));
    }

    // MARK: sending the code

    // The field's text decides: empty and lengths other than 11 are refused on the page; any 11
    // UTF-16 units go to the kit as they stand, which judges the number.
    void sendChecks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pageAlert");
        QTest::addColumn<int>("kitError"); // 0: the code page follows
        QTest::newRow("empty") << QString() << "请输入手机号码" << 0;
        QTest::newRow("10 digits") << "1380013800" << "手机号码格式不正确" << 0;
        QTest::newRow("12 characters") << "138001380001" << "手机号码格式不正确" << 0;
        QTest::newRow("10000 digits") << QString(10000, QChar('1')) << "手机号码格式不正确" << 0;
        QTest::newRow("one emoji") << emoji(1) << "手机号码格式不正确" << 0;
        QTest::newRow("11 letters") << "abcdefghijk" << QString() << 457;
        QTest::newRow("5 emoji and a digit") << emoji(5) + "1" << QString() << 457;
        QTest::newRow("11 digits not mobile") << "23800138000" << QString() << 457;
        QTest::newRow("mobile number") << Mobile << QString() << 0;
    }
    void sendChecks()
    {
        QFETCH(QString, typed);
        QFETCH(QString, pageAlert);
        QFETCH(int, kitError);
        QVERIFY(openSmsPage());
        if (!typed.isEmpty()) {
            // Pasted, as a person would put in a text this long or odd.
            m_driver->find<QLineEdit>("textUserMobile")->setText(typed);
        }
        QVERIFY(m_driver->tap("btnSend"));
        if (!pageAlert.isEmpty()) {
            QVERIFY(alertIs("提示", pageAlert, {"确认"}));
            QVERIFY(kitSends().isEmpty());
            QVERIFY(m_driver->pressAlertButton("确认"));
            QVERIFY(m_driver->waitForIdle());
            QCOMPARE(m_driver->stack(), (QStringList{"RootPage", "UserGetPassBySelectGen", "UserGetPassBySMSGen"}));
            return;
        }
        QCOMPARE(kitSends().size(), 1);
        const QVariantMap sent = kitSends().first().arguments;
        QCOMPARE(sent.value("phoneNumber").toString(), typed);
        QCOMPARE(sent.value("zone").toString(), QStringLiteral("86"));
        QVERIFY(sent.value("customIdentifier").toString().isNull());
        if (kitError) {
            QVERIFY(m_driver->waitFor([this] { return m_driver->alert() != nullptr; }));
            QVERIFY(alertIs("验证码发送失败", LocalizedStrings::lookup(QString::number(kitError) + "description"),
                            {"确定"}));
            QVERIFY(m_driver->pressAlertButton("确定"));
            QVERIFY(m_driver->waitForIdle());
            QCOMPARE(m_driver->topPage()->pageName(), QStringLiteral("UserGetPassBySMSGen"));
            return;
        }
        QVERIFY(m_driver->waitForTopPage("UserGetPassBySMSVerifyGen"));
        QCOMPARE(qobject_cast<UserGetPassBySMSVerifyGen *>(m_driver->topPage())->phone(), typed);
        QVERIFY(m_driver->navigation()->isNavigationBarHidden());
    }

    // Every kit failure shows the localized title, the text under "<code>description" and the
    // button; a code the strings do not know leaves the text empty. The page stays.
    void kitErrorTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("456") << 456 << "手机号码为空，请输入手机号码";
        QTest::newRow("457") << 457 << "手机号码格式错误，请检查后重新输入";
        QTest::newRow("466") << 466 << "验证码为空，请输入验证码";
        QTest::newRow("467") << 467 << "校验验证码过于频繁，请稍后再试";
        QTest::newRow("468") << 468 << "验证码错误，请重新输入";
        QTest::newRow("unknown") << 999 << QString();
        QTest::newRow("negative") << -1 << QString();
    }
    void kitErrorTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        QVERIFY(openSmsPage());
        QVERIFY(m_driver->type("textUserMobile", Mobile));
        SmsKit::failNextRequest(code);
        QVERIFY(m_driver->tap("btnSend"));
        QVERIFY(m_driver->waitFor([this] { return m_driver->alert() != nullptr; }));
        QVERIFY(alertIs("验证码发送失败", message, {"确定"}));
        QVERIFY(m_driver->pressAlertButton(0));
        QVERIFY(m_driver->waitForIdle());
        QCOMPARE(m_driver->topPage()->pageName(), QStringLiteral("UserGetPassBySMSGen"));
        // A failure sent nothing to the inbox; the next tap is a new request that can succeed.
        QVERIFY(SmsKit::deliveredCode(Mobile, "86").isNull());
        QVERIFY(m_driver->tap("btnSend"));
        QVERIFY(m_driver->waitForTopPage("UserGetPassBySMSVerifyGen"));
        QCOMPARE(kitSends().size(), 2);
    }

    // The code page gets the number as it stands in the field when the kit answers; a page that
    // has gone by then hears nothing.
    void kitAnswerTiming()
    {
        // The send is pressed through its action, so that nothing runs before the field changes.
        QVERIFY(openSmsPage());
        auto *page = qobject_cast<UserGetPassBySMSGen *>(m_driver->topPage());
        page->textUserMobile->setText(Mobile);
        page->btnClickOfSend(page->btnSend);
        page->textUserMobile->setText("13900139000"); // changed before the answer ran
        QVERIFY(m_driver->waitForTopPage("UserGetPassBySMSVerifyGen"));
        QCOMPARE(qobject_cast<UserGetPassBySMSVerifyGen *>(m_driver->topPage())->phone(), QStringLiteral("13900139000"));

        QVERIFY(openSmsPage());
        QPointer<UserGetPassBySMSGen> gone = qobject_cast<UserGetPassBySMSGen *>(m_driver->topPage());
        gone->textUserMobile->setText(Mobile);
        gone->btnClickOfSend(gone->btnSend);
        m_driver->navigation()->popToRootViewControllerAnimated(false);
        delete gone.data();
        QVERIFY(m_driver->waitForIdle());
        QCOMPARE(m_driver->stack(), QStringList{"RootPage"});
    }

    // MARK: the kit stand-in

    // A sent code lands in the inbox file (owner only, newest per number) and nowhere else: not
    // in the service record, not in the log. The check compares it there, each code once, at
    // most three checks of a number in five minutes.
    void kitStandIn()
    {
        Clock::setNow(QDateTime(QDate(2026, 12, 12), QTime(8, 30)));
        Log::Capture log;
        KitAnswers answers;
        SmsKit::getVerificationCode("", "86", QString(), answers.recorder());
        SmsKit::getVerificationCode(Mobile, "", QString(), answers.recorder());
        SmsKit::getVerificationCode("1380013800x", "86", QString(), answers.recorder());
        SmsKit::getVerificationCode(Mobile, "86", QString(), answers.recorder());
        SmsKit::getVerificationCode("13900139000", "86", QString(), answers.recorder());
        SmsKit::getVerificationCode(Mobile, "86", QString(), answers.recorder()); // replaces the first
        QTRY_COMPARE(answers.codes.size(), 6);
        QCOMPARE(answers.codes, (QList<std::optional<int>>{456, 456, 457, std::nullopt, std::nullopt, std::nullopt}));

        const QString code = SmsKit::deliveredCode(Mobile, "86");
        const QString other = SmsKit::deliveredCode("13900139000", "86");
        QVERIFY(QRegularExpression("^[0-9]{4}$").match(code).hasMatch());
        QFile inbox(SmsKit::inboxPath());
        QCOMPARE(QFileInfo(inbox).absolutePath(), QFileInfo(m_env->root()).absoluteFilePath());
        QCOMPARE(inbox.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        QVERIFY(inbox.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(inbox.readAll()),
                 QStringLiteral("+86 13800138000 验证码：%1\n+86 13900139000 验证码：%2\n").arg(code, other));
        QVERIFY(log.contains(SmsKit::inboxPath()));
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains(code) && !line.contains(other), qPrintable(line));
        for (const ServiceLog::Entry &entry : ServiceLog::entries())
            for (const QVariant &value : entry.arguments)
                QVERIFY(value.toString() != code && value.toString() != other);

        // Checks: empty, wrong, right (once), then the limit, which lifts after five minutes.
        answers.codes.clear();
        const QString wrong = code == "0000" ? "0001" : "0000";
        SmsKit::commitVerificationCode("", Mobile, "86", answers.recorder());
        SmsKit::commitVerificationCode(wrong, Mobile, "86", answers.recorder());
        SmsKit::commitVerificationCode(code, "13900139000", "86", answers.recorder());
        SmsKit::commitVerificationCode(code, Mobile, "86", answers.recorder());
        SmsKit::commitVerificationCode(code, Mobile, "86", answers.recorder()); // used up
        SmsKit::commitVerificationCode(code, Mobile, "86", answers.recorder()); // a fourth check
        QTRY_COMPARE(answers.codes.size(), 6);
        QCOMPARE(answers.codes, (QList<std::optional<int>>{466, 468, code == other ? std::nullopt : std::optional(468),
                                                            std::nullopt, 468, 467}));
        Clock::advance(5 * 60);
        answers.codes.clear();
        SmsKit::commitVerificationCode(code, Mobile, "86", answers.recorder());
        QTRY_COMPARE(answers.codes.size(), 1);
        QCOMPARE(answers.codes.first(), std::optional<int>(468)); // used up
        for (const ServiceLog::Entry &entry : ServiceLog::entriesNamed("sms.commitVerificationCode"))
            for (const QVariant &value : entry.arguments)
                QVERIFY(value.typeId() != QMetaType::QString || value.toString() != code);
    }

    // The strings table: the keys the send page looks up; a missing key gives the default.
    void localizedStrings()
    {
        QCOMPARE(LocalizedStrings::lookup("codesenderrtitle"), QStringLiteral("验证码发送失败"));
        QCOMPARE(LocalizedStrings::lookup("sure"), QStringLiteral("确定"));
        QCOMPARE(LocalizedStrings::lookup("456description"), QStringLiteral("手机号码为空，请输入手机号码"));
        QCOMPARE(LocalizedStrings::lookup("nosuchkey", QString()), QString());
        QCOMPARE(LocalizedStrings::lookup("nosuchkey", "x"), QStringLiteral("x"));
        QCOMPARE(LocalizedStrings::lookup("sure", "x", "NoSuchTable"), QStringLiteral("x"));
    }

    // MARK: the password change

    // The whole way: choice, number, the code read from the inbox, new password; the request
    // goes to the configured site with the device fields and then the own fields byte for byte;
    // the answer's alert leads back to the root page, with nobody logged in. Neither the code
    // nor the password reaches the log.
    void recoverEndToEnd()
    {
        m_portal->replyJson("user", "modify_user_pass_with_sms_code", R"({"result_code":"200"})");
        Log::Capture log;
        QVERIFY(openSmsPage());
        QVERIFY(m_driver->type("textUserMobile", Mobile));
        QVERIFY(m_driver->tap("btnSend"));
        QVERIFY(m_driver->waitForTopPage("UserGetPassBySMSVerifyGen"));
        QVERIFY(log.contains("验证码发送成功"));
        QCOMPARE(m_driver->stack(),
                 (QStringList{"RootPage", "UserGetPassBySelectGen", "UserGetPassBySMSGen", "UserGetPassBySMSVerifyGen"}));

        const QString code = SmsKit::deliveredCode(Mobile, "86");
        QVERIFY(!code.isEmpty());
        const QString password = QStringLiteral("Pa ss+&=新");
        QVERIFY(submit(code, password, password));
        QCOMPARE(submitTitle(), QStringLiteral("正在提交..."));
        const auto sent = m_driver->waitForRequest("user", "modify_user_pass_with_sms_code");
        QVERIFY(sent);
        QCOMPARE(sent->method, QByteArray("POST"));
        QCOMPARE(sent->target, QByteArray("/default.php?client=iphone&mod=user&f=modify_user_pass_with_sms_code"));
        const QStringList names = sent->formNames();
        QCOMPARE(names.first(), QStringLiteral("UserPhoneIdentifier"));
        QCOMPARE(names.mid(names.size() - 5),
                 (QStringList{"UserMobile", "NewUserPass", "NewUserPassMd5", "SmsCode", "SiteId"}));
        const QByteArray own = "UserMobile=13800138000&NewUserPass=" +
                               QUrl::toPercentEncoding(Des::encode(password, AppConfig::desKey())) +
                               "&NewUserPassMd5=" + Md5Unit::Md5HexDigest(password).toLatin1() +
                               "&SmsCode=" + code.toLatin1() + "&SiteId=7";
        QVERIFY2(sent->body.endsWith("&" + own), sent->body.constData());
        QCOMPARE(Md5Unit::Md5HexDigest(password).size(), 32);
        QVERIFY(!sent->body.contains(QUrl::toPercentEncoding(password)));

        QVERIFY(m_driver->waitFor([this] { return m_driver->alert() != nullptr; }));
        QVERIFY(alertIs(QString(), "操作成功", {"关闭"}));
        QCOMPARE(m_driver->alert()->tag(), 1);
        QCOMPARE(submitTitle(), QStringLiteral("提交"));
        QVERIFY(m_driver->pressAlertButton("关闭"));
        QVERIFY(m_driver->waitForTopPage("RootPage"));
        QCOMPARE(m_driver->stack(), QStringList{"RootPage"});
        QVERIFY(!std::make_shared<UserData>()->getUserInfo());

        for (const QString &line : log.lines())
            for (const QString &secret : {code, password, Md5Unit::Md5HexDigest(password)})
                QVERIFY2(!line.contains(secret), qPrintable(line));
    }

    // Every portal code has its text, in an alert with no title and the button "关闭"; closing
    // it returns to the root page whatever the code.
    void answerTexts_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("200") << QByteArray(R"({"result_code":"200"})") << "操作成功";
        QTest::newRow("466") << QByteArray(R"({"result_code":"466"})") << "请求校验的验证码为空";
        QTest::newRow("467") << QByteArray(R"({"result_code":"467"})")
                             << "请求校验验证码频繁（5分钟内同一个号码最多只能校验三次）";
        QTest::newRow("468") << QByteArray(R"({"result_code":468})") << "验证码错误";
        QTest::newRow("-2") << QByteArray(R"({"result_code":"-2"})") << "参数错误";
        QTest::newRow("-3") << QByteArray(R"({"result_code":"-3"})") << "md5验证错误";
        QTest::newRow("-4") << QByteArray(R"({"result_code":"-4"})") << "数据操作失败";
        QTest::newRow("999") << QByteArray(R"({"result_code":"999"})") << "错误码：999";
        QTest::newRow("1 with a user") << QByteArray(R"({"result_code":"1","u":{"UserId":"5","UserMobile":"13800138000"}})")
                                       << "错误码：1";
        QTest::newRow("no code") << QByteArray(R"({"status":"ok"})") << "错误码：0";
        QTest::newRow("empty body") << QByteArray() << "错误码：0";
        QTest::newRow("code not a number") << QByteArray(R"({"result_code":"成功"})") << "错误码：0";
        QTest::newRow("code an object") << QByteArray(R"({"result_code":{"a":[1,2]}})") << "错误码：0";
    }
    void answerTexts()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        m_portal->replyJson("user", "modify_user_pass_with_sms_code", answer);
        QVERIFY(openCodePage());
        QVERIFY(submit("1234", "newpass", "newpass"));
        QVERIFY(m_driver->waitFor([this] { return m_driver->alert() != nullptr; }));
        QVERIFY(alertIs(QString(), message, {"关闭"}));
        QCOMPARE(submitTitle(), QStringLiteral("提交"));
        QCOMPARE(m_driver->topPage()->pageName(), QStringLiteral("UserGetPassBySMSVerifyGen"));
        QVERIFY(m_driver->pressAlertButton(0));
        QVERIFY(m_driver->waitForTopPage("RootPage"));
        QCOMPARE(changeRequests(), 1);
    }

    // The sample portal's answers, which a person running the program here meets: any code
    // changes the password, "000000" is a wrong one.
    void samplePortalAnswers_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("message");
        QTest::newRow("any code") << "user/modify_user_pass_with_sms_code.json" << "操作成功";
        QTest::newRow("000000") << "user/modify_user_pass_with_sms_code@SmsCode=000000.json" << "验证码错误";
    }
    void samplePortalAnswers()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, message);
        QVERIFY(m_portal->replyFixture("user", "modify_user_pass_with_sms_code", fixture));
        QVERIFY(openCodePage());
        QVERIFY(submit("000000", "p", "p"));
        QVERIFY(m_driver->waitFor([this] { return m_driver->alert() != nullptr; }));
        QVERIFY(alertIs(QString(), message, {"关闭"}));
    }

    // Checks on the page: nothing is sent for an empty code or two different passwords; the
    // alert has no title and a blank button that closes it; the button reads "提交" again.
    // Anything else goes out as typed, equal empty passwords and odd texts included.
    void fieldChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("newPass");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("empty code") << QString() << "abc" << "abc" << "验证码不能为空";
        QTest::newRow("empty everything") << QString() << QString() << QString() << "验证码不能为空";
        QTest::newRow("passwords differ") << "1234" << "abc" << "abd" << "两次输入的密码不一致";
        QTest::newRow("confirmation missing") << "1234" << "abc" << QString() << "两次输入的密码不一致";
        QTest::newRow("case differs") << "1234" << "abc" << "ABC" << "两次输入的密码不一致";
        QTest::newRow("equal empty passwords") << "1234" << QString() << QString() << QString();
        QTest::newRow("emoji") << "😀1" << "密码😀" << "密码😀" << QString();
        QTest::newRow("10000 characters") << QString(10000, '7') << QString(10000, 'p') << QString(10000, 'p')
                                          << QString();
    }
    void fieldChecks()
    {
        QFETCH(QString, code);
        QFETCH(QString, newPass);
        QFETCH(QString, confirm);
        QFETCH(QString, refusal);
        m_portal->replyJson("user", "modify_user_pass_with_sms_code", R"({"result_code":"468"})");
        QVERIFY(openCodePage());
        // Long texts are pasted; typing 10,000 keys would only test the driver.
        const std::pair<const char *, QString> fields[] = {
            {"textSMSCode", code}, {"textNewPass", newPass}, {"textNewPassConfirm", confirm}};
        for (const auto &[name, text] : fields)
            m_driver->find<QLineEdit>(name)->setText(text);
        QVERIFY(m_driver->tap("btnSubmit"));
        if (!refusal.isEmpty()) {
            QVERIFY(alertIs(QString(), refusal, {QString()}));
            QCOMPARE(submitTitle(), QStringLiteral("提交"));
            QVERIFY(m_driver->pressAlertButton(0));
            QVERIFY(m_driver->waitForIdle());
            QVERIFY(!m_driver->alert());
            QCOMPARE(m_driver->topPage()->pageName(), QStringLiteral("UserGetPassBySMSVerifyGen"));
            QVERIFY(m_driver->waitForIdle());
            QCOMPARE(changeRequests(), 0);
            return;
        }
        const auto sent = m_driver->waitForRequest("user", "modify_user_pass_with_sms_code");
        QVERIFY(sent);
        QCOMPARE(sent->formValue("UserMobile"), Mobile);
        QCOMPARE(sent->formValue("SmsCode"), code);
        QCOMPARE(sent->formValue("NewUserPassMd5"), Md5Unit::Md5HexDigest(newPass));
        QCOMPARE(sent->formValue("NewUserPass"), Des::encode(newPass, AppConfig::desKey()));
        QVERIFY(m_driver->waitFor([this] { return m_driver->alert() != nullptr; }));
        QVERIFY(alertIs(QString(), "验证码错误", {"关闭"}));
    }

    // The number goes out exactly as the send page handed it over.
    void numberAsHandedOver()
    {
        m_portal->replyJson("user", "modify_user_pass_with_sms_code", R"({"result_code":"200"})");
        QVERIFY(openCodePage("abcdefghijk"));
        QVERIFY(submit("1", "p", "p"));
        const auto sent = m_driver->waitForRequest("user", "modify_user_pass_with_sms_code");
        QVERIFY(sent);
        QCOMPARE(sent->formValue("UserMobile"), QStringLiteral("abcdefghijk"));
    }

    // A portal that gives no answer (server error, garbage, silence, nobody listening) gets an
    // alert that says so; the button reads "提交" again and the page stays for another try.
    // The log has the error line and no secret.
    void portalFailures_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<bool>("refused");
        QTest::newRow("500") << ScriptedReply{500, "text/html", R"({"result_code":"200"})", 0, false} << false;
        QTest::newRow("garbage") << ScriptedReply{200, "text/html", "<html>\x01\xff", 0, false} << false;
        QTest::newRow("json list") << ScriptedReply{200, "text/html", "[1,2]", 0, false} << false;
        QTest::newRow("silence") << ScriptedReply{200, "text/html", "", 0, true} << false;
        QTest::newRow("refused") << ScriptedReply{} << true;
    }
    void portalFailures()
    {
        QFETCH(ScriptedReply, reply);
        QFETCH(bool, refused);
        if (refused)
            QVERIFY(m_env->usePortal(QStringLiteral("http://127.0.0.1:%1").arg(PortalStub::unusedPort())));
        else
            m_portal->reply("user", "modify_user_pass_with_sms_code", reply);
        HttpClient::setTimeoutSeconds(0.5);
        Log::Capture log;
        QVERIFY(openCodePage());
        QVERIFY(submit("5678", "secret-pw", "secret-pw"));
        QVERIFY(m_driver->waitFor([this] { return m_driver->alert() != nullptr; }, 8000));
        QVERIFY(alertIs(QString(), "网络连接失败，请稍后重试", {"关闭"}));
        QCOMPARE(submitTitle(), QStringLiteral("提交"));
        QVERIFY(m_driver->pressAlertButton(0));
        QVERIFY(m_driver->waitForIdle());
        QCOMPARE(m_driver->topPage()->pageName(), QStringLiteral("UserGetPassBySMSVerifyGen"));
        QVERIFY(log.contains("Error: "));
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains("5678") && !line.contains("secret-pw"), qPrintable(line));
    }

    // MARK: screenshots

    void screenshots_data() { PageDriver::addScreenRows(); }
    void screenshots()
    {
        QFETCH(ScreenClass, screen);
        const QString size = screen.size();
        QVERIFY(openChoice(screen));
        QVERIFY(m_driver->waitForIdle());
        QVERIFY(PageTestKit::screenshotShowing(*m_driver, "getpass-choice-" + size, {"btnGetPassBySMS"}));

        QVERIFY(m_driver->tap("btnGetPassBySMS"));
        QVERIFY(m_driver->waitForTopPage("UserGetPassBySMSGen"));
        QVERIFY(m_driver->type("textUserMobile", Mobile));
        QVERIFY(m_driver->waitForIdle());
        QVERIFY(PageTestKit::screenshotShowing(*m_driver, "getpass-sms-" + size, {"textUserMobile", "btnSend"}));

        QVERIFY(m_driver->tap("btnSend"));
        QVERIFY(m_driver->waitForTopPage("UserGetPassBySMSVerifyGen"));
        QVERIFY(m_driver->type("textSMSCode", SmsKit::deliveredCode(Mobile, "86")));
        QVERIFY(m_driver->type("textNewPass", "abc123"));
        QVERIFY(m_driver->waitForIdle());
        QVERIFY(PageTestKit::screenshotShowing(*m_driver, "getpass-code-" + size,
                                               {"textSMSCode", "textNewPass", "btnSubmit"}));

        QVERIFY(m_driver->tap("btnSubmit"));
        QVERIFY(m_driver->waitForIdle());
        QVERIFY(PageTestKit::screenshotShowing(*m_driver, "getpass-code-alert-" + size, {"textSMSCode", "AlertView"}));
    }
};

QTEST_MAIN(TestSmsPages)
#include "tst_smspages.moc"
