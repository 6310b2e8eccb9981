#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The key-value preferences store: typed values (bool, int, double, string,
// string list) kept in one JSON file in the application-support folder.
// The file is read once by load(); every write replaces it atomically.
//
// Values are read through platform/prefs/tolerant_read.h: a key whose
// stored value has another type than the one asked for reads as absent,
// like a missing key, so one bad entry never stops a screen. The store's
// own typed getters (private) throw StateError on a mismatch.
//
// Every successful save also writes the same bytes to "<name>.bak", the last
// good copy. A file that cannot be parsed is renamed aside
// ("<name>.corrupt-<ms>", the three newest kept) and the store starts from
// the last good copy, else from the entries of the damaged file that still
// parse, else empty. A path that exists but cannot be read (a folder, a link
// loop, no permission) is treated the same when a good copy exists; without
// one it is never written: the store starts empty and keeps every change in
// memory only. Either way loadProblem() says what happened, for the window
// to tell the user.
class Preferences {
public:
    enum class Type { boolean, integer, real, string, stringList };
    enum class LoadProblem { none, cannotSave, restoredFromBackup, partlyRecovered, resetToDefaults };

    static QString typeName(Type type);

    // Opens the store at `filePath` (default: "preferences.json" in the
    // application-support folder of platform/paths).
    explicit Preferences(QString filePath = {});

    static Preferences& instance();           // process-wide store
    static void setInstance(Preferences* p);  // tests; nullptr restores the default

    void load();  // idempotent; also called by the first read or write
    bool isLoaded() const { return m_loaded; }
    const QString& filePath() const { return m_path; }
    QString backupPath() const { return m_path + QStringLiteral(".bak"); }
    // What the last load had to do about the file on disk.
    LoadProblem loadProblem() {
        load();
        return m_problem;
    }
    // False when the file on disk could not be read: changes stay in memory.
    bool canSave() {
        load();
        return !m_saveBlocked;
    }

    void setBool(const QString& key, bool value);
    void setInt(const QString& key, qint64 value);
    void setDouble(const QString& key, double value);
    void setString(const QString& key, const QString& value);
    void setStringList(const QString& key, const QStringList& value);

    bool contains(const QString& key);
    std::optional<Type> typeOf(const QString& key);
    void remove(const QString& key);
    void clear();
    QStringList keys();
    // Reloads from disk, dropping what is in memory (tests, external edits).
    void reload();

private:
    // The readers of platform/prefs/tolerant_read.h, the only ones.
    friend struct PreferencesReadAccess;

    std::optional<bool> getBool(const QString& key);
    std::optional<qint64> getInt(const QString& key);
    std::optional<double> getDouble(const QString& key);  // an integer value reads as double too
    std::optional<QString> getString(const QString& key);
    std::optional<QStringList> getStringList(const QString& key);

    struct Value {
        Type type;
        QVariant data;
    };
    template <typename T>
    std::optional<T> read(const QString& key, Type type);
    void write(const QString& key, Value value);
    void persist();
    bool adopt(const QByteArray& bytes, QString& error);
    void restoreFromBackup(const QString& damageError, const QByteArray& damaged);

    QString m_path;
    bool m_loaded = false;
    bool m_saveBlocked = false;
    LoadProblem m_problem = LoadProblem::none;
    QHash<QString, Value> m_values;
};
