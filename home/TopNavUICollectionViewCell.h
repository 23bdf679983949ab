#pragma once

#include "CollectionView.h"

#include <QPointer>

class Label;

// A column title of the home page's top bar: one centred label of the bar's item size,
// whatever frame the cell is given.
class TopNavUICollectionViewCell : public CollectionViewCell
{
    Q_OBJECT
public:
    explicit TopNavUICollectionViewCell(const QRectF &frame, QWidget *parent = nullptr);

    QPointer<Label> labelTitle;

    // The column's name; the current column's is red and two points larger.
    void showTitle(const QString &title, bool current);
};
