#include "platform/prefs/preferences.h"

#include "platform/base/atomic_file.h"
#include "platform/base/clock.h"
#include "platform/base/errors.h"
#include "platform/base/user_notice.h"
#include "platform/paths/app_paths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include <unistd.h>

// File layout. Every value carries its type so that a double 3.0 never comes
// back as an integer, and integers are kept as decimal strings because JSON
// numbers are doubles and lose exactness above 2^53:
//   {"format": 1,
//    "values": {"k": {"type": "int", "value": "9007199254740993"}, ...}}

namespace {

constexpr int kFormat = 1;

const QString kFormatKey = QStringLiteral("format");
const QString kValuesKey = QStringLiteral("values");
const QString kTypeKey = QStringLiteral("type");
const QString kValueKey = QStringLiteral("value");

Preferences* g_override = nullptr;

}  // namespace

QString Preferences::typeName(Preferences::Type type) {
    switch (type) {
    case Preferences::Type::boolean:
        return QStringLiteral("bool");
    case Preferences::Type::integer:
        return QStringLiteral("int");
    case Preferences::Type::real:
        return QStringLiteral("double");
    case Preferences::Type::string:
        return QStringLiteral("string");
    case Preferences::Type::stringList:
        return QStringLiteral("stringList");
    }
    return {};
}

namespace {

QString typeName(Preferences::Type type) { return Preferences::typeName(type); }

// Whether anything (a file, a folder, a dangling or looping link) sits at
// `path`; QFileInfo::exists follows links and misses a loop.
bool somethingAt(const QString& path) {
    std::error_code ec;
    const auto status =
        std::filesystem::symlink_status(std::filesystem::path(QFile::encodeName(path).toStdString()), ec);
    if (ec) return ec != std::errc::no_such_file_or_directory;
    return status.type() != std::filesystem::file_type::not_found;
}

// The bytes of a regular file, or nullopt when it cannot be read.
std::optional<QByteArray> readRegularFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFile::NoError) return std::nullopt;
    return bytes;
}

std::optional<Preferences::Type> typeFromName(const QString& name) {
    for (auto t : {Preferences::Type::boolean, Preferences::Type::integer, Preferences::Type::real,
                   Preferences::Type::string, Preferences::Type::stringList}) {
        if (typeName(t) == name) return t;
    }
    return std::nullopt;
}

QJsonValue encodeDouble(double d) {
    if (std::isnan(d)) return QStringLiteral("nan");
    if (std::isinf(d)) return d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return d;
}

std::optional<double> decodeDouble(const QJsonValue& v) {
    if (v.isDouble()) return v.toDouble();
    if (!v.isString()) return std::nullopt;
    const QString s = v.toString();
    if (s == QLatin1String("nan")) return std::numeric_limits<double>::quiet_NaN();
    if (s == QLatin1String("inf")) return std::numeric_limits<double>::infinity();
    if (s == QLatin1String("-inf")) return -std::numeric_limits<double>::infinity();
    return std::nullopt;
}

// Parses the whole document; an empty optional and `error` set when any
// part of it is not what this store writes.
struct Parsed {
    QHash<QString, QVariant> data;
    QHash<QString, Preferences::Type> types;
};

// With `salvage`, an entry that is not what this store writes is left out
// instead of failing the whole document.
std::optional<Parsed> parse(const QByteArray& bytes, QString& error, bool salvage = false) {
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = parseError.errorString() + QStringLiteral(" at offset ") + QString::number(parseError.offset);
        return std::nullopt;
    }
    if (!doc.isObject()) {
        error = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    const QJsonObject root = doc.object();
    if (root.value(kFormatKey).toInt(-1) != kFormat) {
        error = QStringLiteral("unknown format");
        return std::nullopt;
    }
    const QJsonValue valuesValue = root.value(kValuesKey);
    if (!valuesValue.isObject()) {
        error = QStringLiteral("no values");
        return std::nullopt;
    }
    Parsed out;
    const QJsonObject values = valuesValue.toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QString& key = it.key();
        const QJsonObject entry = it.value().toObject();
        const auto type = typeFromName(entry.value(kTypeKey).toString());
        const QJsonValue v = entry.value(kValueKey);
        bool ok = type.has_value();
        QVariant data;
        if (ok) {
            switch (*type) {
            case Preferences::Type::boolean:
                ok = v.isBool();
                data = v.toBool();
                break;
            case Preferences::Type::integer: {
                const qint64 n = v.toString().toLongLong(&ok);
                ok = ok && v.isString();
                data = n;
                break;
            }
            case Preferences::Type::real: {
                const auto d = decodeDouble(v);
                ok = d.has_value();
                data = d.value_or(0.0);
                break;
            }
            case Preferences::Type::string:
                ok = v.isString();
                data = v.toString();
                break;
            case Preferences::Type::stringList: {
                ok = v.isArray();
                QStringList list;
                for (const QJsonValue& item : v.toArray()) {
                    if (!item.isString()) ok = false;
                    list.append(item.toString());
                }
                data = list;
                break;
            }
            }
        }
        if (!ok) {
            if (salvage) continue;
            error = QStringLiteral("malformed value of key ") + key;
            return std::nullopt;
        }
        out.data.insert(key, data);
        out.types.insert(key, *type);
    }
    return out;
}

// What can still be read from a damaged file: bytes that are not UTF-8
// become U+FFFD so the JSON around them parses, and the entries they fell
// into (their key or value now holds U+FFFD where the file had none) are
// dropped with the entries that are malformed.
std::optional<Parsed> salvage(const QByteArray& bytes) {
    static const QByteArray replacement = QByteArrayLiteral("\xEF\xBF\xBD");
    const QByteArray repaired = QString::fromUtf8(bytes).toUtf8();
    QString error;
    auto parsed = parse(repaired, error, true);
    if (!parsed || bytes.contains(replacement)) return parsed;
    const QChar mark(0xFFFD);
    for (auto it = parsed->data.begin(); it != parsed->data.end();) {
        const bool damaged = it.key().contains(mark) || it.value().toString().contains(mark) ||
                             it.value().toStringList().join(QString()).contains(mark);
        if (damaged) {
            parsed->types.remove(it.key());
            it = parsed->data.erase(it);
        } else {
            ++it;
        }
    }
    return parsed;
}

// Keeps the three newest damaged copies of `path` (".corrupt-<ms>"): a file
// damaged on every start must not fill the disk.
void pruneDamagedCopies(const QString& path) {
    const QFileInfo info(path);
    QDir dir = info.absoluteDir();
    const QString prefix = info.fileName() + QStringLiteral(".corrupt-");
    QFileInfoList copies = dir.entryInfoList({prefix + QLatin1Char('*')}, QDir::Files | QDir::System | QDir::Hidden);
    const auto stamp = [&](const QFileInfo& f) {
        return f.fileName().mid(prefix.size()).section(QLatin1Char('-'), 0, 0).toLongLong();
    };
    std::sort(copies.begin(), copies.end(), [&](const QFileInfo& a, const QFileInfo& b) {
        return stamp(a) != stamp(b) ? stamp(a) > stamp(b) : a.fileName() > b.fileName();
    });
    for (qsizetype i = 3; i < copies.size(); ++i) {
        if (::unlink(QFile::encodeName(copies[i].filePath()).constData()) == 0)
            qDebug().noquote() << "preferences: removed an old damaged copy" << copies[i].filePath();
    }
}

}  // namespace

Preferences::Preferences(QString filePath) : m_path(std::move(filePath)) {
    if (m_path.isEmpty()) m_path = QDir(AppPaths::applicationSupport()).filePath(QStringLiteral("preferences.json"));
}

Preferences& Preferences::instance() {
    if (g_override) return *g_override;
    static Preferences defaultStore;
    return defaultStore;
}

void Preferences::setInstance(Preferences* p) { g_override = p; }

void Preferences::load() {
    if (m_loaded) return;
    m_values.clear();
    m_problem = LoadProblem::none;
    m_saveBlocked = false;
    m_loaded = true;
    if (!somethingAt(m_path)) return;

    const std::optional<QByteArray> bytes = readRegularFile(m_path);
    QString error;
    if (!bytes) {
        // Without a good copy, starting empty and saving would replace
        // whatever sits there (the user's settings behind a bad permission,
        // a folder, a link): nothing is written then. With one, the entry
        // is moved aside, never opened, as a damaged file is.
        QString backupError;
        const auto backup = readRegularFile(backupPath());
        if (!backup || !parse(*backup, backupError)) {
            m_saveBlocked = true;
            m_problem = LoadProblem::cannotSave;
            qDebug().noquote() << "preferences: cannot read" << m_path
                               << "— running on defaults, changes are not saved";
            return;
        }
        error = QStringLiteral("cannot be read");
    } else if (adopt(*bytes, error)) {
        return;
    }

    QString aside = m_path + QStringLiteral(".corrupt-") + QString::number(Clock::get().now().toMSecsSinceEpoch());
    for (int n = 1; somethingAt(aside); ++n)
        aside = m_path + QStringLiteral(".corrupt-") + QString::number(Clock::get().now().toMSecsSinceEpoch()) +
                QLatin1Char('-') + QString::number(n);
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(m_path).toStdString()),
                            std::filesystem::path(QFile::encodeName(aside).toStdString()), ec);
    if (!ec) {
        qDebug().noquote() << "preferences: damaged file moved to" << aside << "—" << error;
        pruneDamagedCopies(m_path);
    } else {
        // The damaged file stays for whoever wants to look at it; it is not
        // overwritten.
        m_saveBlocked = true;
        qDebug().noquote() << "preferences: damaged file" << m_path << "cannot be moved aside —" << error;
    }
    restoreFromBackup(error, bytes ? *bytes : QByteArray());
}

bool Preferences::adopt(const QByteArray& bytes, QString& error) {
    const auto parsed = parse(bytes, error);
    if (!parsed) return false;
    m_values.clear();
    for (auto it = parsed->data.begin(); it != parsed->data.end(); ++it)
        m_values.insert(it.key(), Value{parsed->types.value(it.key()), it.value()});
    return true;
}

void Preferences::restoreFromBackup(const QString& damageError, const QByteArray& damaged) {
    QString backupError = QStringLiteral("no copy");
    m_values.clear();
    if (const auto backup = readRegularFile(backupPath()); backup && adopt(*backup, backupError)) {
        m_problem = LoadProblem::restoredFromBackup;
        qDebug().noquote() << "preferences: started from the last good copy" << backupPath();
    } else if (const auto kept = salvage(damaged); kept && !kept->data.isEmpty()) {
        for (auto it = kept->data.begin(); it != kept->data.end(); ++it)
            m_values.insert(it.key(), Value{kept->types.value(it.key()), it.value()});
        m_problem = LoadProblem::partlyRecovered;
        qDebug().noquote() << "preferences: no good copy (" + backupError + ") — kept" << m_values.size()
                           << "readable entries of the damaged file";
    } else {
        m_problem = LoadProblem::resetToDefaults;
        qDebug().noquote() << "preferences: no good copy (" + backupError + ") — starting on defaults after"
                           << damageError;
        return;
    }
    if (m_saveBlocked) return;
    try {
        persist();
    } catch (const std::exception& e) {
        // Memory holds the copy; the next change tries the write again.
        qDebug().noquote() << "preferences: cannot write the restored settings:" << e.what();
    }
}

void Preferences::reload() {
    m_loaded = false;
    load();
}

template <typename T>
std::optional<T> Preferences::read(const QString& key, Type type) {
    load();
    const auto it = m_values.constFind(key);
    if (it == m_values.cend()) return std::nullopt;
    if (it->type == type) return it->data.template value<T>();
    if constexpr (std::is_same_v<T, double>) {
        if (it->type == Type::integer) return static_cast<double>(it->data.toLongLong());
    }
    throw StateError(QStringLiteral("preference \"") + key + QStringLiteral("\" holds a ") + typeName(it->type) +
                     QStringLiteral(", not a ") + typeName(type));
}

std::optional<bool> Preferences::getBool(const QString& key) { return read<bool>(key, Type::boolean); }
std::optional<qint64> Preferences::getInt(const QString& key) { return read<qint64>(key, Type::integer); }
std::optional<double> Preferences::getDouble(const QString& key) { return read<double>(key, Type::real); }
std::optional<QString> Preferences::getString(const QString& key) { return read<QString>(key, Type::string); }
std::optional<QStringList> Preferences::getStringList(const QString& key) {
    return read<QStringList>(key, Type::stringList);
}

void Preferences::setBool(const QString& key, bool value) { write(key, Value{Type::boolean, value}); }
void Preferences::setInt(const QString& key, qint64 value) { write(key, Value{Type::integer, value}); }
void Preferences::setDouble(const QString& key, double value) { write(key, Value{Type::real, value}); }
void Preferences::setString(const QString& key, const QString& value) { write(key, Value{Type::string, value}); }
void Preferences::setStringList(const QString& key, const QStringList& value) {
    write(key, Value{Type::stringList, value});
}

bool Preferences::contains(const QString& key) {
    load();
    return m_values.contains(key);
}

std::optional<Preferences::Type> Preferences::typeOf(const QString& key) {
    load();
    const auto it = m_values.constFind(key);
    if (it == m_values.cend()) return std::nullopt;
    return it->type;
}

QStringList Preferences::keys() {
    load();
    QStringList out = m_values.keys();
    out.sort();
    return out;
}

namespace {

// Writes a change through. A disk too full for it keeps the change in
// memory: what the user did stands for this run, they are told (once a
// run), and the next change writes the whole file again, this one with it.
// Any other failure puts memory back as the file still has it, so memory
// and disk never disagree, and is thrown.
template <typename Persist, typename Undo>
void commitChange(Persist persist, Undo undo) {
    try {
        persist();
    } catch (const FileSystemError& e) {
        const bool full = e.kind() == FileSystemError::Kind::diskFull;
        if (!full && e.kind() != FileSystemError::Kind::permission) {
            undo();
            throw;
        }
        qDebug().noquote() << (full ? "preferences: the disk is full"
                                    : "preferences: the profile folder refuses writes")
                           << "— the change is kept in memory until a later write:" << e.what();
        user_notice::report(full ? user_notice::Kind::diskFull : user_notice::Kind::writeRefused);
    } catch (...) {
        undo();
        throw;
    }
}

}  // namespace

void Preferences::write(const QString& key, Value value) {
    load();
    const auto old = m_values.constFind(key);
    const std::optional<Value> previous = old == m_values.cend() ? std::nullopt : std::optional<Value>(*old);
    m_values.insert(key, std::move(value));
    commitChange([this] { persist(); },
                 [&] {
                     if (previous)
                         m_values.insert(key, *previous);
                     else
                         m_values.remove(key);
                 });
}

void Preferences::remove(const QString& key) {
    load();
    const auto it = m_values.constFind(key);
    if (it == m_values.cend()) return;
    const Value previous = *it;
    m_values.remove(key);
    commitChange([this] { persist(); }, [&] { m_values.insert(key, previous); });
}

void Preferences::clear() {
    load();
    const auto previous = m_values;
    m_values.clear();
    commitChange([this] { persist(); }, [&] { m_values = previous; });
}

void Preferences::persist() {
    if (m_saveBlocked) return;
    QJsonObject values;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        QJsonObject entry;
        entry.insert(kTypeKey, typeName(it->type));
        switch (it->type) {
        case Type::boolean:
            entry.insert(kValueKey, it->data.toBool());
            break;
        case Type::integer:
            entry.insert(kValueKey, QString::number(it->data.toLongLong()));
            break;
        case Type::real:
            entry.insert(kValueKey, encodeDouble(it->data.toDouble()));
            break;
        case Type::string:
            entry.insert(kValueKey, it->data.toString());
            break;
        case Type::stringList:
            entry.insert(kValueKey, QJsonArray::fromStringList(it->data.toStringList()));
            break;
        }
        values.insert(it.key(), entry);
    }
    QJsonObject root;
    root.insert(kFormatKey, kFormat);
    root.insert(kValuesKey, values);
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    writeFileAtomically(m_path, bytes);
    try {
        writeFileAtomically(backupPath(), bytes);
    } catch (const std::exception& e) {
        // The settings themselves are saved; only the spare copy is stale.
        qDebug().noquote() << "preferences: cannot write the last good copy:" << e.what();
    }
}
