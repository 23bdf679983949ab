#include "ClientColumnCollections.h"

#include "RecordParse.h"

int ClientColumnCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(ArrayList, answer, &ClientColumn::ClientColumnId);
}

ClientColumnPtr ClientColumnCollections::getClientColumnByClientColumnId(
    qint64 clientColumnId, const std::shared_ptr<ClientColumnCollections> &collections) const
{
    if (!collections)
        return nullptr;
    for (const ClientColumnPtr &column : collections->ArrayList)
        if (column && column->ClientColumnId == quint64(clientColumnId))
            return column;
    return nullptr;
}
