#include "ImageDownloader.h"

#include "Clock.h"
#include "Folders.h"
#include "HttpClient.h"
#include "MainQueue.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
const char *const kAddressProperty = "_imageDownloaderAddress";
}

ImageDownloader &ImageDownloader::shared()
{
    static ImageDownloader downloader;
    return downloader;
}

ImageDownloader::ImageDownloader()
{
    m_memory.setMaxCost(64 * 1024 * 1024); // bytes of decoded pictures
}

QString ImageDownloader::diskFolder() const
{
    return Folders::ensure(Folders::caches() + QStringLiteral("/ImageDownloader"));
}

QString ImageDownloader::diskPath(const QString &address) const
{
    const QByteArray key = QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Md5).toHex();
    return diskFolder() + QLatin1Char('/') + QString::fromLatin1(key);
}

void ImageDownloader::setMaxAgeSeconds(qint64 seconds)
{
    m_maxAgeSeconds = seconds;
}

bool ImageDownloader::stillWanted(const Waiter &waiter, const QString &address) const
{
    return waiter.target && waiter.target->property(kAddressProperty).toString() == address;
}

void ImageDownloader::setImage(QObject *target, const QString &address, const QImage &placeholder, Apply apply)
{
    if (!target || !apply)
        return;
    target->setProperty(kAddressProperty, address);
    apply(placeholder);
    if (address.isEmpty())
        return;
    if (const QImage *cached = m_memory.object(address)) {
        apply(*cached);
        return;
    }
    const bool alreadyLoading = m_pending.contains(address);
    m_pending[address].append({target, std::move(apply)});
    if (alreadyLoading)
        return;

    // The disk and the network are both asked after this call returns, like a real download.
    MainQueue::post([this, address]() {
        QFile file(diskPath(address));
        if (file.open(QIODevice::ReadOnly)) {
            const QImage image = QImage::fromData(file.readAll());
            if (!image.isNull()) {
                deliver(address, image);
                return;
            }
        }
        HttpClient::getRaw(address, [this, address](const HttpAnswer &answer) {
            QImage image;
            if (answer.error.isEmpty() && answer.status >= 200 && answer.status <= 299)
                image = QImage::fromData(answer.body);
            if (!image.isNull()) {
                QSaveFile out(diskPath(address));
                if (out.open(QIODevice::WriteOnly) && out.write(answer.body) == answer.body.size())
                    out.commit();
            }
            deliver(address, image);
        });
    });
}

void ImageDownloader::deliver(const QString &address, const QImage &image)
{
    const QList<Waiter> waiters = m_pending.take(address);
    if (image.isNull())
        return; // the placeholder stays
    m_memory.insert(address, new QImage(image), int(qMin<qsizetype>(image.sizeInBytes(), INT_MAX)));
    for (const Waiter &waiter : waiters) {
        if (stillWanted(waiter, address))
            waiter.apply(image);
    }
}

void ImageDownloader::cleanDisk()
{
    // Cleaning never makes the folder: a caches folder just emptied stays empty.
    const QString folder = Folders::caches() + QStringLiteral("/ImageDownloader");
    if (!QFileInfo(folder).isDir())
        return;
    const QDateTime limit = Clock::now().addSecs(-m_maxAgeSeconds);
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
    for (const QFileInfo &info : files) {
        if (info.lastModified() < limit)
            QFile::remove(info.absoluteFilePath());
    }
}

void ImageDownloader::clearMemory()
{
    m_memory.clear();
}
