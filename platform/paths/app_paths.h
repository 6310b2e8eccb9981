#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The standard folders of the application. Each folder is created the first
// time it is asked for, so callers can write into it at once.
//
// On the desktop:
// - documents: the application's own folder under the user's local
//   application-data folder (GenericDataLocation/Sabelune, i.e.
//   ~/.local/share/Sabelune here, %LOCALAPPDATA%\Sabelune on Windows).
//   The databases folder and every other per-machine file lives under it.
// - applicationSupport: the roaming-equivalent folder. On Windows that is the
//   roaming AppData folder (AppDataLocation); elsewhere the user's
//   configuration folder (GenericConfigLocation/Sabelune, ~/.config/Sabelune),
//   which is what follows the user between machines on XDG desktops.
// - temporary: the user's own "tmp" folder inside the cache folder
//   (GenericCacheLocation/Sabelune/tmp), mode 0700. The system's temporary
//   folder is shared by every user of the machine, so anyone could plant a
//   link where we later delete; this one is refused when it is a link or
//   belongs to someone else.
// - cache: GenericCacheLocation/Sabelune.
//
// Tests redirect every folder under one root with setRoot(), or a single one
// with setOverride(). The paths are safe to read from worker threads.
class AppPaths {
public:
    enum class Kind { documents, applicationSupport, temporary, cache };

    static QString documents() { return path(Kind::documents); }
    static QString applicationSupport() { return path(Kind::applicationSupport); }
    static QString temporary() { return path(Kind::temporary); }
    static QString cache() { return path(Kind::cache); }

    // The folder of `kind`, created with its parents when missing. Throws
    // FileSystemError when it cannot be created.
    static QString path(Kind kind);

    // The platform's folder of `kind`, ignoring overrides; not created.
    static QString defaultPath(Kind kind);

    // Puts every folder under `root` ("<root>/documents", "<root>/support",
    // "<root>/tmp", "<root>/cache"); an empty root removes this redirection.
    // Per-kind overrides take precedence over the root.
    static void setRoot(const QString& root);
    static void setOverride(Kind kind, const QString& path);  // empty removes it
    static void reset();                                      // drops the root and every override

    // Deletes `path` and everything below it without following any link (a
    // link is removed, never what it points to). A missing path is fine.
    // Returns false when something could not be removed.
    static bool removeTree(const QString& path);

    // Removes the part files that an interrupted write left behind
    // ("<name>.part" and "<name>.part<digits>", as the atomic replace and the
    // database copy name them) in `folders` and their sub-folders, when
    // they were last modified before `before`; links are not followed. A
    // "<name>.part" with "<name>.part.meta" beside it is a resumable
    // download waiting to go on, and stays.
    // Returns how many were removed.
    static int sweepStalePartFiles(const QStringList& folders, const QDateTime& before);
};
