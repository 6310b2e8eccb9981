#include "data/prayer/prayer_times_repository.h"

#include "core/prayer/computed_prayer_times.h"
#include "platform/prefs/preferences.h"
#include "platform/sqlite/sqlite_database.h"
#include "testing/blocked_folder.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <QDir>

#include <functional>

#include <ctime>

namespace {

QCoro::Task<DatabasePtr> ready(DatabasePtr db) { co_return db; }

template <typename T>
T wait(QCoro::Task<T>&& task) {
    return QCoro::waitFor(std::move(task));
}

QStringList codes(const QList<CityModel>& cities) {
    QStringList out;
    for (const auto& c : cities) out << c.cityCode;
    return out;
}

class PrayerTimesRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldTz = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        tzset();
        const QString path = dir.file("tawkit.db");
        fixtures::buildDatabaseFromFile(path, "data/prayer/prayer_times_fixture.sql");
        db = SqliteDatabase::open(path);
        prefs = std::make_unique<Preferences>(dir.file("prefs.json"));
        repo = std::make_unique<PrayerTimesRepository>([this] { return ready(db); }, prefs.get());
    }
    void TearDown() override {
        repo.reset();
        db->close();
        qputenv("TZ", m_oldTz);
        tzset();
    }

    TempDir dir;
    DatabasePtr db;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<PrayerTimesRepository> repo;
    QByteArray m_oldTz;
};

TEST_F(PrayerTimesRepositoryTest, DayFromStoredRowsOrComputed) {
    prefs->setInt("offset_fajr", 5);
    prefs->setInt("offset_isha", -3);
    const auto stored = wait(repo->getPrayerTimesForDate(1, 17, 1, 2024));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->fajr, "06:17");
    EXPECT_EQ(stored->isha, "19:17");
    EXPECT_EQ(stored->offsetFajr, 5);
    EXPECT_EQ(stored->offsetIsha, -3);
    // No single Libyan day is computed; an unknown city has no day.
    EXPECT_FALSE(wait(repo->getPrayerTimesForDate(2, 20, 3, 2024)));
    EXPECT_FALSE(wait(repo->getPrayerTimesForDate(999, 1, 1, 2024)));

    // Berlin is computed with the method of its country (MWL), on this
    // computer's clock: the exact-search values of the calculator's table
    // for 31 March 2024 rounded to the minute.
    const auto berlin = wait(repo->getPrayerTimesForDate(10, 31, 3, 2024));
    ASSERT_TRUE(berlin);
    EXPECT_EQ((QStringList{berlin->fajr, berlin->shurouq, berlin->dhuhr, berlin->asr, berlin->maghrib, berlin->isha}),
              (QStringList{"04:41", "06:42", "13:11", "16:43", "19:40", "21:34"}));
    EXPECT_EQ(berlin->offsetFajr, 5);
    // A changed method takes effect on the next query (Egypt: fajr at 19.5).
    wait(repo->saveCalculationMethod("Egypt"));
    EXPECT_LT(wait(repo->getPrayerTimesForDate(10, 31, 3, 2024))->fajr, QStringLiteral("04:41"));

    // Coordinates from the correction table and from a stored preference.
    EXPECT_TRUE(wait(repo->getPrayerTimesForDate(50, 1, 6, 2024)));
    EXPECT_FALSE(wait(repo->getPrayerTimesForDate(51, 1, 6, 2024)));
    prefs->setString("city_coords_v1_MA.RABAT", "34.0209,-6.8416");
    EXPECT_TRUE(wait(repo->getPrayerTimesForDate(51, 1, 6, 2024)));
}

TEST_F(PrayerTimesRepositoryTest, MonthFromStoredRowsFilledByComputing) {
    const auto january = wait(repo->getPrayerTimesForMonth(1, 1, 2024));
    ASSERT_EQ(january.size(), 31);
    EXPECT_EQ(january[30].dhuhr, "12:31");
    // All stored rows come back as stored, 29 February in a common year too.
    const auto february = wait(repo->getPrayerTimesForMonth(1, 2, 2023));
    ASSERT_EQ(february.size(), 29);
    EXPECT_EQ(february.last().day, 29);
    EXPECT_EQ(february.last().fajr, "05:29");

    // Ten stored days, then computed days 11 to 31, in day order.
    prefs->setInt("offset_asr", 2);
    const auto march = wait(repo->getPrayerTimesForMonth(2, 3, 2024));
    ASSERT_EQ(march.size(), 31);
    for (int i = 0; i < 31; ++i) EXPECT_EQ(march[i].day, i + 1);
    EXPECT_EQ(march[0].fajr, "04:01");
    EXPECT_EQ(march[9].fajr, "04:10");
    const CityModel benghazi{2, "LY", "LY.Benghazi", QString::fromUtf8("بنغازي"), 32.1167, 20.0667};
    EXPECT_EQ(march[10],
              *computePrayerTimesWithAdhan("auto", benghazi, std::nullopt, 11, 3, {{"offset_asr", 2}}, 2024));
    EXPECT_EQ(march[30].offsetAsr, 2);

    EXPECT_TRUE(wait(repo->getPrayerTimesForMonth(4, 3, 2024)).isEmpty());    // Libyan, no rows
    EXPECT_TRUE(wait(repo->getPrayerTimesForMonth(999, 3, 2024)).isEmpty());  // unknown
    EXPECT_EQ(wait(repo->getPrayerTimesForMonth(10, 2, 2024)).size(), 29);    // computed leap February
    EXPECT_TRUE(wait(repo->getPrayerTimesForMonth(51, 2, 2024)).isEmpty());   // no coordinates
}

TEST_F(PrayerTimesRepositoryTest, CitiesAndSelection) {
    EXPECT_EQ(wait(repo->getCityById(10))->cityCode, "DE.BERLIN");
    EXPECT_FALSE(wait(repo->getCityById(999)));
    EXPECT_EQ(wait(repo->getCityByCode("LY.Benghazi"))->id, 2);
    EXPECT_FALSE(wait(repo->getCityByCode("LY.BENGHAZI")));  // exact match
    EXPECT_EQ(wait(repo->getDefaultCity()).id, 1);
    EXPECT_EQ(codes(wait(repo->getLibyanCities())), (QStringList{"LY.Benghazi", "LY.TRIPOLI"}));
    EXPECT_TRUE(wait(repo->hasPrayerRowsForCity(2)));
    EXPECT_FALSE(wait(repo->hasPrayerRowsForCity(3)));

    EXPECT_FALSE(wait(repo->getSavedCity()));
    wait(repo->saveSelectedCity(*wait(repo->getCityById(20))));
    EXPECT_EQ(prefs::readInt(*prefs, "selected_city_id"), 20);
    EXPECT_EQ(prefs::readString(*prefs, "selected_city_code"), "EG.CAIRO");
    EXPECT_EQ(prefs::readString(*prefs, "selected_city_name_ar"), QString::fromUtf8("القاهرة"));
    EXPECT_EQ(prefs::readString(*prefs, "selected_country_code"), "EG");
    EXPECT_EQ(wait(repo->getSavedCity())->id, 20);
    db->execute("DELETE FROM cities WHERE id = 20");
    EXPECT_FALSE(wait(repo->getSavedCity()));

    EXPECT_FALSE(wait(repo->getLocationAuto()));
    wait(repo->saveLocationAuto(true));
    EXPECT_EQ(prefs::readBool(*prefs, "is_location_auto"), true);
    EXPECT_TRUE(wait(repo->getLocationAuto()));
}

TEST_F(PrayerTimesRepositoryTest, DefaultCityWithoutTripoliInTheDatabase) {
    db->execute("DELETE FROM prayer_times WHERE city_id = 1; DELETE FROM cities WHERE id = 1;");
    EXPECT_EQ(wait(repo->getDefaultCity()), CityModel::builtInDefault());
    // Misrata, without rows, now goes to the nearest Libyan city with rows.
    EXPECT_EQ(wait(repo->normalizeLibyanSelection(*wait(repo->getCityById(3)))).id, 2);
}

TEST_F(PrayerTimesRepositoryTest, CalculationMethodMigration) {
    struct Row {
        std::optional<QString> stored;
        bool migrated;
        const char* read;
    };
    for (const Row& r : {Row{std::nullopt, false, "auto"}, Row{"Tehran", true, "auto"}, Row{"Jafari", false, "auto"},
                         Row{"MWL", false, "auto"}, Row{"MWL", true, "MWL"}, Row{"Egypt", false, "Egypt"}}) {
        prefs->clear();
        if (r.stored) prefs->setString("calculation_method", *r.stored);
        if (r.migrated) prefs->setBool("calculation_method_auto_migrated", true);
        EXPECT_EQ(wait(repo->getCalculationMethod()), r.read) << r.stored.value_or("none").toStdString();
        EXPECT_EQ(prefs::readBool(*prefs, "calculation_method_auto_migrated"), true);
        if (r.stored && QString::fromLatin1(r.read) != *r.stored) {
            EXPECT_EQ(prefs::readString(*prefs, "calculation_method"), "auto");
        }
    }
    // Chosen after the migration, MWL stays.
    wait(repo->saveCalculationMethod("MWL"));
    EXPECT_EQ(wait(repo->getCalculationMethod()), "MWL");
}

// Every key the repository reads, stored with a wrong type: read as absent,
// and the day is still there.
TEST_F(PrayerTimesRepositoryTest, WrongTypedKeysReadAsAbsent) {
    struct Case {
        const char* key;
        std::function<void(Preferences&, const QString&)> store;
    };
    const auto asText = [](Preferences& p, const QString& k) { p.setString(k, "5"); };
    const auto asInt = [](Preferences& p, const QString& k) { p.setInt(k, 5); };
    const Case cases[] = {
        {"offset_fajr", asText},       {"offset_shurouq", asText},
        {"offset_dhuhr", asText},      {"offset_asr", asText},
        {"offset_maghrib", asText},    {"offset_isha", asText},
        {"selected_city_code", asInt}, {"is_location_auto", asText},
        {"calculation_method", asInt}, {"calculation_method_auto_migrated", asText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        prefs->clear();
        c.store(*prefs, QString::fromLatin1(c.key));
        const auto day = wait(repo->getPrayerTimesForDate(1, 17, 1, 2024));
        ASSERT_TRUE(day);
        EXPECT_EQ(day->fajr, "06:17");  // the stored time, no offset
        EXPECT_EQ(day->offsetFajr, 0);
        EXPECT_FALSE(wait(repo->getSavedCity()));
        EXPECT_FALSE(wait(repo->getLocationAuto()));
        EXPECT_EQ(wait(repo->getCalculationMethod()), "auto");
        EXPECT_TRUE(wait(repo->getPrayerTimesForDate(10, 31, 3, 2024)));
    }
}

// A store whose writes fail (a read-only or full folder) still answers.
TEST_F(PrayerTimesRepositoryTest, ReadsNeverWaitOnBookkeepingWrites) {
    prefs->setString("calculation_method", "Tehran");
    BlockedFolder blocked(QFileInfo(prefs->filePath()).absolutePath());
    EXPECT_EQ(wait(repo->getCalculationMethod()), "auto");
    EXPECT_TRUE(wait(repo->getPrayerTimesForDate(10, 31, 3, 2024)));
    EXPECT_EQ(prefs::readString(*prefs, "calculation_method"), "Tehran");  // nothing was written
}

TEST_F(PrayerTimesRepositoryTest, SearchRanksAndBindsTheText) {
    struct Row {
        const char* text;
        QStringList expected;
    };
    const Row rows[] = {
        {"", {}},
        {"   ", {}},
        {"ly", {}},                                        // a country code, and Libyan cities are never listed
        {"de", {"DE.BERLIN", "DE.MUNICH", "DE.HAMBURG"}},  // by Arabic name
        {" De ", {"DE.BERLIN", "DE.MUNICH", "DE.HAMBURG"}},
        // Equal name first, then names that start with the text.
        {"القاهرة", {"EG.CAIRO", "EG.NEW_CAIRO"}},
        // Contained anywhere only from three characters on.
        {"رلي", {"DE.BERLIN"}},
        {"رل", {}},
        // A word inside the name; a point followed by the text in the code.
        {"بوز", {"TN.SIDI_BOUZID"}},
        {"ب", {"DE.BERLIN", "TN.SIDI_BOUZID"}},
        {"cairo", {"EG.CAIRO"}},  // ".CAIRO" is not in "EG.NEW_CAIRO"
        {"new_", {"EG.NEW_CAIRO"}},
        // A Latin name of several words under an Arabic one: found by the
        // code its words make.
        {"New Cairo", {"EG.NEW_CAIRO"}},
        {"sidi-bouzid", {"TN.SIDI_BOUZID"}},
        {"new cairo x", {}},
        // Letters with no ASCII base match their usual spelling, either way
        // round and in either case; the code keeps the spelling it had.
        {"Hønefoss", {"NO.HNEFOSS"}},
        {"Honefoss", {"NO.HNEFOSS"}},
        {"honefoss", {"NO.HNEFOSS"}},
        {"HØNEFOSS", {"NO.HNEFOSS"}},
        {"Hnefoss", {"NO.HNEFOSS"}},
        {"frederiksvaerk", {"DK.FREDERIKSVRK"}},
        {"Frederiksværk", {"DK.FREDERIKSVRK"}},
        // Cities with neither coordinates nor rows are not offered.
        {"أداب", {}},
        // Wildcards and quotes are plain text.
        {"%", {}},
        {"_", {}},
        {"'", {}},
        {"- -", {}},
        {"' OR 1=1 --", {}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(codes(wait(repo->searchCities(QString::fromUtf8(r.text)))), r.expected) << r.text;
    EXPECT_EQ(wait(repo->getCityById(10))->cityCode, "DE.BERLIN");  // the tables are intact
}

TEST_F(PrayerTimesRepositoryTest, TwoLetterCountryCodeQueries) {
    for (const char* yes : {"de", "UK", "ab", "Ly"})
        EXPECT_TRUE(PrayerTimesRepository::isTwoLetterIsoCountryCodeQuery(yes)) << yes;
    for (const char* no : {"zz", "d", "deu", "بر"})
        EXPECT_FALSE(PrayerTimesRepository::isTwoLetterIsoCountryCodeQuery(no)) << no;
    // Two characters that are no code: name start, word start and code, and
    // compared with the country code too (here "DU" matches no country).
    EXPECT_EQ(codes(wait(repo->searchCities(QString::fromUtf8("بر")))), QStringList{"DE.BERLIN"});
    EXPECT_EQ(codes(wait(repo->searchCities("du"))), QStringList{"AE.DUBAI"});
}

TEST_F(PrayerTimesRepositoryTest, NearestCityAndLibyanReplacement) {
    // From Misrata: Tripoli (about 200 km) is nearer than Benghazi.
    EXPECT_EQ(wait(repo->findNearestCity(QStringLiteral("ly"), true, 32.3754, 15.0925))->id, 1);
    // Without requiring rows Misrata itself is nearest.
    EXPECT_EQ(wait(repo->findNearestCity(QStringLiteral("LY"), false, 32.3754, 15.0925))->id, 3);
    // Outside Libya, from Tripoli: Sidi Bouzid.
    EXPECT_EQ(wait(repo->findNearestCity(std::nullopt, false, 32.9029, 13.1803, QStringLiteral("ly")))->id, 40);
    // Hamburg (about 170 km) before Berlin (about 240 km).
    EXPECT_EQ(wait(repo->findNearestCity(std::nullopt, false, 52.0, 10.0))->id, 11);
    EXPECT_FALSE(wait(repo->findNearestCity(QStringLiteral("XX"), false, 0, 0)));
    EXPECT_FALSE(wait(repo->findNearestCity(QStringLiteral("DE"), true, 52.0, 10.0)));

    const auto replaced = [this](qint64 id) {
        return wait(repo->normalizeLibyanSelection(*wait(repo->getCityById(id)))).id;
    };
    EXPECT_EQ(replaced(3), 1);    // Misrata: nearest with rows
    EXPECT_EQ(replaced(4), 1);    // Zuwara has no coordinates: the default city
    EXPECT_EQ(replaced(2), 2);    // has rows
    EXPECT_EQ(replaced(10), 10);  // not Libyan
}

}  // namespace

namespace {

// The shipped database carries no stored tables: Libyan cities are then
// computed from their coordinates like any other city.
class PrayerTimesWithoutStoredTablesTest : public PrayerTimesRepositoryTest {
protected:
    void SetUp() override {
        PrayerTimesRepositoryTest::SetUp();
        db->execute("DELETE FROM prayer_times");
    }
};

TEST_F(PrayerTimesWithoutStoredTablesTest, LibyanCitiesAreComputed) {
    EXPECT_FALSE(wait(repo->hasStoredTables()));
    const auto day = wait(repo->getPrayerTimesForDate(1, 17, 1, 2024));
    ASSERT_TRUE(day);
    // Tripoli's solar noon on 17 January: 12:00 UTC - 4 min x 13.18 (its
    // longitude) + 9.8 min (the equation of time then) = 11:17 UTC, 12:17 on
    // this computer's Berlin clock; the stored test row says 12:17 too, so
    // the other slots tell a computed day apart (stored fajr is 06:17).
    EXPECT_TRUE(day->dhuhr.startsWith(QStringLiteral("12:1"))) << day->dhuhr.toStdString();
    EXPECT_NE(day->fajr, QStringLiteral("06:17"));
    EXPECT_EQ(wait(repo->getPrayerTimesForMonth(1, 2, 2024)).size(), 29);
    // A Libyan city without coordinates still has no day.
    EXPECT_FALSE(wait(repo->getPrayerTimesForDate(4, 17, 1, 2024)));

    // Every Libyan city with coordinates can be picked, by Arabic name.
    EXPECT_EQ(codes(wait(repo->getLibyanCities())), (QStringList{"LY.Benghazi", "LY.TRIPOLI", "LY.MISRATA"}));
    // The selection stays where the user put it.
    EXPECT_EQ(wait(repo->normalizeLibyanSelection(*wait(repo->getCityById(3)))).id, 3);
    // Asking for a city with stored rows asks for nothing more than coordinates.
    const auto nearest = wait(repo->findNearestCity(QStringLiteral("LY"), true, 32.4, 15.1));
    ASSERT_TRUE(nearest);
    EXPECT_EQ(nearest->id, 3);
}

}  // namespace
