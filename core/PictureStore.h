#pragma once

#include "DecodeCancel.h"

#include <QCache>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class PictureDecoderPool;
class RequesterWatch;
struct DecodedPicture;
struct HttpAnswer;

// Pictures kept in the cache folder "images" under a name: read from there, else downloaded in
// the background (HttpClient::getRaw, the pictures' own bound of requests) and stored, off the
// main thread, once their decode takes them or is let go of. The main thread never waits for
// one: bytes are read and decoded on worker threads, no larger than the size asked for, and the
// decoded pictures are kept in memory by address and size up to a number of bytes, the least
// recently used going first, so that a picture shown many times is decoded once and shared. An
// address whose picture failed (no answer in time, an error, bytes that are no picture) is not
// asked for again for a minute, nor while a page that asked for it as its scope lives. A
// download or decode whose receivers have all gone is cancelled, so that the pictures of a page
// that has gone hold no place of the pictures' bound nor a decoding thread (a whole download is
// stored all the same). Main thread only.
class PictureStore : public QObject
{
    Q_OBJECT
public:
    struct Picture
    {
        QImage image; // null: no picture
        QSize source; // the picture's own size, before any shrinking
    };
    using Done = std::function<void(const Picture &picture)>;

    static PictureStore &shared();

    // `done` hears the picture on the main thread after this call returns, unless `receiver` was
    // given and has gone by then. The picture is the file stored under the name when there is a
    // good one (whatever the address), else the address's download, which is then stored under
    // the name; only web addresses (http, https) are downloaded. It comes no larger than `bound`,
    // aspect kept (an invalid bound: full size). Asking again while a picture is on its way waits
    // for the same download. A failure is remembered for the scope (a page) as long as it lives.
    void fetch(const QString &address, const QString &cacheName, const QSize &bound, QObject *scope,
               QObject *receiver, Done done);
    // The picture held in memory for the address at that bound; nothing when it is not there.
    std::optional<Picture> cached(const QString &address, const QString &cacheName, const QSize &bound);
    // The picture's own size when it is known without decoding it (an earlier decode, or the
    // header of the stored file); invalid otherwise.
    QSize knownSize(const QString &address, const QString &cacheName);
    // Whether the address failed within FailureMemorySeconds, or at any time for the scope.
    bool hasFailed(const QString &address, const QObject *scope) const;
    static bool isWebAddress(const QString &address);

    static constexpr qint64 FailureMemorySeconds = 60;
    static constexpr qint64 DefaultMemoryLimitBytes = 32LL * 1024 * 1024;
    void setMemoryLimitBytes(qint64 bytes);
    qint64 memoryLimitBytes() const { return m_memory.maxCost(); }
    // Tests and benchmarks: the bytes of decoded pictures held, how many decodes ran so far;
    // forgetting drops what memory holds, every failure and every picture on its way, stores
    // nothing of them, and returns once no write of one is under way.
    qint64 memoryBytes() const { return m_memory.totalCost(); }
    int decodeCount() const { return m_decodes.load(); }
    void forget();

private:
    PictureStore();
    ~PictureStore() override;

    struct Waiter
    {
        QPointer<QObject> receiver;
        bool hasReceiver = false;
        QPointer<QObject> scope;
        QSize bound;
        Done done;
    };
    struct Load
    {
        QString address;
        QString cacheName;
        QList<Waiter> waiters;
        QByteArray bytes; // kept while the load lasts, for waiters of another size
        bool fromNetwork = false;
        quint64 generation = 0;
        quint64 ticket = 0; // the download on its way, if any
        DecodeCancel::Token decoding; // the decode on its way, if any
        // Of a download to be stored under its name: set by whichever first settles whether it
        // is stored, its decode or the load let go of.
        std::shared_ptr<std::atomic<bool>> settled;
    };
    static bool wanted(const Waiter &waiter) { return !waiter.hasReceiver || waiter.receiver; }
    static QString keyOf(const QString &address, const QString &cacheName);
    QString memoryKey(const QString &key, const QSize &size) const;
    QString storedPath(const QString &cacheName) const;
    void start(const QString &key);
    void download(const QString &key, Load &load);
    // Whether a receiver still waiting for the picture is a widget on screen; a picture asked
    // for without one (a prefetch) waits behind those that are.
    bool wantedOnScreen(const QString &key) const;
    void downloaded(const QString &key, quint64 generation, const HttpAnswer &answer);
    void decodeOffThread(const QString &key, Load &load, const QList<QSize> &bounds, const QString &readPath);
    void decoded(const QString &key, quint64 generation, const DecodedPicture &result);
    // A whole download whose decode was let go of is stored all the same, off the main thread,
    // unless its decode settled it first.
    void keepUnsettled(const Load &load);
    void fail(const QString &key);
    // Runs `step` for the key once this call has returned, unless its load has ended or
    // started again meanwhile.
    void postForLoad(const QString &key, const Load &load, void (PictureStore::*step)(const QString &key));
    void rememberFailure(const QString &address, QObject *scope);
    // Cancels the downloads and decodes whose receivers have all gone.
    void sweep();

    QCache<QString, QImage> m_memory;
    QHash<QString, QSize> m_sourceSizes; // by key: what each picture decoded from
    QHash<QString, Load> m_loads;        // by key
    QHash<QString, QDateTime> m_failedAt;
    QHash<const QObject *, QSet<QString>> m_scopeFailures;
    quint64 m_generation = 0;
    std::atomic<int> m_decodes{0};
    std::unique_ptr<PictureDecoderPool> m_decoders;
    std::unique_ptr<RequesterWatch> m_receivers;
};
