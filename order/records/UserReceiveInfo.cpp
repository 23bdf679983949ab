/*
 * Reads one delivery address from a record object or from a whole single-record answer, both
 * through the key table below.
 */
#include "UserReceiveInfo.h"

#include "RecordParse.h"

namespace {
// IsDefault is read as a number, not as a flag; BestSendTime stays a text.
const RecordField<UserReceiveInfo> kFields[] = {
    {"UserReceiveInfoId", &UserReceiveInfo::UserReceiveInfoId},
    {"UserId", &UserReceiveInfo::UserId},
    {"ReceivePersonName", &UserReceiveInfo::ReceivePersonName},
    {"Address", &UserReceiveInfo::Address},
    {"Email", &UserReceiveInfo::Email},
    {"HomeTel", &UserReceiveInfo::HomeTel},
    {"Mobile", &UserReceiveInfo::Mobile},
    {"Building", &UserReceiveInfo::Building},
    {"BestSendTime", &UserReceiveInfo::BestSendTime},
    {"City", &UserReceiveInfo::City},
    {"District", &UserReceiveInfo::District},
    {"IsDefault", &UserReceiveInfo::IsDefault},
};
}

void UserReceiveInfo::ParseJson(const QJsonObject &object)
{
    RecordParse::fill<UserReceiveInfo>(*this, object, kFields);
}

// Returns what fillFromAnswer returns for the whole answer.
int UserReceiveInfo::ParseJsonForOne(const QJsonObject &answer)
{
    return RecordParse::fillFromAnswer<UserReceiveInfo>(*this, answer, kFields);
}
