#include "UserInfo.h"

#include "RecordParse.h"

#include <cmath>
#include <limits>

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

// A damaged file may hold a floating-point number where an integer belongs; converting one that
// no 64-bit integer can hold (a NaN, 1e300) is undefined, so those saturate and a NaN reads as 0.
qint64 unarchivedInteger(const QCborValue &value)
{
    if (!value.isDouble())
        return value.toInteger();
    const double d = value.toDouble();
    if (std::isnan(d))
        return 0;
    if (d >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (d < -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(d);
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
    user->UserId = quint64(unarchivedInteger(archive.value(QStringLiteral("UserId"))));
    user->UserName = unarchivedText(archive.value(QStringLiteral("UserName")));
    user->UserEmail = unarchivedText(archive.value(QStringLiteral("UserEmail")));
    user->UserMobile = unarchivedText(archive.value(QStringLiteral("UserMobile")));
    user->UserPass = unarchivedText(archive.value(QStringLiteral("UserPass")));
    user->SiteId = unarchivedInteger(archive.value(QStringLiteral("SiteId")));
    user->RealName = unarchivedText(archive.value(QStringLiteral("RealName")));
    user->Sign = unarchivedText(archive.value(QStringLiteral("Sign")));
    return user;
}
