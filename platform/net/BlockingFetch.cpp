/*
 * Runs blocking downloads on one worker thread made on first use: get queues startDownload onto
 * the worker's context object, which creates the access manager on that thread and sends a GET
 * through HttpClient, and the answer's callback fulfils a promise that get waits on. Timeout and
 * size limit are process-wide atomics read once per call; a post routine stops the worker when
 * QCoreApplication goes, after which get reports shutting down.
 */
#include "BlockingFetch.h"

#include "HttpClient.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QThread>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>

namespace {
// Atomic so the setters may run on any thread while get reads them.
std::atomic<double> g_timeoutSeconds{20.0};
std::atomic<qint64> g_maxBytes{20 * 1024 * 1024};

struct Worker
{
    QThread *thread = nullptr;
    QObject *context = nullptr;       // lives in the worker thread
    QNetworkAccessManager *nam = nullptr; // created in the worker thread
};

Worker &worker()
{
    static Worker w;
    static std::once_flag once;
    std::call_once(once, [] {
        w.thread = new QThread;
        w.thread->setObjectName(QStringLiteral("picture-fetch"));
        w.context = new QObject;
        w.context->moveToThread(w.thread);
        // Once the thread stops, the context, parent of the access manager, is queued for
        // deletion.
        QObject::connect(w.thread, &QThread::finished, w.context, &QObject::deleteLater);
        w.thread->start();
        // Runs as QCoreApplication is destroyed; the null thread it leaves is what get checks to
        // refuse later fetches.
        qAddPostRoutine([] {
            w.thread->quit();
            w.thread->wait();
            delete w.thread;
            w.thread = nullptr;
        });
    });
    return w;
}

void startDownload(const QString &address, double timeoutSeconds, qint64 limit,
                   std::shared_ptr<std::promise<FetchResult>> promise)
{
    Worker &w = worker();
    // Made here, inside the queued call, so the manager is created on the worker thread it will be
    // used from.
    if (!w.nam)
        w.nam = new QNetworkAccessManager(w.context);
    HttpClient::send(w.nam, address, "GET", QByteArray(), QByteArray(), nullptr, timeoutSeconds, limit,
                     [promise](const HttpAnswer &answer) {
                         FetchResult result;
                         result.status = answer.status;
                         // A transport error wins over the status; a 404, say, gives "HTTP status
                         // 404" with no data.
                         if (!answer.error.isEmpty())
                             result.error = answer.error;
                         else if (answer.status < 200 || answer.status > 299)
                             result.error = QStringLiteral("HTTP status %1").arg(answer.status);
                         else {
                             result.data = answer.body;
                             result.ok = true;
                         }
                         promise->set_value(std::move(result));
                     });
}
}

FetchResult BlockingFetch::get(const QString &address)
{
    const double timeout = g_timeoutSeconds.load();
    const qint64 limit = g_maxBytes.load();
    auto promise = std::make_shared<std::promise<FetchResult>>();
    auto future = promise->get_future();
    Worker &w = worker();
    if (!w.thread) {
        FetchResult result;
        result.error = QStringLiteral("the application is shutting down");
        return result;
    }
    QMetaObject::invokeMethod(w.context, [address, timeout, limit, promise]() {
        startDownload(address, timeout, limit, promise);
    }, Qt::QueuedConnection);
    // The worker enforces the limit itself; the extra second covers its own delivery.
    const auto wait = std::chrono::milliseconds(qint64(timeout * 1000) + 1000);
    // On this path the promise stays shared with the worker, which may still set it later; that
    // result is dropped.
    if (future.wait_for(wait) != std::future_status::ready) {
        FetchResult result;
        result.error = QStringLiteral("the download did not finish in time");
        return result;
    }
    return future.get();
}

void BlockingFetch::setTimeoutSeconds(double seconds)
{
    // Zero or a negative value restores the 20-second default.
    g_timeoutSeconds = seconds > 0 ? seconds : 20.0;
}

double BlockingFetch::timeoutSeconds()
{
    return g_timeoutSeconds.load();
}

void BlockingFetch::setMaxBytes(qint64 bytes)
{
    // Zero or a negative value restores the 20 MiB default.
    g_maxBytes = bytes > 0 ? bytes : 20 * 1024 * 1024;
}

qint64 BlockingFetch::maxBytes()
{
    return g_maxBytes.load();
}
