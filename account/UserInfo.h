#pragma once

#include "FormFields.h"

#include <QCborMap>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>

class UserInfo;
using UserInfoPtr = std::shared_ptr<UserInfo>;

// The portal's user record. Fields are named like the portal's keys, in declared order. Only
// eight are ever filled (UserId, UserName, UserEmail, UserMobile, UserPass, SiteId, RealName,
// Sign), from a user-module answer or from the user file; the rest stay empty.
class UserInfo
{
public:
    quint64 UserId = 0;
    QString UserName;
    QString UserEmail;
    QString UserMobile;
    QString UserNumber;
    QString UserPass; // the value the portal answered with, sent back unchanged
    qint64 SiteId = 0;
    qint64 State = 0;
    QDateTime CreateDate;
    QString RegIp;
    qint64 IsReCount = 0;
    qint64 ParentId = 0;
    QString RealName;
    QString NickName;
    qint64 AvatarUploadFileId = 0;
    qint64 UserScore = 0;
    qint64 UserMoney = 0;
    qint64 UserCharm = 0;
    qint64 UserExp = 0;
    qint64 UserPoint = 0;
    QString Question;
    QString Answer;
    QString Sign;
    QString LastVisitIp;
    QString LastVisitTime;
    QString Email;
    QString QQ;
    QString ComeFrom;
    QString Honor;
    QString Birthday;
    QString Gender;
    qint64 FansCount = 0;
    QString IdCard;
    QString PostCode;
    QString Address;
    QString Tel;
    QString Mobile;
    QString Country;
    QString Province;
    QString Occupational;
    QString City;
    QString Relationship;
    qint64 Hit = 0;
    qint64 MessageCount = 0;
    qint64 UserPostCount = 0;
    qint64 UserPostBestCount = 0;
    qint64 UserActivityCount = 0;
    qint64 UserAlbumCount = 0;
    qint64 UserBestAlbumCount = 0;
    qint64 UserRecAlbumCount = 0;
    qint64 UserAlbumCommentCount = 0;
    std::optional<double> UserCommissionOwn;
    std::optional<double> UserCommissionChild;
    std::optional<double> UserCommissionGrandson;
    QString BankName;
    QString BankOpenAddress;
    QString BankUserName;
    QString BankAccount;

    // A whole user-module answer: returns its "result_code" (0 when absent) and fills the eight
    // kept fields from every record object of at least two entries, later ones overwriting.
    int ParseJsonForOne(const QJsonObject &answer);

    // The account name sent as "UserAccount": nothing without a UserId, else the first
    // non-empty of UserName, UserEmail and UserMobile, else nothing.
    QString GetUserAccount() const;
    // "UserAccount" and "UserPass", in this order: how the portal's calls made for a user name
    // the user.
    FormFields AccountFields() const;
    // A user the portal's user calls can be sent for: there is one and it has an account name.
    static bool HasAccount(const UserInfoPtr &userInfo);

    // The archived form: exactly the eight kept keys, in order. An absent key reads as 0 or
    // nothing.
    QCborMap encodeWithCoder() const;
    static UserInfoPtr initWithCoder(const QCborMap &archive);
};
