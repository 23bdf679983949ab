#pragma once

#include <QByteArray>
#include <QString>

struct FetchResult
{
    bool ok = false;  // a 2xx answer that arrived whole
    int status = 0;
    QByteArray data;
    QString error;
};

// Downloads an address while the calling thread waits. The download runs on a worker thread
// of its own, so the caller's event loop is not re-entered; it is bounded in time and size.
class BlockingFetch
{
public:
    static FetchResult get(const QString &address);

    static void setTimeoutSeconds(double seconds);
    static double timeoutSeconds();
    static void setMaxBytes(qint64 bytes);
    static qint64 maxBytes();
};
