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
    int observerCount(const QString &name) const;

    // Hears every post, whatever its name, while the listener lives (tests record what was
    // posted this way; the centre itself keeps nothing of a post).
    using PostListener = std::function<void(const QString &name, const QVariantMap &userInfo)>;
    void addPostListener(QObject *listener, PostListener handler);
    void removePostListener(QObject *listener);

private:
    struct Entry
    {
        QPointer<QObject> observer;
        QString name;
        Handler handler;
    };
    struct Listener
    {
        QPointer<QObject> listener;
        PostListener handler;
    };
    QList<Entry> m_entries;
    QList<Listener> m_listeners;
};
