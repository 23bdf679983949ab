#include "ProductPriceCollections.h"

#include "RecordParse.h"

int ProductPriceCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(
        ArrayList, answer,
        [](const QJsonObject &object) {
            auto record = std::make_shared<ProductPrice>();
            record->ParseJson(object);
            return record;
        },
        [](const ProductPrice &record) { return record.ProductPriceId; });
}
