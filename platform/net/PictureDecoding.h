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
#include <optional>

class QIODevice;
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
    // What a path may be read as: any file it leads to (a picture the reader chose), or only a
    // plain file of ours that is no link (a picture we stored: what stands in its place is
    // neither followed nor waited for).
    enum class PathRule { AnyFile, OwnFile };

    // The bytes (or, with a path, the file's, when it is no larger than `maxBytes`) decoded for
    // each bound, once for each size the bounds fit the picture to. Not ok, and no images, when
    // the bytes are missing, the file is refused or larger, or they are no picture. `decodes`
    // counts the real decodes.
    static DecodedPicture decode(const QByteArray &bytes, const QString &readPath, const QList<QSize> &bounds,
                                 qint64 maxBytes, std::atomic<int> *decodes = nullptr,
                                 PathRule rule = PathRule::AnyFile);

    // At most `maxBytes` of the file at the path, read by the rule; nothing when it cannot be
    // read, is refused, or holds more.
    static std::optional<QByteArray> readFile(const QString &path, qint64 maxBytes, PathRule rule);

    // The size of the picture that decoding the device's first picture makes, as far as its
    // bytes declare it, read from the device's position without moving it: what a picture
    // reader reports, except where the reader reports less than its decoder makes: a GIF's
    // decoder makes a picture of its logical screen (grown to any frame reaching past it) while
    // the reader reports the first frame's size, and an icon file's makes a PNG inside it at
    // the PNG's size while the reader reports the directory's. Invalid when the bytes declare
    // none.
    static QSize declaredSize(QIODevice *device);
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
