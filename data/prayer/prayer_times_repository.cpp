/*
 * Looks up cities and prayer days in an SQLite database and keeps the user's choices in the
 * preferences, with coroutines as its interface. SQL runs through query(), which can swap a
 * damaged file for a fresh copy and try again. A day is taken from prayer_times when the city is
 * Libyan and that table holds anything; otherwise the coordinates are resolved and the day is
 * computed, and both kinds carry the user's offsets. The city queries share column and condition
 * fragments, while typed text and ids are bound, so the order of the arguments must match the
 * order of the question marks.
 */
#include "data/prayer/prayer_times_repository.h"

#include "core/prayer/computed_prayer_times.h"
#include "core/prayer/country_names.h"
#include "core/qibla/haversine.h"
#include "core/services/stored_preference_keys.h"
#include "data/database/database_helper.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QDebug>
#include <QHash>
#include <QRegularExpression>

#include <utility>

namespace {

const QString kLibya = QStringLiteral("LY");
// The alias c is fixed here and in the fragments below, so a statement that uses them must read
// FROM cities c.
const QString kCityColumns = QStringLiteral("c.id, c.country_code, c.city_code, c.name_ar, c.lat, c.lng");
// Correlated with the outer row through c.id; one stored day is enough to make it true.
const QString kHasRows = QStringLiteral("EXISTS (SELECT 1 FROM prayer_times p WHERE p.city_id = c.id)");

// Latin letters with no ASCII base, written as their usual ASCII spelling,
// so "Hønefoss", "Honefoss" and "HØNEFOSS" find one city. The typed text and
// the stored names are folded alike; SQLite's LIKE then ignores ASCII case.
constexpr std::pair<char16_t, const char*> kLetterFolds[] = {
    {u'ø', "o"}, {u'Ø', "O"}, {u'æ', "ae"}, {u'Æ', "AE"}, {u'ß', "ss"},
    {u'đ', "d"}, {u'Đ', "D"}, {u'ł', "l"},  {u'Ł', "L"},
};

// The replacement is case-sensitive, which is why the table lists both cases. The text can grow:
// "æ" becomes "ae", and the length checks in searchCities count the folded characters.
QString foldedLetters(QString text) {
    for (const auto& [letter, ascii] : kLetterFolds) text.replace(QChar(letter), QLatin1String(ascii));
    return text;
}

// c.name_ar under the same fold, as an SQL expression.
const QString kFoldedName = [] {
    // Each round wraps the expression built so far, giving replace(replace(c.name_ar, 'ø', 'o'),
    // 'Ø', 'O') and so on. A new entry in kLetterFolds therefore reaches the typed text and the
    // stored names together.
    QString expression = QStringLiteral("c.name_ar");
    for (const auto& [letter, ascii] : kLetterFolds)
        expression = QStringLiteral("replace(%1, '%2', '%3')").arg(expression, QChar(letter), QLatin1String(ascii));
    return expression;
}();

// The text as a literal part of a LIKE pattern (with ESCAPE '\').
QString likeLiteral(QString text) {
    // The backslash must go first: done later, it would double the backslashes just put before %
    // and _. "new_" becomes "new\_", which matches a real underscore only.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    text.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return text;
}

// The typed text as it appears in city codes, which are built from the
// Latin name: capitals, apostrophes dropped, every other run of signs and
// spaces one underscore ("São Paulo" is BR.SAO_PAULO). Empty when nothing
// Latin or numeric is left to look for.
QString codeFragment(const QString& upper) {
    static const QRegularExpression other(QStringLiteral("[^A-Z0-9]+"));
    QString folded = upper;
    // Removed before the general replacement, which would otherwise turn an apostrophe into an
    // underscore and split the word.
    folded.remove(QLatin1Char('\''));
    folded.replace(other, QStringLiteral("_"));
    // True for an empty string and for one made of underscores alone. Arabic text or "- -" shrinks
    // to "_", which says nothing about a name, so the caller then leaves the code out of the
    // search.
    if (folded.count(QLatin1Char('_')) == folded.size()) return {};
    return folded;
}

QList<CityModel> cities(const SqlRows& rows) {
    QList<CityModel> out;
    out.reserve(rows.size());
    for (const SqlRow& r : rows) out << CityModel::fromMap(r);
    return out;
}

std::optional<CityModel> firstCity(const SqlRows& rows) {
    if (rows.isEmpty()) return std::nullopt;
    return CityModel::fromMap(rows.front());
}

}  // namespace

// The preferences pointer is kept but not owned, so a store passed in must outlive the repository.
// Null is allowed: preferences() then falls back to the process-wide store.
PrayerTimesRepository::PrayerTimesRepository(PrayerDatabaseProvider database, Preferences* preferences,
                                             PrayerDatabaseProvider replaceDamaged)
    : m_database(std::move(database)), m_replaceDamaged(std::move(replaceDamaged)), m_preferences(preferences),
      m_resolver(preferences) {
    // With a database passed in but no replacement, m_replaceDamaged stays empty and query()
    // rethrows. DatabaseHelper's copy is paired only with DatabaseHelper's own database.
    if (!m_database) {
        m_database = [] { return DatabaseHelper::instance().database(); };
        if (!m_replaceDamaged) m_replaceDamaged = [] { return DatabaseHelper::instance().replaceDamagedCopy(); };
    }
}

QCoro::Task<DatabasePtr> PrayerTimesRepository::database() { return m_database(); }

// The arguments are taken by value because the coroutine may be suspended before it uses them;
// references to a caller's temporaries could dangle by then. They are also needed unchanged for
// the second attempt.
QCoro::Task<SqlRows> PrayerTimesRepository::query(QString sql, QVariantList args) {
    DatabasePtr db = co_await database();
    // Carries the message out of the handler, since C++ does not allow co_await inside a catch
    // block. The replacement therefore happens after it.
    QString damage;
    try {
        co_return db->rawQuery(sql, args);
    } catch (const SqliteError& e) {
        // Other SQLite errors, such as a faulty statement, go to the caller untouched, because a
        // new copy would not cure them.
        if (!m_replaceDamaged || !isDamagedDatabaseError(e)) throw;
        damage = e.message();
    }
    // The file is a copy of a shipped asset and holds nothing of the
    // user's: a fresh copy costs nothing, and the query is tried once more.
    qDebug().noquote() << "[PrayerTimesRepository] damaged prayer database (" + damage + "): copying it anew";
    // This second attempt stands outside the try block, so a failure here reaches the caller and
    // cannot start a loop of replacements.
    db = co_await m_replaceDamaged();
    co_return db->rawQuery(sql, args);
}

Preferences& PrayerTimesRepository::preferences() { return m_preferences ? *m_preferences : Preferences::instance(); }

// Each prayer in kAllPrayerNames gets an entry, with 0 where the preference yields no usable
// number, so one bad key does not cost the day.
PrayerOffsets PrayerTimesRepository::loadOffsets() {
    PrayerOffsets offsets;
    for (PrayerName p : kAllPrayerNames) {
        const QString key = offsetKey(p);
        offsets.insert(
            key, static_cast<int>(prefs::readIntInRange(preferences(), key, -stored_preference_keys::kPrayerOffsetLimit,
                                                        stored_preference_keys::kPrayerOffsetLimit)
                                      .value_or(0)));
    }
    return offsets;
}

QCoro::Task<std::optional<CityModel>> PrayerTimesRepository::getCityById(qint64 id) {
    const QVariantList args{id};
    co_return firstCity(
        co_await query(QStringLiteral("SELECT %1 FROM cities c WHERE c.id = ? LIMIT 1").arg(kCityColumns), args));
}

QCoro::Task<std::optional<CityModel>> PrayerTimesRepository::getCityByCode(QString code) {
    const QVariantList args{code};
    co_return firstCity(co_await query(
        QStringLiteral("SELECT %1 FROM cities c WHERE c.city_code = ? LIMIT 1").arg(kCityColumns), args));
}

QCoro::Task<std::optional<PrayerTimeModel>> PrayerTimesRepository::getPrayerTimesForDate(qint64 cityId, int day,
                                                                                         int month, int year) {
    const auto city = co_await getCityById(cityId);
    if (!city) co_return std::nullopt;
    // Awaited into a local, not inside the condition: GCC 12 leaks a task
    // awaited in a condition, and crashes when that task has to wait.
    bool stored = false;
    if (city->countryCode == kLibya) stored = co_await hasStoredTables();
    if (stored) {
        // The year is not part of the lookup: stored rows are kept by month and day and serve for
        // any year. Only the computed path below uses it.
        const QVariantList args{cityId, month, day};
        const SqlRows rows = co_await query(
            QStringLiteral("SELECT * FROM prayer_times WHERE city_id = ? AND month = ? AND day = ? LIMIT 1"), args);
        const PrayerOffsets offsets = loadOffsets();
        // A Libyan city without a row for this day gets no day, even if it has coordinates.
        // getPrayerTimesForMonth differs: it computes the gaps of a partly stored month.
        if (rows.isEmpty()) co_return std::nullopt;
        co_return PrayerTimeModel::fromMap(rows.front(), offsets);
    }
    const PrayerOffsets offsets = loadOffsets();
    const QString method = co_await getCalculationMethod();
    const auto coordinates = co_await m_resolver.resolve(*city);
    co_return computePrayerTimesWithAdhan(method, *city, coordinates, day, month, offsets, year);
}

QCoro::Task<QList<PrayerTimeModel>> PrayerTimesRepository::getPrayerTimesForMonth(qint64 cityId, int month, int year) {
    QList<PrayerTimeModel> out;
    const auto city = co_await getCityById(cityId);
    if (!city) co_return out;
    // An impossible month such as 13 makes an invalid QDate, whose length is 0, so the loop below
    // adds nothing.
    const int length = QDate(year, month, 1).daysInMonth();
    const PrayerOffsets offsets = loadOffsets();
    const QString method = co_await getCalculationMethod();

    // Walks the month in day order, taking the stored row where there is one and computing the
    // rest. With days 1 to 10 of March stored, 11 to 31 are computed. A day that cannot be
    // computed is left out, so the list may be shorter than the month and its index need not be
    // the day minus one.
    const std::function computeDays = [&](const std::optional<GeoCoordinates>& coordinates,
                                          const QHash<int, SqlRow>& stored) {
        for (int d = 1; d <= length; ++d) {
            if (auto it = stored.find(d); it != stored.end()) {
                out << PrayerTimeModel::fromMap(*it, offsets);
            } else if (auto m = computePrayerTimesWithAdhan(method, *city, coordinates, d, month, offsets, year)) {
                out << *m;
            }
        }
    };

    bool stored = false;
    if (city->countryCode == kLibya) stored = co_await hasStoredTables();
    if (!stored) {
        const auto coordinates = co_await m_resolver.resolve(*city);
        computeDays(coordinates, {});
        co_return out;
    }
    const QVariantList monthArgs{cityId, month};
    const SqlRows rows = co_await query(
        QStringLiteral("SELECT * FROM prayer_times WHERE city_id = ? AND month = ? ORDER BY day ASC"), monthArgs);
    // No rows at all for this city and month means an empty month; computing only fills up a month
    // that has some rows.
    if (rows.isEmpty()) co_return out;
    // Compared by count: February 2023 has 28 days, so 29 stored rows take this branch and come
    // back whole, while ten rows for March fall through to be completed.
    if (rows.size() >= length) {
        // Stored rows are returned as they are, a 29 February included.
        for (const SqlRow& r : rows) out << PrayerTimeModel::fromMap(r, offsets);
        co_return out;
    }
    // Keyed by day of the month for the lookup in computeDays; if a day occurred twice, the row
    // read last would win.
    QHash<int, SqlRow> byDay;
    for (const SqlRow& r : rows) byDay.insert(r.value(QStringLiteral("day")).toInt(), r);
    const auto coordinates = co_await m_resolver.resolve(*city);
    computeDays(coordinates, byDay);
    co_return out;
}

QCoro::Task<CityModel> PrayerTimesRepository::getDefaultCity() {
    const auto tripoli = co_await getCityByCode(QStringLiteral("LY.TRIPOLI"));
    // The built-in city stands in when the table lacks this code, so the caller need not handle an
    // absent city.
    co_return tripoli ? *tripoli : CityModel::builtInDefault();
}

// The city is found again by its code; the saved id, name and coordinates are not consulted. The
// result is empty both when nothing was saved and when the code is no longer in the table.
QCoro::Task<std::optional<CityModel>> PrayerTimesRepository::getSavedCity() {
    const auto code = prefs::readString(preferences(), QStringLiteral("selected_city_code"));
    if (!code) co_return std::nullopt;
    co_return co_await getCityByCode(*code);
}

QCoro::Task<void> PrayerTimesRepository::saveSelectedCity(CityModel city) {
    Preferences& p = preferences();
    p.setInt(QStringLiteral("selected_city_id"), city.id);
    p.setString(QStringLiteral("selected_city_code"), city.cityCode);
    p.setString(QStringLiteral("selected_city_name_ar"), city.nameAr);
    p.setString(QStringLiteral("selected_country_code"), city.countryCode);
    // Where the city lies, so the choice can be traced if a later city list
    // drops its code.
    if (city.hasCoordinates()) {
        p.setDouble(QStringLiteral("selected_city_lat"), *city.lat);
        p.setDouble(QStringLiteral("selected_city_lng"), *city.lng);
    } else {
        // Removed rather than left alone, or the previous city's position would stay beside the
        // new city's code.
        p.remove(QStringLiteral("selected_city_lat"));
        p.remove(QStringLiteral("selected_city_lng"));
    }
    co_return;
}

QCoro::Task<bool> PrayerTimesRepository::getLocationAuto() {
    co_return prefs::readBool(preferences(), QStringLiteral("is_location_auto")).value_or(false);
}

QCoro::Task<void> PrayerTimesRepository::saveLocationAuto(bool value) {
    preferences().setBool(QStringLiteral("is_location_auto"), value);
    co_return;
}

QCoro::Task<QString> PrayerTimesRepository::getCalculationMethod() {
    Preferences& p = preferences();
    const QString methodKey = QStringLiteral("calculation_method");
    const QString migratedKey = QStringLiteral("calculation_method_auto_migrated");
    QString method = prefs::readString(p, methodKey).value_or(QStringLiteral("auto"));
    const bool migrated = prefs::readBool(p, migratedKey).value_or(false);
    // "MWL" is dropped only while the flag is unset. Once the flag is stored, an "MWL" found here
    // counts as the user's own choice and stays.
    const bool retired = method == QLatin1String("Tehran") || method == QLatin1String("Jafari") ||
                         (method == QLatin1String("MWL") && !migrated);
    if (retired) method = QStringLiteral("auto");
    // The migration is recorded when it can be; the answer never waits on
    // the write (a read-only or full folder still gets its times).
    try {
        // The method is written before the flag. If this write throws, the flag stays unset and
        // the next call migrates again; in the opposite order, an old "MWL" could survive behind a
        // flag that says it was handled.
        if (retired) p.setString(methodKey, method);
        if (!migrated) p.setBool(migratedKey, true);
    } catch (const std::exception& e) {
        qDebug().noquote() << "[PrayerTimesRepository] cannot record the method migration:" << e.what();
    }
    co_return method;
}

QCoro::Task<void> PrayerTimesRepository::saveCalculationMethod(QString id) {
    preferences().setString(QStringLiteral("calculation_method"), id);
    co_return;
}

bool PrayerTimesRepository::isTwoLetterIsoCountryCodeQuery(const QString& text) {
    if (text.size() != 2) return false;
    const QString upper = text.toUpper();
    // "UK" and "AB" are accepted whether or not the country name table has them.
    return upper == QLatin1String("UK") || upper == QLatin1String("AB") || isCountryNameTableKey(upper);
}

QCoro::Task<QList<CityModel>> PrayerTimesRepository::searchCities(QString text) {
    // Trimmed and folded first, so the length checks, the patterns and the comparisons below all
    // work on the same text.
    const QString t = foldedLetters(text.trimmed());
    if (t.isEmpty()) co_return QList<CityModel>{};
    const QString u = t.toUpper();
    // Libyan cities are shut out here, and so is a city with neither full coordinates nor a stored
    // day, for which there would be no times to show.
    const QString base = QStringLiteral("SELECT %1 FROM cities c WHERE c.country_code <> 'LY' AND "
                                        "((c.lat IS NOT NULL AND c.lng IS NOT NULL) OR %2)")
                             .arg(kCityColumns, kHasRows);
    // A country code lists that country alone, without looking at names: "de" gives the German
    // cities by name. "du" is no code and goes on to the text search.
    if (isTwoLetterIsoCountryCodeQuery(t)) {
        const QVariantList countryArgs{u, kSearchLimit};
        co_return cities(co_await query(base + QStringLiteral(" AND c.country_code = ? ORDER BY c.name_ar ASC LIMIT ?"),
                                        countryArgs));
    }
    // Every piece of the text is bound, and its wildcard characters are
    // taken literally.
    const QString lt = likeLiteral(t);
    const QString nameLike = kFoldedName + QStringLiteral(" LIKE ? ESCAPE '\\'");
    // The two patterns find the text at the start of the name and at the start of a later word,
    // after a space. Each alternative added here or below needs its argument appended in the same
    // step.
    QStringList alternatives{nameLike, nameLike};
    QVariantList args{lt + QLatin1Char('%'), QStringLiteral("% ") + lt + QLatin1Char('%')};
    // Most cities abroad carry an Arabic name; their Latin name lives on in
    // the code.
    if (const QString code = codeFragment(u); !code.isEmpty()) {
        alternatives << QStringLiteral("c.city_code LIKE ? ESCAPE '\\'");
        // The point ties the text to the start of the name part: "cairo" finds EG.CAIRO but not
        // EG.NEW_CAIRO, while "new cairo" becomes NEW_CAIRO and finds the latter.
        args << QStringLiteral("%.") + likeLiteral(code) + QLatin1Char('%');
    }
    // A match anywhere in the name needs three characters, as shorter text would match too many
    // names. Two characters are compared with the country code instead, and a single one gets
    // neither.
    if (t.size() > 2) {
        alternatives << nameLike;
        args << QLatin1Char('%') + lt + QLatin1Char('%');
    } else if (t.size() == 2) {
        alternatives << QStringLiteral("c.country_code = ?");
        args << u;
    }
    // Lower ranks come first: country code, whole city code, equal name, name starting with the
    // text, then the rest. The equality is case-sensitive and LIKE is not for ASCII, so "honefoss"
    // ranks "Honefoss" 3 rather than 2.
    const QString rank = QStringLiteral("CASE WHEN c.country_code = ? THEN 0 WHEN c.city_code = ? THEN 1 WHEN %1 = ? "
                                        "THEN 2 WHEN %2 THEN 3 ELSE 4 END")
                             .arg(kFoldedName, nameLike);
    // These follow the arguments of the alternatives because the ranking stands after them in the
    // statement: country code, city code, name, name start, then the limit.
    args << u << u << t << lt + QLatin1Char('%') << kSearchLimit;
    // The brackets around the alternatives matter: AND binds tighter than OR, so without them the
    // base conditions would guard the first alternative only and Libyan cities could slip in.
    const QString sql = base + QStringLiteral(" AND (") + alternatives.join(QStringLiteral(" OR ")) +
                        QStringLiteral(") ORDER BY ") + rank +
                        QStringLiteral(", c.country_code ASC, c.name_ar ASC LIMIT ?");
    co_return cities(co_await query(sql, args));
}

QCoro::Task<QList<CityModel>> PrayerTimesRepository::getLibyanCities() {
    const bool stored = co_await hasStoredTables();
    // Without stored tables Libyan cities are computed like any other, so
    // every one that has coordinates can be chosen.
    const QString condition = stored ? kHasRows : QStringLiteral("c.lat IS NOT NULL AND c.lng IS NOT NULL");
    co_return cities(co_await query(
        QStringLiteral("SELECT %1 FROM cities c WHERE c.country_code = 'LY' AND %2 ORDER BY c.name_ar ASC")
            .arg(kCityColumns, condition)));
}

QCoro::Task<bool> PrayerTimesRepository::hasStoredTables() {
    // Asked afresh on each call, so the answer fits the database in use even after query() has
    // replaced the file.
    co_return !(co_await query(QStringLiteral("SELECT 1 FROM prayer_times LIMIT 1"))).isEmpty();
}

QCoro::Task<std::optional<CityModel>>
PrayerTimesRepository::findNearestCity(std::optional<QString> countryCode, bool requirePrayerRows, double latitude,
                                       double longitude, std::optional<QString> excludeCountryCode) {
    // SQL only narrows the candidates; the distance is worked out below for each row that remains,
    // so a call without a country goes through every city with coordinates.
    QString where = QStringLiteral("c.lat IS NOT NULL AND c.lng IS NOT NULL");
    QVariantList args;
    if (countryCode) {
        where += QStringLiteral(" AND c.country_code = ?");
        args << countryCode->toUpper();
    }
    if (excludeCountryCode) {
        where += QStringLiteral(" AND c.country_code <> ?");
        args << excludeCountryCode->toUpper();
    }
    bool stored = false;
    if (requirePrayerRows) stored = co_await hasStoredTables();
    // The demand for rows is dropped when the table is empty, since no city could meet it and the
    // search would find nothing.
    if (stored) where += QStringLiteral(" AND ") + kHasRows;
    const SqlRows rows =
        co_await query(QStringLiteral("SELECT %1 FROM cities c WHERE %2").arg(kCityColumns, where), args);
    std::optional<CityModel> best;
    // Has no meaning until best is set, which is why the comparison tests best first.
    double bestDistance = 0;
    for (const SqlRow& row : rows) {
        const CityModel city = CityModel::fromMap(row);
        if (!city.hasCoordinates()) continue;
        // The argument order is both latitudes, then both longitudes, not one point after the
        // other.
        const double d = haversineDistance(latitude, *city.lat, longitude, *city.lng);
        // Strictly nearer: among equal distances the first read stays.
        if (!best || d < bestDistance) {
            best = city;
            bestDistance = d;
        }
    }
    co_return best;
}

// One row is enough, so a city with only part of the year stored counts as having rows.
QCoro::Task<bool> PrayerTimesRepository::hasPrayerRowsForCity(qint64 cityId) {
    const QVariantList args{cityId};
    co_return !(co_await query(QStringLiteral("SELECT 1 FROM prayer_times WHERE city_id = ? LIMIT 1"), args)).isEmpty();
}

// Keeps a Libyan selection usable while stored tables exist. Misrata at 32.3754, 15.0925, without
// rows, is replaced by Tripoli if that is the nearest city with rows. Cities abroad, and Libyan
// ones when nothing is stored, come back unchanged because their days are computed.
QCoro::Task<CityModel> PrayerTimesRepository::normalizeLibyanSelection(CityModel city) {
    if (city.countryCode != kLibya) co_return city;
    const bool stored = co_await hasStoredTables();
    if (!stored) co_return city;
    const bool hasRows = co_await hasPrayerRowsForCity(city.id);
    if (hasRows) co_return city;
    if (city.hasCoordinates()) {
        const auto nearest = co_await findNearestCity(kLibya, true, *city.lat, *city.lng);
        if (nearest) co_return *nearest;
    }
    // Reached when the city has no coordinates to measure from, or when no Libyan city with both
    // coordinates and rows was found.
    co_return co_await getDefaultCity();
}

QCoro::Task<std::optional<GeoCoordinates>> PrayerTimesRepository::resolveCoordinates(CityModel city) {
    co_return co_await m_resolver.resolve(std::move(city));
}
