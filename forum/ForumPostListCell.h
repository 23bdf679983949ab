#pragma once

#include "ListRow.h"

#include <QPointer>
#include <QRectF>

class ImageView;
class Label;
class View;

// The row of a topic's replies: a white card on a light grey row holding the writer's avatar,
// name and time, a rule and the post's title. The page adds the post's content label to the card
// (tag 10) and sizes the card and that label for the row's height.
class ForumPostListCell : public ListRow<ForumPostListCell, 0xEFEFEF>
{
    Q_OBJECT
public:
    // A row for a table's reuse queue on a 0xEFEFEF background, or a clear row of the given frame.
    using ListRow::ListRow;

    void setup();

    QPointer<View> viewOfBack;
    QPointer<ImageView> imageViewAvatar;
    QPointer<Label> labelUserName;
    QPointer<Label> labelPostTime;
    QPointer<ImageView> imageViewLine;
    QPointer<Label> labelForumPostTitle;

private:
    // Last: builds the pieces once every member above stands.
    Built built{this};
};
