#include "PictureDecoding.h"

#include "ImageDownloader.h"

#include <QCoreApplication>
#include <QFile>
#include <QThreadPool>

namespace {
QList<QThreadPool *> &livePools()
{
    static QList<QThreadPool *> pools;
    return pools;
}

void waitForLivePools()
{
    for (QThreadPool *pool : livePools())
        pool->waitForDone();
}
}

DecodedPicture PictureDecoding::decode(const QByteArray &bytes, const QString &readPath, const QList<QSize> &bounds,
                                       qint64 maxBytes, std::atomic<int> *decodes)
{
    DecodedPicture result;
    result.bytes = bytes;
    if (!readPath.isEmpty()) {
        QFile file(readPath);
        // Stored pictures are downloads that were kept: one larger than a download can be is not.
        if (file.open(QIODevice::ReadOnly) && file.size() <= maxBytes)
            result.bytes = file.readAll();
    }
    result.ok = !result.bytes.isEmpty();
    QList<QSize> sizes;
    for (const QSize &bound : bounds) {
        if (!result.ok)
            break;
        const QSize fitted = ImageDownloader::fittedSize(result.source, bound);
        if (result.source.isValid() && sizes.contains(fitted)) {
            result.images.append({bound, result.images.at(sizes.indexOf(fitted)).second});
            sizes.append(fitted);
            continue;
        }
        const QImage image = ImageDownloader::decode(result.bytes, bound, &result.source);
        if (decodes)
            ++*decodes;
        result.ok = !image.isNull();
        result.images.append({bound, image});
        sizes.append(image.size());
    }
    if (!result.ok)
        result.images.clear();
    return result;
}

PictureDecoderPool::PictureDecoderPool(const QString &name)
    : m_pool(std::make_unique<QThreadPool>())
{
    m_pool->setMaxThreadCount(2);
    m_pool->setObjectName(name);
    if (livePools().isEmpty())
        qAddPostRoutine(&waitForLivePools);
    livePools().append(m_pool.get());
}

PictureDecoderPool::~PictureDecoderPool()
{
    livePools().removeAll(m_pool.get());
    m_pool->waitForDone();
}

void PictureDecoderPool::start(std::function<void()> job)
{
    m_pool->start(std::move(job));
}

void PictureDecoderPool::waitForDone()
{
    m_pool->waitForDone();
}
