/*
 * Logs the reason, and where windows can be seen, waits on a critical box before returning exit
 * code 1.
 */
#include "StartRefusal.h"

#include "Log.h"

#include <QGuiApplication>
#include <QMessageBox>

bool StartRefusal::hasDisplay(const QString &platformName)
{
    // Windows on these two platforms reach no screen, so nobody could close the box.
    return platformName != QLatin1String("offscreen") && platformName != QLatin1String("minimal");
}

int StartRefusal::refuse(const QString &message)
{
    Log::write(message);
    if (hasDisplay(QGuiApplication::platformName())) {
        QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), message, QMessageBox::Close);
        box.exec();
    }
    return 1;
}
