/*
 * Reads one newspaper issue from a record object or from a whole single-record answer through one
 * key table.
 */
#include "Newspaper.h"

#include "RecordParse.h"

namespace {
// PublishDate and CreateDate are read as dates, and the title as text.
const RecordField<Newspaper> kFields[] = {
    {"NewspaperId", &Newspaper::NewspaperId},
    {"ChannelId", &Newspaper::ChannelId},
    {"PublishDate", &Newspaper::PublishDate},
    {"CreateDate", &Newspaper::CreateDate},
    {"NewspaperTitle", &Newspaper::NewspaperTitle},
};
}

void Newspaper::ParseJson(const QJsonObject &object)
{
    RecordParse::fill<Newspaper>(*this, object, kFields);
}

int Newspaper::ParseJsonForOne(const QJsonObject &answer)
{
    return RecordParse::fillFromAnswer<Newspaper>(*this, answer, kFields);
}
