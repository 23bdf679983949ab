#pragma once

#include "ForumTopic.h"
#include "ListRow.h"

#include <QPointer>
#include <QRectF>
#include <QString>

class ImageView;
class Label;
class View;

// The row of the forum's topic lists: a white card on a light grey row with the author's avatar,
// name and posting time, the read and reply counts, the title, and up to three pictures of the
// topic's content in fixed places below it. A row with pictures is 230 high, one without 130.
class ForumTopicListCell : public ListRow<ForumTopicListCell, 0xEFEFEF>
{
    Q_OBJECT
public:
    // A row for a table's reuse queue on a 0xEFEFEF background, or a clear row of the given frame.
    using ListRow::ListRow;

    void setup();

    // Shows the topic: the avatar and the pictures from the site address followed by their
    // paths ("user_av" for a topic without an avatar), the texts, and the card and row sized
    // for whether any picture is shown.
    void fill(const ForumTopic &topic, const QString &siteUrl);

    // The height of a row showing that topic: 130, and 100 more when it has a picture.
    static bool showsPictures(const ForumTopic &topic);
    static double heightFor(const ForumTopic &topic);
    static constexpr double PictureBand = 100;
    static constexpr double BaseHeight = 130;

    QPointer<View> viewOfBack;
    QPointer<ImageView> imageViewAvatar;
    QPointer<Label> labelUserName;
    QPointer<Label> labelPostTime;
    // Both counts: "阅 <reads>/回 <replies>".
    QPointer<Label> labelHitCount;
    QPointer<ImageView> imageViewLine;
    QPointer<Label> labelForumTopicTitle;
    QPointer<ImageView> imageViewOfContent1;
    QPointer<ImageView> imageViewOfContent2;
    QPointer<ImageView> imageViewOfContent3;
    // Never made: the counts share labelHitCount.
    QPointer<Label> labelReplyCount;

private:
    // Last: builds the pieces once every member above stands.
    Built built{this};
};
