#pragma once

#include <QString>

// The application's one data root and the folders beneath it. Caches, documents and settings
// never live directly in the user's home folder or in a shared cache folder.
class Folders
{
public:
    // Environment variable that overrides the default data root.
    static const char *const EnvironmentVariable;

    // An empty path returns to the default (the environment variable, else
    // ~/.local/share/portal-client).
    static void setDataRoot(const QString &path);
    static QString dataRoot();

    static QString caches();    // answers and pictures; may be emptied at any time
    static QString documents(); // the user's own files
    static QString settings();  // user defaults and device identifiers
    static QString logs();

    // Creates the folder when it is missing and makes it the owner's alone; returns the path.
    static QString ensure(const QString &path);
};
