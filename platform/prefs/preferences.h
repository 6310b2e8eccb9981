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
// Reading a key whose stored value has another type throws StateError
// (a caller asking for the wrong type is a bug it must see). A missing key
// reads as std::nullopt. A file that cannot be parsed is renamed aside
// ("<name>.corrupt-<ms>") and the store starts empty, with one debug line.
class Preferences {
public:
    enum class Type { boolean, integer, real, string, stringList };

    // Opens the store at `filePath` (default: "preferences.json" in the
    // application-support folder of platform/paths).
    explicit Preferences(QString filePath = {});

    static Preferences& instance();          // process-wide store
    static void setInstance(Preferences* p);  // tests; nullptr restores the default

    void load();  // idempotent; also called by the first read or write
    bool isLoaded() const { return m_loaded; }
    const QString& filePath() const { return m_path; }

    std::optional<bool> getBool(const QString& key);
    std::optional<qint64> getInt(const QString& key);
    std::optional<double> getDouble(const QString& key);  // an integer value reads as double too
    std::optional<QString> getString(const QString& key);
    std::optional<QStringList> getStringList(const QString& key);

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
    struct Value {
        Type type;
        QVariant data;
    };
    template <typename T>
    std::optional<T> read(const QString& key, Type type);
    void write(const QString& key, Value value);
    void persist();

    QString m_path;
    bool m_loaded = false;
    QHash<QString, Value> m_values;
};
