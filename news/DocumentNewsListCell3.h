#pragma once

#include "ListRow.h"

#include <QPointer>
#include <QRectF>

class ImageView;
class Label;
class View;

// A related document under a news page: its title on a white row, a hidden rule beneath.
class DocumentNewsListCell3 : public ListRow<DocumentNewsListCell3, 0xFFFFFF>
{
    Q_OBJECT
public:
    // A row for a table's reuse queue on a white background, or a clear row of the given frame.
    using ListRow::ListRow;

    QPointer<View> viewOfBack; // never made
    QPointer<Label> labelDocumentNewsTitle;
    QPointer<ImageView> imageViewLine; // hidden

private:
    friend Built;
    void setup();
    // Last: builds the pieces once every member above stands.
    Built built{this};
};
