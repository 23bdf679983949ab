/*
 * Fills the slider list from a list answer through RecordParse, keyed by PicSliderId, and finds an
 * item by id in a given list.
 */
#include "PicSliderCollections.h"

#include "RecordParse.h"

int PicSliderCollections::ParseJson(const QJsonObject &answer)
{
    return RecordParse::fillList(ArrayList, answer, &PicSlider::PicSliderId);
}

PicSliderPtr PicSliderCollections::getPicSliderByPicSliderId(qint64 picSliderId,
                                                             const PicSliderCollectionsPtr &picSliderCollections)
{
    return RecordParse::findById(picSliderCollections, &PicSlider::PicSliderId, picSliderId);
}
