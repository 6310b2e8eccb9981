/*
 * Checks the tracing of a lost city code on two levels. The first test calls restoreSavedCity
 * directly with a table of stored choices; the others start a controller and look at what it
 * selects, reports and writes to the settings. The database is built anew for each test from an
 * SQL fixture, whose rows supply the expected codes, ids and coordinates. A choice must be stored
 * before startOnRepository, which returns only when the first load is done.
 */
#include "features/prayer_times/saved_city_restore.h"

#include "data/prayer/prayer_times_repository.h"
#include "features/prayer_times/prayer_times_source.h"
#include "features/prayer_times/test_support/prayer_times_fixture.h"
#include "platform/prefs/tolerant_read.h"
#include "platform/sqlite/sqlite_database.h"
#include "testing/debug_capture.h"
#include "testing/fixtures.h"

namespace {

// Hands the already open database over as a finished task, the form in which the repository asks
// for it.
QCoro::Task<DatabasePtr> ready(DatabasePtr db) { co_return db; }

// The controller over the real repository and a small city list, started
// on a profile whose city code the list no longer has.
class SavedCityRestoreTest : public PrayerTimesFixture {
protected:
    void SetUp() override {
        // The base goes first: prefs exists only after it, and the repository is given its raw
        // pointer.
        PrayerTimesFixture::SetUp();
        const QString path = dir.file(QStringLiteral("tawkit.db"));
        fixtures::buildDatabaseFromFile(path, QStringLiteral("data/prayer/prayer_times_fixture.sql"));
        db = SqliteDatabase::open(path);
        repository = std::make_shared<PrayerTimesRepository>([this] { return ready(db); }, prefs.get());
    }
    void TearDown() override {
        // The controller has to be gone before the repository it reads from, and the repository
        // before the database is closed.
        PrayerTimesFixture::TearDown();
        repository.reset();
        db->close();
    }
    // What an older build stored for a city, under a code the list dropped.
    void storeChoice(std::optional<qint64> id, const QString& name, const QString& country,
                     std::optional<std::pair<double, double>> at = std::nullopt) {
        // The dot sits at index 2, so a row with an empty country is read back with XX as its
        // country.
        prefs->setString(QStringLiteral("selected_city_code"), QStringLiteral("XX.ATLANTIS"));
        // Left out when absent, so that reading it yields no id instead of a zero.
        if (id) prefs->setInt(QStringLiteral("selected_city_id"), *id);
        prefs->setString(QStringLiteral("selected_city_name_ar"), name);
        prefs->setString(QStringLiteral("selected_country_code"), country);
        if (at) {
            prefs->setDouble(QStringLiteral("selected_city_lat"), at->first);
            prefs->setDouble(QStringLiteral("selected_city_lng"), at->second);
        }
    }
    // Takes the same steps as the base's start(), but over the repository and not the fake source.
    PrayerTimesController& startOnRepository() {
        controller = std::make_shared<PrayerTimesController>(
            std::make_shared<RepositoryPrayerTimesSource>(repository, prefs.get()), prefs.get());
        PrayerTimesController::registerController(controller);
        awaitTask(controller->ready());
        return *controller;
    }

    // Text is tried before number, so both kinds of setting can be compared as strings; other
    // kinds show as a question mark.
    QString settingsText(const QString& key) {
        if (const auto text = prefs::readString(*prefs, key)) return *text;
        if (const auto number = prefs::readDouble(*prefs, key)) return QString::number(*number);
        return QStringLiteral("?");
    }

    DatabasePtr db;
    std::shared_ptr<PrayerTimesRepository> repository;
};

TEST_F(SavedCityRestoreTest, AnUnknownCodeIsTracedByIdThenNameThenCoordinates) {
    struct Case {
        const char* name;
        std::optional<qint64> id;
        QString nameAr;
        QString country;
        std::optional<std::pair<double, double>> at;
        const char* expectedCode;  // nullptr: none answers
    };
    // The rows move from the strongest clue to the weakest. The first has an outdated name, so
    // only the id can find Hamburg; the row 11 km away has a name the list lacks and falls through
    // to the nearest city, Berlin.
    const Case cases[] = {
        {"by id", 11, QStringLiteral("اسم قديم"), QStringLiteral("DE"), std::nullopt, "DE.HAMBURG"},
        // An id the list gave to a city of another country is not the user's.
        {"id of another country, then the name", 10, QStringLiteral("القاهرة"), QStringLiteral("EG"), std::nullopt,
         "EG.CAIRO"},
        {"by name and country", std::nullopt, QStringLiteral("ميونخ"), QStringLiteral("DE"), std::nullopt, "DE.MUNICH"},
        {"same name, other country", std::nullopt, QStringLiteral("ميونخ"), QStringLiteral("AT"), std::nullopt,
         nullptr},
        {"coordinates 11 km away", std::nullopt, QStringLiteral("بوتسدام"), QStringLiteral("DE"),
         std::pair{52.45, 13.27}, "DE.BERLIN"},
        {"coordinates 150 km away", std::nullopt, QStringLiteral("لايبزيغ"), QStringLiteral("DE"),
         std::pair{51.34, 12.37}, nullptr},
        {"nothing to go by", std::nullopt, QString(), QString(), std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keys of the previous row would otherwise remain, as storeChoice leaves out absent
        // values.
        prefs->clear();
        storeChoice(c.id, c.nameAr, c.country, c.at);
        const auto choice = StoredCityChoice::read(*prefs);
        ASSERT_TRUE(choice.has_value());
        const auto found = awaitTask(restoreSavedCity(*repository, *choice));
        EXPECT_EQ(found ? found->cityCode : QString(),
                  c.expectedCode ? QString::fromLatin1(c.expectedCode) : QString());
    }
}

TEST_F(SavedCityRestoreTest, AFoundCityIsStoredUnderItsCurrentCode) {
    // Only name and country are stored, so the id 12 and the latitude read back below must come
    // from the city found.
    storeChoice(std::nullopt, QStringLiteral("ميونخ"), QStringLiteral("DE"));
    auto& c = startOnRepository();
    ASSERT_TRUE(c.selectedCity.value().has_value());
    EXPECT_EQ(c.selectedCity.value()->cityCode, QStringLiteral("DE.MUNICH"));
    EXPECT_EQ(prefs::readString(*prefs, QStringLiteral("selected_city_code")), QStringLiteral("DE.MUNICH"));
    EXPECT_EQ(prefs::readInt(*prefs, QStringLiteral("selected_city_id")), 12);
    EXPECT_EQ(prefs::readDouble(*prefs, QStringLiteral("selected_city_lat")), 48.1351);
    EXPECT_EQ(c.savedCityNotFound.value(), std::nullopt);
}

// A choice nothing answers for is kept as it was; the day's times come from
// the listed city nearest to it (or the default), and the controller says
// which city was lost until the user picks one.
TEST_F(SavedCityRestoreTest, AChoiceNothingAnswersForIsKeptAndReported) {
    for (const bool withCoordinates : {true, false}) {
        SCOPED_TRACE(withCoordinates ? "with coordinates" : "without");
        prefs->clear();
        storeChoice(std::nullopt, QStringLiteral("طبرق"), QStringLiteral("LY"),
                    withCoordinates ? std::optional(std::pair{32.08, 23.96}) : std::nullopt);
        // Lists the selected_ keys with their values, so an added, removed or changed key shows up
        // in the comparison.
        const auto choiceNow = [&] {
            QStringList out;
            for (const QString& key : prefs->keys())
                if (key.startsWith(QStringLiteral("selected_"))) out << key + QLatin1Char('=') + settingsText(key);
            return out;
        };
        const QStringList before = choiceNow();
        // Code, name and country make three keys; latitude and longitude bring it to five. No id
        // is stored.
        ASSERT_EQ(before.size(), withCoordinates ? 5 : 3);
        DebugCapture capture;
        auto& c = startOnRepository();
        EXPECT_EQ(c.savedCityNotFound.value(), QStringLiteral("طبرق"));
        ASSERT_TRUE(c.selectedCity.value().has_value());
        // Benghazi is the listed city nearest to Tobruk; without coordinates
        // the default city stands in.
        EXPECT_EQ(c.selectedCity.value()->cityCode,
                  withCoordinates ? QStringLiteral("LY.Benghazi") : QStringLiteral("LY.TRIPOLI"));
        EXPECT_EQ(choiceNow(), before) << "nothing of the choice is overwritten";
        EXPECT_EQ(capture.count(QStringLiteral("is not in the city list; it is kept as chosen")), 1);
        // Picking a city ends the notice.
        awaitTask(c.changeCity(*awaitTask(repository->getCityByCode(QStringLiteral("LY.MISRATA"))), false));
        EXPECT_EQ(c.savedCityNotFound.value(), std::nullopt);
        EXPECT_EQ(prefs::readString(*prefs, QStringLiteral("selected_city_code")), QStringLiteral("LY.MISRATA"));
        // Closed inside the loop because the next round clears the settings and starts a new
        // controller.
        controller->onClose();
        controller.reset();
    }
}

}  // namespace
