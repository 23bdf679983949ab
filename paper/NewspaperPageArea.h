#pragma once

#include "ScrollView.h"

// The scroll view that holds the newspaper's page pictures: it always scrolls a point further
// than its height, so it can be pulled down to refresh.
class NewspaperPageArea : public ScrollView
{
    Q_OBJECT
public:
    NewspaperPageArea(const QRectF &frame, QWidget *parent);
};
