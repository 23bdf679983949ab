#include "UserData.h"

#include "AppConfig.h"
#include "Des.h"
#include "Folders.h"
#include "KeyedArchive.h"
#include "Md5Unit.h"

#include <QFile>

const char *const UserData::ArchiveKey = "UserDataKey";

namespace {
QString siteIdText(const SitePtr &site)
{
    return site ? QString::number(site->SiteId) : QStringLiteral("0");
}
}

void UserData::Post(const SitePtr &site, const QString &function, const FormFields &form,
                    PortalRequest::Handler onAnswer)
{
    if (!HasSiteUrl(site))
        return;
    PortalRequest request;
    request.address = site->SiteUrl + QStringLiteral("/default.php?client=iphone&mod=user&f=") + function;
    request.form = form;
    Send(request, std::move(onAnswer));
}

void UserData::Login(const SitePtr &site, const QString &userAccount, const QString &userPass)
{
    FormFields form = DeviceForm();
    form.set(QStringLiteral("UserAccount"), userAccount);
    form.set(QStringLiteral("UserPass"), Md5Unit::Md5HexDigest(userPass));
    form.set(QStringLiteral("SiteId"), siteIdText(site));
    Post(site, QStringLiteral("login"), form, [this](const QJsonObject &answer) {
        auto user = std::make_shared<UserInfo>();
        const int code = user->ParseJsonForOne(answer);
        // Login succeeds on exactly 1; any other code, higher ones included, is no login.
        if (code == 1)
            setUser(user);
        else
            user.reset();
        if (auto *d = delegate.get())
            d->ReturnLoginResult(user, code);
    });
}

void UserData::RegisterWithUserMobile(const SitePtr &site, const QString &userMobile, const QString &userPass,
                                      bool noPass)
{
    FormFields form = DeviceForm();
    form.set(QStringLiteral("UserMobile"), userMobile);
    form.set(QStringLiteral("UserPass"), userPass);
    Register(site, QStringLiteral("register_with_user_mobile"), form, noPass);
}

void UserData::RegisterWithUserName(const SitePtr &site, const QString &userName, const QString &userPass,
                                    bool noPass)
{
    FormFields form = DeviceForm();
    form.set(QStringLiteral("UserName"), userName);
    form.set(QStringLiteral("UserPass"), userPass);
    Register(site, QStringLiteral("register_with_user_name"), form, noPass);
}

void UserData::RegisterWithUserEmail(const SitePtr &site, const QString &userEmail, const QString &userPass,
                                     bool noPass)
{
    FormFields form = DeviceForm();
    form.set(QStringLiteral("UserEmail"), userEmail);
    form.set(QStringLiteral("UserPass"), userPass);
    Register(site, QStringLiteral("register_with_user_email"), form, noPass);
}

void UserData::Register(const SitePtr &site, const QString &functionName, FormFields params, bool noPass)
{
    params.set(QStringLiteral("SiteId"), siteIdText(site));
    params.set(QStringLiteral("NoPass"), noPass ? QStringLiteral("10") : QStringLiteral("0"));
    Post(site, functionName, params, [this](const QJsonObject &answer) {
        auto user = std::make_shared<UserInfo>();
        const int code = user->ParseJsonForOne(answer);
        // A failed registration must not replace the user already logged in.
        if (code > 0)
            setUser(user);
        if (auto *d = delegate.get())
            d->ReturnRegisterResult(user, code);
    });
}

void UserData::ModifyUserPassWithSmsCode(const SitePtr &site, const QString &userMobile, const QString &newUserPass,
                                         const QString &smsCode)
{
    FormFields form = DeviceForm();
    form.set(QStringLiteral("UserMobile"), userMobile);
    form.set(QStringLiteral("NewUserPass"), Des::encode(newUserPass, AppConfig::desKey()));
    form.set(QStringLiteral("NewUserPassMd5"), Md5Unit::Md5HexDigest(newUserPass));
    form.set(QStringLiteral("SmsCode"), smsCode);
    form.set(QStringLiteral("SiteId"), siteIdText(site));
    Post(site, QStringLiteral("modify_user_pass_with_sms_code"), form, [this](const QJsonObject &answer) {
        auto user = std::make_shared<UserInfo>();
        const int code = user->ParseJsonForOne(answer);
        if (code == 1)
            setUser(user);
        else
            user.reset();
        if (auto *d = delegate.get())
            d->ReturnModifyUserPassWithSmsCode(user, code);
    });
}

QString UserData::getFilePath()
{
    return Folders::documents() + QStringLiteral("/UserDataFile");
}

UserInfoPtr UserData::getUserInfo() const
{
    const QString path = getFilePath();
    if (!QFile::exists(path))
        return nullptr;
    // A file that is not our archive of a user counts as no user.
    const auto root = KeyedArchive::readFile(path);
    if (!root)
        return nullptr;
    const QCborValue archived = root->value(QLatin1String(ArchiveKey));
    if (!archived.isMap())
        return nullptr;
    UserInfoPtr user = UserInfo::initWithCoder(archived.toMap());
    return user->UserId != 0 ? user : nullptr;
}

void UserData::setUser(const UserInfoPtr &userInfo) const
{
    if (!userInfo || userInfo->UserId == 0)
        return;
    QCborMap root;
    root.insert(QLatin1String(ArchiveKey), userInfo->encodeWithCoder());
    // The file holds the portal's password value: readable by the owner only. A failed write
    // leaves the earlier file as it was; nobody is told.
    KeyedArchive::writeFile(getFilePath(), root, true);
}

bool UserData::Logout() const
{
    return QFile::remove(getFilePath());
}
