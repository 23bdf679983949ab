#include "ProductPicCollections.h"

#include "RecordParse.h"

int ProductPicCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(
        ArrayList, answer,
        [](const QJsonObject &object) {
            auto record = std::make_shared<ProductPic>();
            record->ParseJson(object);
            return record;
        },
        [](const ProductPic &record) { return record.ProductPicId; });
}
