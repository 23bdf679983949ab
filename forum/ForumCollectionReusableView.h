#pragma once

#include "View.h"

#include <QPointer>

class Label;

// A section header for a grid of boards: the board's name in green. Nothing fills it.
class ForumCollectionReusableView : public View
{
    Q_OBJECT
public:
    explicit ForumCollectionReusableView(const QRectF &frame, QWidget *parent = nullptr);

    QPointer<Label> labelForumName;
};
