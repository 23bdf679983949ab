#include "PictureDecoderPool.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>

#include <deque>

namespace {
QList<PictureDecoderPool *> &livePools()
{
    static QList<PictureDecoderPool *> pools;
    return pools;
}

std::function<void()> &handOverHook()
{
    static std::function<void()> hook;
    return hook;
}
}

struct PictureDecoderPool::Lanes
{
    struct Job
    {
        DecodeCancel::Token token;
        std::function<Work()> look;
        std::function<void()> rest;
    };
    mutable QMutex mutex;
    QWaitCondition idle;
    std::deque<Job> queued[2];
    QList<DecodeCancel::Token> running;
    int busy = 0; // jobs queued or under way
    QThreadPool threads[2];
};

PictureDecoderPool::PictureDecoderPool(const QString &name)
    : m_lanes(std::make_unique<Lanes>())
{
    m_lanes->threads[int(Lane::Light)].setMaxThreadCount(LightThreads);
    m_lanes->threads[int(Lane::Light)].setObjectName(name + QStringLiteral(" light"));
    m_lanes->threads[int(Lane::Heavy)].setMaxThreadCount(HeavyThreads);
    m_lanes->threads[int(Lane::Heavy)].setObjectName(name + QStringLiteral(" heavy"));
    if (livePools().isEmpty())
        qAddPostRoutine(&PictureDecoderPool::stopEverything);
    livePools().append(this);
}

PictureDecoderPool::~PictureDecoderPool()
{
    livePools().removeAll(this);
    dropAll();
    waitForDone();
}

void PictureDecoderPool::stopEverything()
{
    DecodeCancel::stopAll();
    const QList<PictureDecoderPool *> pools = livePools();
    for (PictureDecoderPool *pool : pools)
        pool->dropAll();
    for (PictureDecoderPool *pool : pools)
        pool->waitForDone();
}

void PictureDecoderPool::setHandOverHookForTests(std::function<void()> hook)
{
    handOverHook() = std::move(hook);
}

void PictureDecoderPool::start(const DecodeCancel::Token &token, std::function<Work()> look)
{
    queue(Lane::Light, token ? token : DecodeCancel::newToken(), std::move(look), {});
}

void PictureDecoderPool::decode(const DecodeCancel::Token &token, const QByteArray &bytes, const QString &readPath,
                                const QList<QSize> &bounds, qint64 maxBytes, PictureDecoding::PathRule rule,
                                std::atomic<int> *decodes, std::function<void(const DecodedPicture &)> done)
{
    start(token, [=, done = std::move(done)]() -> Work {
        const auto finish = [done](const DecodedPicture &result) {
            if (!DecodeCancel::requested())
                done(result);
        };
        // Bytes its caller holds are looked at once, and the look goes with them to the decode.
        const auto ofBytes = [=](const QByteArray &held) -> Work {
            QBuffer buffer;
            buffer.setData(held);
            buffer.open(QIODevice::ReadOnly);
            const PictureHeader header = PictureDecoding::look(&buffer);
            return {[=] { finish(PictureDecoding::decode(held, header, bounds, decodes)); },
                    PictureDecoding::isHeavy(header)};
        };
        // A file is read when its decode starts, there (decode() also says why one cannot be).
        const Work ofFile{[=] { finish(PictureDecoding::decode(QByteArray(), readPath, bounds, maxBytes, decodes, rule)); },
                          true};
        if (readPath.isEmpty())
            return ofBytes(bytes);
        // Its header may tell heavy work at once; if not, it is read whole and decoded here
        // when light, or let go of while it waits for a heavy thread.
        QFile file;
        if (!PictureDecoding::open(file, readPath, rule) || file.size() > maxBytes)
            return {ofFile.rest, false};
        if (PictureDecoding::isHeavy(PictureDecoding::look(&file, false)))
            return ofFile;
        const std::optional<QByteArray> read = PictureDecoding::readFile(file, maxBytes);
        if (!read)
            return {ofFile.rest, false};
        const Work work = ofBytes(*read);
        return work.heavy ? ofFile : work;
    });
}

bool PictureDecoderPool::queue(Lane lane, const DecodeCancel::Token &token, std::function<Work()> look,
                               std::function<void()> rest)
{
    {
        // What is queued and what is counted change together, and a job let go of (its token
        // set, under this lock, by cancel() or dropAll()) is never queued again: its heavy part
        // would wait for a taker that dropAll's end may have taken away.
        QMutexLocker locker(&m_lanes->mutex);
        if (token->load())
            return false;
        m_lanes->queued[int(lane)].push_back({token, std::move(look), std::move(rest)});
        ++m_lanes->busy;
    }
    // Each job queued starts one taker of the lane's next job; a job dropped meanwhile leaves
    // its taker nothing, or a later job.
    m_lanes->threads[int(lane)].start([this, lane] { runNext(lane); });
    return true;
}

void PictureDecoderPool::runNext(Lane lane)
{
    Lanes::Job job;
    {
        QMutexLocker locker(&m_lanes->mutex);
        std::deque<Lanes::Job> &queued = m_lanes->queued[int(lane)];
        if (queued.empty())
            return;
        job = std::move(queued.front());
        queued.pop_front();
        m_lanes->running.append(job.token);
    }
    {
        const DecodeCancel::Scope scope(job.token);
        // A job let go of before it began does nothing.
        Work work;
        if (!DecodeCancel::requested())
            work = job.look ? job.look() : Work{std::move(job.rest)};
        if (work.rest && !DecodeCancel::requested()) {
            if (work.heavy && lane == Lane::Light) {
                if (handOverHook())
                    handOverHook()();
                queue(Lane::Heavy, job.token, {}, std::move(work.rest));
            } else {
                work.rest();
            }
        }
    }
    const DecodeCancel::Token token = std::move(job.token);
    job = {}; // what the job holds goes while its owner still waits for it
    QMutexLocker locker(&m_lanes->mutex);
    m_lanes->running.removeOne(token);
    if (--m_lanes->busy == 0)
        m_lanes->idle.wakeAll();
}

void PictureDecoderPool::cancel(const DecodeCancel::Token &token)
{
    if (!token)
        return;
    std::deque<Lanes::Job> dropped;
    QMutexLocker locker(&m_lanes->mutex);
    token->store(true);
    for (std::deque<Lanes::Job> &queued : m_lanes->queued) {
        for (auto it = queued.begin(); it != queued.end();) {
            if (it->token == token) {
                dropped.push_back(std::move(*it));
                it = queued.erase(it);
            } else {
                ++it;
            }
        }
    }
    m_lanes->busy -= int(dropped.size());
    if (m_lanes->busy == 0)
        m_lanes->idle.wakeAll();
    locker.unlock();
}

void PictureDecoderPool::dropAll()
{
    std::deque<Lanes::Job> dropped;
    QMutexLocker locker(&m_lanes->mutex);
    for (std::deque<Lanes::Job> &queued : m_lanes->queued) {
        for (Lanes::Job &job : queued)
            dropped.push_back(std::move(job));
        queued.clear();
    }
    for (const Lanes::Job &job : dropped)
        job.token->store(true);
    for (const DecodeCancel::Token &token : std::as_const(m_lanes->running))
        token->store(true);
    m_lanes->busy -= int(dropped.size());
    if (m_lanes->busy == 0)
        m_lanes->idle.wakeAll();
    locker.unlock();
    // The takers of the jobs dropped stay queued: each finds nothing, or a later job, and ends.
}

void PictureDecoderPool::waitForDone()
{
    {
        QMutexLocker locker(&m_lanes->mutex);
        while (m_lanes->busy > 0)
            m_lanes->idle.wait(&m_lanes->mutex);
    }
    // The takers left over find nothing and end.
    for (QThreadPool &threads : m_lanes->threads)
        threads.waitForDone();
}

int PictureDecoderPool::jobs() const
{
    QMutexLocker locker(&m_lanes->mutex);
    return m_lanes->busy;
}
