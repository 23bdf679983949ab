#include "ProductCollections.h"

#include "RecordParse.h"

int ProductCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(
        ArrayList, answer,
        [](const QJsonObject &object) {
            auto record = std::make_shared<Product>();
            record->ParseJson(object);
            return record;
        },
        [](const Product &record) { return record.ProductId; });
}
