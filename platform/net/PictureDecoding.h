#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QThreadPool;

// What a worker made of a picture's bytes for the sizes asked.
struct DecodedPicture
{
    QByteArray bytes;
    QSize source;                       // the picture's own size
    QList<QPair<QSize, QImage>> images; // by the bound each was decoded for
    bool ok = false;
};

// The decoding the picture caches share, run on their workers.
class PictureDecoding
{
public:
    // The bytes (or, with a path, the stored file's, when it is no larger than `maxBytes`)
    // decoded for each bound, once for each size the bounds fit the picture to. Not ok, and no
    // images, when the bytes are missing or are no picture. `decodes` counts the real decodes.
    static DecodedPicture decode(const QByteArray &bytes, const QString &readPath, const QList<QSize> &bounds,
                                 qint64 maxBytes, std::atomic<int> *decodes = nullptr);
};

// Two decoding threads (a swipe or an article of large pictures should not hold many full
// decodes at once), waited for before the program's objects go at its end.
class PictureDecoderPool
{
public:
    explicit PictureDecoderPool(const QString &name);
    ~PictureDecoderPool();
    PictureDecoderPool(const PictureDecoderPool &) = delete;
    PictureDecoderPool &operator=(const PictureDecoderPool &) = delete;

    void start(std::function<void()> job);
    void waitForDone();

private:
    std::unique_ptr<QThreadPool> m_pool;
};
