/*
 * Lays out the bottom bar of a reading page and attaches the caller's five actions to its buttons.
 * Back, write and list run left to right from the left edge. Share and favourite sit at fixed
 * distances from the right edge, on white backgrounds.
 */
#include "PageBottomBar.h"

#include "Button.h"
#include "Format.h"
#include "Geometry.h"
#include "ListPage.h"
#include "PageControls.h"
#include "Screen.h"
#include "View.h"

double PageBottomBar::height()
{
    return Screen::isWide() ? 50 : 40;
}

View *PageBottomBar::make(QWidget *page, const Actions &actions)
{
    const double W = Screen::width();
    const double H = Screen::height();
    const double b = height();
    // On system 7 the bar touches the bottom of the screen; elsewhere it stands 40 higher. For
    // example, H = 667 and b = 40 give y = 587 instead of 627.
    auto *bar = new View(QRectF(0, Screen::isSystem7() ? H - b : H - b - 40, W, b), page);
    bar->setObjectName(QStringLiteral("viewOfBot"));
    bar->setBackgroundColor(Format::GetColorWithHex(0xf5f5f5));
    Button *back = PageControls::pictureButton(bar, QRectF(0, 0, b, b), "d5");
    back->setObjectName(QStringLiteral("btnOfBotBack"));
    back->addAction(Button::Event::TouchUpInside, actions.back);
    // The way out while the page still waits under its cover.
    if (auto *waiting = qobject_cast<ListPage *>(page))
        waiting->letThroughCover(back);
    // The write button is wider than the square buttons: 125 on a wide screen, 100 otherwise. The
    // list button starts at its right edge, so at x = b + 125 or x = b + 100.
    Button *write = PageControls::pictureButton(bar, QRectF(b, 0, Screen::isWide() ? 125 : 100, b), "d11");
    write->setObjectName(QStringLiteral("btnOfCommentCreate"));
    write->addAction(Button::Event::TouchUpInside, actions.write);
    Button *list = PageControls::pictureButton(bar, QRectF(frameOf(write).right(), 0, b, b), "d10");
    list->setObjectName(QStringLiteral("btnOfComment"));
    list->addAction(Button::Event::TouchUpInside, actions.list);
    // Share and favourite are anchored to the right edge. For W = 375 and b = 50, share spans
    // 255–305 and favourite 305–355, which leaves 20 at the edge.
    Button *share = PageControls::pictureButton(bar, QRectF(W - 120, 0, b, b), "d6");
    share->setObjectName(QStringLiteral("btnOfShare"));
    share->setBackgroundColor(Format::GetColorWithHex(0xffffff));
    share->addAction(Button::Event::TouchUpInside, actions.share);
    Button *favourite = PageControls::pictureButton(bar, QRectF(W - 70, 0, b, b), "d7");
    favourite->setObjectName(QStringLiteral("btnOfFav"));
    favourite->setBackgroundColor(Format::GetColorWithHex(0xffffff));
    favourite->addAction(Button::Event::TouchUpInside, actions.favourite);
    bar->show();
    return bar;
}
