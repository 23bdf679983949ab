/*
 * Fills the picture list from a list answer, keyed on ProductPicId.
 */
#include "ProductPicCollections.h"

#include "RecordParse.h"

int ProductPicCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(ArrayList, answer, &ProductPic::ProductPicId);
}
