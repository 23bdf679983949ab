#pragma once

#include "Channel.h"

#include <QJsonObject>
#include <QList>
#include <memory>

// A list of channels in answer order; callers also fill one themselves to ask for the news of
// several channels at once.
class ChannelCollections
{
public:
    QList<ChannelPtr> ArrayList;

    // Fills the list from a whole list answer and returns its "result_code".
    int ParseJson(const QJsonObject &answer);
};

using ChannelCollectionsPtr = std::shared_ptr<ChannelCollections>;
