#include "PicSliderCollections.h"

#include "RecordParse.h"

int PicSliderCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(ArrayList, answer, &PicSlider::PicSliderId);
}

PicSliderPtr PicSliderCollections::getPicSliderByPicSliderId(qint64 picSliderId,
                                                             const PicSliderCollectionsPtr &picSliderCollections)
{
    if (!picSliderCollections)
        return nullptr;
    for (const PicSliderPtr &item : picSliderCollections->ArrayList)
        if (item && item->PicSliderId == quint64(picSliderId))
            return item;
    return nullptr;
}
