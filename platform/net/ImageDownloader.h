#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

// Loads pictures for image views and buttons: the placeholder at once, then the picture from
// the memory cache, the disk cache or the network, always on the main thread. Disk files older
// than the age limit are removed when cleanDisk() is asked for.
class ImageDownloader
{
public:
    using Apply = std::function<void(const QImage &image)>;

    static ImageDownloader &shared();

    // `apply` receives the placeholder now and the picture when it arrives, unless the target
    // has been destroyed or has asked for another address in the meantime.
    void setImage(QObject *target, const QString &address, const QImage &placeholder, Apply apply);

    // Removes the disk files past the age limit.
    void cleanDisk();
    void clearMemory();
    // Tests read where pictures go and whether one is on disk.
    QString diskFolder() const;
    QString diskPath(const QString &address) const;

    void setMaxAgeSeconds(qint64 seconds);
    qint64 maxAgeSeconds() const { return m_maxAgeSeconds; }

private:
    ImageDownloader();
    struct Waiter
    {
        QPointer<QObject> target;
        Apply apply;
    };
    void deliver(const QString &address, const QImage &image);
    bool stillWanted(const Waiter &waiter, const QString &address) const;

    QCache<QString, QImage> m_memory;
    QHash<QString, QList<Waiter>> m_pending;
    qint64 m_maxAgeSeconds = 7 * 24 * 3600;
};
