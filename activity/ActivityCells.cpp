/*
 * Builds and fills the activity views. The list row places a wrapping bold title, a grey date
 * label and a thin line at fixed points, and its fill sets the title and creation date. The grid
 * cell draws a bordered white card, then a picture and a wrapping title sized from its own width.
 * Its fill sets the title and loads the picture from the site address. Each setup builds its
 * pieces once, and fill is called for each activity afterwards.
 */
#include "ActivityCells.h"

#include "CellParts.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageObject.h"
#include "ImageView.h"
#include "Images.h"
#include "Label.h"
#include "Screen.h"
#include "View.h"

void ActivityTableViewCell1::setup()
{
    // Every wide piece spans the screen width less 20, inset 10 on each side.
    const double W = Screen::width();

    labelActivityTitle = CellParts::wrappingLabel(this, QRectF(10, 5, W - 20, 50), "labelActivityTitle",
                                                  Fonts::named(QStringLiteral("HelveticaNeue-Bold"), 17), 0x111111);
    labelShowDate = CellParts::label(this, QRectF(10, 55, 130, 15), "labelShowDate",
                                     Fonts::named(QStringLiteral("HelveticaNeue"), 13), 0x999999);
    // The line sits at y 80, at the bottom of the row's content.
    imageViewLine = CellParts::line(this, QRectF(10, 80, W - 20, 0.5));

    // Made, but not part of the row.
    imageViewTitlePic1 = new ImageView;
    setFrame(imageViewTitlePic1, QRectF(10, 20, 100, 50));
    imageViewRecIcon = new ImageView;
    imageViewRecIcon->setImage(Images::named(QStringLiteral("d1")));
    setFrame(imageViewRecIcon, QRectF(W - 50, 5, 40, 40));
    imageViewRecIcon->hide();
    imageViewZtIcon = new ImageView;
    imageViewZtIcon->setImage(Images::named(QStringLiteral("d8")));
    setFrame(imageViewZtIcon, QRectF(W - 50, 5, 40, 40));
    imageViewZtIcon->hide();
    // These three views have no parent, so nothing deletes them with the row; each is deleted when
    // the row's destroyed signal fires. With the view itself as the context, the connection is
    // also dropped if the view is deleted first.
    for (ImageView *loose : {imageViewTitlePic1.data(), imageViewRecIcon.data(), imageViewZtIcon.data()})
        connect(this, &QObject::destroyed, loose, [loose] { delete loose; });
}

void ActivityTableViewCell1::fill(const Activity &activity)
{
    labelActivityTitle->setText(activity.ActivityTitle);
    // An invalid or missing date leaves the label empty rather than formatting it.
    labelShowDate->setText(activity.CreateDate.isValid() ? Format::GetTimeInfoWithDateString(activity.CreateDate)
                                                         : QString());
}

ActivityCollectionViewCell::ActivityCollectionViewCell(const QRectF &frame, QWidget *parent)
    : CollectionViewCell(frame, parent)
{
    setBackgroundColor(Qt::transparent);
    const QSizeF size = frame.size();
    // A 1-point grey border round a white card, inset by a point on each side.
    auto *border = new View(QRectF(1, 1, size.width() - 2, size.height() - 2), this);
    border->setObjectName(QStringLiteral("viewOfCard"));
    border->setBackgroundColor(Format::GetColorWithHex(0xCDCDCD));
    auto *card = new View(QRectF(1, 1, size.width() - 4, size.height() - 4), border);
    card->setBackgroundColor(Format::GetColorWithHex(0xFFFFFF));
    // The pieces are made after the card, so as later siblings of the border they are drawn over
    // it.
    setup();
}

void ActivityCollectionViewCell::setup()
{
    setupView();
    setLabel();
    setLine();
    setupPrice();
}

void ActivityCollectionViewCell::setupView()
{
    const double w = frameOf(this).width();
    // The picture height is 72% of the inner width. For a 154-wide cell that gives 150 × 0.72 =
    // 108, and the title then starts at 118.
    const double pictureHeight = (w - 4) * 0.72;
    imageViewTitlePic1 = new ImageView(this);
    imageViewTitlePic1->setObjectName(QStringLiteral("imageViewTitlePic1"));
    setFrame(imageViewTitlePic1, QRectF(2, 2, w - 4, pictureHeight));

    labelActivityTitle = new Label(QRectF(5, pictureHeight + 10, w - 10, 50), this);
    labelActivityTitle->setObjectName(QStringLiteral("labelActivityTitle"));
    labelActivityTitle->setNumberOfLines(0);
    labelActivityTitle->setFont(Fonts::named(QStringLiteral("STHeitiTC-Light"), 15));
    labelActivityTitle->setLineBreakMode(Label::LineBreakMode::CharWrapping);
}

void ActivityCollectionViewCell::fill(const Activity &activity, const QString &siteUrl)
{
    labelActivityTitle->setText(activity.ActivityTitle);
    // An empty address also drops a picture still on its way for the activity shown before.
    const QString &path = activity.TitlePic1UploadFileMobilePath;
    ImageObject::setImageForUIImageView(path.isEmpty() ? QString() : siteUrl + path, imageViewTitlePic1, QImage());
}
