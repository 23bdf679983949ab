#include "UserOrderCollections.h"

#include "RecordParse.h"

int UserOrderCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillListWhere(
        ArrayList, answer,
        [](const QJsonObject &object) {
            auto record = std::make_shared<UserOrder>();
            record->ParseJson(object);
            return record;
        },
        [](const UserOrder &order) {
            // The total is compared in single precision; no total, or an unreadable one, fails.
            const float total = order.AllPrice ? float(order.AllPrice->toDouble()) : 0.0f;
            return order.UserOrderId != 0 && order.FirstProductId != 0 && total > 0.0f;
        });
}
