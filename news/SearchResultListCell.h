#pragma once

#include "ListRow.h"

#include <QPointer>
#include <QRectF>

class ImageView;
class Label;
class View;

// The row of the search results, 100 high: the hit's title in up to three lines, its date
// below and a separator line. viewOfBack and the three pictures are never made: rows of this
// list show no pictures.
class SearchResultListCell : public ListRow<SearchResultListCell, 0xFFFFFF>
{
    Q_OBJECT
public:
    // A row for a table's reuse queue on a white background, or a clear row of the given frame.
    using ListRow::ListRow;

    void setup();

    QPointer<View> viewOfBack;
    QPointer<Label> labelDocumentNewsTitle;
    QPointer<Label> labelShowDate;
    QPointer<ImageView> imageViewTitlePic1;
    QPointer<ImageView> imageViewRecIcon;
    QPointer<ImageView> imageViewZtIcon;
    QPointer<ImageView> imageViewLine;

private:
    // Last: builds the pieces once every member above stands.
    Built built{this};
};
