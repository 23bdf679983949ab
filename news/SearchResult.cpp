/*
 * Maps the search answer's keys onto the record's fields through one table that both parse paths
 * share. A key added to the table is therefore read by ParseJson, which takes one hit, and by
 * ParseJsonForOne, which takes a whole answer. The filling itself is done by RecordParse.
 */
#include "SearchResult.h"

#include "RecordParse.h"

namespace {
// Each entry pairs an answer key with the member it fills, and the key matches the member's name.
// The member pointer carries the member's type: number, text or date.
const RecordField<SearchResult> kFields[] = {
    {"Id", &SearchResult::Id},
    {"SiteId", &SearchResult::SiteId},
    {"ChannelId", &SearchResult::ChannelId},
    {"ChannelType", &SearchResult::ChannelType},
    {"ParentId", &SearchResult::ParentId},
    {"ColumnId", &SearchResult::ColumnId},
    {"Title", &SearchResult::Title},
    {"MainTag", &SearchResult::MainTag},
    {"Tag", &SearchResult::Tag},
    {"SubTitle", &SearchResult::SubTitle},
    {"CiteTitle", &SearchResult::CiteTitle},
    {"ShortTitle", &SearchResult::ShortTitle},
    {"Intro", &SearchResult::Intro},
    {"CreateDate", &SearchResult::CreateDate},
    {"ShowDate", &SearchResult::ShowDate},
    {"PublishDate", &SearchResult::PublishDate},
    {"UserName", &SearchResult::UserName},
    {"Author", &SearchResult::Author},
    {"State", &SearchResult::State},
    {"Sort", &SearchResult::Sort},
    {"DirectUrl", &SearchResult::DirectUrl},
    {"Content", &SearchResult::Content},
    {"SiteUrl", &SearchResult::SiteUrl},
    {"Source", &SearchResult::Source},
};
}

void SearchResult::ParseJson(const QJsonObject &object)
{
    RecordParse::fill<SearchResult>(*this, object, kFields);
}

int SearchResult::ParseJsonForOne(const QJsonObject &answer)
{
    // The same table applies here as in ParseJson, so the fields read from a single-record answer
    // match those read from a hit.
    return RecordParse::fillFromAnswer<SearchResult>(*this, answer, kFields);
}
