// The user loader (login, registrations, password change) and the favourites loader against
// answers a portal should never send.
#include "MalformedAnswerRun.h"
#include "PortalStub.h"
#include "Product.h"
#include "UserData.h"
#include "UserFavoriteData.h"

#include <QTest>

namespace {
using Cache = LoaderOperation::Cache;

// Builds the list of account operations that the malformed-answer test runs, one LoaderOperation
// per UserData or UserFavoriteData method. Two local helpers fill the fields shared by each
// loader's entries. Each helper also wraps the test call in a closure that creates the loader on
// the given AnswerRecorder page, invokes the method with the inputs and returns started(loader).
// The finished list is returned by value and handed to MalformedAnswerTest by the test class's
// constructor.
QList<LoaderOperation> operations()
{
    QList<LoaderOperation> ops;

    // Captures ops by reference and returns a pointer to the element it just appended, so a caller
    // can set an extra field in the same statement. Use the pointer at once, because a later
    // append may move the list's storage.
    auto user = [&ops](const char *name, const char *f, const char *fixture, const char *answered, bool emptyFails,
                       std::function<void(UserData &, const LoaderInputs &)> call) {
        LoaderOperation op;
        op.name = QStringLiteral("UserData::") + QLatin1String(name);
        op.mod = "user";
        op.f = QLatin1String(f);
        op.fixture = QLatin1String(fixture);
        op.answered = QLatin1String(answered);
        op.emptyBodyFails = emptyFails;
        // The third argument is ignored here, unlike in the favourites helper, because none of the
        // UserData calls takes a cache flag and no cache mode is set on these entries.
        op.call = [call](AnswerRecorder *page, const LoaderInputs &in, bool) {
            auto loader = loaderFor<UserData>(page);
            call(*loader, in);
            return started(loader);
        };
        ops.append(op);
        return &ops.last();
    };
    // Login and ModifyUserPassWithSmsCode are the only two entries in this file that set
    // answerMayHandNothing, each through the pointer the helper returns.
    user("Login", "login", "user/login@UserPass=b2bcb42ce543982b21fc11a4ad8c7734.json", "ReturnLoginResult", true,
         [](UserData &l, const LoaderInputs &in) { l.Login(in.site, "13800138000", "reader2026"); })
        ->answerMayHandNothing = true;
    user("RegisterWithUserMobile", "register_with_user_mobile", "user/register_with_user_mobile.json",
         "ReturnRegisterResult", true, [](UserData &l, const LoaderInputs &in) {
             l.RegisterWithUserMobile(in.site, "13800000009", "abc123", false);
         });
    user("RegisterWithUserName", "register_with_user_name", "user/register_with_user_name.json",
         "ReturnRegisterResult", true,
         [](UserData &l, const LoaderInputs &in) { l.RegisterWithUserName(in.site, "reader9", "abc123", true); });
    user("RegisterWithUserEmail", "register_with_user_email", "user/register_with_user_email.json",
         "ReturnRegisterResult", true, [](UserData &l, const LoaderInputs &in) {
             l.RegisterWithUserEmail(in.site, "reader9@example.com", "abc123", false);
         });
    // Register is driven with the same f and fixture as RegisterWithUserMobile, and its form
    // carries the same mobile and password, so the two entries differ only in which UserData
    // method builds the request.
    user("Register", "register_with_user_mobile", "user/register_with_user_mobile.json", "ReturnRegisterResult",
         true, [](UserData &l, const LoaderInputs &in) {
             FormFields form;
             form.set("UserMobile", "13800000009");
             form.set("UserPass", "abc123");
             l.Register(in.site, "register_with_user_mobile", form, false);
         });
    // ModifyUserPassWithSmsCode is the only user entry that passes false for emptyBodyFails.
    user("ModifyUserPassWithSmsCode", "modify_user_pass_with_sms_code", "user/modify_user_pass_with_sms_code.json",
         "ReturnModifyUserPassWithSmsCode", false, [](UserData &l, const LoaderInputs &in) {
             l.ModifyUserPassWithSmsCode(in.site, "13800138000", "newpass1", "123456");
         })->answerMayHandNothing = true;

    // Unlike the user helper, this one derives the fixture from f, so f "list" gives
    // "user_favorite/list.json". CreateOfAll and Create both pass "create" and so share
    // "user_favorite/create.json". It returns nothing.
    auto favorite = [&ops](const char *name, const char *f, Cache cache, const char *answered,
                           std::function<void(UserFavoriteData &, const LoaderInputs &, bool)> call) {
        LoaderOperation op;
        op.name = QStringLiteral("UserFavoriteData::") + QLatin1String(name);
        op.mod = "user_favorite";
        op.f = QLatin1String(f);
        op.fixture = QStringLiteral("user_favorite/%1.json").arg(QLatin1String(f));
        op.cache = cache;
        op.folder = UserFavoriteData::CacheFolder;
        op.answered = QLatin1String(answered);
        // Forwards the run's useCache flag; only GetList uses it, because the write calls take no
        // cache argument.
        op.call = [call](AnswerRecorder *page, const LoaderInputs &in, bool useCache) {
            auto loader = loaderFor<UserFavoriteData>(page);
            call(*loader, in, useCache);
            return started(loader);
        };
        ops.append(op);
    };
    favorite("GetList", "list", Cache::Read, "ReturnUserFavoriteCollections",
             [](UserFavoriteData &l, const LoaderInputs &in, bool c) { l.GetList(in.site, in.user, 2, 1, 20, c); });
    favorite("CreateOfAll", "create", Cache::Write, "ReturnUserFavoriteCreateResult",
             [](UserFavoriteData &l, const LoaderInputs &in, bool) { l.CreateOfAll(in.site, in.user, 2, 21001, ""); });
    favorite("Create", "create", Cache::Write, "ReturnUserFavoriteCreateResult",
             [](UserFavoriteData &l, const LoaderInputs &in, bool) {
                 // Create takes a whole Product, but only its id 61 is filled in.
                 auto product = std::make_shared<Product>();
                 product->ProductId = 61;
                 l.Create(in.site, in.user, product, "");
             });
    favorite("Delete", "delete", Cache::Write, "ReturnUserFavoriteDeleteResult",
             [](UserFavoriteData &l, const LoaderInputs &in, bool) {
                 auto saved = std::make_shared<UserFavorite>();
                 saved->UserFavoriteId = 31;
                 l.Delete(in.site, in.user, saved);
             });
    return ops;
}
}

class TestMalformedAccount : public MalformedAnswerTest
{
    Q_OBJECT

public:
    // Each test object receives the list as built fresh by operations().
    TestMalformedAccount() : MalformedAnswerTest(operations()) {}
};

QTEST_MAIN(TestMalformedAccount)
#include "tst_malformedaccount.moc"
