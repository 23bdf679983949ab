/*
 * Moves a page's view into the phone window while the phone lies on its side, and back again.
 * turnWindow is the one place the window is turned. It acts only when the window's shape differs
 * from the orientation's, so enter and leave can both call it at any time. enter ties a handler to
 * the view's destruction that turns the window upright. leave drops that handler before the view
 * goes back into its page, so only a view lost while full screen turns the window back.
 */
#include "FullScreen.h"

#include "Application.h"
#include "Device.h"
#include "Geometry.h"
#include "MainQueue.h"
#include "PhoneWindow.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>
#include <cmath>

namespace {
void turnWindow(qint64 orientation)
{
    PhoneWindow *window = PhoneWindow::keyWindow();
    // Only the shape counts: a window already landscape stays as it is when the phone goes from
    // one side straight to the other.
    const bool landscape = orientation == Device::LandscapeLeft || orientation == Device::LandscapeRight;
    if (window && window->isLandscape() != landscape)
        window->turnWindow(int(orientation));
}
}

double FullScreen::turnOf(qint64 orientation)
{
    return orientation == Device::LandscapeLeft ? M_PI_2 : orientation == Device::LandscapeRight ? -M_PI_2 : 0;
}

void FullScreen::enter(QWidget *view, QWidget *page, qint64 orientation)
{
    if (!view || !page)
        return;
    turnWindow(orientation);
    Application::shared().setStatusBarHidden(true, true);
    const QRectF frame(0, 0, page->width(), page->height());
    PhoneWindow *window = PhoneWindow::keyWindow();
    view->setParent(window ? static_cast<QWidget *>(window) : page);
    setFrame(view, frame);
    // Turned a quarter, the view covers the whole turned window. Should it go with its page
    // while it does, the window is upright again for the pages left.
    if (window) {
        view->setGeometry(window->rect());
        // Dropped first so that entering again does not stack a second handler on the same view.
        QObject::disconnect(view, &QObject::destroyed, window, nullptr);
        QObject::connect(view, &QObject::destroyed, window, [] { turnWindow(Device::Portrait); });
    }
    view->show();
    view->raise();
}

void FullScreen::leave(QWidget *view, QWidget *parent, const QRectF &frame, QObject *context,
                       std::function<void()> done, std::function<void()> resized)
{
    if (!view || !parent)
        return;
    turnWindow(Device::Portrait);
    if (PhoneWindow *window = PhoneWindow::keyWindow())
        QObject::disconnect(view, &QObject::destroyed, window, nullptr);
    view->setParent(parent);
    const QRect from = view->geometry();
    view->show();
    view->raise();
    auto *move = new QPropertyAnimation(view, "geometry", view);
    move->setDuration(MainQueue::scaledMilliseconds(0.5));
    move->setStartValue(from);
    move->setEndValue(toWidgetRect(frame));
    if (resized)
        QObject::connect(move, &QVariantAnimation::valueChanged, context, resized);
    // The view may be deleted during the half-second move; the guard keeps the end of the move
    // from touching it, while done and the status bar still run.
    QPointer<QWidget> moved(view);
    QObject::connect(move, &QPropertyAnimation::finished, context, [moved, frame, done = std::move(done)] {
        if (moved)
            setFrame(moved, frame);
        if (done)
            done();
        Application::shared().setStatusBarHidden(false, false);
    });
    move->start(QAbstractAnimation::DeleteWhenStopped);
}
