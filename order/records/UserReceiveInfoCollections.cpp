/*
 * Fills the address list from a list answer, keyed on UserReceiveInfoId.
 */
#include "UserReceiveInfoCollections.h"

#include "RecordParse.h"

int UserReceiveInfoCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(ArrayList, answer, &UserReceiveInfo::UserReceiveInfoId);
}
