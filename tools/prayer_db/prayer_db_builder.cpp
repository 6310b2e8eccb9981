#include "tools/prayer_db/prayer_db_builder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

// Bump when the output format or the derivation rules change, so that an
// unchanged input still produces a new file.
constexpr int kBuilderVersion = 2;

constexpr double kDefaultCityLat = 32.9029;
constexpr double kDefaultCityLng = 13.1803;
const char* const kDefaultCityCode = "LY.TRIPOLI";
const char* const kDefaultCityNameAr = "طرابلس";

[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read %1: %2").arg(path, f.errorString()));
    return f.readAll();
}

struct Db {
    sqlite3* handle = nullptr;
    explicit Db(const QString& path, int flags) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, flags, nullptr) != SQLITE_OK) {
            const QString error = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("out of memory");
            sqlite3_close(handle);
            handle = nullptr;
            fail(QStringLiteral("cannot open %1: %2").arg(path, error));
        }
    }
    ~Db() { sqlite3_close(handle); }
    void exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(handle, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const QString message = QString::fromUtf8(error ? error : "unknown error");
            sqlite3_free(error);
            fail(QStringLiteral("SQL failed: %1").arg(message));
        }
    }
};

struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(Db& db, const char* sql) {
        if (sqlite3_prepare_v2(db.handle, sql, -1, &s, nullptr) != SQLITE_OK)
            fail(QStringLiteral("SQL prepare failed: %1").arg(QString::fromUtf8(sqlite3_errmsg(db.handle))));
    }
    ~Stmt() { sqlite3_finalize(s); }
    QString text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
        return p ? QString::fromUtf8(p) : QString();
    }
};

struct Place {
    double lat;
    double lng;
};

// Signed places by upper-case ISO country code.
QHash<QString, std::vector<Place>> readReferencePlaces(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read %1: %2").arg(path, f.errorString()));
    QHash<QString, std::vector<Place>> places;
    QXmlStreamReader xml(&f);
    QString country;
    int countryDepth = -1;
    int depth = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const auto name = xml.name();
            if (name == QLatin1String("country")) {
                country.clear();
                countryDepth = depth;
            } else if (name == QLatin1String("iso-code") && countryDepth >= 0 && country.isEmpty()) {
                country = xml.readElementText().trimmed().toUpper();
                --depth;
            } else if (name == QLatin1String("coordinates") && countryDepth >= 0) {
                const auto parts = xml.readElementText().simplified().split(QLatin1Char(' '));
                --depth;
                bool okLat = false, okLng = false;
                if (parts.size() == 2 && !country.isEmpty()) {
                    const double lat = parts[0].toDouble(&okLat);
                    const double lng = parts[1].toDouble(&okLng);
                    if (okLat && okLng) places[country].push_back({lat, lng});
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == QLatin1String("country") && depth == countryDepth) countryDepth = -1;
            --depth;
        }
    }
    if (xml.hasError()) fail(QStringLiteral("bad XML in %1: %2").arg(path, xml.errorString()));
    return places;
}

double degreesApart(const Place& a, const Place& b) {
    // Angular distance in degrees on the sphere; only compared, never shown.
    constexpr double rad = M_PI / 180.0;
    const double dLat = (b.lat - a.lat) * rad;
    const double dLng = (b.lng - a.lng) * rad;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.lat * rad) * std::cos(b.lat * rad) * std::sin(dLng / 2) * std::sin(dLng / 2);
    return 2.0 * std::asin(std::min(1.0, std::sqrt(h))) / rad;
}

// Picks the signs of an unsigned position. The time-zone offset decides the
// longitude's sign when the country has no reference places.
Place recoverSigns(double absLat, double absLng, int utcOffset, const std::vector<Place>* refs) {
    std::vector<Place> candidates;
    for (int sLat : {1, -1}) {
        if (sLat < 0 && absLat == 0) continue;
        for (int sLng : {1, -1}) {
            if (sLng < 0 && absLng == 0) continue;
            candidates.push_back({sLat * absLat, sLng * absLng});
        }
    }
    if (!refs || refs->empty()) return {absLat, utcOffset < 0 ? -absLng : absLng};
    Place best = candidates.front();
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const auto& c : candidates) {
        double nearest = std::numeric_limits<double>::infinity();
        for (const auto& r : *refs) nearest = std::min(nearest, degreesApart(c, r));
        if (nearest < bestDistance) {
            bestDistance = nearest;
            best = c;
        }
    }
    return best;
}

QHash<QString, QString> readNameMap(const QString& path) {
    QHash<QString, QString> names;
    if (path.isEmpty()) return names;
    QJsonParseError error;
    const auto doc = QJsonDocument::fromJson(readFile(path), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        fail(QStringLiteral("bad JSON in %1: %2").arg(path, error.errorString()));
    const auto object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.key() != QLatin1String("_comment")) names.insert(it.key().toUpper(), it.value().toString());
    return names;
}

QByteArray inputDigest(const PrayerDbInputs& in) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::number(kBuilderVersion));
    for (const auto& path : {in.citiesDb, in.locationsXml, in.extraNamesJson}) {
        hash.addData(QFile::encodeName(QFileInfo(path).fileName()));
        if (!path.isEmpty()) hash.addData(readFile(path));
    }
    return hash.result().toHex();
}

QByteArray storedDigest(const QString& outputDb) {
    if (!QFileInfo::exists(outputDb)) return {};
    try {
        Db db(outputDb, SQLITE_OPEN_READONLY);
        Stmt q(db, "SELECT value FROM build_info WHERE key = 'input_digest'");
        if (sqlite3_step(q.s) == SQLITE_ROW) return q.text(0).toUtf8();
    } catch (const std::exception&) {
        // An unreadable or foreign file is simply rebuilt.
    }
    return {};
}

void moveOver(const QString& from, const QString& to) {
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
    if (ec) {
        QFile::remove(from);
        fail(QStringLiteral("cannot move %1 over %2: %3").arg(from, to, QString::fromStdString(ec.message())));
    }
}

}  // namespace

QString cityCodeFor(const QString& countryCode, const QString& englishName) {
    static const QRegularExpression remark(QStringLiteral("\\([^)]*\\)"));
    static const QRegularExpression other(QStringLiteral("[^A-Z0-9]+"));
    QString name = englishName;
    name.remove(remark);
    QString folded;
    for (const QChar c : name.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing) folded.append(c);
    folded = folded.toUpper();
    folded.remove(QLatin1Char('\''));
    folded.replace(other, QStringLiteral("_"));
    while (folded.startsWith(QLatin1Char('_'))) folded.remove(0, 1);
    while (folded.endsWith(QLatin1Char('_'))) folded.chop(1);
    return countryCode.toUpper() + QLatin1Char('.') + folded;
}

PrayerDbResult buildPrayerDatabase(const PrayerDbInputs& in) {
    PrayerDbResult result;
    const QByteArray digest = inputDigest(in);
    const bool supplementPresent = in.supplementOut.isEmpty() || QFileInfo::exists(in.supplementOut);
    if (supplementPresent && storedDigest(in.outputDb) == digest) return result;

    const auto references = readReferencePlaces(in.locationsXml);
    const auto extraNames = readNameMap(in.extraNamesJson);

    QDir().mkpath(QFileInfo(in.outputDb).absolutePath());
    const QString part = in.outputDb + QStringLiteral(".part");
    QFile::remove(part);
    QJsonObject supplement;
    try {
        Db source(in.citiesDb, SQLITE_OPEN_READONLY);
        Db out(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        out.exec(
            "PRAGMA journal_mode = OFF;"
            "BEGIN;"
            "CREATE TABLE cities ("
            " id INTEGER PRIMARY KEY,"
            " country_code TEXT NOT NULL,"
            " city_code TEXT NOT NULL UNIQUE,"
            " name_ar TEXT NOT NULL,"
            " lat REAL,"
            " lng REAL);"
            "CREATE INDEX idx_cities_country ON cities(country_code);"
            "CREATE TABLE prayer_times ("
            " id INTEGER PRIMARY KEY,"
            " city_id INTEGER NOT NULL REFERENCES cities(id),"
            " month INTEGER NOT NULL CHECK (month BETWEEN 1 AND 12),"
            " day INTEGER NOT NULL CHECK (day BETWEEN 1 AND 31),"
            " fajr TEXT NOT NULL, shurouq TEXT NOT NULL, dhuhr TEXT NOT NULL,"
            " asr TEXT NOT NULL, maghrib TEXT NOT NULL, isha TEXT NOT NULL);"
            "CREATE INDEX idx_prayer_times_city_day ON prayer_times(city_id, month, day);"
            "CREATE TABLE build_info (key TEXT PRIMARY KEY, value TEXT NOT NULL);");

        static const QRegularExpression countryPattern(QStringLiteral("\\[([A-Za-z]{2})\\]\\s*$"));
        Stmt read(source,
                  "SELECT country, name, locale_name, lat, lon, utc FROM cities ORDER BY id");
        Stmt insert(out, "INSERT INTO cities (country_code, city_code, name_ar, lat, lng) VALUES (?, ?, ?, ?, ?)");
        QSet<QString> usedCodes;
        while (true) {
            const int rc = sqlite3_step(read.s);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW)
                fail(QStringLiteral("cannot read the city list: %1").arg(QString::fromUtf8(sqlite3_errmsg(source.handle))));
            const auto match = countryPattern.match(read.text(0));
            const QString englishName = read.text(1).trimmed();
            if (!match.hasMatch() || englishName.isEmpty()) continue;
            QString country = match.captured(1).toUpper();
            // The rest of the program knows the United Kingdom as "UK".
            if (country == QLatin1String("GB")) country = QStringLiteral("UK");

            QString code = cityCodeFor(country, englishName);
            const auto refs = references.constFind(match.captured(1).toUpper());
            Place position = recoverSigns(std::fabs(sqlite3_column_double(read.s, 3)),
                                          std::fabs(sqlite3_column_double(read.s, 4)),
                                          sqlite3_column_int(read.s, 5),
                                          refs != references.constEnd() ? &*refs : nullptr);
            QString nameAr;
            if (code == QLatin1String(kDefaultCityCode) && !usedCodes.contains(code)) {
                position = {kDefaultCityLat, kDefaultCityLng};
                nameAr = QString::fromUtf8(kDefaultCityNameAr);
            }
            if (usedCodes.contains(code)) {
                int n = 2;
                while (usedCodes.contains(code + QStringLiteral("_%1").arg(n))) ++n;
                code += QStringLiteral("_%1").arg(n);
            }
            usedCodes.insert(code);

            const QString localName = read.text(2).trimmed();
            if (nameAr.isEmpty()) nameAr = extraNames.value(code);
            if (nameAr.isEmpty() && !localName.isEmpty()) nameAr = localName;
            if (!nameAr.isEmpty()) {
                supplement.insert(code, nameAr);
                ++result.arabicNames;
            } else {
                nameAr = englishName;
            }

            const QByteArray countryUtf8 = country.toUtf8(), codeUtf8 = code.toUtf8(), nameUtf8 = nameAr.toUtf8();
            sqlite3_reset(insert.s);
            sqlite3_bind_text(insert.s, 1, countryUtf8.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert.s, 2, codeUtf8.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert.s, 3, nameUtf8.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert.s, 4, std::round(position.lat * 1e6) / 1e6);
            sqlite3_bind_double(insert.s, 5, std::round(position.lng * 1e6) / 1e6);
            if (sqlite3_step(insert.s) != SQLITE_DONE)
                fail(QStringLiteral("cannot write city %1: %2").arg(code, QString::fromUtf8(sqlite3_errmsg(out.handle))));
            ++result.cities;
        }
        if (!usedCodes.contains(QLatin1String(kDefaultCityCode))) {
            // The default city must always be there, whatever the list holds.
            Stmt def(out, "INSERT INTO cities (country_code, city_code, name_ar, lat, lng) VALUES ('LY', ?, ?, ?, ?)");
            sqlite3_bind_text(def.s, 1, kDefaultCityCode, -1, SQLITE_STATIC);
            sqlite3_bind_text(def.s, 2, kDefaultCityNameAr, -1, SQLITE_STATIC);
            sqlite3_bind_double(def.s, 3, kDefaultCityLat);
            sqlite3_bind_double(def.s, 4, kDefaultCityLng);
            if (sqlite3_step(def.s) != SQLITE_DONE) fail(QStringLiteral("cannot write the default city"));
            supplement.insert(QString::fromUtf8(kDefaultCityCode), QString::fromUtf8(kDefaultCityNameAr));
            ++result.cities;
        }
        if (result.cities == 0) fail(QStringLiteral("the city list %1 holds no usable city").arg(in.citiesDb));

        // No official stored tables are at hand, so none is shipped: the
        // program computes every city, Libyan ones included.
        out.exec("INSERT INTO build_info (key, value) VALUES ('stored_tables', 'none');");
        Stmt info(out, "INSERT INTO build_info (key, value) VALUES ('input_digest', ?)");
        sqlite3_bind_text(info.s, 1, digest.constData(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(info.s) != SQLITE_DONE) fail(QStringLiteral("cannot record the input digest"));
        out.exec("COMMIT;");
    } catch (...) {
        QFile::remove(part);
        throw;
    }

    if (!in.supplementOut.isEmpty()) {
        QSaveFile file(in.supplementOut);
        QDir().mkpath(QFileInfo(in.supplementOut).absolutePath());
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(QJsonDocument(supplement).toJson(QJsonDocument::Indented)) < 0 || !file.commit()) {
            QFile::remove(part);
            fail(QStringLiteral("cannot write %1: %2").arg(in.supplementOut, file.errorString()));
        }
    }
    moveOver(part, in.outputDb);
    result.rebuilt = true;
    return result;
}
