/*
 * Builds the SQLite database of cities, and a JSON object of their Arabic names, from a city list
 * whose coordinates have lost their signs. buildPrayerDatabase first compares a digest of all
 * inputs with the one stored in the existing output and stops when they agree. Otherwise it loads
 * the gazetteer and the name sources, walks the list row by row, and for each row derives a code,
 * picks a signed position and looks for an Arabic name. A set of used codes runs through all its
 * passes and keeps codes unique. Everything goes to a ".part" file, and the supplement is saved
 * before that file replaces the old database, so the stored digest changes last. Errors travel as
 * exceptions from fail().
 */
#include "tools/prayer_db/prayer_db_builder.h"

#include "tools/prayer_db/world_city_names.h"
#include "tools/prayer_db/zone_city_names.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>

#include <sqlite3.h>
#include <unicode/uversion.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

// Bump when the output format or the derivation rules change, so that an
// unchanged input still produces a new file.
constexpr int kBuilderVersion = 7;

// These values override whatever the list says for the row that gets the default code, and they
// make up the whole row when no city took that code.
constexpr double kDefaultCityLat = 32.9029;
constexpr double kDefaultCityLng = 13.1803;
const char* const kDefaultCityCode = "LY.TRIPOLI";
const char* const kDefaultCityNameAr = "طرابلس";

// Every check here ends in this throw, so code after a failed check may rely on the checked value,
// as the fixed-city pass does with its place pointer.
[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

// An empty file gives an empty array without an error; the JSON readers then reject it as bad
// JSON.
QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read %1: %2").arg(path, f.errorString()));
    return f.readAll();
}

// Owns one SQLite connection. A Stmt must be destroyed before its Db, because sqlite3_close
// refuses to close a connection that still has statements; declaring the Db first in a scope gives
// that order.
struct Db {
    sqlite3* handle = nullptr;
    explicit Db(const QString& path, int flags) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, flags, nullptr) != SQLITE_OK) {
            // SQLite usually hands back a connection even when opening fails, and the message has
            // to be read from it before it is closed. A null handle means that it could not be
            // allocated.
            const QString error = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("out of memory");
            // The destructor does not run for an object whose constructor throws, so the handle is
            // released by hand.
            sqlite3_close(handle);
            handle = nullptr;
            fail(QStringLiteral("cannot open %1: %2").arg(path, error));
        }
    }
    ~Db() { sqlite3_close(handle); }
    void exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(handle, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            // The text is copied into a QString first, since SQLite's own buffer is freed before
            // fail() throws.
            const QString message = QString::fromUtf8(error ? error : "unknown error");
            sqlite3_free(error);
            fail(QStringLiteral("SQL failed: %1").arg(message));
        }
    }
};

// Owns one prepared statement. A failed prepare leaves the pointer null, so throwing from the
// constructor leaks nothing.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(Db& db, const char* sql) {
        if (sqlite3_prepare_v2(db.handle, sql, -1, &s, nullptr) != SQLITE_OK)
            fail(QStringLiteral("SQL prepare failed: %1").arg(QString::fromUtf8(sqlite3_errmsg(db.handle))));
    }
    ~Stmt() { sqlite3_finalize(s); }
    QString text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
        // An SQL NULL becomes an empty string, so callers test only for emptiness.
        return p ? QString::fromUtf8(p) : QString();
    }
};

struct Place {
    double lat;
    double lng;
};

double kmApart(const Place& a, const Place& b) { return kmBetween(a.lat, a.lng, b.lat, b.lng); }

// A sign choice counts when it lies this close to a place of the same name,
// or failing that to any place of the country. The list rounds its
// positions and often names a town by another spelling, hence the two radii.
constexpr double kSameNameKm = 25.0;
constexpr double kAnyPlaceKm = 15.0;

// "Tripoli (Tarabulus)" and "al-Bayda" compare as "tripoli" and "albayda",
// as do the gazetteer's "Tripoli" and "Al Bayḑā’".
QString foldedName(const QString& name) { return foldedPlaceName(name); }

struct GazetteerPlace {
    Place position;
    QString name;
};

// The city list reached us with every letter outside ASCII stripped: accents
// fell off ("Ipiaú" became "Ipiau") and letters with no ASCII base vanished
// ("Hønefoss" became "Hnefoss"). This is that damage, done to a correct name,
// so a listed name can be matched to the gazetteer's spelling of it.
QString strippedToAscii(const QString& name) {
    QString out;
    // Decomposing first splits "ú" into "u" and a combining accent, and only the accent is
    // dropped. "ø" has no decomposition and goes entirely.
    for (const QChar c : name.normalized(QString::NormalizationForm_D))
        if (c.unicode() < 0x80) out.append(c);
    return out;
}

// The places of one country, found by folded name or by one-degree cell.
struct CountryPlaces {
    // The three indexes hold positions in this vector, not pointers, because the vector moves its
    // elements as it grows. Places are only ever appended, so an index stays valid.
    std::vector<GazetteerPlace> places;
    QHash<QString, std::vector<int>> byName;
    QHash<QString, std::vector<int>> byStripped;
    QHash<int, std::vector<int>> byCell;

    // Packs two whole-degree numbers into one key. Longitudes take the offsets 0 to 360, so a
    // stride of 400 keeps rows of latitude apart: latitude 32 and longitude 13 give 122 * 400 +
    // 193 = 48993.
    static int cell(int latCell, int lngCell) { return (latCell + 90) * 400 + (lngCell + 180); }

    void add(GazetteerPlace place) {
        const int index = int(places.size());
        byName[foldedName(place.name)].push_back(index);
        // Only names that the stripping changes are indexed here; for a pure ASCII name there is
        // nothing to restore.
        if (const QString stripped = strippedToAscii(place.name); stripped != place.name)
            byStripped[stripped].push_back(index);
        // Rounding down rather than towards zero keeps the cells equal in size: -0.5 falls in cell
        // -1, not in cell 0 together with 0.5.
        byCell[cell(int(std::floor(place.position.lat)), int(std::floor(place.position.lng)))].push_back(index);
        // This comes last because the lines above still read the place that is moved from here.
        places.push_back(std::move(place));
    }

    // Distance to the nearest place, when one lies within `radiusKm`.
    double nearestKm(const Place& p, double radiusKm) const {
        // A degree of latitude is about 111 km, so 15 km spans 0.135 degrees. Degrees of longitude
        // shrink with the cosine of the latitude: at 60 degrees the span is 0.27, which rounds up
        // to one column of cells on either side. The lower limit of 0.01 keeps the division finite
        // at the poles, and 180 columns each way already circle the globe.
        const double latSpan = radiusKm / 111.0;
        const double cosLat = std::max(0.01, std::cos(p.lat * M_PI / 180.0));
        const int lngSpan = std::min(180, int(std::ceil(latSpan / cosLat)));
        const int latLo = int(std::floor(p.lat - latSpan)), latHi = int(std::floor(p.lat + latSpan));
        const int lngCell = int(std::floor(p.lng));
        double best = std::numeric_limits<double>::infinity();
        for (int la = latLo; la <= latHi; ++la)
            for (int d = -lngSpan; d <= lngSpan; ++d) {
                int lo = lngCell + d;
                // Column 180 becomes -180 and column -181 becomes 179. The second addition of 360
                // is needed because % keeps the sign of a negative number in C++.
                lo = ((lo + 180) % 360 + 360) % 360 - 180;  // across the antimeridian
                const auto it = byCell.constFind(cell(la, lo));
                if (it == byCell.constEnd()) continue;
                for (int i : *it) best = std::min(best, kmApart(p, places[i].position));
            }
        // The scanned cells reach beyond the circle, so a place found in one of them may still be
        // too far away. Infinity stands for "none" and loses every comparison in the caller.
        return best <= radiusKm ? best : std::numeric_limits<double>::infinity();
    }
};

using Gazetteer = QHash<QString, CountryPlaces>;

// Groups the places by upper-case country code. Entries with a missing or unreadable coordinate,
// one out of range, or no name or country are skipped silently; only broken JSON, or a result
// without any place, stops the build.
Gazetteer readGazetteer(const QString& path) {
    QJsonParseError error;
    const auto doc = QJsonDocument::fromJson(readFile(path), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        fail(QStringLiteral("bad JSON in %1: %2").arg(path, error.errorString()));
    Gazetteer gazetteer;
    for (const auto& value : doc.array()) {
        const auto o = value.toObject();
        bool okLat = false, okLng = false;
        // The package writes numbers as strings; plain numbers are read too.
        const auto number = [&o](const char* key, bool* ok) {
            const auto v = o.value(QLatin1String(key));
            if (v.isDouble()) {
                *ok = true;
                return v.toDouble();
            }
            // A missing key yields an empty string, whose conversion fails and clears the flag, so
            // the entry is skipped instead of landing at 0.
            return v.toString().toDouble(ok);
        };
        const double lat = number("lat", &okLat);
        const double lng = number("lng", &okLng);
        const QString country = o.value(QLatin1String("country")).toString().toUpper();
        const QString name = o.value(QLatin1String("name")).toString();
        if (!okLat || !okLng || country.isEmpty() || name.isEmpty() || std::fabs(lat) > 90 || std::fabs(lng) > 180)
            continue;
        gazetteer[country].add({{lat, lng}, name});
    }
    if (gazetteer.isEmpty()) fail(QStringLiteral("the gazetteer %1 holds no place").arg(path));
    return gazetteer;
}

// The outcome of placeCity. The position has a meaning only when the kind is not leftOut, so the
// kind must be checked first.
struct Placement {
    enum Kind { signed_, fromGazetteer, leftOut } kind = leftOut;
    Place position{0, 0};
    QString gazetteerName;  // for fromGazetteer
};

// Places an unsigned position by the rule described in the header.
Placement placeCity(double absLat, double absLng, const QString& englishName,
                    const std::vector<const CountryPlaces*>& countries) {
    // A position such as 32.9, 13.18 has four readings, one for each pair of signs. A coordinate
    // of 0 has no second sign, so its mirror is not added and the list holds two choices, or one
    // at 0, 0.
    std::vector<Place> choices;
    for (int sLat : {1, -1}) {
        if (sLat < 0 && absLat == 0) continue;
        for (int sLng : {1, -1}) {
            if (sLng < 0 && absLng == 0) continue;
            choices.push_back({sLat * absLat, sLng * absLng});
        }
    }
    const QString folded = foldedName(englishName);
    std::vector<const GazetteerPlace*> sameName;
    for (const CountryPlaces* c : countries) {
        const auto it = c->byName.constFind(folded);
        if (it != c->byName.constEnd())
            for (int i : *it) sameName.push_back(&c->places[i]);
    }

    // By name first: the choice nearest to a place of the same name.
    Placement result;
    // All choices are compared before one is taken, because two of them can lie within the radius.
    // For 51.5, 0.13 the eastern and western readings are only some 18 km apart, so stopping at
    // the first match would pick east even where the named place lies west.
    double best = std::numeric_limits<double>::infinity();
    const GazetteerPlace* bestNamed = nullptr;
    for (const Place& choice : choices)
        for (const GazetteerPlace* named : sameName) {
            const double km = kmApart(choice, named->position);
            if (km < best) {
                best = km;
                result.position = choice;
                bestNamed = named;
            }
        }
    // The loop sets a position for the nearest namesake at any distance; it becomes the answer
    // only within the radius. Otherwise the steps below replace it or leave the city out.
    if (best <= kSameNameKm) {
        result.kind = Placement::signed_;
        return result;
    }

    // Then by distance to any place of the country.
    double nearest = std::numeric_limits<double>::infinity();
    // Names no longer count here, which is why the radius is tighter. On equal distances the first
    // choice stays, and the positive signs are tried first.
    Place nearestChoice{0, 0};
    for (const Place& choice : choices)
        for (const CountryPlaces* c : countries) {
            const double km = c->nearestKm(choice, kAnyPlaceKm);
            if (km < nearest) {
                nearest = km;
                nearestChoice = choice;
            }
        }
    if (nearest <= kAnyPlaceKm) {
        result.kind = Placement::signed_;
        result.position = nearestChoice;
        return result;
    }

    // Here a namesake exists, but further than kSameNameKm from every choice. Its own position is
    // used whatever the distance, and the kind tells the caller to report it.
    if (bestNamed) {
        result.kind = Placement::fromGazetteer;
        result.position = bestNamed->position;
        result.gazetteerName = bestNamed->name;
        return result;
    }
    result.kind = Placement::leftOut;
    return result;
}

// The full spelling of a listed name that lost letters: the nearest place
// within kSameNameKm whose name, stripped as the list was, reads the same.
QString restoredSpelling(const QString& listed, const Place& position,
                         const std::vector<const CountryPlaces*>& countries) {
    // Without a match the listed name comes back unchanged, and the caller compares the two to
    // count restorations. "Hnefoss" becomes "Hønefoss" only if a place so spelled lies within the
    // radius, which keeps apart distant places that strip to the same letters.
    QString best = listed;
    double bestKm = kSameNameKm;
    for (const CountryPlaces* c : countries) {
        const auto it = c->byStripped.constFind(listed);
        if (it == c->byStripped.constEnd()) continue;
        for (int i : *it)
            if (const double km = kmApart(position, c->places[i].position); km <= bestKm) {
                bestKm = km;
                best = c->places[i].name;
            }
    }
    return best;
}

// A city that takes a fixed code: from a row of the list (by its English
// name) or from a place of the gazetteer.
struct FixedCity {
    QString code;
    QString country;
    // Exactly one of listName and gazetteerName is filled, as readFixedCities enforces. It decides
    // whether the city is handled while the list is read or in the pass after it.
    QString listName;
    QString gazetteerName;
    QString nameAr;
};

// An empty path means that the option is not used and gives no cities. A bad entry, by contrast,
// stops the build, so a mistyped entry cannot quietly lose its city.
std::vector<FixedCity> readFixedCities(const QString& path) {
    std::vector<FixedCity> cities;
    if (path.isEmpty()) return cities;
    QJsonParseError error;
    const auto doc = QJsonDocument::fromJson(readFile(path), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        fail(QStringLiteral("bad JSON in %1: %2").arg(path, error.errorString()));
    const auto object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Keys that begin with an underscore are not cities and are passed over.
        if (it.key().startsWith(QLatin1Char('_'))) continue;
        const auto o = it.value().toObject();
        // The country is the part of the code before the first dot, so "LY.TRIPOLI" gives "LY". It
        // is upper-cased for lookups, while the code itself is kept exactly as written.
        FixedCity c{it.key(), it.key().section(QLatin1Char('.'), 0, 0).toUpper(),
                    o.value(QLatin1String("list")).toString(), o.value(QLatin1String("gazetteer")).toString(),
                    o.value(QLatin1String("ar")).toString()};
        // Comparing the two isEmpty() results rejects both wrong cases at once: they are equal
        // when both names are given and when neither is.
        if (c.country.size() != 2 || c.listName.isEmpty() == c.gazetteerName.isEmpty() || c.nameAr.isEmpty())
            fail(QStringLiteral("%1: %2 needs a country prefix, an Arabic name and one of \"list\" or \"gazetteer\"")
                     .arg(path, c.code));
        cities.push_back(std::move(c));
    }
    return cities;
}

// Keys are upper-cased to match the codes from cityCodeFor. A value that is not a string is stored
// empty, which the lookup treats as no name.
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

// Reads every given input in full, so a missing file fails here, before any output is touched.
// Raise kBuilderVersion when the rules change, since a change in the code alone does not alter the
// digest.
QByteArray inputDigest(const PrayerDbInputs& in) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::number(kBuilderVersion));
    // The exemplar names come from ICU's data: another ICU may name otherwise.
    if (!in.zoneTab.isEmpty()) hash.addData(QByteArrayLiteral(U_ICU_VERSION));
    for (const auto& path : {in.citiesDb, in.gazetteerJson, in.extraNamesJson, in.fixedCodesJson, in.locationsXml,
                             in.locationsMo, in.zoneTab}) {
        // Only the file name is hashed, not its folder, so the same inputs in another directory
        // give the same digest. An option that is not given adds nothing.
        hash.addData(QFile::encodeName(QFileInfo(path).fileName()));
        if (!path.isEmpty()) hash.addData(readFile(path));
    }
    return hash.result().toHex();
}

// Returns an empty value whenever no digest can be read. That never equals a real digest of 64 hex
// digits, so every such case leads to a rebuild.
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

// The rename replaces an existing target. Source and target have to be on one file system, which
// holds because the part file is made next to the output.
void moveOver(const QString& from, const QString& to) {
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
    if (ec) {
        QFile::remove(from);
        fail(QStringLiteral("cannot move %1 over %2: %3").arg(from, to, QString::fromStdString(ec.message())));
    }
}

}  // namespace

// For "YE" and "Sana'a (Old City)" the remark goes first, then the apostrophe, then the trailing
// space turns into an underscore that is cut off, giving "YE.SANAA". A letter with no
// decomposition counts as a separator: "Hønefoss" ends in "H_NEFOSS". Changing any step changes
// codes under which chosen cities are already stored.
QString cityCodeFor(const QString& countryCode, const QString& englishName) {
    static const QRegularExpression remark(QStringLiteral("\\([^)]*\\)"));
    static const QRegularExpression other(QStringLiteral("[^A-Z0-9]+"));
    QString name = englishName;
    name.remove(remark);
    QString folded;
    for (const QChar c : name.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing) folded.append(c);
    folded = folded.toUpper();
    // Apostrophes go before the general replacement, which would otherwise turn "SANA'A" into
    // "SANA_A".
    folded.remove(QLatin1Char('\''));
    folded.replace(other, QStringLiteral("_"));
    while (folded.startsWith(QLatin1Char('_'))) folded.remove(0, 1);
    while (folded.endsWith(QLatin1Char('_'))) folded.chop(1);
    return countryCode.toUpper() + QLatin1Char('.') + folded;
}

PrayerDbResult buildPrayerDatabase(const PrayerDbInputs& in) {
    PrayerDbResult result;
    const QByteArray digest = inputDigest(in);
    // The digest sits in the database alone, so a requested supplement that has been deleted must
    // force a rebuild by itself. On the early return all counts stay zero and rebuilt stays false.
    const bool supplementPresent = in.supplementOut.isEmpty() || QFileInfo::exists(in.supplementOut);
    if (supplementPresent && storedDigest(in.outputDb) == digest) return result;

    // The loop below keeps pointers into the gazetteer and the fixed cities. Both are const from
    // here on, so those addresses stay valid for the whole build.
    const auto gazetteer = readGazetteer(in.gazetteerJson);
    const auto extraNames = readNameMap(in.extraNamesJson);
    const auto fixedCities = readFixedCities(in.fixedCodesJson);
    const WorldCityNames worldNames = in.locationsXml.isEmpty() || in.locationsMo.isEmpty()
                                          ? WorldCityNames{}
                                          : WorldCityNames::read(in.locationsXml, in.locationsMo);
    const WorldCityNames zoneNames = in.zoneTab.isEmpty() ? WorldCityNames{} : readZoneCityNames(in.zoneTab);
    // The fixed code a row of the list takes, by country and English name.
    QHash<QString, const FixedCity*> fixedByListName;
    for (const auto& f : fixedCities)
        if (!f.listName.isEmpty()) fixedByListName.insert(f.country + QLatin1Char('|') + f.listName, &f);
    QSet<QString> fixedListRowsSeen;

    QDir().mkpath(QFileInfo(in.outputDb).absolutePath());
    const QString part = in.outputDb + QStringLiteral(".part");
    // A part file left by an interrupted run would make the CREATE TABLE statements fail.
    QFile::remove(part);
    QJsonObject supplement;
    // Both connections live inside this block, so they are closed before the part file is renamed,
    // or removed in the handler.
    try {
        Db source(in.citiesDb, SQLITE_OPEN_READONLY);
        Db out(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        // The part file is thrown away on any error, so it needs no rollback journal, and a single
        // transaction spares a disk sync for each row.
        out.exec("PRAGMA journal_mode = OFF;"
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
        // The fixed order matters: numbered suffixes and the single use of a fixed code both go to
        // rows in the order they are read.
        Stmt read(source, "SELECT country, name, locale_name, lat, lon, utc FROM cities ORDER BY id");
        Stmt insert(out, "INSERT INTO cities (country_code, city_code, name_ar, lat, lng) VALUES (?, ?, ?, ?, ?)");
        QSet<QString> usedCodes;
        while (true) {
            const int rc = sqlite3_step(read.s);
            if (rc == SQLITE_DONE) break;
            // Treating an error as the end of the rows would ship a shortened list without notice.
            if (rc != SQLITE_ROW)
                fail(QStringLiteral("cannot read the city list: %1")
                         .arg(QString::fromUtf8(sqlite3_errmsg(source.handle))));
            // The country code is taken from brackets at the end of the text, so "Libya [LY]"
            // gives "LY". Rows without one, or without a name, are skipped and not counted.
            const auto match = countryPattern.match(read.text(0));
            const QString englishName = read.text(1).trimmed();
            if (!match.hasMatch() || englishName.isEmpty()) continue;
            QString country = match.captured(1).toUpper();
            // The rest of the program knows the United Kingdom as "UK".
            if (country == QLatin1String("GB")) country = QStringLiteral("UK");

            QString code = cityCodeFor(country, englishName);
            std::vector<const CountryPlaces*> countries;
            for (const QString& c : gazetteerCountriesFor(country)) {
                const auto it = gazetteer.constFind(c);
                if (it != gazetteer.constEnd()) countries.push_back(&*it);
            }
            // Any sign that is present is dropped too, so each row goes through the same search
            // for its signs.
            const double absLat = std::fabs(sqlite3_column_double(read.s, 3));
            const double absLng = std::fabs(sqlite3_column_double(read.s, 4));
            const Placement placement = placeCity(absLat, absLng, englishName, countries);
            const QString listed =
                QStringLiteral("%1 \"%2\" (%3, %4 unsigned)").arg(code, englishName).arg(absLat).arg(absLng);
            if (placement.kind == Placement::leftOut) {
                ++result.leftOut;
                result.flagged << QStringLiteral("left out %1: no sign choice lies near a known place and the "
                                                 "gazetteer has no place of that name")
                                      .arg(listed);
                // A row dropped here uses up no code and does not count as seen for the fixed
                // cities.
                continue;
            }
            if (placement.kind == Placement::fromGazetteer) {
                ++result.fromGazetteer;
                result.flagged << QStringLiteral("flagged %1: no sign choice lies near a known place; placed at the "
                                                 "gazetteer's %2 (%3, %4)")
                                      .arg(listed, placement.gazetteerName)
                                      .arg(placement.position.lat)
                                      .arg(placement.position.lng);
            }
            Place position = placement.position;
            QString nameAr;
            const QString fixedKey = country + QLatin1Char('|') + englishName;
            // Only the first placed row with this country and name takes the fixed code; later
            // rows of the same name keep their derived one.
            if (const FixedCity* fixed = fixedByListName.value(fixedKey);
                fixed && !fixedListRowsSeen.contains(fixedKey)) {
                fixedListRowsSeen.insert(fixedKey);
                code = fixed->code;
                nameAr = fixed->nameAr;
            }
            // This covers a code that was derived as well as one that was fixed. Only the first
            // holder gets the default position and name; a second one keeps its own and receives a
            // suffix below.
            if (code == QLatin1String(kDefaultCityCode) && !usedCodes.contains(code)) {
                position = {kDefaultCityLat, kDefaultCityLng};
                nameAr = QString::fromUtf8(kDefaultCityNameAr);
            }
            if (usedCodes.contains(code)) {
                // The first city keeps the plain code, the next ones get "_2", "_3" and so on,
                // which satisfies the UNIQUE constraint on city_code.
                int n = 2;
                while (usedCodes.contains(code + QStringLiteral("_%1").arg(n))) ++n;
                code += QStringLiteral("_%1").arg(n);
            }
            usedCodes.insert(code);

            const QString localName = read.text(2).trimmed();
            // From here the first source with a name wins: a fixed or default name, our own map,
            // the list's local name, the location list, then the time zones. The map is searched
            // with the final code, so a city with a suffix needs an entry that includes it.
            if (nameAr.isEmpty()) nameAr = extraNames.value(code);
            if (nameAr.isEmpty() && !localName.isEmpty()) nameAr = localName;
            if (nameAr.isEmpty()) {
                QStringList codes = gazetteerCountriesFor(country);
                // For a renamed or retired code the gazetteer's list lacks the original, so it is
                // added: "UK" is searched as "GB" and "UK".
                if (!codes.contains(country)) codes << country;
                nameAr = worldNames.arabicName(codes, englishName, position.lat, position.lng);
                if (!nameAr.isEmpty()) {
                    ++result.worldNames;
                } else {
                    nameAr = zoneNames.arabicName(codes, englishName, position.lat, position.lng);
                    if (!nameAr.isEmpty()) ++result.zoneNames;
                }
            }
            if (!nameAr.isEmpty()) {
                // Only cities with a name from one of these sources enter the supplement; those
                // that fall back to Latin spelling do not.
                supplement.insert(code, nameAr);
                ++result.arabicNames;
            } else {
                // The code above stays made from the listed spelling: it is
                // the key a chosen city is stored under.
                nameAr = restoredSpelling(englishName, position, countries);
                if (nameAr != englishName) ++result.restoredSpellings;
            }

            const QByteArray countryUtf8 = country.toUtf8(), codeUtf8 = code.toUtf8(), nameUtf8 = nameAr.toUtf8();
            // A statement that has run must be reset before it can be bound again. Bindings
            // survive a reset, so all five are set for every row.
            sqlite3_reset(insert.s);
            sqlite3_bind_text(insert.s, 1, countryUtf8.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert.s, 2, codeUtf8.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert.s, 3, nameUtf8.constData(), -1, SQLITE_TRANSIENT);
            // Six decimals are about a tenth of a metre, enough for a city, and they trim the
            // noise of floating-point digits.
            sqlite3_bind_double(insert.s, 4, std::round(position.lat * 1e6) / 1e6);
            sqlite3_bind_double(insert.s, 5, std::round(position.lng * 1e6) / 1e6);
            if (sqlite3_step(insert.s) != SQLITE_DONE)
                fail(QStringLiteral("cannot write city %1: %2")
                         .arg(code, QString::fromUtf8(sqlite3_errmsg(out.handle))));
            ++result.cities;
        }
        // Runs after the list, when it is known which rows were seen and which codes are taken.
        // Entries tied to a list row are only checked here, since the loop above has written them;
        // entries tied to the gazetteer are inserted.
        for (const auto& f : fixedCities) {
            if (!f.listName.isEmpty()) {
                // This stops the build also when the row exists but could not be placed, so a
                // fixed code never disappears silently.
                if (!fixedListRowsSeen.contains(f.country + QLatin1Char('|') + f.listName))
                    fail(QStringLiteral("the city list has no row \"%1\" for %2").arg(f.listName, f.code));
                continue;
            }
            const GazetteerPlace* place = nullptr;
            // The code's prefix is used directly, without gazetteerCountriesFor, so it has to be a
            // country code that the gazetteer itself uses.
            const auto country = gazetteer.constFind(f.country);
            if (country != gazetteer.constEnd())
                for (const auto& p : country->places)
                    if (p.name == f.gazetteerName) place = &p;
            if (!place) fail(QStringLiteral("the gazetteer has no place \"%1\" for %2").arg(f.gazetteerName, f.code));
            // No suffix is tried here, unlike for list rows: a fixed code that came out changed
            // would defeat its purpose.
            if (usedCodes.contains(f.code)) fail(QStringLiteral("the code %1 is taken twice").arg(f.code));
            usedCodes.insert(f.code);
            const QByteArray countryUtf8 = f.country.toUtf8(), codeUtf8 = f.code.toUtf8(), nameUtf8 = f.nameAr.toUtf8();
            sqlite3_reset(insert.s);
            sqlite3_bind_text(insert.s, 1, countryUtf8.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert.s, 2, codeUtf8.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert.s, 3, nameUtf8.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert.s, 4, place->position.lat);
            sqlite3_bind_double(insert.s, 5, place->position.lng);
            if (sqlite3_step(insert.s) != SQLITE_DONE)
                fail(QStringLiteral("cannot write city %1: %2")
                         .arg(f.code, QString::fromUtf8(sqlite3_errmsg(out.handle))));
            supplement.insert(f.code, f.nameAr);
            ++result.arabicNames;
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
        // storedDigest reads this row on the next run. It is part of the same transaction as the
        // cities, so a digest is only found beside a complete set of rows.
        Stmt info(out, "INSERT INTO build_info (key, value) VALUES ('input_digest', ?)");
        sqlite3_bind_text(info.s, 1, digest.constData(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(info.s) != SQLITE_DONE) fail(QStringLiteral("cannot record the input digest"));
        out.exec("COMMIT;");
    } catch (...) {
        // The connections are already closed by stack unwinding at this point, and the previous
        // database has not been touched.
        QFile::remove(part);
        throw;
    }

    if (!in.supplementOut.isEmpty()) {
        QSaveFile file(in.supplementOut);
        // The directory must exist before open(), because QSaveFile creates its temporary file
        // there. The target is replaced only by commit().
        QDir().mkpath(QFileInfo(in.supplementOut).absolutePath());
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(QJsonDocument(supplement).toJson(QJsonDocument::Indented)) < 0 || !file.commit()) {
            QFile::remove(part);
            fail(QStringLiteral("cannot write %1: %2").arg(in.supplementOut, file.errorString()));
        }
    }
    // Moving the database last means that any earlier failure leaves the old digest in place, so
    // the next run with the changed inputs builds again.
    moveOver(part, in.outputDb);
    result.rebuilt = true;
    return result;
}

QStringList gazetteerCountriesFor(const QString& countryCode) {
    const QString c = countryCode.toUpper();
    // This code and the retired ones below are replaced, not extended: the answer leaves out the
    // code that was asked for. A caller that needs it as well has to add it.
    if (c == QLatin1String("UK")) return {QStringLiteral("GB")};
    if (c == QLatin1String("TP")) return {QStringLiteral("TL")};
    if (c == QLatin1String("YU")) return {QStringLiteral("RS"), QStringLiteral("ME"), QStringLiteral("XK")};
    if (c == QLatin1String("AN")) return {QStringLiteral("CW"), QStringLiteral("SX"), QStringLiteral("BQ")};
    // The list files overseas parts under the country that governs them (and
    // South Sudan under Sudan); the gazetteer gives each its own code.
    if (c == QLatin1String("FR"))
        return {c,
                QStringLiteral("GF"),
                QStringLiteral("MQ"),
                QStringLiteral("GP"),
                QStringLiteral("RE"),
                QStringLiteral("YT"),
                QStringLiteral("PM"),
                QStringLiteral("BL"),
                QStringLiteral("MF"),
                QStringLiteral("PF"),
                QStringLiteral("NC"),
                QStringLiteral("WF")};
    // Guadeloupe can also appear under its own code, so its former dependencies are listed here in
    // addition to the French entry.
    if (c == QLatin1String("GP")) return {c, QStringLiteral("MF"), QStringLiteral("BL")};
    if (c == QLatin1String("SD")) return {c, QStringLiteral("SS")};
    if (c == QLatin1String("CN")) return {c, QStringLiteral("HK"), QStringLiteral("MO")};
    if (c == QLatin1String("NO")) return {c, QStringLiteral("SJ")};
    // An unknown code passes through unchanged. If the gazetteer has no such country, the city
    // finds no places to compare with and is left out.
    return {c};
}
