#include "TestEnvironment.h"

#include "Bundle.h"
#include "Clock.h"
#include "Folders.h"
#include "ImageDownloader.h"
#include "Log.h"
#include "MainQueue.h"
#include "PictureStore.h"

#include <QFile>

TestEnvironment::TestEnvironment()
{
    Folders::setDataRoot(m_dir.path());
    Clock::setNow(QDateTime());
    Log::setQuiet(true);
    // Pictures of pages are taken at the phone's scale; the pictures in them are decoded for it.
    ImageDownloader::setLeastPixelRatio(2.0);
    // Pictures and failures held in memory belong to the data root and the portal of a test.
    PictureStore::shared().forget();
}

TestEnvironment::~TestEnvironment()
{
    Clock::setNow(QDateTime());
    MainQueue::setTimeScale(1.0);
    ImageDownloader::setLeastPixelRatio(1.0);
    PictureStore::shared().forget();
    Folders::setDataRoot(QString());
}

bool TestEnvironment::usePortal(const QString &baseUrl, const QString &siteId, const QString &searchHost) const
{
    QFile config(m_dir.path() + QStringLiteral("/config.plist"));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    const QString search = searchHost.isNull()
                               ? QString()
                               : QStringLiteral("<key>SiteSearchHost</key><string>%1</string>")
                                     .arg(searchHost.toHtmlEscaped());
    const QString text = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
        <key>SiteUrl</key><string>%1</string><key>SiteName</key><string>城市新闻网</string>
        <key>SiteId</key><string>%2</string><key>RootUrl</key><string>%1</string>%3
        <key>DesKey</key><string>HJM#ptb7</string></dict></plist>)")
                             .arg(baseUrl.toHtmlEscaped(), siteId.toHtmlEscaped(), search);
    if (config.write(text.toUtf8()) < 0)
        return false;
    config.close();
    Bundle::setConfigPath(config.fileName());
    return true;
}
