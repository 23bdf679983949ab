#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <functional>

class QWidget;

// Helpers for page tests: the screen class to lay out for, frames as pages asked for them,
// and screenshots into build/screens.
namespace PageTestKit {

// Sets the phone's screen and system version (e.g. {320, 568}, "6.1").
void useScreen(const QSize &points, const QString &systemVersion);
// The frame a view was given, in its parent's coordinates.
QRectF frame(const QWidget *view);
// Renders the widget at twice its size and saves it as build/screens/<name>.png; returns the path.
QString screenshot(QWidget *widget, const QString &name);
// A picture of one colour as PNG bytes, for a stub to serve.
QByteArray png(const QSize &size, const QColor &colour = QColor(0x7aa6c2));
// Waits until the condition holds or the time is up, spinning the event loop.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000);
// Until no event has been delivered on the main thread for `quietMs`: posted blocks, timers
// and answers that came in have all run. A timer due later than that is not waited for.
bool waitForIdle(int quietMs = 50, int timeoutMs = 3000);
// Whether a person sees the widget in its window: nothing opaque lies over what it draws.
// The window is drawn with the widget and without it; nearly every point the widget inks
// firmly must come out different (a widget that draws nothing is never seen).
bool canBeSeen(QWidget *widget);

}
