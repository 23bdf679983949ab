#pragma once

#include <QJsonObject>
#include <memory>

// One user's sign-up for one activity (module "activity_user").
class ActivityUser
{
public:
    quint64 ActivityUserId = 0;
    quint64 ActivityId = 0;
    quint64 UserId = 0;

    // Fills the record from one record object of an answer.
    void ParseJson(const QJsonObject &object);
    // A whole single-record answer: returns its "result_code".
    int ParseJsonForOne(const QJsonObject &answer);
};

using ActivityUserPtr = std::shared_ptr<ActivityUser>;
