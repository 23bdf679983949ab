#pragma once

#include "PagePhotosView.h"
#include "PicSliderCollections.h"

#include <QPointer>
#include <functional>

class Button;
class Label;
class QObject;
class QTimer;

// The splash advertisement over the whole window at start: a full-screen page per splash item,
// each with a skip button, and a countdown in the corner that takes the splash away after four
// ticks of a second. A tapped picture with an address opens its item; one without stops the
// countdown. The views are shown in a host (the navigation stack, over every page); they go
// when the splash goes.
class HomeSplash : public PagePhotosDataSource
{
public:
    HomeSplash() = default;
    ~HomeSplash() override;

    // The splash items of the last answer.
    PicSliderCollectionsPtr picSliderCollectionsOfOpenAd;
    // The address that the items' picture paths follow.
    QString siteUrl;
    // A tapped picture with an address: the id of its item.
    std::function<void(qint64 picSliderId)> openItem;

    // Starts the countdown from 4, a tick a second; the timer belongs to `owner`.
    void startCountdown(QObject *owner);
    // Makes the paging view and the countdown label in the host, once.
    void initOpenAd(QWidget *host);
    // After the answer: the items' pages, or no paging view at all when there are none.
    // True when there are items to show.
    bool showItems();
    void raise();
    void removeOpenAd();

    void handleTimer();
    void btnClickOfEnterMainView(Button *sender);
    void btnClickOfPicSliderOpenAd(Button *sender);
    void btnClickOfPicSliderOpenAdStopTime(Button *sender);

    quint64 numberOfPages(qint64 tag) override;
    QWidget *imageAtIndex(int index, qint64 tag) override;

    QPointer<PagePhotosView> pagePhotosViewOfOpenAd;
    QPointer<Label> timeLabel;
    QPointer<QTimer> timer;
    qint64 i = 4;
};
