/*
 * Builds and fills a topic list row. setup makes every view once: the avatar and shared band from
 * ForumPosterBand, right-aligned counts, a wrapping title, and three 100 by 100 picture views at x
 * 20, 130 and 240. fill binds a topic to a row that may be reused. heightFor gives the table the
 * same height that fill sets, since both rely on showsPictures.
 */
#include "ForumTopicListCell.h"

#include "CellParts.h"
#include "Fonts.h"
#include "ForumPosterBand.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageObject.h"
#include "ImageView.h"
#include "Images.h"
#include "Label.h"
#include "Screen.h"
#include "View.h"

namespace {
// The pictures sit at y 115, below the title, which ends at 109. The x values the callers pass
// leave 10 between neighbouring pictures.
ImageView *contentPicture(QWidget *row, double x, const char *name)
{
    auto *picture = new ImageView(row);
    picture->setObjectName(QLatin1String(name));
    setFrame(picture, QRectF(x, 115, 100, 100));
    return picture;
}

// A path the portal left out, sent as null or as the empty text means no picture.
bool hasPath(const QString &path)
{
    return !path.isEmpty();
}
}

void ForumTopicListCell::setup()
{
    const double W = Screen::width();

    imageViewAvatar = new ImageView(this);
    // The default avatar shows until fill gives a path.
    imageViewAvatar->setAspectFit(true);
    imageViewAvatar->setImage(Images::named(QStringLiteral("user_av")));
    ForumPosterBand::build(this, imageViewAvatar, viewOfBack, labelUserName, labelPostTime, imageViewLine);

    // The right edge is at W minus 20: on a 320 wide screen the label runs from 180 to 300, on the
    // same line as the name.
    labelHitCount = ForumPosterBand::greyLabel(this, QRectF(W - 140, 20, 120, 11), 11, "labelHitCount");
    labelHitCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    labelForumTopicTitle = CellParts::wrappingLabel(this, QRectF(20, 75, W - 30, 34), "labelForumTopicTitle",
                                                    Fonts::named(QStringLiteral("STHeitiTC-Light"), 17), 0x333333);

    imageViewOfContent1 = contentPicture(this, 20, "imageViewOfContent1");
    imageViewOfContent2 = contentPicture(this, 130, "imageViewOfContent2");
    imageViewOfContent3 = contentPicture(this, 240, "imageViewOfContent3");
}

bool ForumTopicListCell::showsPictures(const ForumTopic &topic)
{
    // A single non-empty path out of the three is enough to add the picture band.
    return hasPath(topic.ContentUploadFilePath1) || hasPath(topic.ContentUploadFilePath2)
        || hasPath(topic.ContentUploadFilePath3);
}

double ForumTopicListCell::heightFor(const ForumTopic &topic)
{
    return BaseHeight + (showsPictures(topic) ? PictureBand : 0);
}

void ForumTopicListCell::fill(const ForumTopic &topic, const QString &siteUrl)
{
    // A row from the reuse queue may still be waiting for another topic's pictures: every
    // picture view is given its address or none, which also drops what is on its way to it.
    if (hasPath(topic.AvatarUploadFilePath))
        ImageObject::setImageForUIImageView(siteUrl + topic.AvatarUploadFilePath, imageViewAvatar, QImage());
    else
        ImageObject::setImageForUIImageView(QString(), imageViewAvatar, Images::named(QStringLiteral("user_av")));

    const QList<QPair<ImageView *, QString>> pictures = {{imageViewOfContent1, topic.ContentUploadFilePath1},
                                                         {imageViewOfContent2, topic.ContentUploadFilePath2},
                                                         {imageViewOfContent3, topic.ContentUploadFilePath3}};
    for (const auto &[view, path] : pictures) {
        const bool shown = hasPath(path);
        ImageObject::setImageForUIImageView(shown ? siteUrl + path : QString(), view, QImage());
        view->setVisible(shown);
    }

    labelForumTopicTitle->setText(topic.ForumTopicTitle);
    labelUserName->setText(topic.UserName);
    labelPostTime->setText(Format::GetTimeInfoWithDateString(topic.PostTime));
    // A HitCount of 12 and a ReplyCount of 3 read as 阅 12/回 3.
    labelHitCount->setText(QStringLiteral("阅 %1/回 %2").arg(topic.HitCount).arg(topic.ReplyCount));

    // The card is 120 high without pictures and 220 with them, which leaves 5 above and 5 below in
    // a 130 or 230 row.
    const double p = showsPictures(topic) ? PictureBand : 0;
    setFrame(viewOfBack, QRectF(0, 5, Screen::width(), p + 120));
    const QRectF row = frameOf(this);
    // Only the height changes; the row keeps the position and width the table gave it.
    setFrame(this, QRectF(row.x(), row.y(), row.width(), p + BaseHeight));
}
