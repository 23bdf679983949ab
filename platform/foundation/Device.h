#pragma once

#include <QSize>
#include <QString>

// The phone that the window stands for: its screen, system version, names and identifiers.
class Device
{
public:
    static QSize screenSize();              // points; 375x667 unless set
    static void setScreenSize(const QSize &size);
    static double screenScale();             // pixels per point
    static QString systemVersion();          // "9.0" unless set
    static void setSystemVersion(const QString &version);
    // The system version text read as a float, as version checks compare it.
    static double systemVersionNumber();

    static QString name();           // the device's name
    static QString systemName();     // the operating system's name
    static QString model();
    static QString localizedModel();

    // How the phone is held. Changing it posts OrientationDidChange on the default centre.
    enum Orientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4,
                       FaceUp = 5, FaceDown = 6 };
    static Orientation orientation();
    static void setOrientation(Orientation orientation);
    static const char *const OrientationDidChange;

    // UUID texts (upper case, with hyphens), created once and kept in the data root.
    static QString identifierForVendor();
    static QString advertisingIdentifier();
};
