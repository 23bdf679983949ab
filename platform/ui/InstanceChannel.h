#pragma once

#include <QJsonObject>
#include <QObject>
#include <functional>

class QLocalServer;

// Lets a second start of the program hand its push or address to the one already running
// (over a local socket named after the data root) instead of opening another window.
class InstanceChannel : public QObject
{
    Q_OBJECT
public:
    explicit InstanceChannel(const QString &name, QObject *parent = nullptr);

    // Sends the message to a running instance of this user; false when none answers or the
    // listener belongs to another user (it is then told nothing).
    bool forwardToRunning(const QJsonObject &message);
    // Becomes the running instance: each message that arrives goes to the handler.
    bool listen(std::function<void(const QJsonObject &)> handler);

    // The socket's full path, in a folder that only this user can create files in: the user's
    // runtime folder when it is private, else a private folder of the data root. Empty when
    // neither can be had; the program then runs without the channel.
    static QString nameForDataRoot(const QString &dataRoot);

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
};
