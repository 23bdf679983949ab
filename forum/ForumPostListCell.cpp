#include "ForumPostListCell.h"

#include "CellParts.h"
#include "Fonts.h"
#include "Format.h"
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
        const QImage shown = image();
        if (shown.isNull())
            return;
        QSizeF size = shown.deviceIndependentSize();
        size.scale(QSizeF(rect().size()), Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, shown);
    }
};
}

ForumPostListCell::ForumPostListCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(reuseIdentifier, parent)
{
    setUpForReuse(Format::GetColorWithHex(0xEFEFEF));
    setup();
}

ForumPostListCell::ForumPostListCell(const QRectF &frame, QWidget *parent)
    : TableViewCell(QString(), parent)
{
    setUpAtFrame(frame);
    setup();
}

void ForumPostListCell::setup()
{
    const double W = Screen::width();

    viewOfBack = CellParts::card(this, QRectF(0, 5, W, 90));

    imageViewAvatar = new AspectFitImageView(this);
    imageViewAvatar->setObjectName(QStringLiteral("imageViewAvatar"));
    setFrame(imageViewAvatar, QRectF(20, 20, 40, 40));

    const QString light = QStringLiteral("STHeitiTC-Light");
    labelUserName = CellParts::label(this, QRectF(70, 20, 150, 15), "labelUserName", Fonts::named(light, 15), 0x666666);
    labelPostTime = CellParts::label(this, QRectF(70, 47, 180, 13), "labelPostTime", Fonts::named(light, 13), 0x666666);
    imageViewLine = CellParts::line(this, QRectF(15, 65, W - 30, 1));
    labelForumPostTitle = CellParts::wrappingLabel(this, QRectF(20, 75, W - 30, 44), "labelForumPostTitle",
                                                   Fonts::named(QStringLiteral("Arial-BoldMT"), 19), 0x333333);
}
