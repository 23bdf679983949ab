#pragma once

#include "Channel.h"
#include "ChannelCollections.h"
#include "ChannelDataDelegate.h"
#include "ListPage.h"
#include "Site.h"
#include "TableSource.h"

#include <QList>
#include <QPointer>
#include <memory>

class ChannelData;
class CustomNavigationController;
class DocumentNewsListCell;
class LoadingCover;
class TableView;

// The special topics: the child channels of the topics channel, a row each with the topic's
// picture, name and date; a row opens the topic's own web page in the in-app web page.
class ChannelListGen : public ListPage, public ChannelDataDelegate
{
    Q_OBJECT
public:
    explicit ChannelListGen(QWidget *parent = nullptr);

    static constexpr const char *CellIdentifier = "Table_View_Cell_0";
    static constexpr qint64 TableTag = 3;
    // The channel whose children are the topics, and how many of them are asked for.
    static constexpr quint64 TopicsChannelId = 154;
    static constexpr qint64 TopCount = 30;
    static constexpr double RowHeight = 100;

    SitePtr site;
    QList<ChannelPtr> arrayChannel;
    ChannelCollectionsPtr channelCollectionsOfList;
    QPointer<TableView> tableViewOfChannel;
    std::shared_ptr<ChannelData> channelData;
    QPointer<CustomNavigationController> customNavigationController;
    QPointer<LoadingCover> viewOfLoading;

    void viewDidLoad() override;
    void loadChannelData();
    void finishLoaded();
    void initTableView();
    void headerRereshing() override;
    // Opens the topic of that row in the in-app web page.
    void didSelectChannel(int row);

    void ReturnChannelCollectionsOfGetAllListByParentId(const ChannelCollectionsPtr &channelCollections) override;
    // With no topics shown yet the page says it could not load them.
    void RequestFailed(const BaseData *loader) override;

private:
    void fill(DocumentNewsListCell *cell, const Channel &channel);

    TableSource rows;
};
