/*
 * Reads one home column from a JSON object. The field table pairs each JSON key with the member it
 * fills, and ParseJson hands both to RecordParse::fill.
 */
#include "ClientColumn.h"

#include "RecordParse.h"

namespace {
// Each entry ties a key of the answer to a ClientColumn member. A key added here fills its member
// on the next parse.
const RecordField<ClientColumn> kFields[] = {
    {"ClientColumnId", &ClientColumn::ClientColumnId},
    {"ClientColumnName", &ClientColumn::ClientColumnName},
    {"PicSliderChannelId", &ClientColumn::PicSliderChannelId},
    {"LoadDocumentNewsMode", &ClientColumn::LoadDocumentNewsMode},
    {"DocumentNewsChannelId", &ClientColumn::DocumentNewsChannelId},
    {"DocumentNewsChannelIds", &ClientColumn::DocumentNewsChannelIds},
    {"CurrentIndex", &ClientColumn::CurrentIndex},
    {"LoadSiteId", &ClientColumn::LoadSiteId},
    {"SiteId", &ClientColumn::SiteId},
    {"UserId", &ClientColumn::UserId},
    {"State", &ClientColumn::State},
};
}

void ClientColumn::ParseJson(const QJsonObject &object)
{
    // RecordParse::fill walks kFields over this object.
    RecordParse::fill<ClientColumn>(*this, object, kFields);
}
