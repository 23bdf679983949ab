#pragma once

#include <QJsonObject>
#include <QString>
#include <memory>

// One home column: a tab of the home page and where its news and slider come from.
class ClientColumn
{
public:
    quint64 ClientColumnId = 0;
    QString ClientColumnName;
    quint64 PicSliderChannelId = 0;
    quint64 LoadDocumentNewsMode = 0; // 0 one channel, 1 a list of channels, 2 a whole site
    quint64 DocumentNewsChannelId = 0;
    QString DocumentNewsChannelIds;
    qint64 CurrentIndex = 0;
    quint64 LoadSiteId = 0;
    quint64 SiteId = 0;
    quint64 UserId = 0;
    quint64 State = 0;

    void ParseJson(const QJsonObject &object);
};

using ClientColumnPtr = std::shared_ptr<ClientColumn>;
