#pragma once

#include "ListRow.h"

#include <QPointer>
#include <QRectF>

class ImageView;
class Label;
class TesseraAttributedLabel;
class View;

// The row of a comment list: a white card (viewOfBack) on a light grey row, the writer's name
// at its top left and the date at its top right. The page that fills the row adds the content
// label itself and places the card and the label for the row's height.
//
// labelTitle, labelContent and imageViewLine are made but stay hidden: pages set texts into them
// that are not meant to show.
class CommentListCell : public ListRow<CommentListCell, 0xEFEFEF>
{
    Q_OBJECT
public:
    // A row for a table's reuse queue on a 0xEFEFEF background, or a clear row of the given frame.
    using ListRow::ListRow;

    void setup();

    QPointer<View> viewOfBack;
    QPointer<Label> labelTitle;
    QPointer<TesseraAttributedLabel> labelContent;
    QPointer<ImageView> imageViewLine;
    QPointer<Label> labelShowDate;
    QPointer<Label> labelName;

private:
    // Last: builds the pieces once every member above stands.
    Built built{this};
};
