#pragma once

#include "Channel.h"
#include "ImageView.h"
#include "LeftMenuView.h"
#include "TableSource.h"
#include "TableView.h"

#include <QPointer>
#include <functional>

// The slide-out channel menu of the home page: the white left view behind the content with the
// "left1" picture and the table of channels, and the container that slides the content aside.
// The row of the channel last chosen is marked.
class HomeChannelMenu : public LeftMenuViewDelegate
{
public:
    HomeChannelMenu();

    // The channel last chosen, and a tapped row.
    std::function<ChannelPtr()> chosen;
    std::function<void(int row)> selected;

    // Makes the left view in the page, the container around the content view and the channel
    // table (tag 4), once.
    void build(QWidget *page, View *contentView);
    void openOrClose();
    void closeIfOpen();
    bool isOpen() const { return customView && customView->isOpen; }
    void reload();
    // Takes the channel table and the picture out of the menu.
    void switchClientColumn();

    void openFinished() override;
    void closeFinished() override;

    static constexpr qint64 ChannelTableTag = 4;

    QList<ChannelPtr> arrayLeftChannel;
    QPointer<View> leftView;
    QPointer<ImageView> imageleft1;
    QPointer<LeftMenuView> customView;
    QPointer<TableView> tableViewOfLeftChannel;

private:
    TableSource m_rows;
};
