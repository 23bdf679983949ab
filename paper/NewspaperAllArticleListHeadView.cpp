/*
 * Builds a section header as a full-width 50-point button with a 1-point line at its foot, and
 * passes each tap to the delegate. The button is kept in backBtn so its title can be set from
 * outside, and a new header starts closed.
 */
#include "NewspaperAllArticleListHeadView.h"

#include "Button.h"
#include "CellParts.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageView.h"
#include "Images.h"
#include "Screen.h"

NewspaperAllArticleListHeadView::NewspaperAllArticleListHeadView(const QRectF &frame, QWidget *parent)
    : View(frame, parent)
{
    setObjectName(QStringLiteral("NewspaperAllArticleListHeadView"));
    // Starts closed. Nothing here ever sets it again: a tap only reports to the delegate.
    open = false;
    const double W = Screen::width();

    auto *btn = new Button(this);
    btn->setObjectName(QStringLiteral("backBtn"));
    setFrame(btn, QRectF(0, 0, W, 50));
    btn->addAction(Button::Event::TouchUpInside, [this](Button *) { doSelected(); });
    btn->setAdjustsImageWhenHighlighted(false);
    btn->setFont(Fonts::named(QStringLiteral("Arial-BoldMT"), 17));
    btn->setTitleColor(Format::GetColorWithHex(0x333333));
    btn->setBackgroundColor(Format::GetColorWithHex(0xF5F5F5));
    btn->setTitleAlignment(Qt::AlignLeft);
    backBtn = btn;

    // Placed at y 49 so that the 1-point line fills the last row of the 50-point button.
    CellParts::line(this, QRectF(0, 49, W, 1));
}

void NewspaperAllArticleListHeadView::doSelected()
{
    // With no delegate set, or none left, the tap does nothing.
    if (NewspaperAllArticleListHeadViewDelegate *d = delegate.get())
        d->selectedWith(this);
}
