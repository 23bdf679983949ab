/*
 * Parses a list answer into picture records and finds one record by id. Both are done through
 * RecordParse with the record's id member.
 */
#include "NewspaperArticlePicCollections.h"

#include "RecordParse.h"

int NewspaperArticlePicCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(ArrayList, answer, &NewspaperArticlePic::NewspaperArticlePicId);
}

NewspaperArticlePicPtr NewspaperArticlePicCollections::getNewspaperArticlePicByNewspaperArticlePicId(
    qint64 newspaperArticlePicId,
    const std::shared_ptr<NewspaperArticlePicCollections> &newspaperArticlePicCollections)
{
    // The list passed in may be null, and its search does not touch this object's own list.
    return RecordParse::findById(newspaperArticlePicCollections, &NewspaperArticlePic::NewspaperArticlePicId,
                                 newspaperArticlePicId);
}
