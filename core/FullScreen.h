#pragma once

#include <QRectF>
#include <functional>

class QObject;
class QWidget;

// A page's view shown full screen while the phone lies on its side, and put back: the in-app
// web page's web view, the news page's web view and its video. The view turns itself (each kind
// has its own setRotation); this moves it between the page and the phone window.
namespace FullScreen {

// The quarter turn of a landscape orientation: +pi/2 on the left side, -pi/2 on the right,
// none otherwise.
double turnOf(qint64 orientation);

// Hides the status bar, turns the phone window to the orientation's shape when it has not that
// shape yet (turning the phone leaves the window upright for the pages) and moves the view into
// it: its frame the page's (0, 0, w, h), its geometry the whole turned window. A view that goes
// while there turns the window upright again. Without a phone window the view stays in the page.
void enter(QWidget *view, QWidget *page, qint64 orientation);

// Turns the window back to portrait when it is not, puts the view back into `parent` and moves
// it from where it stands to `frame` over half a second. At the end the view takes the frame,
// `done` runs and the status bar shows again; nothing of it runs once `context` is gone.
// `resized` runs at every step of the move.
void leave(QWidget *view, QWidget *parent, const QRectF &frame, QObject *context, std::function<void()> done = {},
           std::function<void()> resized = {});

}
