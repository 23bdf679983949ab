#pragma once

#include "TableView.h"

#include <QPointer>

class ImageView;
class Label;
class View;

// A channel row of the first rank: the channel's name on a light green ground with a small
// arrow after it.
class ChannelListRank0Cell : public TableViewCell
{
    Q_OBJECT
public:
    explicit ChannelListRank0Cell(const QString &reuseIdentifier, QWidget *parent = nullptr);

    QPointer<Label> labelChannelName;
    QPointer<ImageView> imageViewArrow;
    // Declared for an icon that no row shows.
    QPointer<ImageView> imageViewChannelIcon;
    // The ground of the row while it is selected.
    QPointer<View> selectedBackgroundView;
};
