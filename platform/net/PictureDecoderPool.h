#pragma once

#include "DecodeCancel.h"
#include "PictureDecoding.h"

#include <QList>
#include <QSize>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

// The decoding threads of one kind of picture, in two lanes. Every job first looks at its
// picture on the light lane (reads its header: quick), then decodes it there when that is light
// work and on the heavy lane when it is not: a swipe or an article of large pictures holds at
// most two full decodes at once, and a slow picture leaves the small ones their own two threads.
// A job nobody waits for any more is let go of by its token: dropped while queued, stopped where
// its reader next looks (DecodeCancel). At the program's end every pool lets go of everything
// before the program's objects go, so that quitting waits for no decode beyond its reader's next
// look.
class PictureDecoderPool
{
public:
    // What a job does once it has looked at its picture, and whether that is heavy.
    struct Work
    {
        std::function<void()> rest;
        bool heavy = false;
    };
    static constexpr int LightThreads = 2;
    static constexpr int HeavyThreads = 2;

    explicit PictureDecoderPool(const QString &name);
    // Lets go of every job, and waits for those under way to stop.
    ~PictureDecoderPool();
    PictureDecoderPool(const PictureDecoderPool &) = delete;
    PictureDecoderPool &operator=(const PictureDecoderPool &) = delete;

    // Queues a job: `look` and then the rest run with the token marking their thread, unless it
    // has been let go of by then (a null token: one of the job's own, let go of with the pool).
    void start(const DecodeCancel::Token &token, std::function<Work()> look);
    // PictureDecoding::decode as a job, weighed by PictureDecoding::isHeavy; `done` hears the
    // outcome on the worker, unless the job was let go of first. The bytes of a file are held
    // only while its decode runs: a heavy one is read again when its decode starts rather than
    // kept while it waits for a heavy thread.
    void decode(const DecodeCancel::Token &token, const QByteArray &bytes, const QString &readPath,
                const QList<QSize> &bounds, qint64 maxBytes, PictureDecoding::PathRule rule,
                std::atomic<int> *decodes, std::function<void(const DecodedPicture &)> done);
    // Lets go of the token's jobs: those queued are dropped, those under way stop at their next
    // look. A null token does nothing.
    void cancel(const DecodeCancel::Token &token);
    // Lets go of every job queued or under way; a job under way hands nothing on after it.
    void dropAll();
    // Until no job is queued or under way.
    void waitForDone();
    // Jobs queued or under way.
    int jobs() const;

    // Tests only: runs on a light thread as a job's heavy part is about to go to the heavy lane.
    static void setHandOverHookForTests(std::function<void()> hook);

private:
    struct Lanes;
    enum class Lane { Light, Heavy };
    // False, and nothing queued, when the token has been let go of.
    bool queue(Lane lane, const DecodeCancel::Token &token, std::function<Work()> look, std::function<void()> rest);
    void runNext(Lane lane);
    static void stopEverything();

    std::unique_ptr<Lanes> m_lanes;
};
