#pragma once

#include "TableView.h"

#include <QPointer>
#include <QRectF>

class ImageView;
class Label;
class View;

// A row of a page's articles: a white band, the article's title picture across the whole
// width when it has one, its title below and a line under the row. The page that shows the row
// sets the real frames for each article; the row only builds its views.
class NewspaperArticleListCell : public TableViewCell
{
    Q_OBJECT
public:
    // Made by the table for its reuse queue.
    explicit NewspaperArticleListCell(const QString &reuseIdentifier, QWidget *parent = nullptr);
    // Made at a frame of its own: clear, with a clear selected background.
    NewspaperArticleListCell(const QRectF &frame, QWidget *parent = nullptr);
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
};
