#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>

// Named notifications without a sender object. An observer is dropped when it is destroyed.
class NotificationCenter
{
public:
    using Handler = std::function<void(const QVariantMap &userInfo)>;

    static NotificationCenter &defaultCenter();

    void addObserver(QObject *observer, const QString &name, Handler handler);
    // An empty name removes every registration of the observer.
    void removeObserver(QObject *observer, const QString &name = QString());
    void post(const QString &name, const QVariantMap &userInfo = QVariantMap());

    // Every name posted so far, in order (tests read it).
    QStringList postedNames() const { return m_posted; }
    void clearPosted() { m_posted.clear(); }
    int observerCount(const QString &name) const;

private:
    struct Entry
    {
        QPointer<QObject> observer;
        QString name;
        Handler handler;
    };
    QList<Entry> m_entries;
    QStringList m_posted;
};
