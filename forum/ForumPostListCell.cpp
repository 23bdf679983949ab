#include "ForumPostListCell.h"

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

Label *label(QWidget *parent, const QRectF &frame, const char *name, const char *font, double size, qint64 colour)
{
    auto *made = new Label(frame, parent);
    made->setObjectName(QLatin1String(name));
    made->setFont(Fonts::named(QLatin1String(font), size));
    made->setTextColor(Format::GetColorWithHex(colour));
    return made;
}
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

    viewOfBack = new View(QRectF(0, 5, W, 90), this);
    viewOfBack->setObjectName(QStringLiteral("viewOfBack"));
    viewOfBack->setBackgroundColor(Format::GetColorWithHex(0xFFFFFF));

    imageViewAvatar = new AspectFitImageView(this);
    imageViewAvatar->setObjectName(QStringLiteral("imageViewAvatar"));
    setFrame(imageViewAvatar, QRectF(20, 20, 40, 40));

    labelUserName = label(this, QRectF(70, 20, 150, 15), "labelUserName", "STHeitiTC-Light", 15, 0x666666);
    labelPostTime = label(this, QRectF(70, 47, 180, 13), "labelPostTime", "STHeitiTC-Light", 13, 0x666666);

    imageViewLine = new ImageView(this);
    imageViewLine->setObjectName(QStringLiteral("imageViewLine"));
    setFrame(imageViewLine, QRectF(15, 65, W - 30, 1));
    imageViewLine->setImage(Images::named(QStringLiteral("line2")));

    labelForumPostTitle =
        label(this, QRectF(20, 75, W - 30, 44), "labelForumPostTitle", "Arial-BoldMT", 19, 0x333333);
    labelForumPostTitle->setNumberOfLines(0);
    labelForumPostTitle->setLineBreakMode(Label::LineBreakMode::CharWrapping);
}
