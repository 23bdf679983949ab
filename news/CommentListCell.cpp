#include "CommentListCell.h"

#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Label.h"
#include "Screen.h"
#include "TesseraAttributedLabel.h"
#include "View.h"

namespace {
Label *smallGreyLabel(QWidget *parent, const QRectF &frame, const char *name)
{
    auto *label = new Label(frame, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(Fonts::named(QStringLiteral("ArialMT"), 13));
    label->setTextColor(Format::GetColorWithHex(0x999999));
    return label;
}
}

CommentListCell::CommentListCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(reuseIdentifier, parent)
{
    setUpForReuse(Format::GetColorWithHex(0xEFEFEF));
    setup();
}

CommentListCell::CommentListCell(const QRectF &frame, QWidget *parent)
    : TableViewCell(QString(), parent)
{
    setUpAtFrame(frame);
    setup();
}

void CommentListCell::setup()
{
    viewOfBack = new View(QRectF(), this);
    viewOfBack->setObjectName(QStringLiteral("viewOfBack"));
    viewOfBack->setBackgroundColor(Format::GetColorWithHex(0xFFFFFF));

    labelName = smallGreyLabel(viewOfBack, QRectF(10, 10, 130, 15), "labelName");
    labelShowDate = smallGreyLabel(viewOfBack, QRectF(Screen::width() - 150, 10, 130, 15), "labelShowDate");
    labelShowDate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Filled by pages, never shown.
    labelTitle = new Label(QRectF(), viewOfBack);
    labelTitle->setObjectName(QStringLiteral("labelTitle"));
    labelTitle->hide();
    labelContent = new TesseraAttributedLabel(QRect(), viewOfBack);
    labelContent->setObjectName(QStringLiteral("labelContent"));
    labelContent->hide();
    imageViewLine = new ImageView(viewOfBack);
    imageViewLine->setObjectName(QStringLiteral("imageViewLine"));
    imageViewLine->hide();
}
