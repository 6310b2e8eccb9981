/*
 * Runs the program's own helper and repository against the prayer database the build produced, so
 * bad generated data fails a test here. The fixture points the process-wide asset, database and
 * preference settings at that data and at temporary folders. Each test then asks the repository
 * for cities and times and waits for every returned task before checking it. One test covers the
 * city list, searches and known positions; the other ties exact city codes to the first fajr
 * derived from the listed one.
 */
#include "platform/assets/asset_bundle.h"
#include "data/database/bundled_database.h"
#include "data/database/database_helper.h"
#include "data/prayer/prayer_times_repository.h"
#include "core/prayer/first_fajr.h"
#include "platform/prefs/preferences.h"
#include "platform/sqlite/sqlite.h"
#include "testing/await_task.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace {

// The prayer database the build writes from the public city list, opened the
// way the program opens it.
class ShippedPrayerDatabaseTest : public ::testing::Test {
protected:
    // A failed assertion here returns early with m_helper and m_repo still null. GoogleTest runs
    // TearDown even then, and resetting a null unique_ptr does nothing.
    void SetUp() override {
        const QString data = qEnvironmentVariable("SABELUNE_DATA_DIR");
        // A missing database is a broken build, not a reason to skip.
        ASSERT_TRUE(!data.isEmpty() && QFileInfo::exists(data + QStringLiteral("/assets/data/tawkit.db")))
            << "the build has not written the prayer database into SABELUNE_DATA_DIR";
        AssetBundle::setRootFolder(data);
        Sqlite::setDatabasesPath(m_databases.path());
        Preferences::setInstance(&m_prefs);
        m_helper = std::make_unique<DatabaseHelper>(&m_prefs);
        // The callback looks m_helper up on each call instead of holding a database, so the helper
        // must outlive the repository.
        m_repo = std::make_unique<PrayerTimesRepository>([this] { return m_helper->database(); }, &m_prefs);
    }
    void TearDown() override {
        // The repository goes before the helper its callback uses. The databases are closed while
        // their temporary folder still exists, because the members are destroyed only after
        // TearDown. For the same reason the global preferences pointer is cleared here, before
        // m_prefs dies.
        m_repo.reset();
        m_helper.reset();
        closeBundledDatabasesForTesting();
        Preferences::setInstance(nullptr);
        Sqlite::setDatabasesPath({});
        AssetBundle::setRootFolder({});
    }

    // GoogleTest builds a new fixture object for each test, so both folders start fresh.
    TempDir m_databases;
    TempDir m_work;
    // Built from m_work, so it must stay declared after it: members are initialised in declaration
    // order.
    Preferences m_prefs{m_work.file(QStringLiteral("prefs.json"))};
    std::unique_ptr<DatabaseHelper> m_helper;
    std::unique_ptr<PrayerTimesRepository> m_repo;
};

TEST_F(ShippedPrayerDatabaseTest, OpensThroughTheHelperAndFindsCitiesWorldwide) {
    const DatabasePtr db = awaitTask(m_helper->database());
    EXPECT_TRUE(DatabaseHelper::hasTawkitContent(*db));
    // A lower bound, so the city list can grow without touching the test.
    EXPECT_GT(db->rawQuery(QStringLiteral("SELECT COUNT(*) AS n FROM cities")).first().value("n").toLongLong(), 15000);

    const CityModel tripoli = awaitTask(m_repo->getDefaultCity());
    EXPECT_EQ(tripoli.cityCode, QStringLiteral("LY.TRIPOLI"));
    EXPECT_GT(tripoli.id, 0);  // from the database, not the built-in record
    EXPECT_EQ(tripoli.nameAr, QStringLiteral("طرابلس"));
    // EXPECT_DOUBLE_EQ allows only a few units in the last place, so a position rounded to 32.90
    // would fail.
    EXPECT_DOUBLE_EQ(*tripoli.lat, 32.9029);
    EXPECT_DOUBLE_EQ(*tripoli.lng, 13.1803);
    // Without stored tables the default city still has its times.
    EXPECT_TRUE(awaitTask(m_repo->getPrayerTimesForDate(tripoli.id, 1, 7, 2026)));

    // Real positions, to a tenth of a degree, with their hemispheres.
    const struct {
        const char* query;
        const char* code;
        const char* country;
        double lat, lng;
    } cases[] = {
        {"القاهرة", "EG.CAIRO", "EG", 30.05, 31.25},
        {"مكة", "SA.MAKKAH", "SA", 21.43, 39.82},
        {"Jakarta", "ID.JAKARTA", "ID", -6.16, 106.83},
        {"London", "UK.LONDON", "UK", 51.52, -0.10},
    };
    for (const auto& c : cases) {
        const auto found = awaitTask(m_repo->searchCities(QString::fromUtf8(c.query)));
        // A search may return several cities, so the wanted one is picked by its code and its rank
        // is not tested.
        const auto it = std::find_if(found.begin(), found.end(),
                                     [&](const CityModel& city) { return city.cityCode == QLatin1String(c.code); });
        // Must be fatal, since the lines below dereference the iterator.
        ASSERT_NE(it, found.end()) << c.query;
        EXPECT_EQ(it->countryCode, QLatin1String(c.country)) << c.query;
        // The tolerance is tight enough to catch a lost sign: Jakarta at 6.16 would be 12.32
        // degrees off, and even London's -0.10 would be 0.2 off.
        EXPECT_NEAR(*it->lat, c.lat, 0.1) << c.query;
        EXPECT_NEAR(*it->lng, c.lng, 0.1) << c.query;
    }

    // Libyan cities are offered from their own list.
    const auto libyan = awaitTask(m_repo->getLibyanCities());
    EXPECT_GT(libyan.size(), 30);
    EXPECT_TRUE(std::any_of(libyan.begin(), libyan.end(),
                            [](const CityModel& c) { return c.nameAr == QStringLiteral("بنغازي"); }));
}

// The cities whose listed fajr is the second fajr, opened by their codes
// exactly as written, each with a real Libyan position and a first fajr.
TEST_F(ShippedPrayerDatabaseTest, SecondFajrCitiesHaveTheirCodesAndAFirstFajr) {
    const char* codes[] = {
        "LY.ABARIQAH",        "LY.ALBAYDAA",       "LY.ALGATRON",     "LY.ALKAFRAH",      "LY.AWJALH",
        "LY.Ajdabiya",        "LY.Almarag",        "LY.BRAK",         "LY.Benghazi",      "LY.DARNAH",
        "LY.Emsaed",          "LY.Hoon",           "LY.IJKHARRA",     "LY.Jalo",          "LY.M.abraq",
        "LY.M.barqinshatti",  "LY.M.beershahab",   "LY.M.edrishatti", "LY.M.harawa",      "LY.M.marsadefna",
        "LY.M.qaara",         "LY.M.qaserjadi",    "LY.M.qmenes",     "LY.M.qordashatti", "LY.M.qubba",
        "LY.M.salooq",        "LY.M.sokna",        "LY.M.tazerbo",    "LY.M.temesa",      "LY.M.trahgen",
        "LY.M.umrezam",       "LY.M.wadibawanees", "LY.M.wadiutba",   "LY.M.weddan",      "LY.M.zallah",
        "LY.SABHA",           "LY.Shahat",         "LY.Tobruk",       "LY.Ubari",         "LY.ghat",
        "LY.morzg_wadi_etba", "LY.mrada"};
    for (const char* c : codes) {
        const QString code = QString::fromUtf8(c);
        const auto city = awaitTask(m_repo->getCityByCode(code));
        ASSERT_TRUE(city) << c;
        EXPECT_EQ(city->countryCode, QStringLiteral("LY")) << c;
        ASSERT_TRUE(city->lat && city->lng) << c;
        // A rough box that also catches swapped coordinates: a latitude of 13.18, Tripoli's
        // longitude, falls below 19.5.
        EXPECT_TRUE(*city->lat > 19.5 && *city->lat < 33.5 && *city->lng > 9.3 && *city->lng < 25.2) << c;
        // One Arabic letter is enough; a name left wholly in Latin letters fails.
        EXPECT_TRUE(city->nameAr.contains(QRegularExpression(QStringLiteral("[\\x{0600}-\\x{06FF}]")))) << c;
        // Only the exact spelling is a second-fajr city.
        EXPECT_TRUE(FirstFajr::enabledFor(std::nullopt, code)) << c;
        // Changes the case so that the spelling always differs: LY.BRAK is tried as ly.brak,
        // LY.Hoon as LY.HOON. The lookup must find neither.
        EXPECT_FALSE(awaitTask(m_repo->getCityByCode(code == code.toUpper() ? code.toLower() : code.toUpper()))) << c;

        // The solstices, with the year's longest and shortest days in Libya.
        for (const QDate date : {QDate(2026, 6, 21), QDate(2026, 12, 21)}) {
            const auto day = awaitTask(m_repo->getPrayerTimesForDate(city->id, date.day(), date.month(), date.year()));
            ASSERT_TRUE(day) << c;
            const QDateTime fajr = day->timeForPrayer(PrayerName::fajr, date);
            const auto first = FirstFajr::time(code, FirstFajr::enabledFor(std::nullopt, code), fajr, 20, city->lat);
            ASSERT_TRUE(first) << c;
            // The sun rises from 18.4 to 15 degrees in 16 to 23 minutes at Libyan latitudes.
            const qint64 lead = first->secsTo(fajr) / 60;
            // The division drops the seconds, so a lead of 23 minutes 59 seconds still counts as
            // 23. A first fajr after the listed one gives a lead of zero or less and fails here.
            EXPECT_GE(lead, 15) << c << " " << date.toString(Qt::ISODate).toStdString();
            EXPECT_LE(lead, 23) << c << " " << date.toString(Qt::ISODate).toStdString();
        }
    }
    // The counterexample: a Libyan city that is in the database but must not get a first fajr by
    // default.
    const auto tripoli = awaitTask(m_repo->getCityByCode(QStringLiteral("LY.TRIPOLI")));
    ASSERT_TRUE(tripoli);
    EXPECT_FALSE(FirstFajr::enabledFor(std::nullopt, tripoli->cityCode));
}

}  // namespace
