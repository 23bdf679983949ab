#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The application log: standard error and a file in the data root. Callers never pass a
// password, key or device id.
class Log
{
public:
    static void write(const QString &line);

    // Collects every line written while it lives (tests read what was logged).
    class Capture
    {
    public:
        Capture();
        ~Capture();
        Capture(const Capture &) = delete;
        Capture &operator=(const Capture &) = delete;
        QStringList lines() const;
        bool contains(const QString &fragment) const;

    private:
        int m_id;
    };

    // Keeps the log off standard error (the file still gets it).
    static void setQuiet(bool quiet);
};
