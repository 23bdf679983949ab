#include "AppConfig.h"
#include "AppDelegate.h"
#include "Application.h"
#include "Bundle.h"
#include "Device.h"
#include "Folders.h"
#include "HomeApplicationParts.h"
#include "InstanceChannel.h"
#include "ProcessMemory.h"
#include "StartRefusal.h"
#include "WalletClient.h"
#include "WebPageProbe.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QJsonDocument>
#include <QRegularExpression>
#include <memory>

namespace {
// A push payload from the command line: a JSON object.
QVariantMap parsePush(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isObject() ? doc.object().toVariantMap() : QVariantMap();
}
}

int main(int argc, char *argv[])
{
    ProcessMemory::handLargeBlocksBack();
    QApplication qtApp(argc, argv);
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
    const QCommandLineOption push(QStringLiteral("push"),
                                  QStringLiteral("A push payload as JSON, e.g. {\"table_id\":\"1\",\"table_type\":\"1\"}."),
                                  QStringLiteral("json"));
    const QCommandLineOption openUrl(QStringLiteral("open-url"), QStringLiteral("An address handed to the application."),
                                     QStringLiteral("url"));
    parser.addOptions({screen, systemVersion, dataDir, config, push, openUrl});
    parser.process(qtApp);

    const auto size = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(parser.value(screen));
    if (!size.hasMatch())
        parser.showHelp(1);
    Device::setScreenSize(QSize(size.captured(1).toInt(), size.captured(2).toInt()));
    Device::setSystemVersion(parser.value(systemVersion));
    // The default root when none is named: set all the same, for what follows the root.
    Folders::setDataRoot(parser.value(dataDir));
    if (parser.isSet(config))
        Bundle::setConfigPath(parser.value(config));

    // A data folder that another account put in place of one of ours (a link, a folder of its
    // own) would have the program read and write the user's files through it: refuse to start.
    const QString dataProblem = Folders::problem();
    if (!dataProblem.isEmpty())
        return StartRefusal::refuse(dataProblem);

    // A wrong key would give every request a device id the portal cannot read: refuse to start.
    const QString configProblem = AppConfig::desKeyProblem();
    if (!configProblem.isEmpty())
        return StartRefusal::refuse(configProblem);

    // A program already running for this data root takes the push or address itself.
    InstanceChannel channel(InstanceChannel::nameForDataRoot(Folders::dataRoot()));
    QJsonObject message;
    if (parser.isSet(push))
        message.insert(QStringLiteral("push"), QJsonObject::fromVariantMap(parsePush(parser.value(push))));
    if (parser.isSet(openUrl))
        message.insert(QStringLiteral("openUrl"), parser.value(openUrl));
    if (channel.forwardToRunning(message))
        return 0;

    // On a desktop the wallet stand-in shows its choice and returns through the scheme.
    WalletClient::setShowsWallet(true);

    HomeApplicationParts parts;
    AppDelegate delegate(&parts);
    Application &application = Application::shared();
    application.setDelegate(&delegate);
    channel.listen([&application](const QJsonObject &incoming) {
        if (incoming.contains(QStringLiteral("push")))
            application.receiveRemoteNotification(incoming.value(QStringLiteral("push")).toObject().toVariantMap());
        if (incoming.contains(QStringLiteral("openUrl")))
            application.receiveOpenURL(QUrl(incoming.value(QStringLiteral("openUrl")).toString()));
    });

    QVariantMap launchOptions;
    if (parser.isSet(push))
        launchOptions.insert(QString::fromLatin1(Application::LaunchOptionsRemoteNotificationKey),
                             parsePush(parser.value(push)));
    if (parser.isSet(openUrl))
        launchOptions.insert(QString::fromLatin1(Application::LaunchOptionsURLKey), QUrl(parser.value(openUrl)));
    application.launch(launchOptions);
    std::unique_ptr<WebPageProbe> probe(WebPageProbe::fromEnvironment(&delegate));
    const int result = qtApp.exec();
    application.setDelegate(nullptr);
    return result;
}
