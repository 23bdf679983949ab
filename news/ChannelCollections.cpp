/*
 * Fills the channel list from a list answer, passing ChannelId as each record's id field.
 */
#include "ChannelCollections.h"

#include "RecordParse.h"

int ChannelCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(ArrayList, answer, &Channel::ChannelId);
}
