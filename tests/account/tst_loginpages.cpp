// The login and registration pages driven through the page driver against the portal stub:
// layout at every screen class, the requests as they leave, each answer's alert, the waiting
// wheel, the way between the two pages and back to their opener, the picture check code, the
// field limits, awkward input and a portal that answers badly or not at all.
#include "ActivityIndicatorView.h"
#include "AlertView.h"
#include "AppDelegate.h"
#include "BaseData.h"
#include "Bundle.h"
#include "Button.h"
#include "CheckCode.h"
#include "CustomNavigationController.h"
#include "Fonts.h"
#include "Format.h"
#include "HttpClient.h"
#include "Label.h"
#include "Log.h"
#include "MainQueue.h"
#include "NotificationRecorder.h"
#include "PageDriver.h"
#include "PageTestCase.h"
#include "PageTestKit.h"
#include "PortalStub.h"
#include "SamplePortal.h"
#include "Screen.h"
#include "ScreenshotCheck.h"
#include "TestEnvironment.h"
#include "UserData.h"
#include "UserLoginGen.h"
#include "UserRegisterGen.h"
#include "View.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QUrl>

#include <csignal>
#include <sys/resource.h>

using PageTestKit::frame;

namespace {
// A page that opens the login page, as the content pages do.
class Opener : public Page
{
public:
    // The object name is what the expected stacks list and what waitForTopPage("Opener") matches,
    // so it must stay exactly "Opener".
    Opener() { setObjectName(QStringLiteral("Opener")); }
};

// Hashes the UTF-8 bytes of the text and returns 32 lowercase hex digits. The expected login body
// carries this form of the password, and nothingSecretInTheLog looks for it in the log.
QString md5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// The device fields every user request starts with, as this device sends them.
QByteArray deviceFields()
{
    // Builds the device prefix the same way the page builds it. Each expected body is this prefix
    // followed by a tail, which is why every tail in the request rows begins with "&".
    FormFields form;
    BaseData::addDevicePostInfo(&form);
    return form.urlEncoded();
}

// The result code is spliced in raw, so callers choose its JSON type: "\"1\"" gives the string
// "1", while "-1" gives a bare number. The UserId goes out as a string, and the default 88 is what
// the stored-user checks compare against.
QByteArray userAnswer(const QByteArray &code, quint64 id = 88)
{
    return "{\"result_code\":" + code + ",\"user\":{\"UserId\":\"" + QByteArray::number(id)
           + "\",\"UserName\":\"新读者\",\"UserMobile\":\"13900000000\",\"UserPass\":\"pw-portal\",\"SiteId\":\"7\"}}";
}

// Files of this process cannot grow past `bytes` while it lives, as on a full disk: a write past
// the limit falls short (SIGXFSZ, which would end the process, is ignored meanwhile).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The handler is swapped before the limit is lowered. From then on, a write past the limit
        // comes back short instead of ending the whole test process with SIGXFSZ.
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        // The full previous limit is kept, so the destructor can put it back exactly.
        getrlimit(RLIMIT_FSIZE, &m_before);
        rlimit limit = m_before;
        // Only the soft limit changes; rlim_max keeps its earlier value. For example,
        // FileSizeLimit(4096) lets a file grow to 4096 bytes and no further.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The destructor undoes the constructor in reverse order: the old limit first, then the old
    // SIGXFSZ handler.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }
    // Copying is deleted because two copies would each restore the saved limit and handler when
    // destroyed.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    // Zero-initialised, then filled by getrlimit in the constructor.
    rlimit m_before{};
    // Holds whatever std::signal returned for SIGXFSZ, so the destructor can reinstall it.
    void (*m_signal)(int) = SIG_DFL;
};

// The six names are compared with QCOMPARE against the recorder's list, so both their order and
// their count must match what a successful login posts.
const QStringList LoginNotifications = {"ReloadUserInfo",         "ReloadUserFavoriteGen", "ReloadUserForumTopicGen",
                                        "ReloadUserPostTopicGen", "ReloadUserCommentGen",  "ReloadUserActivityGen"};
// This message sits in the middle of the alert expected for every answer that fails outright:
// garbage, a 500, the wrong content type, an empty body, or no answer at all.
const QString NetworkAlert = QStringLiteral("网络或服务器异常，请稍后重试！");

// What an answer should bring: an alert (title|message|button, empty for none), whether the
// page leaves, and the notifications posted.
struct Outcome
{
    // With every default taken (no alert, page stays, nothing posted) this describes the "silent"
    // rows. Outcome{"t|m|b"} means an alert while the page stays.
    Outcome(const QString &alert = QString(), bool leaves = false, const QStringList &notifications = {})
        : alert(alert), leaves(leaves), notifications(notifications)
    {
    }
    // Uses alertText's format: title, message and button titles joined by "|", and empty when no
    // alert is expected.
    QString alert;
    // When true, the test waits for the opener to be on top and expects the login page to be gone
    // from the stack.
    bool leaves;
    // Compared in order with the names the recorder saw.
    QStringList notifications;
};
}

// Both declarations are needed before QTest::addColumn and QFETCH can carry these two types
// through the data rows.
Q_DECLARE_METATYPE(ScriptedReply)
Q_DECLARE_METATYPE(Outcome)

class TestLoginPages : public PageTestCase
{
    Q_OBJECT

    // Root, an opener, and the login page it pushed with that reference on top.
    UserLoginGen *openLogin(qint32 reference = 6, const ScreenClass &screen = PageDriver::Narrow)
    {
        // The reset comes before the new driver is made. Assigning directly would build the new
        // driver first, and destroying the old one afterwards would put the default screen back
        // over the new screen class.
        m_driver.reset(); // the old driver puts the default screen back as it goes
        m_driver = std::make_unique<PageDriver>(screen, m_portal.get());
        // A null return makes the caller's QVERIFY(page) fail instead of working on a half-built
        // stack.
        if (!m_driver->openPushed(new Opener))
            return nullptr;
        // The navigation controller is handed the page. The test keeps only a raw pointer, which
        // is valid while the page is on the stack.
        auto *login = new UserLoginGen;
        // The reference is set before the push, so the page already has it when it appears.
        // loginLeavesForItsOpener and registrationEnds vary it.
        login->setUserLoginReference(reference);
        m_driver->navigation()->pushViewController(login, false);
        // The stack is then RootPage, Opener, UserLoginGen.
        return m_driver->waitForTopPage("UserLoginGen") ? login : nullptr;
    }
    UserRegisterGen *openRegister(qint32 reference = 0, const ScreenClass &screen = PageDriver::Narrow)
    {
        // The same reset order as openLogin, for the same reason.
        m_driver.reset(); // the old driver puts the default screen back as it goes
        m_driver = std::make_unique<PageDriver>(screen, m_portal.get());
        auto *page = new UserRegisterGen;
        page->setUserRegisterReference(reference);
        // The registration page is pushed straight over the root with no opener. This is why
        // registerAnswers expects RootPage, UserRegisterGen, and only RootPage after a success.
        return m_driver->openPushed(page) ? page : nullptr;
    }

    // Types into a field the way a person does (an empty text only taps it).
    bool typeInto(QLineEdit *field, const QString &text)
    {
        // An empty text still taps the field. It gains focus and is then left empty, which is what
        // the empty-account and empty-password rows need.
        return text.isEmpty() ? m_driver->tap(field) : m_driver->type(field, text);
    }
    // Pastes at the cursor with the keyboard's paste.
    bool paste(QLineEdit *field, const QString &text)
    {
        // The keyboard paste goes to the focused widget, so the field is tapped first unless it
        // already has focus. A failed tap stops the paste.
        if (field->window()->focusWidget() != field && !m_driver->tap(field))
            return false;
        // This replaces the clipboard content of the whole application.
        QGuiApplication::clipboard()->setText(text);
        // Pasting with Ctrl+V goes through QLineEdit's own paste, so the field's length limit cuts
        // the text. In fieldLimits, 15 pasted digits come out as 11.
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        return true;
    }
    bool login(UserLoginGen *page, const QString &account, const QString &password)
    {
        // Passwords longer than 100 characters, such as the 10,000-character rows, go in with one
        // paste instead of one key per character. The && chain stops at the first step that fails,
        // so the login button is never tapped after a failed entry.
        return typeInto(page->textUserAccount, account) && (password.size() > 100 ? paste(page->textUserPass, password)
                                                                                   : typeInto(page->textUserPass, password))
               && m_driver->tap(page->btnLogin);
    }
    bool registerWith(UserRegisterGen *page, const QString &mobile, const QString &password,
                      const QString &checkCode)
    {
        // The same chain as login, with the check code typed last before the register button is
        // tapped.
        return typeInto(page->textUserMobile, mobile)
               && (password.size() > 100 ? paste(page->textUserPass, password) : typeInto(page->textUserPass, password))
               && typeInto(page->textCheckCode, checkCode) && m_driver->tap(page->btnRegister);
    }
    QString alertText() const
    {
        AlertView *alert = m_driver->alert();
        // For example, the -2 login answer gives "登录失败|参数错误！|返回". With no alert the result is an
        // empty QString, which equals a default Outcome's alert.
        return alert ? QStringList{alert->title(), alert->message(), alert->buttonTitles().join(QChar(','))}.join(QChar('|'))
                     : QString();
    }
    // Counts the requests the stub has recorded for mod=user and this function. The tests use it
    // to prove that nothing left the device.
    int sent(const QString &f) const { return int(m_portal->requestsOf("user", f).size()); }
    // Reads through a fresh UserData, so the answer reflects what was stored rather than what a
    // page holds. It can be null, as the check in aUserThatCannotBeStored allows.
    static UserInfoPtr storedUser() { return std::make_shared<UserData>()->getUserInfo(); }
    static void storePreviousUser()
    {
        // Stores user 5. Tests expect 5 to remain whenever an answer must not replace the stored
        // user, and 88 when it does.
        auto user = std::make_shared<UserInfo>();
        user->UserId = 5;
        user->UserName = QStringLiteral("旧读者");
        user->UserPass = QStringLiteral("pw-old");
        std::make_shared<UserData>()->setUser(user);
    }
    // The page waits no more: its button has its title and no wheel turns.
    static bool idle(Button *button, const QString &title, const QPointer<ActivityIndicatorView> &indicator)
    {
        // The QPointer becomes null once the wheel has been deleted, so "!indicator" means the
        // page has removed it.
        return button->title() == title && !indicator;
    }

private slots:
    void init()
    {
        // Every test function starts a fresh portal session here and ends it in cleanup, so
        // scripted replies and recorded requests do not carry over between functions.
        QVERIFY(startSessionOnPortal(QDateTime()));
        m_app->site = Site::fromConfig();
    }
    void cleanup()
    {
        endSession();
    }

    // MARK: layout

    void loginLayout_data()
    {
        QTest::addColumn<ScreenClass>("screen");
        QTest::addColumn<QList<QRectF>>("frames"); // account, password, login, forgotten password, register
        // On the 320-wide screen the controls are 296 wide, which is 320 minus 12 on each side.
        // The first three are spaced 46 apart (40 high plus 6), then 52 apart. The register button
        // sits 60 above the bottom: 568 - 508 = 60.
        QTest::newRow("320x568") << PageDriver::Narrow
                                 << QList<QRectF>{{12, 72, 296, 40}, {12, 118, 296, 40}, {12, 170, 296, 40},
                                                  {12, 222, 296, 40}, {12, 508, 296, 40}};
        // The same rules at 375 × 667 give a width of 351 (375 - 24) and a bottom row at 607 (667
        // - 60). The column starts 4 points lower than on the narrow screen.
        QTest::newRow("375x667") << PageDriver::Wide
                                 << QList<QRectF>{{12, 76, 351, 40}, {12, 122, 351, 40}, {12, 174, 351, 40},
                                                  {12, 226, 351, 40}, {12, 607, 351, 40}};
        // On the 480-high screen everything moves up by 25 (47 instead of 72), and the bottom row
        // is at 480 - 60 = 420.
        QTest::newRow("320x480 6.1") << PageDriver::NarrowOld
                                     << QList<QRectF>{{12, 47, 296, 40}, {12, 93, 296, 40}, {12, 145, 296, 40},
                                                      {12, 197, 296, 40}, {12, 420, 296, 40}};
    }
    void loginLayout()
    {
        QFETCH(ScreenClass, screen);
        QFETCH(QList<QRectF>, frames);
        UserLoginGen *page = openLogin(6, screen);
        QVERIFY(page);
        const QList<QWidget *> controls{page->textUserAccount, page->textUserPass, page->btnLogin,
                                        page->btnForgetUserPass, page->btnRegister};
        // The controls list and each row's frames are paired by position, so the two orders must
        // match.
        for (int i = 0; i < controls.size(); ++i)
            QCOMPARE(frame(controls[i]), frames[i]);

        QCOMPARE(m_driver->find<Label>("labelOfTitle")->text(), QString("登录"));
        QCOMPARE(page->textUserAccount->placeholderText(), QString("手机号码/邮箱/账号"));
        // Field tags count from 1 in the order the fields appear.
        QCOMPARE(viewTag(page->textUserAccount), 1);
        QCOMPARE(page->textUserAccount->echoMode(), QLineEdit::Normal);
        QCOMPARE(page->textUserPass->placeholderText(), QString("密码"));
        QCOMPARE(viewTag(page->textUserPass), 2);
        QCOMPARE(page->textUserPass->echoMode(), QLineEdit::Password);
        QCOMPARE(page->btnLogin->title(), QString("登 录"));
        QCOMPARE(page->btnLogin->backgroundColor(), QColor(0xE0, 0x3E, 0x3C));
        QCOMPARE(page->btnLogin->titleColor(), QColor(Qt::white));
        // .data() turns the page's button pointers into plain Button pointers for the initializer
        // list.
        for (Button *outlined : {page->btnForgetUserPass.data(), page->btnRegister.data()}) {
            QCOMPARE(outlined->backgroundColor(), QColor(Qt::white));
            QCOMPARE(outlined->borderWidth(), 1.0);
            QCOMPARE(outlined->borderColor(), QColor(0x66, 0x66, 0x66));
            QCOMPARE(outlined->titleColor(), QColor(0x66, 0x66, 0x66));
        }
        QCOMPARE(page->btnForgetUserPass->title(), QString("忘记密码"));
        QCOMPARE(page->btnRegister->title(), QString("注 册 新 会 员"));
    }

    void registerLayout_data()
    {
        QTest::addColumn<ScreenClass>("screen");
        // mobile, password, check-code field, check-code picture, register, login
        QTest::addColumn<QList<QRectF>>("frames");
        // The check-code field is 166 wide, leaving room for the 100 × 30 picture 6 points to its
        // right (12 + 166 + 6 = 184). The register button follows 46 below the field (164 + 46 =
        // 210).
        QTest::newRow("320x568") << PageDriver::Narrow
                                 << QList<QRectF>{{12, 72, 296, 40}, {12, 118, 296, 40}, {12, 164, 166, 40},
                                                  {184, 164, 100, 30}, {12, 210, 296, 40}, {12, 508, 296, 40}};
        // At 375 wide the check-code field grows to 221 and the picture moves to 239. The picture
        // keeps its size of 100 × 30.
        QTest::newRow("375x667") << PageDriver::Wide
                                 << QList<QRectF>{{12, 76, 351, 40}, {12, 122, 351, 40}, {12, 168, 221, 40},
                                                  {239, 168, 100, 30}, {12, 214, 351, 40}, {12, 607, 351, 40}};
        QTest::newRow("320x480 6.1") << PageDriver::NarrowOld
                                     << QList<QRectF>{{12, 47, 296, 40}, {12, 93, 296, 40}, {12, 139, 166, 40},
                                                      {184, 139, 100, 30}, {12, 185, 296, 40}, {12, 420, 296, 40}};
    }
    void registerLayout()
    {
        QFETCH(ScreenClass, screen);
        QFETCH(QList<QRectF>, frames);
        UserRegisterGen *page = openRegister(0, screen);
        QVERIFY(page);
        const QList<QWidget *> controls{page->textUserMobile, page->textUserPass, page->textCheckCode,
                                        page->btnCheckCode,   page->btnRegister,  page->btnLogin};
        // The frames are paired with the controls by position, as in loginLayout.
        for (int i = 0; i < controls.size(); ++i)
            QCOMPARE(frame(controls[i]), frames[i]);

        QCOMPARE(m_driver->find<Label>("labelOfTitle")->text(), QString("注册"));
        const QList<QLineEdit *> fields{page->textUserMobile, page->textUserPass, page->textCheckCode};
        const QStringList placeholders{"手机号码", "密码", "验证码"};
        for (int i = 0; i < fields.size(); ++i) {
            QCOMPARE(fields[i]->placeholderText(), placeholders[i]);
            // The tags are 1, 2 and 3 for mobile, password and check code.
            QCOMPARE(viewTag(fields[i]), i + 1);
            // Only the password field, at index 1, hides its text.
            QCOMPARE(fields[i]->echoMode(), i == 1 ? QLineEdit::Password : QLineEdit::Normal);
        }
        // The picture button has no title; the code is drawn as child labels instead, as
        // checkCodeOnThePage counts them.
        QVERIFY(page->btnCheckCode->title().isEmpty());
        QCOMPARE(page->btnRegister->title(), QString("注 册"));
        QCOMPARE(page->btnRegister->backgroundColor(), QColor(0xE0, 0x3E, 0x3C));
        QCOMPARE(page->btnLogin->title(), QString("我已经注册，马上登录"));
        QCOMPARE(page->btnLogin->borderColor(), QColor(0x66, 0x66, 0x66));
        // The first code is drawn as soon as the page is laid out.
        QCOMPARE(page->genCheckCode.size(), 5);
    }

    // MARK: requests

    // The login request to the byte: the user module's address without a site id, the device
    // fields, the account as typed, the password's MD5 and the site id.
    void loginRequest_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("tail");
        // The password leaves only as the 32-digit MD5 of its UTF-8 bytes, while the account is
        // sent percent-encoded as typed.
        QTest::newRow("mobile number") << "13800138000" << "reader2026"
                                       << QByteArray("&UserAccount=13800138000&UserPass=" + md5("reader2026").toLatin1()
                                                     + "&SiteId=7");
        // In this row, " & % ' encode as %22 %26 %25 %27, and the emoji encodes as its four UTF-8
        // bytes %F0%9F%98%80.
        QTest::newRow("quotes, &, % and an emoji")
            << "a\"&%'😀" << "p&=%\"'😀"
            << QByteArray("&UserAccount=a%22%26%25%27%F0%9F%98%80&UserPass=" + md5("p&=%\"'😀").toLatin1()
                          + "&SiteId=7");
        // An empty account is still sent, as an empty value.
        QTest::newRow("empty account") << "" << "123456"
                                       << QByteArray("&UserAccount=&UserPass=" + md5("123456").toLatin1() + "&SiteId=7");
        // The long password is pasted (see login), and only its hash is in the body.
        const QString longPassword(10000, QChar('x'));
        QTest::newRow("10,000-character password")
            << "reader" << longPassword
            << QByteArray("&UserAccount=reader&UserPass=" + md5(longPassword).toLatin1() + "&SiteId=7");
    }
    void loginRequest()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QByteArray, tail);
        // The same scripted reply the "nothing" rows use. Only the request that leaves matters
        // here.
        m_portal->reply("user", "login", ScriptedReply{200, "text/html", "", 0, true});
        UserLoginGen *page = openLogin();
        QVERIFY(page);
        QVERIFY(login(page, account, password));
        // Returns the recorded request, or null if none came.
        const auto request = m_driver->waitForRequest("user", "login");
        QVERIFY(request);
        QCOMPARE(request->method, QByteArray("POST"));
        // The query carries client, mod and f only.
        QCOMPARE(request->target, QByteArray("/default.php?client=iphone&mod=user&f=login"));
        QCOMPARE(request->contentType, QByteArray("application/x-www-form-urlencoded"));
        // The whole body is compared byte for byte, so field order and encoding are fixed.
        QCOMPARE(request->body, deviceFields() + tail);
    }

    // What registration posts: the mobile number and the password as typed, the site id and
    // "NoPass" 0; never the check code.
    void registerRequest_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("tail");
        // Unlike login, registration sends the password itself rather than its hash, followed by
        // SiteId and NoPass=0.
        QTest::newRow("mobile number") << "13900139000" << "secret1"
                                       << QByteArray("&UserMobile=13900139000&UserPass=secret1&SiteId=7&NoPass=0");
        QTest::newRow("quotes, &, % and an emoji")
            << "1&\"%😀" << "p&=%\"'😀"
            << QByteArray("&UserMobile=1%26%22%25%F0%9F%98%80&UserPass=p%26%3D%25%22%27%F0%9F%98%80&SiteId=7&NoPass=0");
        QTest::newRow("empty number") << "" << "123456" << QByteArray("&UserMobile=&UserPass=123456&SiteId=7&NoPass=0");
        QTest::newRow("10,000-character password")
            << "13900139000" << QString(10000, QChar('y'))
            << QByteArray("&UserMobile=13900139000&UserPass=" + QByteArray(10000, 'y') + "&SiteId=7&NoPass=0");
    }
    void registerRequest()
    {
        QFETCH(QString, mobile);
        QFETCH(QString, password);
        QFETCH(QByteArray, tail);
        m_portal->reply("user", "register_with_user_mobile", ScriptedReply{200, "text/html", "", 0, true});
        UserRegisterGen *page = openRegister();
        QVERIFY(page);
        // Typing the code the page shows lets its own check pass, so the request goes out.
        QVERIFY(registerWith(page, mobile, password, page->genCheckCode));
        const auto request = m_driver->waitForRequest("user", "register_with_user_mobile");
        QVERIFY(request);
        QCOMPARE(request->target, QByteArray("/default.php?client=iphone&mod=user&f=register_with_user_mobile"));
        QCOMPARE(request->contentType, QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(request->body, deviceFields() + tail);
    }

    // Five characters are refused on the device, six are sent; on both pages.
    void passwordLength_data()
    {
        QTest::addColumn<bool>("registration");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("reaches");
        QTest::newRow("login, 5") << false << "12345" << false;
        // An empty password is refused the same way as a short one.
        QTest::newRow("login, empty") << false << "" << false;
        QTest::newRow("login, 6") << false << "123456" << true;
        // QString::size counts UTF-16 units. Each emoji is a surrogate pair, so three emoji count
        // as 6 and are sent.
        QTest::newRow("login, 3 emoji are 6 units") << false << "😀😀😀" << true;
        QTest::newRow("registration, 5") << true << "12345" << false;
        QTest::newRow("registration, empty") << true << "" << false;
        QTest::newRow("registration, 6") << true << "123456" << true;
    }
    void passwordLength()
    {
        QFETCH(bool, registration);
        QFETCH(QString, password);
        QFETCH(bool, reaches);
        const QString f = registration ? "register_with_user_mobile" : "login";
        m_portal->reply("user", f, ScriptedReply{200, "text/html", "", 0, true});
        if (registration) {
            UserRegisterGen *page = openRegister();
            QVERIFY(page);
            QVERIFY(registerWith(page, "13900139000", password, page->genCheckCode));
            // Checked right after the tap: a refused password never puts the page into its waiting
            // state.
            if (!reaches)
                QVERIFY(idle(page->btnRegister, "注 册", page->indicator));
        } else {
            UserLoginGen *page = openLogin();
            QVERIFY(page);
            QVERIFY(login(page, "13800138000", password));
            if (!reaches)
                QVERIFY(idle(page->btnLogin, "登 录", page->indicator));
        }
        // A sent request must not bring an alert of its own before any answer.
        if (reaches) {
            QVERIFY(m_driver->waitForRequest("user", f));
            QVERIFY(!m_driver->alert());
        } else {
            QCOMPARE(alertText(), QString("发生错误|密码必须多于6个字符！|OK"));
            // Waiting for idle before counting makes sure no request left later.
            QVERIFY(m_driver->waitForIdle());
            QCOMPARE(sent(f), 0);
        }
    }

    // MARK: answers

    void loginAnswers_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<bool>("stored"); // the answer's user replaced the one before
        // Every JSON row answers with status 200, text/html, no hold-back and a real answer. The
        // other rows change one of these fields to fail.
        auto json = [](const QByteArray &body) { return ScriptedReply{200, "text/html", body, 0, false}; };
        // A result code given as the string "1" is enough to log in, replace the stored user with
        // 88, post all six notifications and leave.
        QTest::newRow("1") << json(userAnswer("\"1\"")) << Outcome{{}, true, LoginNotifications} << true;
        QTest::newRow("-1") << json(userAnswer("-1")) << Outcome{"登录失败|帐号或密码错误！|返回"} << false;
        QTest::newRow("-2") << json(R"({"result_code":"-2"})") << Outcome{"登录失败|参数错误！|返回"} << false;
        // Code 3 with a full user record brings no alert and no change. The page stays and user 5
        // stays stored.
        QTest::newRow("3 with a record: silent") << json(userAnswer("3")) << Outcome{} << false;
        QTest::newRow("0: silent") << json(R"({"result_code":0})") << Outcome{} << false;
        const QString failed = "登录失败|" + NetworkAlert + "|返回";
        // Code 1 without a UserId counts as a failure and shows the network alert.
        QTest::newRow("1 without a user") << json(R"({"result_code":1,"user":{"UserName":"x","UserPass":"y"}})")
                                          << Outcome{failed} << false;
        QTest::newRow("garbage") << json("<html>Service Unavailable</html>") << Outcome{failed} << false;
        QTest::newRow("500") << ScriptedReply{500, "text/html", userAnswer("1"), 0, false} << Outcome{failed} << false;
        // The right body under application/json still fails.
        QTest::newRow("not text/html") << ScriptedReply{200, "application/json", userAnswer("1"), 0, false}
                                       << Outcome{failed} << false;
        QTest::newRow("empty body") << json("") << Outcome{failed} << false;
        QTest::newRow("nothing") << ScriptedReply{200, "text/html", "", 0, true} << Outcome{failed} << false;
    }
    void loginAnswers()
    {
        QFETCH(ScriptedReply, reply);
        QFETCH(Outcome, outcome);
        QFETCH(bool, stored);
        // A one-second timeout makes the "nothing" row end with its alert well inside the 4000 ms
        // wait below.
        HttpClient::setTimeoutSeconds(1);
        // User 5 is stored first, so the final check can tell a replaced user (88) from one left
        // alone.
        storePreviousUser();
        m_portal->reply("user", "login", reply);
        // The recorder starts before the page opens, so every posted name is caught.
        NotificationRecorder notifications;
        UserLoginGen *page = openLogin();
        QVERIFY(page);
        // A successful login removes the page, after which the raw pointer must not be used. The
        // QPointer tells the two cases apart.
        QPointer<UserLoginGen> alive(page);
        QVERIFY(login(page, "13800138000", "reader2026"));
        QVERIFY(m_driver->waitForRequest("user", "login"));

        // A leaving page is awaited by its opener reaching the top, an alert by its appearance.
        // Silent rows go straight to the idle wait.
        if (outcome.leaves) {
            QVERIFY(m_driver->waitForTopPage("Opener"));
        } else if (!outcome.alert.isEmpty()) {
            QVERIFY(m_driver->waitFor([this] { return m_driver->alert(); }, 4000));
        }
        QVERIFY(m_driver->waitForIdle(100));
        QCOMPARE(alertText(), outcome.alert);
        QCOMPARE(notifications.names(), outcome.notifications);
        QCOMPARE(m_driver->stack(), outcome.leaves ? QStringList({"RootPage", "Opener"})
                                                   : QStringList({"RootPage", "Opener", "UserLoginGen"}));
        if (alive)
            QVERIFY(idle(page->btnLogin, "登 录", page->indicator));
        // Only the "1" row replaces the user stored before.
        QCOMPARE(storedUser()->UserId, stored ? 88u : 5u);
        if (!outcome.alert.isEmpty()) {
            // Dismissing the alert must leave the login page on top.
            QVERIFY(m_driver->pressAlertButton("返回"));
            QVERIFY(m_driver->waitForIdle());
            QCOMPARE(m_driver->topPage(), static_cast<Page *>(page)); // dismissing leads nowhere
        }
    }

    void registerAnswers_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<quint64>("storedId");
        auto json = [](const QByteArray &body) { return ScriptedReply{200, "text/html", body, 0, false}; };
        // Success shows an alert and posts only ReloadUserInfo. The page stays until that alert is
        // dismissed.
        QTest::newRow("1") << json(userAnswer("1")) << Outcome{"注册成功|恭喜您，注册成功！|返回", false, {"ReloadUserInfo"}}
                           << quint64(88);
        const QStringList refusals{"重复的用户账号！",
                                   "重复的用户邮箱！",
                                   "此手机号码已经被注册了，您可以用此号码登录，或者用新的号码注册，如果您忘记密码，可以在"
                                   "登录处找回密码！",
                                   "参数错误！",
                                   "注册失败，请联系技术人员处理！",
                                   "手机号码格式错误！"};
        // Codes -1 to -6 each get their own message. The index -code - 1 maps -1 to the first
        // message and -6 to the sixth, so row "-3" expects the third message. Codes are sent as
        // strings.
        for (int code = -1; code >= -6; --code)
            QTest::addRow("%d", code) << json("{\"result_code\":\"" + QByteArray::number(code) + "\"}")
                                      << Outcome{"注册失败|" + refusals[-code - 1] + "|返回"} << quint64(5);
        QTest::newRow("0: silent") << json(R"({"result_code":0})") << Outcome{} << quint64(5);
        // A code outside -6..1, such as -7, brings no alert.
        QTest::newRow("-7: silent") << json(R"({"result_code":-7})") << Outcome{} << quint64(5);
        const QString failed = "注册失败|" + NetworkAlert + "|返回";
        // Bytes that are not valid UTF-8 or JSON count as a network failure.
        QTest::newRow("garbage") << json("\xff\xfe not json") << Outcome{failed} << quint64(5);
        QTest::newRow("500") << ScriptedReply{500, "text/html", userAnswer("1"), 0, false} << Outcome{failed}
                             << quint64(5);
        // A body of only whitespace counts as empty.
        QTest::newRow("empty body") << json(" \n") << Outcome{failed} << quint64(5);
        QTest::newRow("nothing") << ScriptedReply{200, "text/html", "", 0, true} << Outcome{failed} << quint64(5);
    }
    void registerAnswers()
    {
        QFETCH(ScriptedReply, reply);
        QFETCH(Outcome, outcome);
        QFETCH(quint64, storedId);
        // One second, as in loginAnswers, so the "nothing" row ends inside the 4000 ms wait.
        HttpClient::setTimeoutSeconds(1);
        storePreviousUser();
        m_portal->reply("user", "register_with_user_mobile", reply);
        NotificationRecorder notifications;
        UserRegisterGen *page = openRegister();
        QVERIFY(page);
        QVERIFY(registerWith(page, "13900000000", "secret1", page->genCheckCode));
        QVERIFY(m_driver->waitForRequest("user", "register_with_user_mobile"));
        if (!outcome.alert.isEmpty())
            QVERIFY(m_driver->waitFor([this] { return m_driver->alert(); }, 4000));
        QVERIFY(m_driver->waitForIdle(100));
        QCOMPARE(alertText(), outcome.alert);
        QCOMPARE(notifications.names(), outcome.notifications);
        // Even after success the button gets its title back and the wheel goes, because the page
        // stays until the alert is dismissed.
        QVERIFY(idle(page->btnRegister, "注 册", page->indicator));
        QCOMPARE(storedUser()->UserId, storedId);
        QCOMPARE(m_driver->topPage(), static_cast<Page *>(page));
        if (!outcome.alert.isEmpty()) {
            // Only the success alert leads anywhere.
            const bool success = m_driver->alert()->tag() == UserRegisterGen::SuccessAlertTag;
            QCOMPARE(success, outcome.notifications.size() == 1);
            QVERIFY(m_driver->pressAlertButton("返回"));
            QVERIFY(m_driver->waitForIdle());
            // The success alert takes the stack back to the root. Since openRegister pushed the
            // page over RootPage, that is the whole stack.
            QCOMPARE(m_driver->stack(), success ? QStringList{"RootPage"} : QStringList({"RootPage", "UserRegisterGen"}));
        }
    }

    // The portal accepts the login or registration but the user cannot be stored (the disk is
    // full: the answer's user does not fit under the file size limit). The page says so and
    // stays, nothing is posted, nobody new is logged in, and a user stored before stays whole.
    void aUserThatCannotBeStored_data()
    {
        QTest::addColumn<bool>("registering");
        QTest::addColumn<bool>("before"); // a user was stored before
        QTest::newRow("login") << false << false;
        QTest::newRow("login, a user stored before") << false << true;
        QTest::newRow("registration") << true << false;
        QTest::newRow("registration, a user stored before") << true << true;
    }
    void aUserThatCannotBeStored()
    {
        QFETCH(bool, registering);
        QFETCH(bool, before);
        if (before)
            storePreviousUser();
        // The 8000-byte Sign makes the user record larger than the 4096-byte limit set below, so
        // storing it must fail.
        const QByteArray answer = "{\"result_code\":1,\"user\":{\"UserId\":\"88\",\"UserName\":\"新读者\",\"Sign\":\""
                                  + QByteArray(8000, 's') + "\"}}";
        const QString f = registering ? "register_with_user_mobile" : "login";
        m_portal->replyJson("user", f, answer);
        NotificationRecorder notifications;
        // Exactly one of the two pages is opened, depending on the row.
        UserLoginGen *loginPage = registering ? nullptr : openLogin();
        UserRegisterGen *registration = registering ? openRegister() : nullptr;
        QVERIFY(loginPage || registration);
        {
            // Scoped to this block, so the limit is lifted before the stored user is read back and
            // the alert is dismissed.
            const FileSizeLimit full(4096);
            QVERIFY(registering ? registerWith(registration, "13900000000", "secret1", registration->genCheckCode)
                                : login(loginPage, "13800138000", "reader2026"));
            QVERIFY(m_driver->waitForRequest("user", f));
            // Ten seconds, since the failed write has to happen before the alert.
            QVERIFY(m_driver->waitFor([this] { return m_driver->alert(); }, 10000));
        }
        QVERIFY(m_driver->waitForIdle(100));
        // The message is the same on both pages; only the title differs between registration and
        // login.
        QCOMPARE(alertText(), (registering ? "发生错误|" : "登录失败|") + QString("用户信息无法保存，请检查存储空间后重试|返回"));
        QCOMPARE(notifications.names(), QStringList());
        if (registering)
            QVERIFY(idle(registration->btnRegister, "注 册", registration->indicator));
        else
            QVERIFY(idle(loginPage->btnLogin, "登 录", loginPage->indicator));
        const UserInfoPtr stored = storedUser();
        // With no earlier user, storedUser may be null or hold id 0, and both count as 0. With
        // one, id 5 must still be there.
        QCOMPARE(stored ? stored->UserId : 0u, before ? 5u : 0u);
        if (before)
            QCOMPARE(stored->UserName, QString("旧读者"));
        QVERIFY(m_driver->pressAlertButton("返回"));
        QVERIFY(m_driver->waitForIdle());
        QCOMPARE(m_driver->topPage(), registering ? static_cast<Page *>(registration) : static_cast<Page *>(loginPage));
    }

    // While a request runs the button has no title and the wheel turns over it; a second tap
    // sends nothing more.
    void waitingState_data()
    {
        QTest::addColumn<ScreenClass>("screen");
        QTest::addColumn<bool>("registration");
        QTest::newRow("login 320") << PageDriver::Narrow << false;
        QTest::newRow("login 375") << PageDriver::Wide << false;
        QTest::newRow("registration 320") << PageDriver::Narrow << true;
        QTest::newRow("registration 375") << PageDriver::Wide << true;
    }
    void waitingState()
    {
        QFETCH(ScreenClass, screen);
        QFETCH(bool, registration);
        const QString f = registration ? "register_with_user_mobile" : "login";
        // A -1 answer held back by 600 leaves time to inspect the waiting state. It also ends with
        // an alert, which marks the end of the wait below.
        m_portal->reply("user", f, ScriptedReply{200, "text/html", userAnswer("-1"), 600, false});
        Button *button = nullptr;
        // The two page types differ, so the wheel is reached through a function. It reads the
        // page's pointer on each call, because the page clears it when the wait ends.
        std::function<ActivityIndicatorView *()> indicator;
        if (registration) {
            UserRegisterGen *page = openRegister(0, screen);
            QVERIFY(page);
            QVERIFY(registerWith(page, "13900000000", "secret1", page->genCheckCode));
            button = page->btnRegister;
            indicator = [page] { return page->indicator.data(); };
        } else {
            UserLoginGen *page = openLogin(6, screen);
            QVERIFY(page);
            QVERIFY(login(page, "13800138000", "secret1"));
            button = page->btnLogin;
            indicator = [page] { return page->indicator.data(); };
        }
        // The title is cleared while waiting, so the wheel can sit over the button.
        QVERIFY(button->title().isEmpty());
        ActivityIndicatorView *wheel = indicator();
        QVERIFY(wheel);
        const QRectF b = frame(button);
        // For the narrow login button {12, 170, 296, 40} the centre x is 160, so the wheel is
        // expected at (145, 180, 20, 20).
        QCOMPARE(frame(wheel), QRectF(b.center().x() - 15, b.top() + 10, 20, 20));
        // The wheel belongs to the page, not to the button.
        QCOMPARE(wheel->parentWidget(), m_driver->topPage());
        QVERIFY(wheel->isVisible() && wheel->isAnimating());
        QCOMPARE(wheel->style(), ActivityIndicatorView::Style::White);
        QCOMPARE(wheel->alpha(), 0.5);
        QCOMPARE(wheel->cornerRadius(), 6.0);
        QCOMPARE(wheel->backgroundColor(), QColor(0xFC, 0x44, 0x00));

        // A second tap during the wait must not send anything, which the request count of 1 then
        // proves.
        QVERIFY(m_driver->tap(button));
        QVERIFY(m_driver->waitFor([this] { return m_driver->alert(); }));
        QCOMPARE(sent(f), 1);
        // The wheel is gone once the answer is handled.
        QVERIFY(!indicator());
        QCOMPARE(button->title(), QString(registration ? "注 册" : "登 录"));
    }

    // MARK: between the pages and back

    // Whoever opened it, a successful login goes back to the page beneath.
    void loginLeavesForItsOpener_data()
    {
        QTest::addColumn<qint32>("reference");
        // Every reference, 0 included, ends on the opener after a successful login.
        for (qint32 reference : {4, 5, 6, 7, 8, 0})
            QTest::addRow("%d", reference) << reference;
    }
    void loginLeavesForItsOpener()
    {
        QFETCH(qint32, reference);
        m_portal->replyJson("user", "login", userAnswer("1"));
        UserLoginGen *page = openLogin(reference);
        QVERIFY(page);
        QVERIFY(login(page, "13800138000", "reader2026"));
        QVERIFY(m_driver->waitForTopPage("Opener"));
        QCOMPARE(m_driver->stack(), QStringList({"RootPage", "Opener"}));
    }

    // Tapping back while the answer is on its way: the page is gone, the user still stored,
    // and nothing reaches the page.
    void leavingWhileWaiting()
    {
        // The 300 hold-back leaves time to tap back before the answer arrives.
        m_portal->reply("user", "login", ScriptedReply{200, "text/html", userAnswer("1"), 300, false});
        NotificationRecorder notifications;
        UserLoginGen *page = openLogin();
        QVERIFY(page);
        QVERIFY(login(page, "13800138000", "reader2026"));
        QVERIFY(m_driver->tap("btnOfBack"));
        QVERIFY(m_driver->waitForTopPage("Opener"));
        // The user is still stored after the page has gone, so handling the answer does not depend
        // on the page.
        QVERIFY(m_driver->waitFor([] { return bool(storedUser()); }));
        QVERIFY(m_driver->waitForIdle(100));
        QCOMPARE(m_driver->stack(), QStringList({"RootPage", "Opener"}));
        // Nothing is posted when the answer arrives after the page has left.
        QVERIFY(notifications.names().isEmpty());
    }

    // The register button goes back to a registration page on the stack, handing it the login
    // reference, or pushes a new one that carries it; the registration page's login button
    // does the same the other way round.
    void crossingBetweenThePages_data()
    {
        QTest::addColumn<bool>("fromLogin");
        QTest::addColumn<bool>("otherBelow");
        QTest::addColumn<QStringList>("stack");
        QTest::newRow("login, none below") << true << false
                                           << QStringList({"RootPage", "Opener", "UserLoginGen", "UserRegisterGen"});
        QTest::newRow("login, one below") << true << true << QStringList({"RootPage", "UserRegisterGen"});
        QTest::newRow("registration, none below")
            << false << false << QStringList({"RootPage", "Opener", "UserRegisterGen", "UserLoginGen"});
        QTest::newRow("registration, one below") << false << true << QStringList({"RootPage", "UserLoginGen"});
    }
    void crossingBetweenThePages()
    {
        QFETCH(bool, fromLogin);
        QFETCH(bool, otherBelow);
        QFETCH(QStringList, stack);
        // This test builds its own stack, so it makes the driver without openLogin or
        // openRegister.
        m_driver = std::make_unique<PageDriver>(PageDriver::Narrow, m_portal.get());
        CustomNavigationController *nav = nullptr;
        if (otherBelow) {
            // The other page lies below with a reference of its own.
            Page *below = fromLogin ? static_cast<Page *>(new UserRegisterGen) : new UserLoginGen;
            // The page below gets reference 1, so the test can see it replaced by the top page's
            // 7.
            if (fromLogin)
                static_cast<UserRegisterGen *>(below)->setUserRegisterReference(1);
            else
                static_cast<UserLoginGen *>(below)->setUserLoginReference(1);
            QVERIFY(m_driver->openPushed(below));
        } else {
            QVERIFY(m_driver->openPushed(new Opener));
        }
        nav = m_driver->navigation();
        Page *top = nullptr;
        if (fromLogin) {
            auto *login = new UserLoginGen;
            // 7 is the reference that must end up on whichever page is on top at the end.
            login->setUserLoginReference(7);
            top = login;
        } else {
            auto *registration = new UserRegisterGen;
            registration->setUserRegisterReference(7);
            top = registration;
        }
        nav->pushViewController(top, false);
        // The top page's own pageName is what the stack lists, so it is used for the wait.
        QVERIFY(m_driver->waitForTopPage(top->pageName()));

        QVERIFY(m_driver->tap(fromLogin ? static_cast<QWidget *>(static_cast<UserLoginGen *>(top)->btnRegister.data())
                                        : static_cast<UserRegisterGen *>(top)->btnLogin.data()));
        // The last name in the expected stack is the page that must end on top.
        QVERIFY(m_driver->waitForTopPage(stack.last()));
        // With the other page below, the top page is removed and the one below comes back. Without
        // it, a new page is pushed over the top page.
        QCOMPARE(m_driver->stack(), stack);
        Page *now = m_driver->topPage();
        // In every row the final top page carries 7: either it was pushed with it, or the page
        // below was given it in place of its 1.
        if (auto *registration = qobject_cast<UserRegisterGen *>(now))
            QCOMPARE(registration->UserRegisterReference, 7);
        else
            QCOMPARE(qobject_cast<UserLoginGen *>(now)->UserLoginReference, 7);
    }

    // A registration reached from a login page opened with 4 ends on the user centre, the
    // registration page staying beneath it; any other reference ends on the first page.
    void registrationEnds_data()
    {
        QTest::addColumn<qint32>("reference");
        QTest::addColumn<QStringList>("stack");
        QTest::addColumn<bool>("userCentre");
        // Only reference 4 ends at the user centre and keeps the registration page on the stack.
        // The log check below shows the attempt to open it.
        QTest::newRow("4") << 4 << QStringList({"RootPage", "Opener", "UserLoginGen", "UserRegisterGen"}) << true;
        QTest::newRow("6") << 6 << QStringList({"RootPage"}) << false;
    }
    void registrationEnds()
    {
        QFETCH(qint32, reference);
        QFETCH(QStringList, stack);
        QFETCH(bool, userCentre);
        m_portal->replyJson("user", "register_with_user_mobile", userAnswer("1"));
        UserLoginGen *login = openLogin(reference);
        QVERIFY(login);
        QVERIFY(m_driver->tap(login->btnRegister));
        QVERIFY(m_driver->waitForTopPage("UserRegisterGen"));
        auto *page = qobject_cast<UserRegisterGen *>(m_driver->topPage());
        // The register button hands the login page's reference to the page it pushes.
        QCOMPARE(page->UserRegisterReference, reference);
        QVERIFY(registerWith(page, "13900000000", "secret1", page->genCheckCode));
        QVERIFY(m_driver->waitFor([this] { return m_driver->alert(); }));
        // The capture starts just before the alert is dismissed, so it holds only what that step
        // logs.
        Log::Capture log;
        QVERIFY(m_driver->pressAlertButton("返回"));
        QVERIFY(m_driver->waitForIdle());
        QCOMPARE(m_driver->stack(), stack);
        QCOMPARE(log.contains("UserCenterGen is not part of this build"), userCentre);
    }

    void forgottenPassword()
    {
        UserLoginGen *page = openLogin();
        QVERIFY(page);
        // The bar is shown first, so the later check proves that opening the next page hides it.
        m_driver->navigation()->setNavigationBarHidden(false);
        Log::Capture log;
        QVERIFY(m_driver->tap(page->btnForgetUserPass));
        QVERIFY(m_driver->waitForTopPage("UserGetPassBySelectGen"));
        QVERIFY(m_driver->navigation()->isNavigationBarHidden());
    }

    // A tap on the page or the return key ends the editing, on both pages.
    void editingEnds_data()
    {
        QTest::addColumn<bool>("registration");
        QTest::addColumn<bool>("returnKey");
        QTest::newRow("login, tap") << false << false;
        QTest::newRow("login, return") << false << true;
        QTest::newRow("registration, tap") << true << false;
        QTest::newRow("registration, return") << true << true;
    }
    void editingEnds()
    {
        QFETCH(bool, registration);
        QFETCH(bool, returnKey);
        Page *page = registration ? static_cast<Page *>(openRegister()) : openLogin();
        QVERIFY(page);
        // Both pages name their password field textUserPass, so one lookup serves every row.
        auto *field = m_driver->find<QLineEdit>("textUserPass");
        QVERIFY(m_driver->type(field, "secret"));
        // The clear button is enabled while the field is being edited.
        QVERIFY(field->hasFocus() && field->isClearButtonEnabled());
        if (returnKey)
            QTest::keyClick(field, Qt::Key_Return);
        else
            QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(160, 400));
        QVERIFY(!field->hasFocus());
        QVERIFY(!field->isClearButtonEnabled());
        // Ending the edit keeps the text.
        QCOMPARE(field->text(), QString("secret"));
    }

    // MARK: check code

    void checkCodeCharacters()
    {
        // A bare view without a parent gives the generator somewhere to draw.
        View view(QRectF(0, 0, 100, 30), nullptr);
        QSet<QChar> seen;
        // 2000 codes of 5 give 10,000 characters.
        for (int n = 0; n < 2000; ++n) {
            const QString code = CheckCode().GenCheckCode(&view);
            QCOMPARE(code.size(), 5);
            for (QChar c : code) {
                // Every character must be a code character; the failing code is printed if one is
                // not.
                QVERIFY2(CheckCode::isCodeCharacter(c), qPrintable(code));
                seen.insert(c);
            }
        }
        // 10,000 draws of 62 equally likely characters leave none out.
        QCOMPARE(seen.size(), 62);
    }

    // Each character its own label: in its fifth of the picture with a random offset, a quarter
    // of the width wide, the picture's height high, an opaque colour of hundredths.
    void checkCodeDrawing_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("the page's 100 x 30") << QSizeF(100, 30);
        QTest::newRow("wider") << QSizeF(200, 60);
        QTest::newRow("too small to move in") << QSizeF(20, 8);
    }
    void checkCodeDrawing()
    {
        QFETCH(QSizeF, size);
        View view(QRectF(QPointF(0, 0), size), nullptr);
        // This label is not one of the code's, so the check of exactly 5 labels below also proves
        // the generator removes what it finds.
        new Label(QRectF(0, 0, 10, 10), &view); // whatever was there before goes
        const QFontMetricsF metrics(Fonts::system(16));
        // playX is a fifth of the width less the advance of 'S' in the 16-point system font, and
        // never below 0. For the 20 × 8 view it is 0, and qMax(1, 0) then requires x to sit
        // exactly on the slot's left edge.
        const int playX = qMax(0, int(size.width() / 5 - metrics.horizontalAdvance('S')));
        const int playY = qMax(0, int(size.height() - metrics.height()));
        for (int n = 0; n < 50; ++n) {
            const QString code = CheckCode().GenCheckCode(&view);
            const QList<Label *> labels = view.findChildren<Label *>(Qt::FindDirectChildrenOnly);
            QCOMPARE(labels.size(), 5);
            for (int i = 0; i < 5; ++i) {
                const QRectF f = frame(labels[i]);
                // Slot i starts one point left of i fifths of the width. For 100 wide, i = 2 gives
                // 39.
                const double left = i * size.width() / 5 - 1;
                QVERIFY2(f.x() >= left && f.x() < left + qMax(1, playX), qPrintable(QString::number(f.x())));
                QVERIFY(f.y() >= 0 && f.y() < qMax(1, playY));
                // For 100 × 30 each label is 25 × 30.
                QCOMPARE(f.size(), QSizeF(size.width() / 4, size.height()));
                QCOMPARE(labels[i]->text(), code.mid(i, 1));
                const QColor colour = labels[i]->textColor();
                QCOMPARE(colour.alphaF(), 1.0f);
                for (float part : {colour.redF(), colour.greenF(), colour.blueF()}) {
                    // Each colour part is at most 0.99, with 1e-4 of room for rounding.
                    QVERIFY(part <= 0.99f + 1e-4f);
                    // Each part must be a whole number of hundredths within 0.05. For example,
                    // 0.37 gives 37.
                    QVERIFY(std::abs(part * 100 - std::round(part * 100)) < 0.05f);
                }
            }
        }
    }

    // A tap on the picture draws a new code; a wrong code is refused on the device and the code
    // shown stays; the right one in the other letter case is taken.
    void checkCodeOnThePage()
    {
        // The stub leaves the request unanswered; only its arrival is checked at the end.
        m_portal->reply("user", "register_with_user_mobile", ScriptedReply{200, "text/html", "", 0, true});
        UserRegisterGen *page = openRegister();
        QVERIFY(page);
        // The code drawn when the page was laid out is counted too.
        QStringList codes{page->genCheckCode};
        for (int n = 0; n < 5; ++n) {
            QVERIFY(m_driver->tap(page->btnCheckCode));
            codes.append(page->genCheckCode);
            // The picture's direct child labels, read in order, must spell the page's current
            // code.
            const QList<Label *> labels = page->btnCheckCode->findChildren<Label *>(Qt::FindDirectChildrenOnly);
            QCOMPARE(labels.size(), 5);
            QString drawn;
            for (Label *label : labels)
                drawn += label->text();
            QCOMPARE(drawn, page->genCheckCode);
        }
        // Six codes that are all the same would mean the tap never drew a new one.
        QVERIFY(QSet<QString>(codes.begin(), codes.end()).size() > 1);

        const QString shown = page->genCheckCode;
        QString wrong = shown;
        // Only the first character changes, to '0' or '1', whichever differs from the one shown.
        wrong[0] = shown[0] == QChar('0') ? QChar('1') : QChar('0');
        QVERIFY(registerWith(page, "13900000000", "secret1", wrong));
        QCOMPARE(alertText(), QString("发生错误|验证码错误，请重试|OK"));
        QVERIFY(idle(page->btnRegister, "注 册", page->indicator));
        QVERIFY(m_driver->pressAlertButton("OK"));
        QVERIFY(m_driver->waitForIdle());
        QCOMPARE(sent("register_with_user_mobile"), 0);
        // A refused code leaves the picture as it was.
        QCOMPARE(page->genCheckCode, shown);

        QString otherCase;
        // Letters swap case and digits stay the same.
        for (QChar c : shown)
            otherCase += c.isUpper() ? c.toLower() : c.toUpper();
        // The field is cleared first because it still holds the wrong code.
        page->textCheckCode->clear();
        QVERIFY(m_driver->type(page->textCheckCode, otherCase));
        QVERIFY(m_driver->tap(page->btnRegister));
        QVERIFY(m_driver->waitForRequest("user", "register_with_user_mobile"));
        // The page compares codes without regard to letter case, so this request goes out with no
        // alert.
        QVERIFY(!m_driver->alert());
    }

    // MARK: field limits

    void fieldLimits_data()
    {
        QTest::addColumn<bool>("registration");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor"); // where the edit happens; -1 at the end
        QTest::addColumn<QString>("edit"); // "type:", "paste:" or "backspace"
        QTest::addColumn<QString>("after");
        const QString digits11 = "13800138000";
        // The mobile field holds 11 characters, so a twelfth typed key is dropped.
        QTest::newRow("mobile full, a digit more") << true << "textUserMobile" << digits11 << -1 << "type:9" << digits11;
        QTest::newRow("mobile full, backspace") << true << "textUserMobile" << digits11 << -1 << "backspace"
                                                << "1380013800";
        QTest::newRow("mobile, paste 15 digits") << true << "textUserMobile" << "" << -1 << "paste:138001380001234"
                                                 << digits11;
        // With the cursor at the front, a full field takes the 9 and drops the last digit, keeping
        // the first 11.
        QTest::newRow("mobile full, a digit in front") << true << "textUserMobile" << digits11 << 0 << "type:9"
                                                       << "91380013800";
        // 138 followed by the pasted 0013800 gives 10 characters, under the limit.
        QTest::newRow("mobile, paste within the limit") << true << "textUserMobile" << "138" << -1 << "paste:0013800"
                                                        << "1380013800";
        // An emoji is two UTF-16 units, which would make 12 with the 10 digits already there, so
        // the whole paste is refused.
        QTest::newRow("mobile, an emoji across the limit")
            << true << "textUserMobile" << "1380013800" << -1 << "paste:😀" << "1380013800";
        QTest::newRow("mobile, paste 10,000") << true << "textUserMobile" << "" << -1 << "paste:" + QString(10000, '8')
                                              << QString(11, '8');
        // The check-code field keeps 5 characters.
        QTest::newRow("check code, paste 7") << true << "textCheckCode" << "" << -1 << "paste:aBcDeFg" << "aBcDe";
        QTest::newRow("check code full, a letter more") << true << "textCheckCode" << "abcde" << -1 << "type:f"
                                                        << "abcde";
        // The password fields have no limit, so 10,000 pasted characters all stay.
        QTest::newRow("registration password, no limit") << true << "textUserPass" << "" << -1
                                                         << "paste:" + QString(10000, 'p') << QString(10000, 'p');
        // The login account field also stops at 11: the address is cut to its first 11 characters.
        QTest::newRow("login account, e-mail cut") << false << "textUserAccount" << "" << -1
                                                   << "paste:reader@example.com" << "reader@exam";
        QTest::newRow("login account full, a letter more") << false << "textUserAccount" << digits11 << -1
                                                           << "type:x" << digits11;
        QTest::newRow("login password, no limit") << false << "textUserPass" << "" << -1
                                                  << "paste:" + QString(10000, 'p') << QString(10000, 'p');
    }
    void fieldLimits()
    {
        QFETCH(bool, registration);
        QFETCH(QString, field);
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(QString, edit);
        QFETCH(QString, after);
        QVERIFY(registration ? static_cast<Page *>(openRegister()) : openLogin());
        auto *line = m_driver->find<QLineEdit>(field);
        QVERIFY(line);
        if (!before.isEmpty())
            QVERIFY(m_driver->type(line, before));
        // The tap comes before the cursor is placed, because a tap can move it.
        QVERIFY(m_driver->tap(line));
        line->setCursorPosition(cursor < 0 ? int(line->text().size()) : cursor);
        // "type:" is 5 characters and "paste:" is 6, which is why the rest of the edit is read
        // from those offsets.
        if (edit == "backspace")
            QTest::keyClick(line, Qt::Key_Backspace);
        else if (edit.startsWith("type:"))
            QTest::keyClicks(line, edit.mid(5));
        else
            QVERIFY(paste(line, edit.mid(6)));
        QCOMPARE(line->text(), after);
    }

    // MARK: safety

    // No password, hash of one or check code reaches the log, whatever the portal answers.
    void nothingSecretInTheLog()
    {
        // A one-second timeout keeps each failure quick.
        HttpClient::setTimeoutSeconds(1);
        // The capture starts before any page opens, so every line logged in the test is searched.
        Log::Capture log;
        // The & makes the percent-encoded form differ from the plain one, so both forms are
        // searched.
        const QString password = "geheim&99";
        // The first login round ends on a 500.
        m_portal->reply("user", "login", ScriptedReply{500, "text/html", "{}", 0, false});
        UserLoginGen *login = openLogin();
        QVERIFY(login);
        QVERIFY(this->login(login, "13800138000", password));
        QVERIFY(m_driver->waitFor([this] { return m_driver->alert(); }));
        QVERIFY(m_driver->pressAlertButton(0));

        // The first registration answer is not JSON; the second one, below, is a success.
        m_portal->reply("user", "register_with_user_mobile", ScriptedReply{200, "text/html", "<html>", 0, false});
        UserRegisterGen *registration = openRegister();
        QVERIFY(registration);
        const QString code = registration->genCheckCode;
        QVERIFY(registerWith(registration, "13900000000", password, code));
        QVERIFY(m_driver->waitFor([this] { return m_driver->alert(); }));
        QVERIFY(m_driver->pressAlertButton(0));
        m_portal->replyJson("user", "register_with_user_mobile", userAnswer("1"));
        // Tapping again reuses the filled fields, including the code.
        QVERIFY(m_driver->tap(registration->btnRegister));
        QVERIFY(m_driver->waitFor([this] { return m_driver->alert(); }));

        // A non-empty log keeps the search from passing without checking anything.
        QVERIFY(!log.lines().isEmpty());
        for (const QString &line : log.lines()) {
            // Four forms are searched case-insensitively: plain, percent-encoded, the MD5 hex and
            // the check code. Case differences in the hex or the percent escapes are therefore
            // still found.
            for (const QString &secret : {password, QString(QUrl::toPercentEncoding(password)), md5(password), code})
                QVERIFY2(!line.contains(secret, Qt::CaseInsensitive), qPrintable(line));
        }
    }

    // The sample portal's user: the page's own requests, answered by the fixtures.
    void sampleUser_data()
    {
        QTest::addColumn<bool>("registration");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("code");
        // The expected code is the one the sample portal's fixtures give for each account and
        // password.
        QTest::newRow("the sample user") << false << "13800138000" << "reader2026" << 1;
        QTest::newRow("wrong password") << false << "13800138000" << "reader2025" << -1;
        QTest::newRow("nobody") << false << "nobody" << "reader2026" << -1;
        QTest::newRow("no account") << false << "" << "reader2026" << -2;
        QTest::newRow("new number") << true << "13900139000" << "secret1" << 1;
        QTest::newRow("account taken") << true << "13800000001" << "secret1" << -1;
        QTest::newRow("e-mail taken") << true << "13800000002" << "secret1" << -2;
        QTest::newRow("number taken") << true << "13800138000" << "secret1" << -3;
        QTest::newRow("no number") << true << "" << "secret1" << -4;
        QTest::newRow("failure") << true << "13800000005" << "secret1" << -5;
        QTest::newRow("not a number") << true << "12345" << "secret1" << -6;
    }
    void sampleUser()
    {
        QFETCH(bool, registration);
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(int, code);
        const QString f = registration ? "register_with_user_mobile" : "login";
        // The stub leaves the request unanswered; the recorded request is replayed against the
        // sample portal below.
        m_portal->reply("user", f, ScriptedReply{200, "text/html", "", 0, true});
        if (registration) {
            UserRegisterGen *page = openRegister();
            QVERIFY(page && registerWith(page, account, password, page->genCheckCode));
        } else {
            UserLoginGen *page = openLogin();
            QVERIFY(page && login(page, account, password));
        }
        const auto sentRequest = m_driver->waitForRequest("user", f);
        QVERIFY(sentRequest);
        // The recorded request is rebuilt as a server request so the sample portal handles exactly
        // what the page sent.
        HttpServerRequest request;
        request.method = sentRequest->method;
        request.setTarget(sentRequest->target);
        request.contentType = sentRequest->contentType;
        request.body = sentRequest->body;
        request.decodeBody();
        SamplePortal sample(PortalStub::fixturesDir(), m_portal->baseUrl());
        const HttpServerResponse response = sample.handle(request);
        UserInfo user;
        // The fixture's answer is parsed the same way the app parses one user.
        QCOMPARE(user.ParseJsonForOne(QJsonDocument::fromJson(response.body).object()), code);
        // A UserId is set only when the code is 1.
        QCOMPARE(user.UserId != 0, code == 1);
    }

    // MARK: screenshots

    void screenshots_data() { PageDriver::addScreenRows(); }
    void screenshots()
    {
        QFETCH(ScreenClass, screen);
        const QString size = screen.size();
        UserLoginGen *login = openLogin(6, screen);
        QVERIFY(login);
        // The fields are filled, so the screenshot shows entered values.
        QVERIFY(m_driver->type(login->textUserAccount, "13800138000"));
        QVERIFY(m_driver->type(login->textUserPass, "reader2026"));
        QVERIFY(m_driver->waitForIdle());
        QVERIFY(PageTestKit::screenshotShowingControls(*m_driver, "login-" + size,
                                                       {login->textUserAccount, login->textUserPass, login->btnLogin}));

        // openRegister replaces the driver, which takes the login page's stack away with it.
        UserRegisterGen *registration = openRegister(0, screen);
        QVERIFY(registration);
        QVERIFY(m_driver->type(registration->textUserMobile, "13900139000"));
        QVERIFY(m_driver->waitForIdle());
        QVERIFY(PageTestKit::screenshotShowingControls(
            *m_driver, "register-" + size,
            {registration->textUserMobile, registration->textCheckCode, registration->btnRegister}));

        // With no answer, the page stays in its waiting state for the last screenshot.
        m_portal->reply("user", "register_with_user_mobile", ScriptedReply{200, "text/html", "", 0, true});
        QVERIFY(m_driver->type(registration->textUserPass, "secret1"));
        QVERIFY(m_driver->type(registration->textCheckCode, registration->genCheckCode));
        QVERIFY(m_driver->tap(registration->btnRegister));
        QVERIFY(m_driver->waitForIdle());
        QVERIFY(PageTestKit::screenshotShowingControls(*m_driver, "register-waiting-" + size,
                                                       {registration->indicator, registration->btnRegister}));
    }
};

// QTEST_MAIN provides main() for this test, and the moc output included below supplies the
// Q_OBJECT code for the test class.
QTEST_MAIN(TestLoginPages)
#include "tst_loginpages.moc"
