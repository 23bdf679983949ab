#include "Bundle.h"
#include "Device.h"
#include "Folders.h"
#include "PhoneWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QRegularExpression>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("portal-client"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("City news portal client"));
    parser.addHelpOption();
    const QCommandLineOption screen(QStringLiteral("screen"), QStringLiteral("Screen size in points (375x667 or 320x568)."),
                                    QStringLiteral("WxH"), QStringLiteral("375x667"));
    const QCommandLineOption systemVersion(QStringLiteral("system-version"),
                                           QStringLiteral("System version of the phone (9.0, or 6.1 for the older class)."),
                                           QStringLiteral("version"), QStringLiteral("9.0"));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Application data root (caches, documents, settings)."),
                                     QStringLiteral("dir"));
    const QCommandLineOption config(QStringLiteral("config"), QStringLiteral("The config property list to use."),
                                    QStringLiteral("file"));
    parser.addOptions({screen, systemVersion, dataDir, config});
    parser.process(app);

    const auto size = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(parser.value(screen));
    if (!size.hasMatch())
        parser.showHelp(1);
    Device::setScreenSize(QSize(size.captured(1).toInt(), size.captured(2).toInt()));
    Device::setSystemVersion(parser.value(systemVersion));
    if (parser.isSet(dataDir))
        Folders::setDataRoot(parser.value(dataDir));
    if (parser.isSet(config))
        Bundle::setConfigPath(parser.value(config));

    PhoneWindow window(QRect(QPoint(0, 0), Device::screenSize()));
    window.setWindowTitle(QStringLiteral("城市新闻"));
    window.makeKeyAndVisible();
    return app.exec();
}
