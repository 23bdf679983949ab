#include "UserInfo.h"

#include "RecordParse.h"

namespace {
// The only keys a user-module answer fills.
const RecordField<UserInfo> kFields[] = {
    {"UserId", &UserInfo::UserId},
    {"UserName", &UserInfo::UserName},
    {"UserEmail", &UserInfo::UserEmail},
    {"UserMobile", &UserInfo::UserMobile},
    {"UserPass", &UserInfo::UserPass},
    {"SiteId", &UserInfo::SiteId},
    {"RealName", &UserInfo::RealName},
    {"Sign", &UserInfo::Sign},
};

QCborValue archivedText(const QString &text)
{
    return text.isNull() ? QCborValue(nullptr) : QCborValue(text);
}

QString unarchivedText(const QCborValue &value)
{
    return value.isString() ? value.toString() : QString();
}
}

int UserInfo::ParseJsonForOne(const QJsonObject &answer)
{
    const int code = RecordParse::fillFromAnswer<UserInfo>(*this, answer, kFields);
    // Line breaks and tabs never belong in an account name. Removing them once after every
    // record has been read gives the same name as removing them from each.
    UserName.remove(QStringLiteral("\r\n")).remove(QLatin1Char('\n')).remove(QLatin1Char('\t'));
    return code;
}

FormFields UserInfo::AccountFields() const
{
    FormFields fields;
    fields.set(QStringLiteral("UserAccount"), GetUserAccount());
    fields.set(QStringLiteral("UserPass"), UserPass);
    return fields;
}

QString UserInfo::GetUserAccount() const
{
    if (UserId == 0)
        return QString();
    for (const QString *name : {&UserName, &UserEmail, &UserMobile})
        if (!name->isEmpty())
            return *name;
    return QString();
}

bool UserInfo::HasAccount(const UserInfoPtr &userInfo)
{
    return userInfo && !userInfo->GetUserAccount().isNull();
}

QCborMap UserInfo::encodeWithCoder() const
{
    QCborMap archive;
    archive.insert(QStringLiteral("UserId"), qint64(UserId));
    archive.insert(QStringLiteral("UserName"), archivedText(UserName));
    archive.insert(QStringLiteral("UserEmail"), archivedText(UserEmail));
    archive.insert(QStringLiteral("UserMobile"), archivedText(UserMobile));
    archive.insert(QStringLiteral("UserPass"), archivedText(UserPass));
    archive.insert(QStringLiteral("SiteId"), SiteId);
    archive.insert(QStringLiteral("RealName"), archivedText(RealName));
    archive.insert(QStringLiteral("Sign"), archivedText(Sign));
    return archive;
}

UserInfoPtr UserInfo::initWithCoder(const QCborMap &archive)
{
    auto user = std::make_shared<UserInfo>();
    user->UserId = quint64(archive.value(QStringLiteral("UserId")).toInteger());
    user->UserName = unarchivedText(archive.value(QStringLiteral("UserName")));
    user->UserEmail = unarchivedText(archive.value(QStringLiteral("UserEmail")));
    user->UserMobile = unarchivedText(archive.value(QStringLiteral("UserMobile")));
    user->UserPass = unarchivedText(archive.value(QStringLiteral("UserPass")));
    user->SiteId = archive.value(QStringLiteral("SiteId")).toInteger();
    user->RealName = unarchivedText(archive.value(QStringLiteral("RealName")));
    user->Sign = unarchivedText(archive.value(QStringLiteral("Sign")));
    return user;
}
