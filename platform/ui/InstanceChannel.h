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

    // Sends the message to a running instance; false when none answers.
    bool forwardToRunning(const QJsonObject &message);
    // Becomes the running instance: each message that arrives goes to the handler.
    bool listen(std::function<void(const QJsonObject &)> handler);

    static QString nameForDataRoot(const QString &dataRoot);

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
};
