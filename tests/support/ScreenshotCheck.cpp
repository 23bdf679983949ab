#include "ScreenshotCheck.h"

#include "PageDriver.h"
#include "PageTestKit.h"
#include "PhoneWindow.h"

#include <QImage>
#include <QTest>
#include <QWidget>

QString PageTestKit::missingFromScreenshot(const QString &path, const QWidget *control)
{
    const QImage picture(path);
    if (picture.isNull())
        return QStringLiteral("there is no picture at %1").arg(path);
    if (!control->isVisible())
        return QStringLiteral("it is hidden");
    const QRect frame(control->mapTo(control->window(), QPoint()) * 2, control->size() * 2);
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
    const QString path = window ? screenshot(window, name) : QString();
    QString problem;
    if (path.isEmpty())
        problem = QStringLiteral("there is no window to take");
    for (qsizetype n = 0; problem.isEmpty() && n < controls.size(); ++n) {
        const QWidget *control = controls.at(n);
        if (!control) {
            problem = QStringLiteral("control %1 is gone").arg(n);
            break;
        }
        const QString missing = missingFromScreenshot(path, control);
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
