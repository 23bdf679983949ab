#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <memory>

// One item of a channel's picture slider. TableType says what a tap opens: 101 the news document
// TableId, 103 the activity TableId, 0 the address DirectUrl; anything else nothing.
class PicSlider
{
public:
    quint64 PicSliderId = 0;
    QString PicSliderTitle;
    QString UploadFilePath; // relative to the site address
    quint64 TableType = 0;
    quint64 TableId = 0;
    QDateTime CreateDate;
    QString DirectUrl;

    // Fills the record from one record object of an answer.
    void ParseJson(const QJsonObject &object);
};

using PicSliderPtr = std::shared_ptr<PicSlider>;
