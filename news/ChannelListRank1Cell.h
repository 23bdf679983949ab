#pragma once

#include "TableView.h"

#include <QPointer>

class View;

// A channel row of the second rank: a plain white row.
class ChannelListRank1Cell : public TableViewCell
{
    Q_OBJECT
public:
    explicit ChannelListRank1Cell(const QString &reuseIdentifier, QWidget *parent = nullptr);

    // The ground of the row while it is selected.
    QPointer<View> selectedBackgroundView;
};
