#pragma once

#include "PicSlider.h"

#include <QJsonObject>
#include <QList>
#include <memory>

class PicSliderCollections;
using PicSliderCollectionsPtr = std::shared_ptr<PicSliderCollections>;

// A channel's slider items in answer order.
class PicSliderCollections
{
public:
    QList<PicSliderPtr> ArrayList;

    // Fills the list from a whole list answer and returns its "result_code".
    int ParseJson(const QJsonObject &answer);

    // The first item of the given list whose PicSliderId is the id; nothing when none is.
    static PicSliderPtr getPicSliderByPicSliderId(qint64 picSliderId, const PicSliderCollectionsPtr &picSliderCollections);
};
