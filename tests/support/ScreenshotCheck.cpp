#include "ScreenshotCheck.h"

#include "PageDriver.h"
#include "PageTestKit.h"
#include "PhoneWindow.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <algorithm>

QString PageTestKit::missingFromScreenshot(const QImage &picture, const QWidget *control, int insetPixels)
{
    if (!control->isVisible())
        return QStringLiteral("it is hidden");
    const QRect frame = QRect(control->mapTo(control->window(), QPoint()) * 2, control->size() * 2)
                            .adjusted(insetPixels, insetPixels, -insetPixels, -insetPixels);
    if (frame.isEmpty())
        return QStringLiteral("it is too small to be seen");
    if (!picture.rect().contains(frame))
        return QStringLiteral("its frame (%1, %2, %3 x %4) is not inside the picture")
            .arg(frame.x() / 2)
            .arg(frame.y() / 2)
            .arg(frame.width() / 2)
            .arg(frame.height() / 2);
    const QRgb first = picture.pixel(frame.topLeft());
    for (int y = frame.top(); y <= frame.bottom(); ++y) {
        for (int x = frame.left(); x <= frame.right(); ++x) {
            if (picture.pixel(x, y) != first)
                return QString();
        }
    }
    return QStringLiteral("the picture is one flat colour there (#%1)").arg(first & 0xffffff, 6, 16, QLatin1Char('0'));
}

bool PageTestKit::screenshotShowing(PageDriver &driver, const QString &name, const QStringList &controls,
                                    std::source_location where)
{
    QList<QWidget *> found;
    for (const QString &controlName : controls) {
        QWidget *control = driver.find(controlName, where);
        if (!control)
            return false;
        found.append(control);
    }
    return screenshotShowingControls(driver, name, found, where);
}

bool PageTestKit::screenshotShowingControls(PageDriver &driver, const QString &name, const QList<QWidget *> &controls,
                                            std::source_location where)
{
    return screenshotShowingControls(driver.window(), name, controls, where);
}

bool PageTestKit::screenshotShowingControls(QWidget *window, const QString &name, const QList<QWidget *> &controls,
                                            std::source_location where)
{
    // Checked in the picture as drawn: reading the file back would slow every shot down.
    const QImage picture = window ? drawScreenshot(window) : QImage();
    QString problem;
    if (picture.isNull())
        problem = QStringLiteral("there is no window to take");
    else if (!QFileInfo::exists(saveScreenshot(picture, name)))
        problem = QStringLiteral("it was not written");
    for (qsizetype n = 0; problem.isEmpty() && n < controls.size(); ++n) {
        const QWidget *control = controls.at(n);
        if (!control) {
            problem = QStringLiteral("control %1 is gone").arg(n);
            break;
        }
        const QString missing = missingFromScreenshot(picture, control);
        if (!missing.isEmpty())
            problem = QStringLiteral("it does not show %1 \"%2\": %3")
                          .arg(QString::fromLatin1(control->metaObject()->className()), control->objectName(), missing);
    }
    if (problem.isEmpty())
        return true;
    QTest::qFail(qPrintable(QStringLiteral("screenshot \"%1\": %2").arg(name, problem)), where.file_name(),
                 int(where.line()));
    return false;
}

bool PageTestKit::waitUntilShown(QWidget *window, const QList<QWidget *> &controls, int timeoutMs)
{
    // Judged inside the control's edges: a line of the page around it is not its painting.
    const auto painted = [](const QImage &picture, const QWidget *control) {
        return control && missingFromScreenshot(picture, control, 4).isEmpty();
    };
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const QImage picture = window ? drawScreenshot(window) : QImage();
        if (!picture.isNull()
            && std::all_of(controls.begin(), controls.end(),
                           [&](const QWidget *control) { return painted(picture, control); }))
            return true;
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
}
