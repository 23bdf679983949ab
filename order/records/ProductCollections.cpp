/*
 * Fills ArrayList from a list answer, keyed on ProductId.
 */
#include "ProductCollections.h"

#include "RecordParse.h"

int ProductCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(ArrayList, answer, &Product::ProductId);
}
