#pragma once

#include <QString>
#include <QVariant>

// The application's own resources: its information dictionary ("Info.plist") and its files,
// compiled into the program. The property list "config" can be replaced by a file of the
// user's choice (the --config option).
class Bundle
{
public:
    // Path of a resource of the main bundle, e.g. pathForResource("config", "plist").
    static QString pathForResource(const QString &name, const QString &type);
    // A value of the information dictionary, which is read once: it is compiled in and never
    // changes, and every portal request asks it for the application's name and version.
    static QVariant infoValue(const QString &key);
    // How many times the information dictionary has been read; tests count with it.
    static int infoReads();

    static void setConfigPath(const QString &path); // empty: the built-in one
    static QString configPath();
    // Changes with every setConfigPath, so that a kept copy of the "config" list knows it is stale.
    static quint64 configGeneration();
};
