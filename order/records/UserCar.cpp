/*
 * Reads one cart line from a record object or from a whole single-record answer, both through the
 * key table below.
 */
#include "UserCar.h"

#include "RecordParse.h"

namespace {
// IsSelect has no row here, so filling never touches it.
const RecordField<UserCar> kFields[] = {
    {"UserCarId", &UserCar::UserCarId},
    {"UserId", &UserCar::UserId},
    {"ProductId", &UserCar::ProductId},
    {"ProductPriceId", &UserCar::ProductPriceId},
    {"ActivityProductId", &UserCar::ActivityProductId},
    {"BuyCount", &UserCar::BuyCount},
    {"CreateDate", &UserCar::CreateDate},
    {"ProductName", &UserCar::ProductName},
    {"ProductPriceValue", &UserCar::ProductPriceValue},
    {"ProductUnit", &UserCar::ProductUnit},
    {"ProductPriceIntro", &UserCar::ProductPriceIntro},
    {"SalePrice", &UserCar::SalePrice},
    {"BuyPrice", &UserCar::BuyPrice},
    {"UploadFilePath", &UserCar::UploadFilePath},
    {"UploadFileMobilePath", &UserCar::UploadFileMobilePath},
    {"UploadFilePadPath", &UserCar::UploadFilePadPath},
};
}

void UserCar::ParseJson(const QJsonObject &object)
{
    RecordParse::fill<UserCar>(*this, object, kFields);
    // Since the table skips IsSelect, this is the only place a parse resets it; without it, a line
    // parsed again would keep its old selection.
    IsSelect = false;
}

int UserCar::ParseJsonForOne(const QJsonObject &answer)
{
    // Each record object goes through ParseJson, so the selection mark is cleared with it.
    return RecordParse::readAnswer(answer, [this](const QJsonObject &object) { ParseJson(object); });
}
