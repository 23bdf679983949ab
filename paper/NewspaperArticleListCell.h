#pragma once

#include "ListRow.h"

#include <QPointer>
#include <QRectF>

class ImageView;
class Label;
class View;

// A row of a page's articles: a white band, the article's title picture across the whole
// width when it has one, its title below and a line under the row. The page that shows the row
// sets the real frames for each article; the row only builds its views.
class NewspaperArticleListCell : public ListRow<NewspaperArticleListCell, 0xEFEFEF>
{
    Q_OBJECT
public:
    // A row for a table's reuse queue on a 0xEFEFEF background, or a clear row of the given frame.
    using ListRow::ListRow;
    ~NewspaperArticleListCell() override;

    void setup();

    // The title picture leaves the row for a row without one, and comes back for a row with one.
    void removeTitlePic();
    void addTitlePic();
    bool hasTitlePic() const;

    QPointer<View> viewOfBack;
    QPointer<ImageView> imageViewTitlePic1;
    QPointer<Label> labelTitle;
    QPointer<ImageView> imageViewLine;

private:
    // Last: builds the pieces once every member above stands.
    Built built{this};
};
