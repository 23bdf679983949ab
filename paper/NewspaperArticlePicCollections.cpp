#include "NewspaperArticlePicCollections.h"

#include "RecordParse.h"

int NewspaperArticlePicCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(
        ArrayList, answer,
        [](const QJsonObject &object) {
            auto record = std::make_shared<NewspaperArticlePic>();
            record->ParseJson(object);
            return record;
        },
        [](const NewspaperArticlePic &record) { return record.NewspaperArticlePicId; });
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
