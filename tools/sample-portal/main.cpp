/*
 * Runs a local HTTP server that answers from a fixtures folder through a SamplePortal. It reads
 * the host, port and folder options and checks each one. Bad input exits with 2 and a failed
 * listen exits with 1. The portal is created only after listening succeeds, because its base URL
 * needs the port actually bound. The program prints that URL on stdout and then runs the event
 * loop.
 */
#include "MiniHttpServer.h"
#include "SamplePortal.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QTextStream>
#include <QUrl>
#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    // Pictures are drawn with fonts, which need a GUI application; no window is ever shown,
    // so it also runs where there is no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("sample-portal"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves sample portal answers, pictures and pages on loopback."));
    parser.addHelpOption();
    const QCommandLineOption hostOption(QStringLiteral("host"), QStringLiteral("Address to listen on."),
                                        QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free one)."),
                                        QStringLiteral("port"), QStringLiteral("8080"));
    const QCommandLineOption fixturesOption(QStringLiteral("fixtures"), QStringLiteral("Fixtures folder."),
                                            QStringLiteral("dir"), QStringLiteral(SAMPLE_PORTAL_FIXTURES));
    parser.addOptions({hostOption, portOption, fixturesOption});
    parser.process(app);

    QTextStream err(stderr);
    const QString host = parser.value(hostOption);
    QHostAddress address(host);
    // QHostAddress parses only literal addresses, so "localhost" would come out null; it is mapped
    // to the loopback address here.
    if (host == QLatin1String("localhost"))
        address = QHostAddress(QHostAddress::LocalHost);
    if (address.isNull()) {
        err << "sample-portal: not an address: " << host << Qt::endl;
        return 2;
    }
    bool portOk = false;
    // toUInt rejects signs and non-digits, but values above 65535 still parse, so the range is
    // checked separately.
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        err << "sample-portal: not a port: " << parser.value(portOption) << Qt::endl;
        return 2;
    }
    const QString fixtures = parser.value(fixturesOption);
    if (!QDir(fixtures).exists()) {
        err << "sample-portal: no fixtures folder: " << fixtures << Qt::endl;
        return 2;
    }

    std::unique_ptr<SamplePortal> portal;
    // The handler dereferences portal, which stays null until the portal is created below, so it
    // must be set before app.exec() serves anything.
    MiniHttpServer server([&portal](const HttpServerRequest &request) { return portal->handle(request); });
    if (!server.listen(address, quint16(port))) {
        err << "sample-portal: cannot listen on " << host << ':' << port << ": " << server.errorString() << Qt::endl;
        return 1;
    }
    QUrl base;
    base.setScheme(QStringLiteral("http"));
    // The URL keeps the host as typed (e.g. "localhost"), not the parsed address, and takes
    // serverPort(), so "--port 0" reports the port actually chosen.
    base.setHost(host);
    base.setPort(server.serverPort());
    const QString baseUrl = base.toString();
    portal = std::make_unique<SamplePortal>(fixtures, baseUrl);

    std::printf("sample portal listening on %s\n", qPrintable(baseUrl));
    // When stdout is a pipe it is block-buffered; flushing lets a reader see the listening line at
    // once.
    std::fflush(stdout);
    return app.exec();
}
