/*
 * Fills the column list from an answer and looks a column up by its id.
 */
#include "ClientColumnCollections.h"

#include "RecordParse.h"

int ClientColumnCollections::ParseJson(const QJsonObject &answer)
{
    // RecordParse::fillList fills ArrayList from the answer, with ClientColumnId given as each
    // record's id.
    return RecordParse::fillList(ArrayList, answer, &ClientColumn::ClientColumnId);
}

ClientColumnPtr ClientColumnCollections::getClientColumnByClientColumnId(
    qint64 clientColumnId, const std::shared_ptr<ClientColumnCollections> &collections) const
{
    // It searches the collections passed in, not this object's own list.
    return RecordParse::findById(collections, &ClientColumn::ClientColumnId, clientColumnId);
}
