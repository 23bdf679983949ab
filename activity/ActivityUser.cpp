/*
 * One table maps the three JSON keys onto the sign-up's id fields, for a bare record and for a
 * whole single-record answer alike.
 */
#include "ActivityUser.h"

#include "RecordParse.h"

namespace {
const RecordField<ActivityUser> kFields[] = {
    {"ActivityUserId", &ActivityUser::ActivityUserId},
    {"ActivityId", &ActivityUser::ActivityId},
    {"UserId", &ActivityUser::UserId},
};
}

void ActivityUser::ParseJson(const QJsonObject &object)
{
    RecordParse::fill<ActivityUser>(*this, object, kFields);
}

int ActivityUser::ParseJsonForOne(const QJsonObject &answer)
{
    return RecordParse::fillFromAnswer<ActivityUser>(*this, answer, kFields);
}
