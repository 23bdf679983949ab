#pragma once

#include "TableView.h"

#include <QPointer>
#include <QRectF>

class ImageView;
class Label;
class View;

// The row of the search results, 100 high: the hit's title in up to three lines, its date
// below and a separator line. viewOfBack and the three pictures are never made: rows of this
// list show no pictures.
class SearchResultListCell : public TableViewCell
{
    Q_OBJECT
public:
    // A row for a table's reuse queue; its frame until the table sets one is (0, 0, W, 44).
    explicit SearchResultListCell(const QString &reuseIdentifier, QWidget *parent = nullptr);
    // A row of the given frame with a clear background.
    SearchResultListCell(const QRectF &frame, QWidget *parent = nullptr);

    void setup();

    QPointer<View> viewOfBack;
    QPointer<Label> labelDocumentNewsTitle;
    QPointer<Label> labelShowDate;
    QPointer<ImageView> imageViewTitlePic1;
    QPointer<ImageView> imageViewRecIcon;
    QPointer<ImageView> imageViewZtIcon;
    QPointer<ImageView> imageViewLine;
};
