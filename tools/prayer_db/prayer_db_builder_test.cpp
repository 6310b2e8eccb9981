/*
 * Runs buildPrayerDatabase on a small city list, a gazetteer and a few name files, then reads back
 * the SQLite database and JSON supplement it wrote. The fixture prepares one set of inputs for
 * each test, and a test varies a field or rewrites an input file before building again. The
 * location list, its message catalogue and the zone table are left unset by the fixture, so only
 * the tests that set them get names from those sources. Expected counts such as 18 cities belong
 * to the fixture data and move when a row is added there.
 */
#include "tools/prayer_db/prayer_db_builder.h"
#include "tools/prayer_db/zone_city_names.h"

#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <algorithm>
#include <utility>
#include <vector>

#include <sqlite3.h>

namespace {

// One row of the cities table as the tests compare it. The zero defaults matter because a lookup
// of an absent code yields such a row.
struct CityRow {
    QString country, code, nameAr;
    double lat = 0, lng = 0;
};

// Loads the whole table into a hash keyed by city_code, so size() in the tests counts distinct
// codes. If the query cannot be prepared the statement stays null, the loop does not run and the
// result is empty, which the size and name checks then report.
QHash<QString, CityRow> readCities(const QString& path) {
    QHash<QString, CityRow> rows;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT country_code, city_code, name_ar, lat, lng FROM cities", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        CityRow r;
        // SQLite owns the returned text and may reuse it at the next step, so each column is
        // copied into a QString before the loop goes on.
        r.country = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        r.code = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
        r.nameAr = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)));
        r.lat = sqlite3_column_double(s, 3);
        r.lng = sqlite3_column_double(s, 4);
        rows.insert(r.code, r);
    }
    // The statement has to be finalized first, because sqlite3_close refuses to close a connection
    // that still has one open.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
}

// GoogleTest creates a new fixture object for each test, so a database built by one test is not
// seen by the next and every first build starts from nothing.
class PrayerDbBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::buildDatabaseFromFile(dir.file(QStringLiteral("cities.db")),
                                        QStringLiteral("tools/prayer_db/fixtures/city_list.sql"));
        inputs.citiesDb = dir.file(QStringLiteral("cities.db"));
        inputs.gazetteerJson = fixtures::sourcePath(QStringLiteral("tools/prayer_db/fixtures/gazetteer.json"));
        inputs.extraNamesJson = dir.write(QStringLiteral("names.json"), R"({"LY.MISRATAH": "مصراتة"})");
        // The two entries take the two routes to a fixed code. "list" renames a row of the city
        // list, which keeps its listed position, while "gazetteer" brings in a place by its
        // gazetteer name.
        inputs.fixedCodesJson = dir.write(QStringLiteral("fixed.json"), R"({
            "LY.Misurata": {"list": "Misratah", "ar": "مصراتة"},
            "LY.Jalo": {"gazetteer": "Jālū", "ar": "جالو"}})");
        inputs.outputDb = dir.file(QStringLiteral("out/tawkit.db"));
        inputs.supplementOut = dir.file(QStringLiteral("out/supplement.json"));
    }
    TempDir dir;
    // Tests change this between builds to make one input differ. Fields not set in SetUp keep
    // their defaults.
    PrayerDbInputs inputs;
};

// The table shows the steps of making a code: a remark in brackets is dropped, accents and
// apostrophes go, spaces and hyphens become underscores, and both parts are upper case. So "us"
// with "New York" gives US.NEW_YORK, and "Qal'eh-ye Naw" gives QALEH_YE_NAW. The codes are stored
// keys, so a change in these steps changes what existing keys match.
TEST(CityCodeTest, FollowsCountryPointName) {
    const struct {
        const char* country;
        const char* name;
        const char* code;
    } cases[] = {
        {"LY", "Tripoli (Tarabulus)", "LY.TRIPOLI"}, {"DZ", "Alger (al-Jaza'ir)", "DZ.ALGER"},
        {"AF", "Qal'eh-ye Naw", "AF.QALEH_YE_NAW"},  {"us", "New York", "US.NEW_YORK"},
        {"FR", "Besançon", "FR.BESANCON"},           {"LY", "az-Zawiyah", "LY.AZ_ZAWIYAH"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cityCodeFor(QString::fromUtf8(c.country), QString::fromUtf8(c.name)), QString::fromUtf8(c.code))
            << c.name;
}

TEST_F(PrayerDbBuilderTest, RecoversHemispheresAndNames) {
    const auto result = buildPrayerDatabase(inputs);
    EXPECT_TRUE(result.rebuilt);
    // The nameless row is skipped, the row near no known place left out, and
    // the gazetteer adds one fixed-code city.
    EXPECT_EQ(result.cities, 18);
    EXPECT_EQ(result.fromGazetteer, 2);
    EXPECT_EQ(result.leftOut, 1);
    EXPECT_EQ(result.flagged.size(), 3);
    // filter() keeps the messages containing the code, so exactly one flagged message must name
    // this city, which is also checked below to be absent from the database.
    EXPECT_TRUE(result.flagged.filter(QStringLiteral("CL.PUERTO_NOWHERE")).size() == 1);
    const auto cities = readCities(inputs.outputDb);

    // Each sign pattern is covered, along with rows whose position or country has to be settled
    // through the gazetteer.
    const struct {
        const char* code;
        double lat, lng;
    } positions[] = {
        {"ID.JAKARTA", -6.16, 106.83},        // south of the equator, east
        {"UK.LONDON", 51.52, -0.1},           // just west of Greenwich
        {"CA.LONDON", 42.97, -81.22},         // west
        {"AR.BUENOS_AIRES", -34.59, -58.35},  // south and west
        {"AU.SYDNEY", -33.85, 151.21},        // south and east
        {"SA.MAKKAH", 21.43, 39.82},
        {"CL.SANTIAGO", -33.44, -70.62},         // south and west
        {"TD.BOL", 13.46729, 14.71352},          // listed far from its town: the gazetteer's Bol
        {"US.KENDALL_WEST", 25.7065, -80.4395},  // no latitude listed: never guessed as zero
        {"LY.Jalo", 29.03333, 21.55},            // a fixed code from the gazetteer
        {"FR.CAYENNE", 4.92, -52.3233},          // filed under France, known to the gazetteer as French Guiana
        {"SD.JUBA", 4.85, 31.6},                 // filed under Sudan, now in South Sudan
    };
    for (const auto& p : positions) {
        // The hash is const, so looking up a missing code gives a default row at 0, 0. Stopping
        // here reports the missing city instead of two misleading coordinate failures.
        ASSERT_TRUE(cities.contains(QString::fromUtf8(p.code))) << p.code;
        const auto& row = cities[QString::fromUtf8(p.code)];
        // EXPECT_DOUBLE_EQ tolerates only a few units in the last place, so a coordinate rounded
        // or stored as a float on its way into the database would fail.
        EXPECT_DOUBLE_EQ(row.lat, p.lat) << p.code;
        EXPECT_DOUBLE_EQ(row.lng, p.lng) << p.code;
    }

    const auto& tripoli = cities[QStringLiteral("LY.TRIPOLI")];
    EXPECT_EQ(tripoli.country, QStringLiteral("LY"));
    EXPECT_EQ(tripoli.nameAr, QStringLiteral("طرابلس"));
    EXPECT_DOUBLE_EQ(tripoli.lat, 32.9029);
    EXPECT_DOUBLE_EQ(tripoli.lng, 13.1803);

    EXPECT_EQ(cities[QStringLiteral("EG.CAIRO")].nameAr, QStringLiteral("القاهرة"));
    EXPECT_FALSE(cities.contains(QStringLiteral("CL.PUERTO_NOWHERE")));
    // A listed row that takes a fixed code keeps its own position.
    EXPECT_FALSE(cities.contains(QStringLiteral("LY.MISRATAH")));
    EXPECT_EQ(cities[QStringLiteral("LY.Misurata")].nameAr, QStringLiteral("مصراتة"));
    EXPECT_DOUBLE_EQ(cities[QStringLiteral("LY.Misurata")].lat, 32.38);
    EXPECT_EQ(cities[QStringLiteral("LY.Jalo")].nameAr, QStringLiteral("جالو"));
    // None of the inputs here gives Sydney an Arabic name, so name_ar holds the Latin one. The
    // supplement check below relies on the same case.
    EXPECT_EQ(cities[QStringLiteral("AU.SYDNEY")].nameAr, QStringLiteral("Sydney"));
    EXPECT_TRUE(cities.contains(QStringLiteral("CA.LONDON_2")));  // a second London in the same country

    // A Latin name gets back the letters the list lost, from the gazetteer's
    // place at that position; its code, the stored key, keeps the listed form.
    EXPECT_EQ(result.restoredSpellings, 2);
    EXPECT_EQ(cities[QStringLiteral("NO.HNEFOSS")].nameAr, QStringLiteral("Hønefoss"));
    EXPECT_EQ(cities[QStringLiteral("BR.IPIAU")].nameAr, QStringLiteral("Ipiaú"));

    // The supplement is a flat object from city code to Arabic name. A city that fell back to its
    // Latin name, such as Sydney, must not appear in it.
    const auto supplement = QJsonDocument::fromJson(dir.read(QStringLiteral("out/supplement.json"))).object();
    EXPECT_EQ(supplement.value(QStringLiteral("SA.MAKKAH")).toString(), QStringLiteral("مكة المكرمة"));
    EXPECT_EQ(supplement.value(QStringLiteral("LY.TRIPOLI")).toString(), QStringLiteral("طرابلس"));
    EXPECT_FALSE(supplement.contains(QStringLiteral("AU.SYDNEY")));
}

TEST_F(PrayerDbBuilderTest, RebuildsOnlyWhenAnInputChanges) {
    ASSERT_TRUE(buildPrayerDatabase(inputs).rebuilt);
    const QDateTime first = QFileInfo(inputs.outputDb).lastModified();
    // The pause makes an unwanted second write show up as a later modification time; without it
    // both writes could carry the same stamp.
    QThread::msleep(20);
    EXPECT_FALSE(buildPrayerDatabase(inputs).rebuilt);
    // The flag alone could be right while the file was still rewritten, so the file's own time is
    // compared as well.
    EXPECT_EQ(QFileInfo(inputs.outputDb).lastModified(), first);

    // The path stays the same and only the content differs, so the builder has to look at the file
    // itself, not just at the names of its inputs.
    dir.write(QStringLiteral("names.json"), R"({"EG.CAIRO": "القاهره"})");
    EXPECT_TRUE(buildPrayerDatabase(inputs).rebuilt);
    // The new spelling ends in ه where the city list has ة, which proves that the extra names file
    // wins over the list's own name.
    EXPECT_EQ(readCities(inputs.outputDb)[QStringLiteral("EG.CAIRO")].nameAr, QStringLiteral("القاهره"));

    QFile::remove(inputs.supplementOut);
    EXPECT_TRUE(buildPrayerDatabase(inputs).rebuilt);  // a lost supplement is written again
    EXPECT_TRUE(QFileInfo::exists(inputs.supplementOut));
}

// A failed build must be all or nothing: the exception reaches the caller, the 18 cities of the
// earlier build stay readable and no ".part" file is left beside the output.
TEST_F(PrayerDbBuilderTest, FailedBuildKeepsThePreviousDatabase) {
    ASSERT_TRUE(buildPrayerDatabase(inputs).rebuilt);
    inputs.extraNamesJson = dir.write(QStringLiteral("names.json"), "{ not json");
    EXPECT_THROW(buildPrayerDatabase(inputs), std::runtime_error);
    EXPECT_EQ(readCities(inputs.outputDb).size(), 18);
    EXPECT_FALSE(QFileInfo::exists(inputs.outputDb + QStringLiteral(".part")));

    // The malformed names are taken out so that the missing city list is the cause being tested.
    inputs.extraNamesJson.clear();
    inputs.citiesDb = dir.file(QStringLiteral("missing.db"));
    EXPECT_THROW(buildPrayerDatabase(inputs), std::runtime_error);
    EXPECT_EQ(readCities(inputs.outputDb).size(), 18);
}

// The three entries fail in different ways: a name the gazetteer does not know, a name the city
// list does not have, and an entry with neither source. All must stop the build, since skipping
// one would silently lose a city.
TEST_F(PrayerDbBuilderTest, AFixedCodeWhosePlaceIsMissingFailsTheBuild) {
    const char* broken[] = {
        R"({"LY.Nowhere": {"gazetteer": "Nowhere", "ar": "لا مكان"}})",
        R"({"LY.Nowhere": {"list": "Nowhere", "ar": "لا مكان"}})",
        R"({"LY.Jalo": {"ar": "جالو"}})",
    };
    for (const char* json : broken) {
        inputs.fixedCodesJson = dir.write(QStringLiteral("fixed.json"), json);
        EXPECT_THROW(buildPrayerDatabase(inputs), std::runtime_error) << json;
        // Nothing was built before in this test, so an existing output could only come from one of
        // the failing builds.
        EXPECT_FALSE(QFileInfo::exists(inputs.outputDb)) << json;
    }
}

}  // namespace

namespace {

// A message catalogue holding `entries` (key, translation), the key being
// the id or "context\x04id", as the GNU tools write one.
QByteArray catalogue(const std::vector<std::pair<QByteArray, QByteArray>>& entries) {
    auto sorted = entries;
    // The entry with the empty key is the catalogue's header and states the charset. It sorts
    // before all others, so its place survives the sort below.
    sorted.insert(sorted.begin(), {QByteArray(), QByteArray("Content-Type: text/plain; charset=UTF-8\n")});
    // The format requires the keys in ascending order, because readers may find them by binary
    // search.
    std::sort(sorted.begin(), sorted.end());
    const quint32 n = quint32(sorted.size());
    // The header is seven 4-byte words, 28 bytes, and each table has 8 bytes per entry. With one
    // translation plus the header entry n is 2, so the ids start at 28, the texts at 44 and the
    // strings at 60.
    const quint32 ids = 28, texts = ids + 8 * n;
    quint32 at = texts + 8 * n;
    QByteArray head, tables, strings;
    // Words are written in the machine's own byte order; the magic number at the start lets a
    // reader tell which order that is.
    auto word = [](QByteArray& out, quint32 v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    // In order: magic number, revision, entry count, the offsets of the two tables, then a hash
    // table of size zero, which is optional in the format.
    for (quint32 v : {0x950412deu, 0u, n, ids, texts, 0u, 0u}) word(head, v);
    QByteArray idTable, textTable;
    for (const auto& [key, _] : sorted) {
        word(idTable, quint32(key.size()));
        // Offsets count from the start of the file, hence the added base. The stored length leaves
        // out the closing NUL: with the base at 60 the empty key has length 0 at 60, and the next
        // key starts at 61.
        word(idTable, at + quint32(strings.size()));
        strings += key + '\0';
    }
    // The texts go into the same string block after all the keys, in the same sorted order, so row
    // i of both tables describes the same entry.
    for (const auto& [_, text] : sorted) {
        word(textTable, quint32(text.size()));
        word(textTable, at + quint32(strings.size()));
        strings += text + '\0';
    }
    return head + idTable + textTable + strings;
}

TEST_F(PrayerDbBuilderTest, CitiesAbroadTakeTheLocationListsArabicNamesByNameCountryAndPlace) {
    inputs.locationsXml = fixtures::sourcePath(QStringLiteral("tools/prayer_db/fixtures/locations.xml"));
    // A hex escape runs on through every hex digit, so "\x04London" works because L is not one. A
    // name beginning with A to F or a digit would need the literal split after the escape.
    inputs.locationsMo = dir.write(QStringLiteral("ar.mo"),
                                   catalogue({{"Jakarta", "جاكرتا"},
                                              {"City in East and South East England, United Kingdom\x04London", "لندن"},
                                              {"City in Ontario, Canada\x04London", "لندن"},
                                              {"Santiago", "سانتياغو"},
                                              {"Buenos Aires", "Buenos Aires"},
                                              {"Cairo", "كايرو"},
                                              {"Sydney", "سيدني"}}));
    const auto result = buildPrayerDatabase(inputs);
    const auto cities = readCities(inputs.outputDb);
    const struct {
        const char* code;
        const char* name;
        const char* why;
    } cases[] = {
        {"ID.JAKARTA", "جاكرتا", "same name, country and place"},
        {"UK.LONDON", "لندن", "a name with its translation context; the list's GB is our UK"},
        {"CA.LONDON", "لندن", "the other London, by its own context"},
        {"CA.LONDON_2", "لندن", "a second row of that London, 3 km away"},
        {"CL.SANTIAGO", "Santiago", "listed under another country"},
        {"AR.BUENOS_AIRES", "Buenos Aires", "a translation in Latin letters is no Arabic name"},
        {"EG.CAIRO", "القاهرة", "the city list's own Arabic name comes first"},
        {"AU.SYDNEY", "Sydney", "100 km from the listed place"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cities[QString::fromUtf8(c.code)].nameAr, QString::fromUtf8(c.name)) << c.code << ": " << c.why;
    // This counts cities named, not catalogue entries: Jakarta, London in the UK, and both rows of
    // the Canadian London.
    EXPECT_EQ(result.worldNames, 4);
    const auto supplement = QJsonDocument::fromJson(dir.read(QStringLiteral("out/supplement.json"))).object();
    EXPECT_EQ(supplement.value(QStringLiteral("ID.JAKARTA")).toString(), QStringLiteral("جاكرتا"));

    // A changed catalogue rebuilds; one that is no catalogue fails the build
    // and keeps what was there.
    inputs.locationsMo = dir.write(QStringLiteral("ar.mo"), catalogue({{"Jakarta", "جاكرتة"}}));
    EXPECT_TRUE(buildPrayerDatabase(inputs).rebuilt);
    EXPECT_EQ(readCities(inputs.outputDb)[QStringLiteral("ID.JAKARTA")].nameAr, QStringLiteral("جاكرتة"));
    inputs.locationsMo = dir.write(QStringLiteral("ar.mo"), "not a catalogue at all");
    EXPECT_THROW(buildPrayerDatabase(inputs), std::runtime_error);
    EXPECT_EQ(readCities(inputs.outputDb)[QStringLiteral("ID.JAKARTA")].nameAr, QStringLiteral("جاكرتة"));
}

}  // namespace

// Fields are sign, degrees and minutes, with optional seconds; latitude has two degree digits and
// longitude three. "+0456-05220" is 4 degrees 56 minutes north, 4.9333, and 52 degrees 20 minutes
// west, -52.3333. The sign applies to the whole sum, so minutes move a southern or western place
// further from zero.
TEST(ZoneCoordinatesTest, ReadsDegreesMinutesAndSeconds) {
    const struct {
        const char* field;
        bool ok;
        double lat, lng;
    } cases[] = {
        {"+0456-05220", true, 4 + 56 / 60.0, -(52 + 20 / 60.0)},
        {"-061000+1064800", true, -(6 + 10 / 60.0), 106 + 48 / 60.0},
        {"+513030-0000731", true, 51 + 30 / 60.0 + 30 / 3600.0, -(7 / 60.0 + 31 / 3600.0)},
        {"+0456", false, 0, 0},        // no longitude
        {"0456-05220", false, 0, 0},   // no sign
        {"+0475-05220", false, 0, 0},  // 75 minutes
        {"+9456-05220", false, 0, 0},  // past the pole
    };
    for (const auto& c : cases) {
        double lat = 0, lng = 0;
        ASSERT_EQ(parseZoneCoordinates(QString::fromLatin1(c.field), lat, lng), c.ok) << c.field;
        // For a rejected field only the return value is checked, so callers should not rely on
        // what lat and lng hold then.
        if (!c.ok) continue;
        EXPECT_NEAR(lat, c.lat, 1e-9) << c.field;
        EXPECT_NEAR(lng, c.lng, 1e-9) << c.field;
    }
}

// Where the location list has no Arabic name, the city that names a time zone
// takes ICU's exemplar city: same country (overseas codes included), same
// name, within 25 km of the zone's city. The table below is the zone
// database's own format; the names come from the ICU on this machine.
TEST_F(PrayerDbBuilderTest, CitiesThatNameATimeZoneTakeItsArabicExemplarName) {
    // Columns are separated by tabs: country, coordinates, zone and an optional remark. GF has to
    // match the city filed under FR and SS the one filed under SD, while the XX row must be
    // skipped without failing the build.
    inputs.zoneTab =
        dir.write(QStringLiteral("zone.tab"), "# comment lines and malformed rows are skipped\n"
                                              "GF\t+0456-05220\tAmerica/Cayenne\n"
                                              "SS\t+0451+03137\tAfrica/Juba\n"
                                              "AU\t-3352+15113\tAustralia/Sydney\tNew South Wales (most areas)\n"
                                              "CL\t-3327-07040\tAmerica/Santiago\tmost of Chile\n"
                                              "XX\tnot-a-place\tEurope/Nowhere\n");
    const auto result = buildPrayerDatabase(inputs);
    const auto cities = readCities(inputs.outputDb);
    // Comparing with ICU shows where the name came from; the literal on the next line pins the
    // spelling itself.
    EXPECT_EQ(cities[QStringLiteral("FR.CAYENNE")].nameAr, icuExemplarCity(QStringLiteral("America/Cayenne")).arabic);
    EXPECT_EQ(cities[QStringLiteral("FR.CAYENNE")].nameAr, QStringLiteral("كايين"));
    EXPECT_EQ(cities[QStringLiteral("SD.JUBA")].nameAr, QStringLiteral("جوبا"));
    EXPECT_EQ(cities[QStringLiteral("AU.SYDNEY")].nameAr, QStringLiteral("سيدني"));
    EXPECT_EQ(cities[QStringLiteral("CL.SANTIAGO")].nameAr, QStringLiteral("سانتياغو"));
    // The city list's own Arabic name is never replaced.
    EXPECT_EQ(cities[QStringLiteral("EG.CAIRO")].nameAr, QStringLiteral("القاهرة"));
    // Cayenne, Juba, Sydney and Santiago. Santiago's zone lies at -33.45, -70.6667 and the city at
    // -33.44, -70.62, between 4 and 5 km apart and well inside the limit.
    EXPECT_EQ(result.zoneNames, 4);
}
