#pragma once

#include <QObject>
#include <QStringList>

// Writes down the name of every notification posted on the default centre while it lives.
class NotificationRecorder : public QObject
{
public:
    NotificationRecorder();
    ~NotificationRecorder() override;

    QStringList names() const { return m_names; }
    void clear() { m_names.clear(); }

private:
    QStringList m_names;
};
