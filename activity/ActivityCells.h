#pragma once

#include "Activity.h"
#include "CollectionView.h"
#include "ListRow.h"

#include <QPointer>
#include <QRectF>
#include <QString>

class ImageView;
class Label;
class View;

// The activity row of the user's activity lists and of the index page's in-progress table:
// the title in bold over the creation time and a thin line, 80 high. The picture and the two
// icons are made but not shown.
class ActivityTableViewCell1 : public ListRow<ActivityTableViewCell1, 0xFFFFFF>
{
    Q_OBJECT
public:
    // A row for a table's reuse queue on a white background, or a clear row of the given frame.
    using ListRow::ListRow;

    void setup();
    // The title and the creation time of the activity; a missing date shows no time.
    void fill(const Activity &activity);

    QPointer<View> viewOfBack; // never made
    QPointer<ImageView> imageViewTitlePic1;
    QPointer<Label> labelActivityTitle;
    QPointer<Label> labelShowDate;
    QPointer<ImageView> imageViewLine;
    QPointer<ImageView> imageViewRecIcon;
    QPointer<ImageView> imageViewZtIcon;

private:
    // Last: builds the pieces once every member above stands.
    Built built{this};
};

// A past activity in the index page's grid: its picture above its title in a white card with a
// thin grey border.
class ActivityCollectionViewCell : public CollectionViewCell
{
    Q_OBJECT
public:
    explicit ActivityCollectionViewCell(const QRectF &frame, QWidget *parent = nullptr);

    void setup();
    void setupView();
    void setLabel() {}
    void setLine() {}
    void setupPrice() {}
    // The title, and the picture from the site address followed by the activity's phone-size
    // picture path when it has one.
    void fill(const Activity &activity, const QString &siteUrl);

    QPointer<ImageView> imageViewTitlePic1;
    QPointer<Label> labelActivityTitle;
};

// The grid's section header; it has no content, and the grid shows no header.
class ActivityCollectionReusableView : public View
{
    Q_OBJECT
public:
    using View::View;
};
