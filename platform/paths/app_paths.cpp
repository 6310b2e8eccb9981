/*
 * Works out the application's folders, creates them on demand and deletes leftovers. path() takes
 * an override, then the root, then defaultPath(), and creates the result; the temporary folder
 * must also pass makePrivate(). Overrides and root sit in one process-wide state behind a mutex,
 * so a change affects later calls from any thread. On Linux, names that are not valid UTF-8 take a
 * side route through rawXdgBase() and reachable(). The two deleting functions at the end use
 * std::filesystem and do not touch that state.
 */
#include "platform/paths/app_paths.h"

#include "platform/base/errors.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QRegularExpression>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

#include <array>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <cerrno>
#include <fcntl.h>
#endif

namespace {

const QString kFolderName = QStringLiteral("Sabelune");

struct PathState {
    QMutex mutex;
    QString root;
    // Indexed by the numeric value of Kind, so the size must match its four enumerators; an empty
    // string means not set.
    std::array<QString, 4> overrides;
};

PathState& state() {
    static PathState s;
    return s;
}

QString subFolderOfRoot(AppPaths::Kind kind) {
    switch (kind) {
    case AppPaths::Kind::documents:
        return QStringLiteral("documents");
    case AppPaths::Kind::applicationSupport:
        return QStringLiteral("support");
    case AppPaths::Kind::temporary:
        return QStringLiteral("tmp");
    case AppPaths::Kind::cache:
        return QStringLiteral("cache");
    }
    return {};
}

#ifdef Q_OS_LINUX
// A folder whose name is not valid UTF-8 has no QString that names it: Qt
// would put U+FFFD in its place and quietly use another folder. The folder
// is opened once and reached through its descriptor's link in /proc, which
// names exactly the bytes the system gave.
QString reachable(const QByteArray& raw) {
    // The round trip finds a lossy name: byte 0xFF decodes to U+FFFD, which encodes as EF BF BD
    // and no longer matches.
    if (raw.isEmpty() || QFile::encodeName(QFile::decodeName(raw)) == raw) return QFile::decodeName(raw);
    static QMutex mutex;
    static QHash<QByteArray, QString> opened;
    // Held over the open as well, so two threads asking for one name share one descriptor.
    QMutexLocker lock(&mutex);
    if (const auto it = opened.constFind(raw); it != opened.cend()) return *it;
    const int fd = ::open(raw.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // mkdir makes the last folder only, so the parent must exist. EEXIST goes on to the second
        // open, which works if another process made the folder meanwhile.
        if (::mkdir(raw.constData(), 0700) != 0 && errno != EEXIST) return QFile::decodeName(raw);
        const int made = ::open(raw.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (made < 0) return QFile::decodeName(raw);
        return *opened.insert(raw, QStringLiteral("/proc/self/fd/%1").arg(made));
    }
    // Kept open for the life of the process: every path of the program
    // lies under it.
    return *opened.insert(raw, QStringLiteral("/proc/self/fd/%1").arg(fd));
}

// The XDG folder of `location` worked out from the raw environment when
// HOME (or the XDG variable itself) is not valid UTF-8; empty otherwise.
QString rawXdgBase(QStandardPaths::StandardLocation location) {
    const QByteArray home = qgetenv("HOME");
    const char* variable = nullptr;
    const char* fallback = nullptr;
    switch (location) {
    case QStandardPaths::GenericConfigLocation:
        variable = "XDG_CONFIG_HOME";
        fallback = "/.config";
        break;
    case QStandardPaths::GenericDataLocation:
        variable = "XDG_DATA_HOME";
        fallback = "/.local/share";
        break;
    case QStandardPaths::GenericCacheLocation:
        variable = "XDG_CACHE_HOME";
        fallback = "/.cache";
        break;
    default:
        return {};
    }
    const QByteArray own = qgetenv(variable);
    const auto valid = [](const QByteArray& b) { return QFile::encodeName(QFile::decodeName(b)) == b; };
    // An absolute XDG value decides alone: if valid, the empty result leaves it to Qt. A relative
    // or missing one is ignored, and HOME is looked at next.
    if (own.startsWith('/')) return valid(own) ? QString() : reachable(own);
    if (home.isEmpty() || valid(home)) return {};
    // For a HOME of "/h" the data path is "/h/.local/share". reachable() can add only "share", so
    // "/h/.local" is made first; if it exists, mkdir just fails. For the other two locations the
    // call names HOME itself.
    QByteArray path = home + fallback;
    ::mkdir(
        (home + (location == QStandardPaths::GenericDataLocation ? QByteArray("/.local") : QByteArray())).constData(),
        0700);
    return reachable(path);
}
#endif

QString under(QStandardPaths::StandardLocation location) {
#ifdef Q_OS_LINUX
    if (const QString raw = rawXdgBase(location); !raw.isEmpty()) return QDir(raw).filePath(kFolderName);
#endif
    QString base = QStandardPaths::writableLocation(location);
    if (base.isEmpty()) base = QDir::homePath();
    return QDir(base).filePath(kFolderName);
}

// The temporary folder is swept with deletes: it must be a real folder of
// this user that nobody else can write into.
void makePrivate(const QString& path) {
#ifdef Q_OS_UNIX
    // lstat describes a link itself, where stat would describe its target, so a link fails the
    // S_ISDIR test.
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        throw FileSystemError(QStringLiteral("temporary folder is not a private folder"), path,
                              FileSystemError::Kind::permission);
    // The mask takes in the setuid, setgid and sticky bits too. mkpath applies the umask, so a new
    // folder is often 0755 and is narrowed here.
    if ((st.st_mode & 07777) != 0700 && ::chmod(QFile::encodeName(path).constData(), 0700) != 0)
        throw FileSystemError(QStringLiteral("cannot make the temporary folder private"), path,
                              FileSystemError::Kind::permission);
#else
    Q_UNUSED(path);
#endif
}

const QRegularExpression& partFilePattern() {
    // \z matches only at the very end, so "a.part" and "a.part17" match while "x.partial" and
    // "notes.part.txt" do not.
    static const QRegularExpression pattern(QStringLiteral("\\.part[0-9]*\\z"));
    return pattern;
}

}  // namespace

QString AppPaths::defaultPath(Kind kind) {
    switch (kind) {
    case Kind::documents:
        return under(QStandardPaths::GenericDataLocation);
    case Kind::applicationSupport:
#ifdef Q_OS_WIN
    {
        const QString roaming = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (!roaming.isEmpty()) return roaming;
        return under(QStandardPaths::GenericDataLocation);
    }
#else
        return under(QStandardPaths::GenericConfigLocation);
#endif
    case Kind::temporary:
        return QDir(under(QStandardPaths::GenericCacheLocation)).filePath(QStringLiteral("tmp"));
    case Kind::cache:
        return under(QStandardPaths::GenericCacheLocation);
    }
    return {};
}

QString AppPaths::path(Kind kind) {
    QString result;
    {
        PathState& s = state();
        // The lock covers only the lookup; `result` takes a copy, and the disk work below runs
        // without it.
        QMutexLocker lock(&s.mutex);
        const QString& over = s.overrides[static_cast<size_t>(kind)];
        if (!over.isEmpty())
            result = over;
        else if (!s.root.isEmpty())
            result = QDir(s.root).filePath(subFolderOfRoot(kind));
    }
    if (result.isEmpty()) result = defaultPath(kind);
    // Also drops a trailing slash, with which lstat in makePrivate() would follow a link.
    result = QDir::cleanPath(result);
    if (!QDir().mkpath(result)) throw FileSystemError(QStringLiteral("cannot create folder"), result);
    // Must come after mkpath, since the folder has to exist. It is repeated on each call, so a
    // link put there later is refused at the next one.
    if (kind == Kind::temporary) makePrivate(result);
    return result;
}

void AppPaths::setRoot(const QString& root) {
    PathState& s = state();
    QMutexLocker lock(&s.mutex);
    s.root = root;
}

void AppPaths::setOverride(Kind kind, const QString& path) {
    PathState& s = state();
    QMutexLocker lock(&s.mutex);
    s.overrides[static_cast<size_t>(kind)] = path;
}

void AppPaths::reset() {
    PathState& s = state();
    QMutexLocker lock(&s.mutex);
    s.root.clear();
    for (QString& o : s.overrides) o.clear();
}

namespace {

std::filesystem::path nativePath(const QString& path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

}  // namespace

bool AppPaths::removeTree(const QString& path) {
    // remove_all removes a link itself and never descends through one.
    std::error_code ec;
    std::filesystem::remove_all(nativePath(path), ec);
    return !ec;
}

int AppPaths::sweepStalePartFiles(const QStringList& folders, const QDateTime& before) {
    namespace fs = std::filesystem;
    // Moves `before` onto the file clock by its distance from now: 60 s ago becomes the file
    // clock's now minus 60000 ms. A time in the future counts as now.
    const auto cutoff = fs::file_time_type::clock::now() -
                        std::chrono::milliseconds(qMax<qint64>(0, before.msecsTo(QDateTime::currentDateTimeUtc())));
    int removed = 0;
    for (const QString& folder : folders) {
        std::error_code ec;
        fs::recursive_directory_iterator it(nativePath(folder), fs::directory_options::skip_permission_denied, ec);
        // A missing folder sets `ec`, so its loop is skipped and the next folder is taken.
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            std::error_code entryError;
            // is_regular_file follows a link to its target, so links need their own test.
            if (!it->is_regular_file(entryError) || it->is_symlink(entryError)) continue;
            const QString name = QFile::decodeName(QByteArray::fromStdString(it->path().filename().string()));
            if (!partFilePattern().match(name).hasMatch()) continue;
            // A resumable download keeps its part with a ".meta" record beside
            // it so the next start can carry on where it stopped.
            if (name.endsWith(QLatin1String(".part")) && fs::exists(fs::path(it->path()).concat(".meta"), entryError))
                continue;
            const auto modified = it->last_write_time(entryError);
            if (entryError || modified >= cutoff) continue;
            if (fs::remove(it->path(), entryError)) ++removed;
        }
    }
    return removed;
}
