#include "UserOrderNewspaperCollections.h"

#include "RecordParse.h"

int UserOrderNewspaperCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillListWhere(
        ArrayList, answer,
        [](const QJsonObject &object) {
            auto record = std::make_shared<UserOrderNewspaper>();
            record->ParseJson(object);
            return record;
        },
        [](const UserOrderNewspaper &purchase) {
            // The price is compared in single precision; no price, or an unreadable one, fails.
            const float price = purchase.SalePrice ? float(purchase.SalePrice->toDouble()) : 0.0f;
            return purchase.UserOrderNewspaperId != 0 && purchase.UserOrderId != 0 && price > 0.0f;
        });
}
