/*
 * Reads one shipment from a record object or from a whole single-record answer, both through the
 * key table below.
 */
#include "UserOrderSend.h"

#include "RecordParse.h"

namespace {
// AcceptTime is read into a text member, while SendTime and CreateDate are read as dates.
const RecordField<UserOrderSend> kFields[] = {
    {"UserOrderSendId", &UserOrderSend::UserOrderSendId},
    {"UserOrderId", &UserOrderSend::UserOrderId},
    {"AcceptPersonName", &UserOrderSend::AcceptPersonName},
    {"AcceptAddress", &UserOrderSend::AcceptAddress},
    {"AcceptTel", &UserOrderSend::AcceptTel},
    {"AcceptTime", &UserOrderSend::AcceptTime},
    {"SendCompany", &UserOrderSend::SendCompany},
    {"SendPersonName", &UserOrderSend::SendPersonName},
    {"SendPersonMobile", &UserOrderSend::SendPersonMobile},
    {"Remark", &UserOrderSend::Remark},
    {"CreateDate", &UserOrderSend::CreateDate},
    {"SendTime", &UserOrderSend::SendTime},
};
}

void UserOrderSend::ParseJson(const QJsonObject &object)
{
    RecordParse::fill<UserOrderSend>(*this, object, kFields);
}

// Returns what fillFromAnswer returns for the whole answer.
int UserOrderSend::ParseJsonForOne(const QJsonObject &answer)
{
    return RecordParse::fillFromAnswer<UserOrderSend>(*this, answer, kFields);
}
