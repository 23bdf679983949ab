/*
 * A table ties each answer key to a PicSlider field, and ParseJson fills the record from one
 * answer object through RecordParse using that table.
 */
#include "PicSlider.h"

#include "RecordParse.h"

namespace {
const RecordField<PicSlider> kFields[] = {
    {"PicSliderId", &PicSlider::PicSliderId},
    {"UploadFilePath", &PicSlider::UploadFilePath},
    {"PicSliderTitle", &PicSlider::PicSliderTitle},
    {"DirectUrl", &PicSlider::DirectUrl},
    {"CreateDate", &PicSlider::CreateDate},
    {"TableType", &PicSlider::TableType},
    {"TableId", &PicSlider::TableId},
};
}

void PicSlider::ParseJson(const QJsonObject &object)
{
    RecordParse::fill<PicSlider>(*this, object, kFields);
}
