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
    if (!newspaperArticlePicCollections)
        return nullptr;
    for (const NewspaperArticlePicPtr &pic : newspaperArticlePicCollections->ArrayList) {
        if (pic && pic->NewspaperArticlePicId == quint64(newspaperArticlePicId))
            return pic;
    }
    return nullptr;
}
