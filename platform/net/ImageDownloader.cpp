/*
 * Loads pictures for target objects and hands each target the image sized for it. setImage tags
 * the target with its address, serves a memory hit at once, and otherwise records a Load with its
 * waiters. On a later main-queue turn, readDisk decodes the disk copy off thread or downloads it
 * through HttpClient::getRaw. decoded() fills the size-keyed memory cache, applies images to the
 * waiters still tagged with the address, and decodes again for other sizes. Each Load carries a
 * generation, so callbacks for a load that was erased and started again are ignored.
 */
#include "ImageDownloader.h"

#include "Clock.h"
#include "Device.h"
#include "FileWriter.h"
#include "Folders.h"
#include "HttpClient.h"
#include "MainQueue.h"
#include "PictureDecoderPool.h"
#include "RequesterWatch.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {
// Holds the address a target last asked for; a waiter whose target now holds another address is no
// longer wanted.
const char *const kAddressProperty = "_imageDownloaderAddress";
// Addresses whose picture size is remembered; past this the list starts again.
const int kMaxSourceSizes = 4096;
}

ImageDownloader &ImageDownloader::shared()
{
    static ImageDownloader downloader;
    return downloader;
}

// The requester watch is given sweep() as its action, so loads whose targets have gone can be let
// go.
ImageDownloader::ImageDownloader()
    : m_decoders(std::make_unique<PictureDecoderPool>(QStringLiteral("ImageDownloader"))),
      m_requesters(std::make_unique<RequesterWatch>([this]() { sweep(); }))
{
    // Cost is counted in bytes of decoded image, as decoded() inserts them.
    m_memory.setMaxCost(DefaultMemoryLimitBytes);
}

ImageDownloader::~ImageDownloader() = default;

QString ImageDownloader::diskFolder() const
{
    return Folders::ensure(Folders::caches() + QStringLiteral("/ImageDownloader"));
}

QString ImageDownloader::diskPath(const QString &address) const
{
    // The file is named by the hex MD5 of the UTF-8 address, so each address has one 32-character
    // name in the folder.
    const QByteArray key = QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Md5).toHex();
    return diskFolder() + QLatin1Char('/') + QString::fromLatin1(key);
}

void ImageDownloader::setMaxAgeSeconds(qint64 seconds)
{
    m_maxAgeSeconds = seconds;
}

namespace {
// Process-wide lower bound for the pixel ratio that boundFor uses; never below 1.
qreal &leastRatio()
{
    static qreal ratio = 1.0;
    return ratio;
}
}

void ImageDownloader::setLeastPixelRatio(qreal ratio)
{
    // NaN, infinities and ratios under 1 fall back to 1: 0.5 becomes 1.0, 3.0 stays 3.0.
    leastRatio() = std::isfinite(ratio) && ratio >= 1.0 ? ratio : 1.0;
}

qreal ImageDownloader::leastPixelRatio()
{
    return leastRatio();
}

// Point size times the larger of the least ratio and the device ratio, rounded up; a 101x51 widget
// at 1.5 gives 152x77. Non-widgets, including null, use the application's ratio and the screen's
// size.
QSize ImageDownloader::boundFor(const QObject *target)
{
    const auto *widget = qobject_cast<const QWidget *>(target);
    qreal ratio = leastRatio();
    if (widget)
        ratio = qMax(ratio, widget->devicePixelRatioF());
    else if (qGuiApp)
        ratio = qMax(ratio, qGuiApp->devicePixelRatio());
    QSizeF points = Device::screenSize();
    // A widget that was never given a size has Qt's default one, which says nothing.
    if (widget && widget->testAttribute(Qt::WA_Resized) && !widget->size().isEmpty())
        points = widget->size();
    return QSize(int(std::ceil(points.width() * ratio)), int(std::ceil(points.height() * ratio)));
}

// Clips the widget's rectangle through each ancestor up to its window and stops as soon as nothing
// is left; a hidden widget or a non-widget counts as off screen.
bool ImageDownloader::isOnScreen(const QObject *target)
{
    const auto *widget = qobject_cast<const QWidget *>(target);
    if (!widget || !widget->isVisible())
        return false;
    QRect shown = widget->rect();
    for (const QWidget *inner = widget; !inner->isWindow(); inner = inner->parentWidget()) {
        // The rectangle is moved into the parent's coordinates, then cut to the parent's own area.
        shown = shown.translated(inner->pos()) & inner->parentWidget()->rect();
        if (shown.isEmpty())
            return false;
    }
    return !shown.isEmpty();
}

// Only shrinks, keeping aspect and at least 1x1: 4000x3000 into 1000x1000 gives 1000x750, and
// 10000x1 into 100x100 gives 100x1 instead of 100x0. Empty inputs return the source unchanged.
QSize ImageDownloader::fittedSize(const QSize &source, const QSize &bound)
{
    if (source.isEmpty() || bound.isEmpty())
        return source;
    if (source.width() <= bound.width() && source.height() <= bound.height())
        return source;
    return source.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// Decodes in the calling thread, within MaxDecodedBytes. sourceSize stays invalid unless the read
// succeeds, and empty bytes give a null image without any read.
QImage ImageDownloader::decode(const QByteArray &bytes, const QSize &bound, QSize *sourceSize)
{
    if (sourceSize)
        *sourceSize = QSize();
    if (bytes.isEmpty())
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const PictureRead read = PictureDecoding::read(&buffer, bound, MaxDecodedBytes);
    if (sourceSize && read.outcome == PictureRead::Outcome::Read)
        *sourceSize = read.source;
    return read.image;
}

// A target that was given another address since, or an empty one, drops out here.
bool ImageDownloader::stillWanted(const Waiter &waiter, const QString &address) const
{
    return waiter.target && waiter.target->property(kAddressProperty).toString() == address;
}

// Priority hint for the picture queue: false once the load has gone, otherwise true if any live
// waiter is visible.
bool ImageDownloader::wantedOnScreen(const QString &address) const
{
    const auto load = m_loads.constFind(address);
    if (load == m_loads.constEnd())
        return false;
    return std::any_of(load->waiters.cbegin(), load->waiters.cend(), [&](const Waiter &waiter) {
        return stillWanted(waiter, address) && isOnScreen(waiter.target);
    });
}

// The fitted size comes first, as in "250x125 " followed by the address, so each size of one
// picture is its own entry.
QString ImageDownloader::memoryKey(const QString &address, const QSize &size) const
{
    return QStringLiteral("%1x%2 ").arg(size.width()).arg(size.height()) + address;
}

// A hit needs the source size from an earlier decode: the bound is fitted to it and that size's
// key looked up. The returned pointer belongs to the cache.
const QImage *ImageDownloader::cached(const QString &address, const QSize &bound)
{
    const QSize source = m_sourceSizes.value(address);
    if (!source.isValid())
        return nullptr;
    return m_memory.object(memoryKey(address, fittedSize(source, bound)));
}

// Also prunes the load: departed waiters are removed first, then equal bounds are merged, so two
// targets of one size ask for one image.
QList<QSize> ImageDownloader::liveBounds(const QString &address, Load &load) const
{
    QList<QSize> bounds;
    load.waiters.removeIf([&](const Waiter &waiter) { return !stillWanted(waiter, address); });
    for (const Waiter &waiter : std::as_const(load.waiters)) {
        const QSize bound = boundFor(waiter.target);
        if (!bounds.contains(bound))
            bounds.append(bound);
    }
    return bounds;
}

void ImageDownloader::setImage(QObject *target, const QString &address, const QImage &placeholder, Apply apply)
{
    if (!target || !apply)
        return;
    const QString previous = target->property(kAddressProperty).toString();
    // Leaving a load in progress may leave it without waiters; the watch is asked to act, and its
    // action is sweep().
    if (!previous.isEmpty() && previous != address && m_loads.contains(previous))
        m_requesters->actSoon();
    m_requesters->watch(target);
    // Set before any apply, so stillWanted already compares against the new address and any
    // earlier load no longer counts this target.
    target->setProperty(kAddressProperty, address);
    // An empty address only applies the placeholder and untags the target from earlier loads.
    apply(placeholder);
    if (address.isEmpty())
        return;
    // A memory hit is applied within this call, and no load is made.
    if (const QImage *hit = cached(address, boundFor(target))) {
        apply(*hit);
        return;
    }
    auto it = m_loads.find(address);
    if (it != m_loads.end()) {
        // A target that asks again waits once, with its latest way of taking the picture.
        it->waiters.removeIf([target](const Waiter &waiter) { return waiter.target == target; });
        it->waiters.append({target, std::move(apply)});
        return;
    }
    // A fresh generation makes callbacks still pending for an erased load of the same address
    // miss.
    Load &load = m_loads[address];
    load.generation = ++m_generation;
    load.waiters.append({target, std::move(apply)});
    // The disk and the network are both asked after this call returns, like a real download;
    // by then the target usually has its size.
    MainQueue::post([this, address]() { readDisk(address); });
}

void ImageDownloader::readDisk(const QString &address)
{
    auto it = m_loads.find(address);
    if (it == m_loads.end())
        return;
    const QList<QSize> bounds = liveBounds(address, *it);
    // Everyone may have left between setImage and this turn; then nothing is read or sent.
    if (bounds.isEmpty()) {
        m_loads.erase(it); // nobody waits any more
        return;
    }
    const QString path = diskPath(address);
    // A disk copy is decoded with no path to write to; if it fails, decoded() sends the load to
    // the network.
    if (QFileInfo::exists(path))
        decodeOffThread(address, *it, bounds, path, QString());
    else
        download(address, *it);
}

// fromNetwork makes a failed decode end the load instead of asking the network again. The callback
// carries the generation, and sweep() can cancel the stored ticket.
void ImageDownloader::download(const QString &address, Load &load)
{
    load.fromNetwork = true;
    load.bytes.clear();
    const quint64 generation = load.generation;
    load.ticket = HttpClient::getRaw(
        address, [this, address, generation](const HttpAnswer &answer) { downloaded(address, generation, answer); },
        [this, address]() { return wantedOnScreen(address); });
}

void ImageDownloader::downloaded(const QString &address, quint64 generation, const HttpAnswer &answer)
{
    auto it = m_loads.find(address);
    // Answers for an erased or restarted load are dropped.
    if (it == m_loads.end() || it->generation != generation)
        return;
    // Answered, so sweep() must not cancel this ticket any more.
    it->ticket = 0;
    // Transport errors, statuses outside 2xx and empty bodies all end the load.
    if (!answer.error.isEmpty() || answer.status < 200 || answer.status > 299 || answer.body.isEmpty()) {
        m_loads.erase(it); // the placeholder stays
        return;
    }
    it->bytes = answer.body;
    QList<QSize> bounds = liveBounds(address, *it);
    // Even with nobody waiting, the picture is checked before it is kept on disk.
    if (bounds.isEmpty())
        bounds.append(boundFor(nullptr));
    // The downloaded bytes are decoded from memory, and the disk path is only where they are
    // written once the decode accepts them.
    decodeOffThread(address, *it, bounds, QString(), diskPath(address));
}

void ImageDownloader::decodeOffThread(const QString &address, Load &load, const QList<QSize> &bounds,
                                      const QString &readPath, const QString &writePath)
{
    const quint64 generation = load.generation;
    // A token of its own, so sweep() can cancel this decode alone.
    load.decoding = DecodeCancel::newToken();
    // A whole download is kept on disk once its decode takes it, and also when its decode is
    // let go of (sweep()): only one it refuses is not kept.
    load.settled = writePath.isEmpty() ? nullptr : std::make_shared<std::atomic<bool>>(false);
    m_decoders->decode(load.decoding, load.bytes, readPath, bounds, HttpClient::maxPictureBytes(),
                       PictureDecoding::PathRule::OwnFile, nullptr,
                       [this, address, generation, writePath, settled = load.settled](const DecodedPicture &result) {
                           // Whichever of this callback and keepUnsettled flips settled first
                           // decides. A refused decode flips it without writing, so bad bytes
                           // never reach the disk.
                           if (settled && !settled->exchange(true) && result.ok)
                               FileWriter::writeCache(writePath, result.bytes);
                           MainQueue::post([this, address, generation, result]() { decoded(address, generation, result); });
                       });
}

void ImageDownloader::keepUnsettled(const QString &address, const Load &load)
{
    if (!load.settled || load.bytes.isEmpty())
        return;
    // The write runs on the pool, not the main thread; a load read from disk or decoded again has
    // no flag and writes nothing.
    m_decoders->start(nullptr, [bytes = load.bytes, path = diskPath(address), settled = load.settled] {
        if (!settled->exchange(true))
            FileWriter::writeCache(path, bytes);
        return PictureDecoderPool::Work{};
    });
}

void ImageDownloader::decoded(const QString &address, quint64 generation, const DecodedPicture &result)
{
    auto it = m_loads.find(address);
    if (it == m_loads.end() || it->generation != generation)
        return;
    // The decode is over; sweep() will now see no running work unless a new ticket or decode
    // starts.
    it->decoding.reset();
    it->settled.reset();
    if (!result.ok) {
        if (it->fromNetwork) {
            m_loads.erase(it); // the placeholder stays, nothing is kept
            return;
        }
        // Damaged on disk, or gone since: the network is asked.
        download(address, *it);
        return;
    }
    // The bytes stay with the load, so later sizes are decoded without the disk or network.
    it->bytes = result.bytes;
    // At 4096 addresses the whole map is cleared, not one entry. Images cached for cleared
    // addresses stay in memory but are not found until decoded again.
    if (m_sourceSizes.size() >= kMaxSourceSizes && !m_sourceSizes.contains(address))
        m_sourceSizes.clear();
    m_sourceSizes.insert(address, result.source);
    for (const auto &[bound, image] : result.images) {
        const QString key = memoryKey(address, image.size());
        // Cost is the byte size capped at INT_MAX; an entry with the same key is left in place.
        if (!m_memory.contains(key))
            m_memory.insert(key, new QImage(image), int(qMin<qsizetype>(image.sizeInBytes(), INT_MAX)));
    }

    // Each waiter takes the picture of its size; one whose size changed meanwhile (or that came
    // with another size) waits for the next decode of the bytes kept.
    const QList<Waiter> waiters = std::exchange(it->waiters, {});
    QList<Waiter> later;
    for (const Waiter &waiter : waiters) {
        if (!stillWanted(waiter, address))
            continue;
        const QSize bound = boundFor(waiter.target);
        const QSize size = fittedSize(result.source, bound);
        const QImage *picture = nullptr;
        for (const auto &[decodedFor, image] : result.images) {
            // A waiter takes the image made for its bound, or one of the size its bound fits to:
            // bounds 1000x1000 and 1200x900 both fit an 800x600 source to 800x600 and share it.
            if (image.size() == size || decodedFor == bound) {
                picture = &image;
                break;
            }
        }
        if (picture)
            waiter.apply(*picture);
        else
            later.append(waiter);
    }

    // Applying may have asked for pictures: the load is looked up again.
    it = m_loads.find(address);
    if (it == m_loads.end() || it->generation != generation)
        return;
    // Waiters left over from this round go ahead of those added while applying.
    it->waiters = later + it->waiters;
    const QList<QSize> bounds = liveBounds(address, *it);
    if (bounds.isEmpty()) {
        m_loads.erase(it);
        return;
    }
    // No read or write path: the bytes kept in the load are decoded again for the remaining sizes,
    // and nothing is written.
    decodeOffThread(address, *it, bounds, QString(), QString());
}

void ImageDownloader::sweep()
{
    for (auto it = m_loads.begin(); it != m_loads.end();) {
        // Loads with no request or decode running are skipped without pruning; among the others,
        // those that still have a waiter stay.
        if ((it->ticket == 0 && !it->decoding) || !liveBounds(it.key(), *it).isEmpty()) {
            ++it;
            continue;
        }
        if (it->ticket != 0)
            HttpClient::cancel(it->ticket);
        m_decoders->cancel(it->decoding);
        // Cancelled or not, a download whose decode had not settled is still written to disk.
        keepUnsettled(it.key(), *it);
        it = m_loads.erase(it);
    }
}

void ImageDownloader::cleanDisk()
{
    // Cleaning never makes the folder: a caches folder just emptied stays empty.
    const QString folder = Folders::caches() + QStringLiteral("/ImageDownloader");
    if (!QFileInfo(folder).isDir())
        return;
    // Removes files last modified more than the maximum age ago, measured by Clock.
    const QDateTime limit = Clock::now().addSecs(-m_maxAgeSeconds);
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
    for (const QFileInfo &info : files) {
        if (info.lastModified() < limit)
            QFile::remove(info.absoluteFilePath());
    }
}

void ImageDownloader::setMemoryLimitBytes(qint64 bytes)
{
    // Negative limits become 0.
    m_memory.setMaxCost(qMax<qint64>(0, bytes));
}

void ImageDownloader::clearMemory()
{
    m_memory.clear();
    // Without source sizes, cached() misses for every address until it is decoded again.
    m_sourceSizes.clear();
}
