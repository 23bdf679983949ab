/*
 * Fetches pictures by address and cache name, first from memory, then from the stored file, else
 * by download, decoding on worker threads and answering callbacks on the main queue. fetch builds
 * a Waiter and either answers through a posted call (a memory hit or a remembered failure) or
 * joins or creates the Load for its key. start chooses between decoding the stored file and
 * downloading; downloaded hands the bytes to decodeOffThread, and decoded or fail settles the
 * waiters. Each Load carries a generation number that every posted or asynchronous step checks, so
 * results for a load that ended or started again are ignored. The callback handed to
 * RequesterWatch runs sweep, and forget tears everything down.
 */
#include "PictureStore.h"

#include "Clock.h"
#include "FileCache.h"
#include "HttpClient.h"
#include "ImageDownloader.h"
#include "ImageObject.h"
#include "MainQueue.h"
#include "OwnFile.h"
#include "PictureDecoderPool.h"
#include "RequesterWatch.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>

namespace {
// Pictures whose size is remembered; past this the list starts again.
const int kMaxSourceSizes = 4096;
// Failures remembered; past this the expired ones go.
const int kMaxFailures = 1024;

// The cache folder that every stored picture is read from and written to.
QString folder()
{
    return QString::fromLatin1(ImageObject::CacheFolder);
}
}

PictureStore &PictureStore::shared()
{
    static PictureStore store;
    return store;
}

PictureStore::PictureStore()
    : m_decoders(std::make_unique<PictureDecoderPool>(QStringLiteral("PictureStore"))),
      m_receivers(std::make_unique<RequesterWatch>([this] { sweep(); }))
{
    // The cost given to each image on insert is its sizeInBytes, so this limit counts bytes of
    // decoded pixels.
    m_memory.setMaxCost(DefaultMemoryLimitBytes);
}

PictureStore::~PictureStore() = default;

bool PictureStore::isWebAddress(const QString &address)
{
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString PictureStore::keyOf(const QString &address, const QString &cacheName)
{
    // The same address under two cache names makes two keys, and so two separate loads and memory
    // entries.
    return cacheName + QLatin1Char('\n') + address;
}

QString PictureStore::memoryKey(const QString &key, const QSize &size) const
{
    // The decoded width and height lead the key, so a 120x80 picture of key k is "120x80 k". Two
    // bounds that fit to the same size share one entry.
    return QStringLiteral("%1x%2 ").arg(size.width()).arg(size.height()) + key;
}

QString PictureStore::storedPath(const QString &cacheName) const
{
    // An empty name means the picture has no stored file.
    if (cacheName.isEmpty())
        return QString();
    const QString path = FileCache::GetFilePath(folder(), cacheName);
    // The path counts only if it names an existing regular file; otherwise the caller treats the
    // picture as not stored.
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

std::optional<PictureStore::Picture> PictureStore::cached(const QString &address, const QString &cacheName,
                                                          const QSize &bound)
{
    const QString key = keyOf(address, cacheName);
    // The source size is known only after a decode in this process; without it, the fitted size
    // cannot be worked out, so memory is not searched.
    const QSize source = m_sourceSizes.value(key);
    if (!source.isValid())
        return std::nullopt;
    const QImage *image = m_memory.object(memoryKey(key, ImageDownloader::fittedSize(source, bound)));
    if (!image)
        return std::nullopt;
    // QImage copies share their pixel data, so the answer does not duplicate what the cache holds.
    return Picture{*image, source};
}

QSize PictureStore::knownSize(const QString &address, const QString &cacheName)
{
    const QSize source = m_sourceSizes.value(keyOf(address, cacheName));
    if (source.isValid())
        return source;
    const QString path = storedPath(cacheName);
    if (path.isEmpty())
        return QSize();
    // The header alone: a stored picture tells its size without being decoded.
    QFile file;
    if (!OwnFile::open(file, path, QIODevice::ReadOnly))
        return QSize();
    const QSize claimed = PictureDecoding::declaredSize(&file);
    // An invalid or zero-area header size is reported as unknown, not as a size.
    return claimed.isValid() && !claimed.isEmpty() ? claimed : QSize();
}

bool PictureStore::hasFailed(const QString &address, const QObject *scope) const
{
    if (address.isEmpty())
        return false;
    const auto it = m_failedAt.constFind(address);
    // Address failures expire: a failure recorded at time T counts until T plus
    // FailureMemorySeconds.
    if (it != m_failedAt.constEnd() && Clock::now() < it->addSecs(FailureMemorySeconds))
        return true;
    // Failures recorded for a scope have no time limit; they last until the scope is destroyed or
    // forget runs.
    if (scope) {
        const auto failures = m_scopeFailures.constFind(scope);
        if (failures != m_scopeFailures.constEnd() && failures->contains(address))
            return true;
    }
    return false;
}

void PictureStore::rememberFailure(const QString &address, QObject *scope)
{
    // With no scope, there is nothing to tie the failure to, so nothing is recorded.
    if (address.isEmpty() || !scope)
        return;
    auto it = m_scopeFailures.find(scope);
    if (it == m_scopeFailures.end()) {
        it = m_scopeFailures.insert(scope, {});
        // Connected once per scope, on its first failure; the handler removes the entry, so no key
        // outlives its object.
        connect(scope, &QObject::destroyed, this, [this, scope] { m_scopeFailures.remove(scope); });
    }
    it->insert(address);
}

void PictureStore::fetch(const QString &address, const QString &cacheName, const QSize &bound, QObject *scope,
                         QObject *receiver, Done done)
{
    // Without a callback there is nothing to answer, so no load is started.
    if (!done)
        return;
    // hasReceiver tells a receiver that was given and later destroyed (the QPointer turns null)
    // apart from one never given.
    Waiter waiter{receiver, receiver != nullptr, scope, bound, std::move(done)};
    const auto answerLater = [](Waiter w, Picture picture) {
        QObject *context = w.receiver;
        MainQueue::post(
            [w = std::move(w), picture = std::move(picture)] {
                // Only a waiter with no receiver, or whose receiver is still alive, hears the
                // answer.
                if (!w.hasReceiver || w.receiver)
                    w.done(picture);
            },
            context);
    };
    // Even a memory hit is answered through the queue, never inside this call.
    if (const auto hit = cached(address, cacheName, bound)) {
        answerLater(std::move(waiter), *hit);
        return;
    }
    if (hasFailed(address, scope)) {
        // Recording the failure again for this scope keeps it failed for the scope after the timed
        // address failure expires.
        rememberFailure(address, scope);
        answerLater(std::move(waiter), Picture{});
        return;
    }
    // The receiver is put under watch, whose callback runs sweep.
    m_receivers->watch(receiver);
    const QString key = keyOf(address, cacheName);
    auto it = m_loads.find(key);
    if (it != m_loads.end()) {
        // A waiter joins the existing load whatever its bound; decoded decodes again for bounds
        // the first decode did not cover.
        it->waiters.append(std::move(waiter));
        return;
    }
    Load &load = m_loads[key];
    load.address = address;
    load.cacheName = cacheName;
    // A fresh generation separates this load from any earlier load of the same key.
    load.generation = ++m_generation;
    load.waiters.append(std::move(waiter));
    // Started after this call returns, so that what else the caller asks for now joins it.
    postForLoad(key, load, &PictureStore::start);
}

void PictureStore::postForLoad(const QString &key, const Load &load, void (PictureStore::*step)(const QString &key))
{
    const quint64 generation = load.generation;
    MainQueue::post(
        [this, key, generation, step] {
            const auto found = m_loads.constFind(key);
            // If the load ended and a new fetch made generation 8 while this step carries 7, the
            // step does nothing.
            if (found != m_loads.constEnd() && found->generation == generation)
                (this->*step)(key);
        },
        this);
}

void PictureStore::start(const QString &key)
{
    // postForLoad only calls this while the load exists, so the lookup does not create an entry.
    Load &load = m_loads[key];
    const QString path = storedPath(load.cacheName);
    if (!path.isEmpty()) {
        QList<QSize> bounds;
        // Equal bounds are collected once, so each distinct size is decoded once.
        for (const Waiter &waiter : std::as_const(load.waiters))
            if (!bounds.contains(waiter.bound))
                bounds.append(waiter.bound);
        decodeOffThread(key, load, bounds, path);
        return;
    }
    download(key, load);
}

void PictureStore::download(const QString &key, Load &load)
{
    // Only a web address can be downloaded; anything else with no stored file fails.
    if (!isWebAddress(load.address)) {
        // Posted: a failure is never answered inside the call that asked.
        postForLoad(key, load, &PictureStore::fail);
        return;
    }
    // fromNetwork makes a decode failure fail the load instead of downloading again, and lets the
    // decode store the bytes.
    load.fromNetwork = true;
    load.bytes.clear();
    const quint64 generation = load.generation;
    // The guarded pointer makes a late answer do nothing if the store is gone.
    QPointer<PictureStore> self(this);
    load.ticket = HttpClient::getRaw(
        load.address,
        [self, key, generation](const HttpAnswer &answer) {
            if (self)
                self->downloaded(key, generation, answer);
        },
        [self, key]() { return self && self->wantedOnScreen(key); });
}

bool PictureStore::wantedOnScreen(const QString &key) const
{
    const auto load = m_loads.constFind(key);
    if (load == m_loads.constEnd())
        return false;
    return std::any_of(load->waiters.cbegin(), load->waiters.cend(), [](const Waiter &waiter) {
        return wanted(waiter) && ImageDownloader::isOnScreen(waiter.receiver);
    });
}

void PictureStore::downloaded(const QString &key, quint64 generation, const HttpAnswer &answer)
{
    auto it = m_loads.find(key);
    // An answer for a load that ended or started again is dropped.
    if (it == m_loads.end() || it->generation != generation)
        return;
    // A zero ticket tells sweep that no download is in flight.
    it->ticket = 0;
    // Any status outside 200..299 (e.g. 304 or 404), any error, or an empty body fails the load.
    if (!answer.error.isEmpty() || answer.status < 200 || answer.status > 299 || answer.body.isEmpty()) {
        fail(key);
        return;
    }
    it->bytes = answer.body;
    QList<QSize> bounds;
    for (const Waiter &waiter : std::as_const(it->waiters))
        if (!bounds.contains(waiter.bound))
            bounds.append(waiter.bound);
    // Even with nobody waiting any more, the picture is checked before it is stored.
    if (bounds.isEmpty())
        bounds.append(QSize(1, 1));
    // An empty read path makes the decode work from the downloaded bytes.
    decodeOffThread(key, *it, bounds, QString());
}

void PictureStore::decodeOffThread(const QString &key, Load &load, const QList<QSize> &bounds,
                                   const QString &readPath)
{
    const quint64 generation = load.generation;
    // A new token for each decode, kept so that sweep and forget can cancel it.
    load.decoding = DecodeCancel::newToken();
    // A download is stored once its decode takes it, and also when its decode is let go of
    // (sweep()): only one it refuses is not. Bytes read from the stored file, or decoded again
    // for another bound, are never written again.
    load.settled = load.fromNetwork && !load.cacheName.isEmpty() ? std::make_shared<std::atomic<bool>>(false)
                                                                 : nullptr;
    m_decoders->decode(load.decoding, load.bytes, readPath, bounds, HttpClient::maxPictureBytes(),
                       PictureDecoding::PathRule::OwnFile, &m_decodes,
                       [this, key, generation, cacheName = load.cacheName,
                        settled = load.settled](const DecodedPicture &result) {
                           // exchange returns the old value, so only the first of this decode and
                           // keepUnsettled writes the file, and a failed decode writes nothing.
                           if (settled && !settled->exchange(true) && result.ok)
                               FileCache::Set(folder(), cacheName, result.bytes);
                           // The result is handled on the main queue, where the generation is
                           // checked again.
                           MainQueue::post([this, key, generation, result]() { decoded(key, generation, result); }, this);
                       });
}

void PictureStore::keepUnsettled(const Load &load)
{
    // Nothing to store unless a download still has its flag and bytes.
    if (!load.settled || load.bytes.isEmpty())
        return;
    // Runs in the pool with no cancel token; the file write is its only work.
    m_decoders->start(nullptr, [bytes = load.bytes, cacheName = load.cacheName, settled = load.settled] {
        if (!settled->exchange(true))
            FileCache::Set(folder(), cacheName, bytes);
        return PictureDecoderPool::Work{};
    });
}

void PictureStore::decoded(const QString &key, quint64 generation, const DecodedPicture &result)
{
    auto it = m_loads.find(key);
    // A result for a load that ended or started again is dropped.
    if (it == m_loads.end() || it->generation != generation)
        return;
    // With both cleared, sweep sees no decode in flight and the bytes count as settled.
    it->decoding.reset();
    it->settled.reset();
    if (!result.ok) {
        // Bad downloaded bytes fail the load; bad stored bytes are replaced by a download.
        if (it->fromNetwork)
            fail(key);
        else
            download(key, *it); // damaged on disk, or gone since: fetched again and replaced
        return;
    }
    if (it->fromNetwork && !it->cacheName.isEmpty())
        it->fromNetwork = false; // stored by its decode: a later decode of these bytes stores nothing
    it->bytes = result.bytes;
    // At 4096 entries a new key empties the whole table before insertion; updating a known key
    // never clears it.
    if (m_sourceSizes.size() >= kMaxSourceSizes && !m_sourceSizes.contains(key))
        m_sourceSizes.clear();
    m_sourceSizes.insert(key, result.source);
    for (const auto &[bound, image] : result.images) {
        const QString memory = memoryKey(key, image.size());
        // An existing entry is kept. The cache owns the new image and evicts the least recently
        // used entries; an image costing more than the limit is not kept.
        if (!m_memory.contains(memory))
            m_memory.insert(memory, new QImage(image), image.sizeInBytes());
    }

    // Each waiter takes the picture of its bound; one that came with another bound meanwhile
    // waits for the next decode of the bytes kept.
    QList<std::pair<Waiter, Picture>> answers;
    QList<Waiter> later;
    for (Waiter &waiter : it->waiters) {
        const QSize fitted = ImageDownloader::fittedSize(result.source, waiter.bound);
        const QImage *picture = nullptr;
        for (const auto &[decodedFor, image] : result.images) {
            // Matching by fitted size as well lets a waiter whose bound fits to an already decoded
            // size take that image.
            if (decodedFor == waiter.bound || image.size() == fitted) {
                picture = &image;
                break;
            }
        }
        // Waiters whose receiver has gone are dropped without an answer.
        if (picture)
            answers.append({std::move(waiter), Picture{*picture, result.source}});
        else if (wanted(waiter))
            later.append(std::move(waiter));
    }
    if (later.isEmpty()) {
        // The load is erased before the callbacks run, so a fetch made inside one starts a new
        // load.
        m_loads.erase(it);
    } else {
        it->waiters = later;
        QList<QSize> bounds;
        for (const Waiter &waiter : std::as_const(later))
            if (!bounds.contains(waiter.bound))
                bounds.append(waiter.bound);
        // The kept bytes are decoded again; with fromNetwork cleared above, this decode stores
        // nothing.
        decodeOffThread(key, *it, bounds, QString());
    }
    // Last: what hears a picture may ask for more.
    for (const auto &[waiter, picture] : answers)
        if (wanted(waiter))
            waiter.done(picture);
}

void PictureStore::fail(const QString &key)
{
    auto it = m_loads.find(key);
    if (it == m_loads.end())
        return;
    // The waiters and address are taken out before the entry is erased.
    const QList<Waiter> waiters = std::move(it->waiters);
    const QString address = it->address;
    m_loads.erase(it);
    if (!address.isEmpty()) {
        // Expired failures are pruned only once the table is full; if all 1024 are recent, none go
        // and the table grows.
        if (m_failedAt.size() >= kMaxFailures) {
            const QDateTime now = Clock::now();
            m_failedAt.removeIf(
                [&now](const auto &entry) { return now >= entry.value().addSecs(FailureMemorySeconds); });
        }
        m_failedAt.insert(address, Clock::now());
    }
    // Each waiter's scope records the failure; waiters without a scope are skipped by
    // rememberFailure.
    for (const Waiter &waiter : waiters)
        rememberFailure(address, waiter.scope);
    // Unlike fetch's early answers, these callbacks run inside this call.
    for (const Waiter &waiter : waiters)
        if (wanted(waiter))
            waiter.done(Picture{});
}

void PictureStore::sweep()
{
    for (auto it = m_loads.begin(); it != m_loads.end();) {
        // A load with nothing in flight (its posted start still pending) or with any waiter still
        // wanted is kept.
        if ((it->ticket == 0 && !it->decoding)
            || std::any_of(it->waiters.cbegin(), it->waiters.cend(), &PictureStore::wanted)) {
            ++it;
            continue;
        }
        if (it->ticket != 0)
            HttpClient::cancel(it->ticket);
        m_decoders->cancel(it->decoding);
        // The downloaded bytes are still stored unless their decode already settled them.
        keepUnsettled(*it);
        // Once erased, posted steps and late answers for this key find no load and stop.
        it = m_loads.erase(it);
    }
}

void PictureStore::setMemoryLimitBytes(qint64 bytes)
{
    // A negative limit becomes 0.
    m_memory.setMaxCost(qMax<qint64>(0, bytes));
}

void PictureStore::forget()
{
    m_memory.clear();
    m_sourceSizes.clear();
    for (const Load &load : std::as_const(m_loads)) {
        HttpClient::cancel(load.ticket);
        m_decoders->cancel(load.decoding);
        if (load.settled)
            load.settled->store(true);
    }
    m_loads.clear();
    // Stores queued for loads let go of earlier are dropped too, and one under way ends here:
    // nothing of before lands in a data root set after this.
    m_decoders->dropAll();
    // Returns only after queued and running pool work has ended.
    m_decoders->waitForDone();
    m_failedAt.clear();
    for (auto it = m_scopeFailures.keyBegin(); it != m_scopeFailures.keyEnd(); ++it)
        QObject::disconnect(*it, nullptr, this, nullptr);
    m_scopeFailures.clear();
    // The memory limit goes back to its default as well.
    m_memory.setMaxCost(DefaultMemoryLimitBytes);
}
