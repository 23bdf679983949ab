#pragma once

#include "DecodeCancel.h"

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class PictureDecoderPool;
class RequesterWatch;
struct DecodedPicture;
struct HttpAnswer;

// Loads pictures for image views and buttons: the placeholder at once, then the picture from
// the memory cache, the disk cache or the network. Pictures are decoded on a worker thread at
// the size they are shown: no larger than the target widget's size times the pixel ratio (the
// phone's screen scale, or the display's when larger), bounded by the phone's screen when the
// widget has no size yet, aspect kept, never enlarged.
// They are handed over on the main thread. Disk files older than the age limit are removed
// when cleanDisk() is asked for. A download or decode that no target wants any more (they were
// destroyed or asked for another address) is cancelled, so that it holds no place of the
// pictures' bound nor a decoding thread; a download whose targets are all off screen waits
// behind those on screen.
class ImageDownloader
{
public:
    using Apply = std::function<void(const QImage &image)>;

    static ImageDownloader &shared();

    // `apply` receives the placeholder now and the picture when it arrives, unless the target
    // has been destroyed or has asked for another address in the meantime. The picture is
    // decoded for the target's size as it is when the picture is decoded; from the memory
    // cache it comes at once.
    void setImage(QObject *target, const QString &address, const QImage &placeholder, Apply apply);

    // Removes the disk files past the age limit.
    void cleanDisk();
    void clearMemory();
    // Tests read where pictures go and whether one is on disk.
    QString diskFolder() const;
    QString diskPath(const QString &address) const;
    // Tests and benchmarks read what the memory cache holds: pictures and their bytes.
    int memoryCount() const { return int(m_memory.count()); }
    qint64 memoryBytes() const { return m_memory.totalCost(); }
    // Tests wait for this: the addresses being read, downloaded or decoded.
    int loadsUnderWay() const { return int(m_loads.size()); }
    // The bytes of decoded pictures the memory cache holds at most; the least recently shown
    // go first. A picture larger than the whole limit is shown but not kept.
    static constexpr qint64 DefaultMemoryLimitBytes = 32LL * 1024 * 1024;
    void setMemoryLimitBytes(qint64 bytes);
    qint64 memoryLimitBytes() const { return m_memory.maxCost(); }

    void setMaxAgeSeconds(qint64 seconds);
    qint64 maxAgeSeconds() const { return m_maxAgeSeconds; }

    // Whether the target is a widget shown on screen: visible, and some of it inside its
    // window once clipped by every widget it lies in (a page of a pager beside the one shown
    // is not). Anything else, or nothing, is not on screen.
    static bool isOnScreen(const QObject *target);

    // The largest picture, in pixels, that a target asks for: its size times its display's pixel
    // ratio (at least the least ratio below), or the phone screen's for a target without a size.
    static QSize boundFor(const QObject *target);
    // Pictures are decoded for at least this many pixels per point, whatever the display has: 1
    // by default, so that a picture is decoded at the size it is shown. Pictures of the window
    // taken at a higher scale than the display's set that scale here to stay sharp.
    static void setLeastPixelRatio(qreal ratio);
    static qreal leastPixelRatio();
    // The size a picture of the given size is decoded at within a bound: the same size when it
    // fits, else shrunk with its aspect ratio kept (an invalid bound keeps the size).
    static QSize fittedSize(const QSize &source, const QSize &bound);
    // Decodes picture bytes, no larger than the bound (none: full size), as
    // PictureDecoding::read reads them within MaxDecodedBytes. A null picture when the bytes do
    // not decode or reading them would take too much; `sourceSize` receives the size the bytes
    // claim. Safe on any thread.
    static QImage decode(const QByteArray &bytes, const QSize &bound, QSize *sourceSize = nullptr);
    // A picture whose reading would make a block of memory larger than this is refused,
    // whatever its file's size, and no picture reader of the program makes a larger one. What
    // counts is what the reading makes: a camera's JPEG is decoded at an eighth of its size or
    // more, a PNG a row at a time into the size shown, other formats whole. It holds a photo
    // of 24 megapixels (6000 x 4000) in 32 bits, decoded whole; the portal's own pictures are
    // far smaller (newspaper pages of 2000 x 3000).
    static constexpr qint64 MaxDecodedBytes = 96LL * 1024 * 1024;

private:
    ImageDownloader();
    ~ImageDownloader();
    // Lets the decodes under way finish while the application still takes their results.

    struct Waiter
    {
        QPointer<QObject> target;
        Apply apply;
    };
    // One address being read or downloaded, and the targets waiting for it. The bytes are kept
    // while the load lasts, so that a target of another size is served without a second read.
    struct Load
    {
        QList<Waiter> waiters;
        QByteArray bytes;
        bool fromNetwork = false;
        quint64 generation = 0;
        quint64 ticket = 0; // the download on its way, if any
        DecodeCancel::Token decoding; // the decode on its way, if any
        // Of a download not yet on disk: set by whichever first settles whether it is kept,
        // its decode or the load let go of.
        std::shared_ptr<std::atomic<bool>> settled;
    };
    bool stillWanted(const Waiter &waiter, const QString &address) const;
    // Whether a target still waiting for the address is on screen.
    bool wantedOnScreen(const QString &address) const;
    QString memoryKey(const QString &address, const QSize &size) const;
    const QImage *cached(const QString &address, const QSize &bound);
    // The bounds of the waiters still wanting the address; the gone ones are dropped.
    QList<QSize> liveBounds(const QString &address, Load &load) const;
    void readDisk(const QString &address);
    void download(const QString &address, Load &load);
    void downloaded(const QString &address, quint64 generation, const HttpAnswer &answer);
    void decodeOffThread(const QString &address, Load &load, const QList<QSize> &bounds,
                         const QString &readPath, const QString &writePath);
    void decoded(const QString &address, quint64 generation, const DecodedPicture &result);
    // A whole download whose decode was let go of is kept on disk all the same, off the main
    // thread, unless its decode settled it first.
    void keepUnsettled(const QString &address, const Load &load);
    // Cancels the downloads and decodes that no target waits for any more.
    void sweep();

    QCache<QString, QImage> m_memory;
    QHash<QString, QSize> m_sourceSizes; // what each address decoded from, to find it in memory
    QHash<QString, Load> m_loads;
    quint64 m_generation = 0;
    std::unique_ptr<PictureDecoderPool> m_decoders;
    qint64 m_maxAgeSeconds = 7 * 24 * 3600;
    // Targets that go, or ask for another address, may leave downloads nobody waits for.
    std::unique_ptr<RequesterWatch> m_requesters;

};
