#pragma once

#include "TableView.h"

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
class CommentListCell : public TableViewCell
{
    Q_OBJECT
public:
    // A row for a table's reuse queue, on a 0xEFEFEF background; its frame until the table sets
    // one is (0, 0, W, 44).
    explicit CommentListCell(const QString &reuseIdentifier, QWidget *parent = nullptr);
    // A row of the given frame with a clear background.
    CommentListCell(const QRectF &frame, QWidget *parent = nullptr);

    void setup();

    QPointer<View> viewOfBack;
    QPointer<Label> labelTitle;
    QPointer<TesseraAttributedLabel> labelContent;
    QPointer<ImageView> imageViewLine;
    QPointer<Label> labelShowDate;
    QPointer<Label> labelName;
};
