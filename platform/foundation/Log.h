#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The application log: standard error and a file in the data root, readable by the owner alone.
// Callers never pass a password, key or device id.
class Log
{
public:
    static void write(const QString &line);
    // Writes the line unless it was written this way before in this run: for what would
    // otherwise be logged again at every repaint.
    static void writeOnce(const QString &line);

    // The log file. When it would grow past the rotation size it is renamed with ".1" added
    // (replacing the one renamed before) and a new one begins.
    static QString filePath();
    static constexpr qint64 DefaultRotationBytes = 5LL * 1024 * 1024;
    // Tests rotate at a smaller size; 0 puts the default back.
    static void setRotationBytes(qint64 bytes);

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
