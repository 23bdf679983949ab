/*
 * Builds the reply row: an avatar view that fits any picture inside its square, the shared poster
 * band that makes the card, name, time and rule, and a wrapping bold title below them.
 */
#include "ForumPostListCell.h"

#include "CellParts.h"
#include "Fonts.h"
#include "ForumPosterBand.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Images.h"
#include "Label.h"
#include "Screen.h"
#include "View.h"

#include <QPainter>

namespace {
// An avatar of any shape drawn whole inside its square, centred, its proportions kept.
class AspectFitImageView : public ImageView
{
public:
    using ImageView::ImageView;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // An empty image paints nothing, so the view shows only its background.
        const QImage shown = image();
        if (shown.isNull())
            return;
        // The device-independent size keeps high-density pictures from being treated as larger
        // than they are shown.
        QSizeF size = shown.deviceIndependentSize();
        // Example: a 200 by 100 picture in a 50 by 50 view scales to 50 by 25 and is drawn at y
        // 12.5.
        size.scale(QSizeF(rect().size()), Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, shown);
    }
};
}

void ForumPostListCell::setup()
{
    const double W = Screen::width();

    // Made here as the fitting subclass and then passed to the band builder along with the members
    // it fills.
    imageViewAvatar = new AspectFitImageView(this);
    ForumPosterBand::build(this, imageViewAvatar, viewOfBack, labelUserName, labelPostTime, imageViewLine);

    // The title sits at y 75 below the band, 30 narrower than the screen and up to 44 high, in
    // 19-point bold, colour 0x333333.
    labelForumPostTitle = CellParts::wrappingLabel(this, QRectF(20, 75, W - 30, 44), "labelForumPostTitle",
                                                   Fonts::named(QStringLiteral("Arial-BoldMT"), 19), 0x333333);
}
