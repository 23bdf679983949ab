#pragma once

// Screenshots as screenshot() draws and writes them, and the check that a picture shows what it
// was taken for: the page's main controls where the page put them.

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <source_location>

class PageDriver;
class QWidget;

namespace PageTestKit {

// The widget drawn at twice its size on white; and the picture written as
// build/screens/<name>.png, whole or not at all (returns the path).
QImage drawScreenshot(QWidget *widget);
QString saveScreenshot(const QImage &picture, const QString &name);

// What keeps a screenshot of the control's window from showing the control: empty when the
// control's frame lies inside the picture and the picture is not one flat colour there, as it
// is where nothing was painted. With an inset, only that far inside the frame's edges counts (a
// line of the page around the control is not its painting).
QString missingFromScreenshot(const QImage &picture, const QWidget *control, int insetPixels = 0);

// Renders the driver's window into build/screens/<name>.png and checks that the picture shows
// each of the controls named (found as the driver finds them). Fails the running test and
// returns false when one is missing.
[[nodiscard]] bool screenshotShowing(PageDriver &driver, const QString &name, const QStringList &controls,
                                     std::source_location where = std::source_location::current());
// The same with the controls themselves, in the driver's window or a window of the test's own.
[[nodiscard]] bool screenshotShowingControls(PageDriver &driver, const QString &name, const QList<QWidget *> &controls,
                                             std::source_location where = std::source_location::current());
[[nodiscard]] bool screenshotShowingControls(QWidget *window, const QString &name, const QList<QWidget *> &controls,
                                             std::source_location where = std::source_location::current());

// Waits until a picture of the window would show each of the controls, for controls that paint
// in their own time (the web engine); false when one is still missing after `timeoutMs`.
[[nodiscard]] bool waitUntilShown(QWidget *window, const QList<QWidget *> &controls, int timeoutMs = 15000);

}
