#pragma once

#include "TableView.h"

#include <QPointer>
#include <QRectF>
#include <functional>

class Button;
class ImageView;
class Label;

// A row of the user's favourites, 80 high: the item's picture at the left, its title beside it
// and a separator below. Swept to the left it shows its "删除" button; pressing that runs
// commitDelete.
class UserFavoriteListCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit UserFavoriteListCell(const QString &reuseIdentifier, QWidget *parent = nullptr);
    UserFavoriteListCell(const QRectF &frame, QWidget *parent = nullptr);

    static constexpr double RowHeight = 80;

    void setup();
    void setupImageView();
    void setLabel();
    void setLine();

    QPointer<ImageView> imageViewTitlePic1;
    QPointer<Label> labelProductName;
    QPointer<ImageView> imageViewLine;

    // The delete confirmation of a swept row.
    QPointer<Button> btnDelete;
    std::function<void(UserFavoriteListCell *cell)> commitDelete;
    void showDeleteConfirmation();
    void hideDeleteConfirmation();
    bool isShowingDeleteConfirmation() const;

    void prepareForReuse() override { hideDeleteConfirmation(); }
};
