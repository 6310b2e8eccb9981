#include "tools/prayer_db/prayer_db_builder.h"

#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <sqlite3.h>

namespace {

struct CityRow {
    QString country, code, nameAr;
    double lat = 0, lng = 0;
};

QHash<QString, CityRow> readCities(const QString& path) {
    QHash<QString, CityRow> rows;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT country_code, city_code, name_ar, lat, lng FROM cities", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        CityRow r;
        r.country = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        r.code = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
        r.nameAr = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)));
        r.lat = sqlite3_column_double(s, 3);
        r.lng = sqlite3_column_double(s, 4);
        rows.insert(r.code, r);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
}

class PrayerDbBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::buildDatabaseFromFile(dir.file(QStringLiteral("cities.db")),
                                        QStringLiteral("tools/prayer_db/fixtures/city_list.sql"));
        inputs.citiesDb = dir.file(QStringLiteral("cities.db"));
        inputs.gazetteerJson = fixtures::sourcePath(QStringLiteral("tools/prayer_db/fixtures/gazetteer.json"));
        inputs.extraNamesJson = dir.write(QStringLiteral("names.json"), R"({"LY.MISRATAH": "مصراتة"})");
        inputs.fixedCodesJson = dir.write(QStringLiteral("fixed.json"), R"({
            "LY.Misurata": {"list": "Misratah", "ar": "مصراتة"},
            "LY.Jalo": {"gazetteer": "Jālū", "ar": "جالو"}})");
        inputs.outputDb = dir.file(QStringLiteral("out/tawkit.db"));
        inputs.supplementOut = dir.file(QStringLiteral("out/supplement.json"));
    }
    TempDir dir;
    PrayerDbInputs inputs;
};

TEST(CityCodeTest, FollowsCountryPointName) {
    const struct {
        const char* country;
        const char* name;
        const char* code;
    } cases[] = {
        {"LY", "Tripoli (Tarabulus)", "LY.TRIPOLI"},
        {"DZ", "Alger (al-Jaza'ir)", "DZ.ALGER"},
        {"AF", "Qal'eh-ye Naw", "AF.QALEH_YE_NAW"},
        {"us", "New York", "US.NEW_YORK"},
        {"FR", "Besançon", "FR.BESANCON"},
        {"LY", "az-Zawiyah", "LY.AZ_ZAWIYAH"},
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
    EXPECT_EQ(result.cities, 14);
    EXPECT_EQ(result.fromGazetteer, 2);
    EXPECT_EQ(result.leftOut, 1);
    EXPECT_EQ(result.flagged.size(), 3);
    EXPECT_TRUE(result.flagged.filter(QStringLiteral("CL.PUERTO_NOWHERE")).size() == 1);
    const auto cities = readCities(inputs.outputDb);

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
        {"CL.SANTIAGO", -33.44, -70.62},      // south and west
        {"TD.BOL", 13.46729, 14.71352},       // listed far from its town: the gazetteer's Bol
        {"US.KENDALL_WEST", 25.7065, -80.4395},  // no latitude listed: never guessed as zero
        {"LY.Jalo", 29.03333, 21.55},         // a fixed code from the gazetteer
    };
    for (const auto& p : positions) {
        ASSERT_TRUE(cities.contains(QString::fromUtf8(p.code))) << p.code;
        const auto& row = cities[QString::fromUtf8(p.code)];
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
    EXPECT_EQ(cities[QStringLiteral("AU.SYDNEY")].nameAr, QStringLiteral("Sydney"));
    EXPECT_TRUE(cities.contains(QStringLiteral("CA.LONDON_2")));  // a second London in the same country

    const auto supplement = QJsonDocument::fromJson(dir.read(QStringLiteral("out/supplement.json"))).object();
    EXPECT_EQ(supplement.value(QStringLiteral("SA.MAKKAH")).toString(), QStringLiteral("مكة المكرمة"));
    EXPECT_EQ(supplement.value(QStringLiteral("LY.TRIPOLI")).toString(), QStringLiteral("طرابلس"));
    EXPECT_FALSE(supplement.contains(QStringLiteral("AU.SYDNEY")));
}

TEST_F(PrayerDbBuilderTest, RebuildsOnlyWhenAnInputChanges) {
    ASSERT_TRUE(buildPrayerDatabase(inputs).rebuilt);
    const QDateTime first = QFileInfo(inputs.outputDb).lastModified();
    QThread::msleep(20);
    EXPECT_FALSE(buildPrayerDatabase(inputs).rebuilt);
    EXPECT_EQ(QFileInfo(inputs.outputDb).lastModified(), first);

    dir.write(QStringLiteral("names.json"), R"({"EG.CAIRO": "القاهره"})");
    EXPECT_TRUE(buildPrayerDatabase(inputs).rebuilt);
    EXPECT_EQ(readCities(inputs.outputDb)[QStringLiteral("EG.CAIRO")].nameAr, QStringLiteral("القاهره"));

    QFile::remove(inputs.supplementOut);
    EXPECT_TRUE(buildPrayerDatabase(inputs).rebuilt);  // a lost supplement is written again
    EXPECT_TRUE(QFileInfo::exists(inputs.supplementOut));
}

TEST_F(PrayerDbBuilderTest, FailedBuildKeepsThePreviousDatabase) {
    ASSERT_TRUE(buildPrayerDatabase(inputs).rebuilt);
    inputs.extraNamesJson = dir.write(QStringLiteral("names.json"), "{ not json");
    EXPECT_THROW(buildPrayerDatabase(inputs), std::runtime_error);
    EXPECT_EQ(readCities(inputs.outputDb).size(), 14);
    EXPECT_FALSE(QFileInfo::exists(inputs.outputDb + QStringLiteral(".part")));

    inputs.extraNamesJson.clear();
    inputs.citiesDb = dir.file(QStringLiteral("missing.db"));
    EXPECT_THROW(buildPrayerDatabase(inputs), std::runtime_error);
    EXPECT_EQ(readCities(inputs.outputDb).size(), 14);
}

TEST_F(PrayerDbBuilderTest, AFixedCodeWhosePlaceIsMissingFailsTheBuild) {
    const char* broken[] = {
        R"({"LY.Nowhere": {"gazetteer": "Nowhere", "ar": "لا مكان"}})",
        R"({"LY.Nowhere": {"list": "Nowhere", "ar": "لا مكان"}})",
        R"({"LY.Jalo": {"ar": "جالو"}})",
    };
    for (const char* json : broken) {
        inputs.fixedCodesJson = dir.write(QStringLiteral("fixed.json"), json);
        EXPECT_THROW(buildPrayerDatabase(inputs), std::runtime_error) << json;
        EXPECT_FALSE(QFileInfo::exists(inputs.outputDb)) << json;
    }
}

}  // namespace
