#include "MerchantSettings.h"

#include "AppConfig.h"
#include "Bundle.h"
#include "Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// A key file is a few kilobytes; anything far larger is not one.
constexpr qint64 kLargestKeyFile = 64 * 1024;
}

QString MerchantSettings::keyText(const QByteArray &fileContents)
{
    QString text;
    const QList<QByteArray> lines = fileContents.split('\n');
    for (const QByteArray &line : lines) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith("-----"))
            continue;
        text += QString::fromLatin1(trimmed);
    }
    return text;
}

MerchantSettings MerchantSettings::read()
{
    MerchantSettings settings;
    settings.partner = AppConfig::value(QStringLiteral("MerchantPartnerId"));
    settings.seller = AppConfig::value(QStringLiteral("MerchantSellerAccount"));
    settings.showUrl = AppConfig::value(QStringLiteral("MerchantShowUrl"));
    const QString keyFile = AppConfig::value(QStringLiteral("MerchantPrivateKeyFile"));
    if (keyFile.isEmpty())
        return settings;
    const QString path = QFileInfo(keyFile).isAbsolute()
                             ? keyFile
                             : QFileInfo(Bundle::configPath()).absoluteDir().filePath(keyFile);
    QFile file(path);
    if (QFileInfo(path).size() > kLargestKeyFile || !file.open(QIODevice::ReadOnly)) {
        Log::write(QStringLiteral("Error: the merchant key file cannot be read: %1").arg(path));
        return settings;
    }
    settings.privateKey = keyText(file.read(kLargestKeyFile));
    return settings;
}
