#pragma once

#include <QString>

#include <memory>

// The application's one data root and the folders beneath it. Caches, documents and settings
// never live directly in the user's home folder or in a shared cache folder.
//
// The root may be a folder that others share (mode 1777, say): what the program keeps there is
// then reached only through folders it made itself. A folder that is not a folder, or another
// account's, is never used, and a link is never followed, so whatever another account put in
// the place of one of them reaches none of the user's own files. The one exception is the
// user's own link in the place of the data root or of one of the program's folders in it (a data
// folder kept on another disk): it is followed when the link is the user's or root's, and every
// folder on the way to where it leads is the user's or root's and changed by nobody else, and
// the folder it leads to is the user's and writable by nobody else (for the root: unless the
// sticky bit keeps others to their own entries).
// A folder's descriptor, closed when the last one holding it lets go. It stays on the folder it
// opened, whatever later takes that folder's name.
class HeldFolder
{
public:
    explicit HeldFolder(int fd) : m_fd(fd) {}
    ~HeldFolder();
    HeldFolder(const HeldFolder &) = delete;
    HeldFolder &operator=(const HeldFolder &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

class Folders
{
public:
    // Environment variable that overrides the default data root.
    static const char *const EnvironmentVariable;

    // An empty path returns to the default (the environment variable, else
    // ~/.local/share/portal-client). What others would keep for the program in the user's own
    // folders goes under it too (GStreamer's registry, once Qt Multimedia starts it), so the
    // program sets its root here on every start.
    static void setDataRoot(const QString &path);
    static QString dataRoot();

    static QString caches();    // answers and pictures; may be emptied at any time
    static QString documents(); // the user's own files
    static QString settings();  // user defaults and device identifiers
    static QString logs();

    // Makes the folder when missing (with those between the data root and it) and makes it the
    // owner's alone; returns the path. A folder that is refused is neither changed nor used: its
    // path comes back all the same, and nothing beneath it can be opened (openFolder).
    static QString ensure(const QString &path);
    // Whether the folder can be opened as openFolder opens it (and is made, when `create`).
    static bool isOwn(const QString &path, bool create = false);

    // Why the data root or one of the program's folders in it cannot be used, naming it: a link
    // (but for the user's own, as above), not a folder, another account's, or a root that others
    // may change (writable by them without the sticky bit). Empty when all is well. Makes the folders that are missing. The program
    // does not start on a data root with a problem.
    static QString problem();

    // A descriptor of the folder (the caller closes it). Below the data root every step from the
    // root down is opened without following a link (but for the user's own link to the root or to
    // a folder directly in it, as above), and must be a folder of this account;
    // `create` makes the missing ones, owner-only. A folder outside the data root is opened
    // without following a link in its own place. -1 when refused or missing, with `why` saying
    // which folder and what is wrong with it.
    static int openFolder(const QString &path, bool create, QString *why = nullptr);

    // The folder as openFolder opens it, without the walk each time: the data root and the
    // folders beneath it are opened once, with every check of openFolder, and held open, so
    // files are opened relative to them. A held folder is opened again (with the checks) once it
    // has been removed or has become another account's; one that someone renamed or put a link
    // in the place of stays the folder it was. Null when refused or missing, with `why` as for
    // openFolder. Safe on any thread.
    static std::shared_ptr<const HeldFolder> hold(const QString &path, bool create, QString *why = nullptr);
    // Lets go of the folder and of those beneath it: whoever removes one of them calls it, so
    // that nothing is written into a folder on its way out; the next use opens the new one.
    static void forget(const QString &path);
};
