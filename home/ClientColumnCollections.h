#pragma once

#include "ClientColumn.h"

#include <QList>

// The site's home columns, in the order of the answer.
class ClientColumnCollections
{
public:
    QList<ClientColumnPtr> ArrayList;

    int ParseJson(const QJsonObject &answer);
    // The first column of `collections` (not of this list) with that id, or nothing.
    ClientColumnPtr getClientColumnByClientColumnId(qint64 clientColumnId,
                                                    const std::shared_ptr<ClientColumnCollections> &collections) const;
};

using ClientColumnCollectionsPtr = std::shared_ptr<ClientColumnCollections>;
