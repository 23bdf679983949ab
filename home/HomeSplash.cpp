/*
 * Shows the splash advertisement and runs its countdown. initOpenAd makes the paging view and the
 * label in a host. The paging view asks this object, its data source, for the page count and each
 * page, both built from picSliderCollectionsOfOpenAd. showItems runs after the answer arrives.
 * startCountdown's timer then calls handleTimer each second until removeOpenAd takes both views
 * out; the destructor deletes them.
 */
#include "HomeSplash.h"

#include "Button.h"
#include "Fonts.h"
#include "Format.h"
#include "Geometry.h"
#include "ImageObject.h"
#include "Images.h"
#include "Label.h"
#include "MainQueue.h"
#include "Screen.h"
#include "View.h"

#include <QTimer>

namespace {
// Takes a view out of the window it is shown in; it stays alive.
void takeOut(QWidget *view)
{
    // Only a view still in a parent is hidden and detached, so a second call on the same view does
    // nothing.
    if (view && view->parentWidget()) {
        view->hide();
        view->setParent(nullptr);
    }
}
}

HomeSplash::~HomeSplash()
{
    // The splash goes with its page: views still shown in a host that outlives the page would
    // cover the window with nothing left to take them away (the countdown was the page's).
    for (QWidget *view : {static_cast<QWidget *>(pagePhotosViewOfOpenAd.data()),
                          static_cast<QWidget *>(timeLabel.data())}) {
        if (!view)
            continue;
        // A view still shown is hidden and deleted from the event loop. One already taken out has
        // no parent to own it, so it is deleted here.
        if (view->parentWidget()) {
            view->hide();
            view->deleteLater();
        } else {
            delete view;
        }
    }
}

void HomeSplash::startCountdown(QObject *owner)
{
    // Each start resets the count to 4, so a restart counts down from the beginning again.
    i = 4;
    // The timer is made and connected only once. A restart reuses it, so handleTimer is never
    // connected twice; the owner as context cuts the connection when the owner goes.
    if (!timer) {
        timer = new QTimer(owner);
        timer->setObjectName(QStringLiteral("timer"));
        QObject::connect(timer, &QTimer::timeout, owner, [this] { handleTimer(); });
    }
    // One second scaled by MainQueue's time scale; starting an already running timer restarts its
    // interval.
    timer->setInterval(MainQueue::scaledMilliseconds(1.0));
    timer->start();
}

void HomeSplash::initOpenAd(QWidget *host)
{
    const double W = Screen::width();
    const double H = Screen::height();
    // Both views are made only when absent. A second call, even with another host, keeps the
    // existing ones where they are.
    if (!pagePhotosViewOfOpenAd) {
        pagePhotosViewOfOpenAd = new PagePhotosView(QRectF(0, 0, W, H), this, true, 0, host);
        pagePhotosViewOfOpenAd->setObjectName(QStringLiteral("pagePhotosViewOfOpenAd"));
        pagePhotosViewOfOpenAd->show();
        pagePhotosViewOfOpenAd->raise();
    }
    if (!timeLabel) {
        // 100 points from the right edge and 40 down, 50 by 20: on a 375-wide screen x is 275.
        timeLabel = new Label(QRectF(W - 100, 40, 50, 20), host);
        timeLabel->setObjectName(QStringLiteral("timeLabel"));
        timeLabel->setFont(Fonts::named(QStringLiteral("ArialMT"), 21));
        timeLabel->setTextColor(Format::GetColorWithHex(0x000000));
        timeLabel->show();
        timeLabel->raise();
    }
}

bool HomeSplash::showItems()
{
    // With no answer or an empty list, the paging view is taken out. The countdown label stays
    // until the countdown ends or the splash is removed.
    if (picSliderCollectionsOfOpenAd && !picSliderCollectionsOfOpenAd->ArrayList.isEmpty()) {
        if (pagePhotosViewOfOpenAd)
            pagePhotosViewOfOpenAd->reloadData();
        return true;
    }
    takeOut(pagePhotosViewOfOpenAd);
    return false;
}

void HomeSplash::raise()
{
    for (QWidget *view : {static_cast<QWidget *>(pagePhotosViewOfOpenAd.data()),
                          static_cast<QWidget *>(timeLabel.data())}) {
        // Views already taken out are not brought back by raising.
        if (view && view->parentWidget())
            view->raise();
    }
}

void HomeSplash::removeOpenAd()
{
    takeOut(pagePhotosViewOfOpenAd);
    takeOut(timeLabel);
}

void HomeSplash::handleTimer()
{
    // Ticks show 4, 3, 2 and 1 while counting i down to 0. The fifth tick finds i at 0, stops the
    // timer and removes the splash, about five seconds after the start.
    if (i > 0) {
        // A tick may come before the label exists (the splash answer is late): the number
        // is then simply not shown.
        if (timeLabel)
            timeLabel->setText(QString::number(i));
        --i;
        return;
    }
    if (timer)
        timer->stop();
    removeOpenAd();
}

void HomeSplash::btnClickOfEnterMainView(Button *)
{
    removeOpenAd();
}

void HomeSplash::btnClickOfPicSliderOpenAd(Button *sender)
{
    // A null sender is ignored.
    if (!sender)
        return;
    // Disabled first, so a second tap on the same picture does not open the item again.
    sender->setEnabled(false);
    // The tag is the item's id. Pages without an item carry 0 and the skip button carries -50, so
    // neither opens anything.
    if (sender->tag() > 0 && openItem)
        openItem(sender->tag());
}

void HomeSplash::btnClickOfPicSliderOpenAdStopTime(Button *)
{
    // Clearing the pointer lets a later startCountdown make and connect a new timer.
    if (timer) {
        timer->stop();
        timer->deleteLater();
        timer = nullptr;
    }
    // Only the countdown label goes; the pictures stay until the skip button is tapped.
    takeOut(timeLabel);
}

quint64 HomeSplash::numberOfPages(qint64)
{
    // Zero until an answer has arrived.
    return picSliderCollectionsOfOpenAd ? quint64(picSliderCollectionsOfOpenAd->ArrayList.size()) : 0;
}

QWidget *HomeSplash::imageAtIndex(int index, qint64)
{
    const QList<PicSliderPtr> none;
    const QList<PicSliderPtr> &items = picSliderCollectionsOfOpenAd ? picSliderCollectionsOfOpenAd->ArrayList : none;
    // An index out of range, or no items at all, gives a page with no picture, tag 0 and the
    // stop-countdown action.
    const PicSliderPtr item = index >= 0 && index < items.size() ? items.at(index) : nullptr;
    // Made with no parent and returned, so the caller takes ownership of the page and both
    // buttons.
    auto *page = new View(QRectF(0, 0, 0, 0), nullptr);

    auto *button = new Button(page);
    button->setObjectName(QStringLiteral("openAdPicture"));
    // The tap action is chosen by the item's address: with one the item opens, without one the
    // countdown stops.
    if (item && !item->DirectUrl.isEmpty())
        button->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnClickOfPicSliderOpenAd(sender); });
    else
        button->addAction(Button::Event::TouchUpInside,
                          [this](Button *sender) { btnClickOfPicSliderOpenAdStopTime(sender); });
    button->setTag(item ? qint64(item->PicSliderId) : 0);
    button->setAdjustsImageWhenHighlighted(false);
    if (item) {
        // Kept on the button's title label, not shown over the picture.
        button->setProperty("titleLabelText", item->PicSliderTitle);
        // The picture loads from siteUrl followed by the item's path, with the loading1 image
        // until it arrives; no path means no picture.
        if (!item->UploadFilePath.isNull() && !item->UploadFilePath.isEmpty())
            ImageObject::setImageForUIButton(siteUrl + item->UploadFilePath, button,
                                             Images::named(QStringLiteral("loading1")), true);
    }

    auto *skip = new Button(page);
    skip->setObjectName(QStringLiteral("skipOpenAd"));
    // 70 points from the right edge, 30 down, 50 square: on a 375-wide screen x is 305.
    setFrame(skip, QRectF(Screen::width() - 70, 30, 50, 50));
    skip->setImage(Images::named(QStringLiteral("SkipAd")));
    skip->setBackgroundColor(Qt::transparent);
    skip->setTag(-50);
    skip->setAdjustsImageWhenHighlighted(false);
    skip->addAction(Button::Event::TouchUpInside, [this](Button *sender) { btnClickOfEnterMainView(sender); });
    return page;
}
