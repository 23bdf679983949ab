#pragma once

#include "CollectionView.h"

#include <QPointer>

class Label;

// A board's cell for a grid of boards: a light card with a border and a soft shadow, the
// board's name and three small count labels below it. Nothing fills the texts.
class ForumCell : public CollectionViewCell
{
    Q_OBJECT
public:
    explicit ForumCell(const QRectF &frame, QWidget *parent = nullptr);

    void setup();
    void setupView() {}
    void setLabel();
    void setLine() {}
    void setupPrice() {}

    QPointer<Label> labelForumName;
    QPointer<Label> labelNewCount;
    QPointer<Label> labelTopicCount;
    QPointer<Label> labelPostCount;
};
