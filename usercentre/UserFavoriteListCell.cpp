/*
 * Builds one favourites row. Each constructor sets a frame (screen-wide and 44 high for a reuse
 * identifier, or the given one), and setup adds the picture, the title, a separator and a hidden
 * red delete button. A swipe to the left shows the button and a swipe to the right hides it;
 * pressing it hides it, then calls commitDelete with this cell if one is set.
 */
#include "UserFavoriteListCell.h"

#include "Button.h"
#include "CellParts.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Images.h"
#include "Label.h"
#include "Screen.h"
#include "SwipeGestureRecognizer.h"

namespace {
constexpr double kPicture = 60;
constexpr double kDeleteWidth = 80;
}

UserFavoriteListCell::UserFavoriteListCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(reuseIdentifier, parent)
{
    // The row starts 44 high, but its parts are laid out for RowHeight, 80.
    setUpAtFrame(QRectF(0, 0, Screen::width(), 44));
    setup();
}

UserFavoriteListCell::UserFavoriteListCell(const QRectF &frame, QWidget *parent)
    : TableViewCell(QString(), parent)
{
    setUpAtFrame(frame);
    setup();
}

void UserFavoriteListCell::setup()
{
    setupImageView();
    setLabel();
    setLine();

    btnDelete = new Button(this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    // The button sits flush at the right edge: at a width of 320 it runs from x 240 and spans the
    // full 80-high row.
    setFrame(btnDelete, QRectF(Screen::width() - kDeleteWidth, 0, kDeleteWidth, RowHeight));
    btnDelete->setBackgroundColor(Format::GetColorWithHex(0xFF3B30));
    btnDelete->setTitle(QStringLiteral("删除"));
    btnDelete->setTitleColor(Qt::white);
    btnDelete->setFont(Fonts::system(17));
    btnDelete->hide();
    btnDelete->addAction(Button::Event::TouchUpInside, [this](Button *) {
        // The confirmation is hidden before the callback runs.
        hideDeleteConfirmation();
        // With no commitDelete set, a press only hides the button.
        if (commitDelete)
            commitDelete(this);
    });

    // Both recognizers are children of the cell and go with it.
    auto *sweepLeft =
        new SwipeGestureRecognizer(SwipeGestureRecognizer::Direction::Left, [this] { showDeleteConfirmation(); }, this);
    sweepLeft->attach(this);
    auto *sweepRight =
        new SwipeGestureRecognizer(SwipeGestureRecognizer::Direction::Right, [this] { hideDeleteConfirmation(); }, this);
    sweepRight->attach(this);
}

void UserFavoriteListCell::setupImageView()
{
    imageViewTitlePic1 = new ImageView(this);
    imageViewTitlePic1->setObjectName(QStringLiteral("imageViewTitlePic1"));
    setFrame(imageViewTitlePic1, QRectF(15, 10, kPicture, kPicture));
}

void UserFavoriteListCell::setLabel()
{
    // The title starts right of the picture, at x 60 + 15 + 10 = 85; at a width of 320 it is 210
    // wide and ends at 295.
    labelProductName =
        CellParts::wrappingLabel(this, QRectF(kPicture + 15 + 10, 5, Screen::width() - kPicture - 50, 60),
                                 "labelProductName", Fonts::named(QStringLiteral("HelveticaNeue-Bold"), 13), 0x8A8A8A);
}

void UserFavoriteListCell::setLine()
{
    // The line lies 10 below the picture's bottom: 10 + 60 + 10 = 80.
    imageViewLine = CellParts::line(this, QRectF(10, kPicture + 20, Screen::width() - 20, 1));
}

void UserFavoriteListCell::showDeleteConfirmation()
{
    // Raised so it covers the title and picture it is drawn over.
    btnDelete->raise();
    btnDelete->show();
}

void UserFavoriteListCell::hideDeleteConfirmation()
{
    // The button is checked because the QPointer may already be null.
    if (btnDelete)
        btnDelete->hide();
}

bool UserFavoriteListCell::isShowingDeleteConfirmation() const
{
    // A row without its button never counts as showing the confirmation.
    return btnDelete && btnDelete->isVisible();
}
