/*
 * Searches the city database the build writes, through the picker's own text clean-up, and checks
 * which city codes come back. Before each test the fixture points the asset root, the database
 * folder and the shared preferences at places of its own, then builds a database helper and a
 * repository over them; afterwards it takes everything down again. Typed text passes through
 * searchText before it reaches the repository, and awaitTask waits for the answer. Without a built
 * database the tests are skipped, so a skip tells nothing about the search.
 */
#include "features/prayer_times/city_picker/city_picker_flow.h"

#include "data/database/bundled_database.h"
#include "data/database/database_helper.h"
#include "data/prayer/prayer_times_repository.h"
#include "platform/assets/asset_bundle.h"
#include "platform/prefs/preferences.h"
#include "platform/sqlite/sqlite.h"
#include "testing/await_task.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace {

// Keeps the order and any duplicates of the result, so a failure message can print exactly what
// was found.
QStringList codes(const QList<CityModel>& cities) {
    QStringList out;
    for (const auto& c : cities) out << c.cityCode;
    return out;
}

// What the picker finds in the city list the program ships, searched the
// way the picker asks: the Libyan filter over the Libyan list and the
// repository's search for everything else.
class ShippedCitySearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString data = qEnvironmentVariable("SABELUNE_DATA_DIR");
        if (data.isEmpty() || !QFileInfo::exists(data + QStringLiteral("/assets/data/tawkit.db")))
            GTEST_SKIP() << "the build has not written the prayer database into SABELUNE_DATA_DIR";
        AssetBundle::setRootFolder(data);
        Sqlite::setDatabasesPath(m_databases.path());
        Preferences::setInstance(&m_prefs);
        m_helper = std::make_unique<DatabaseHelper>(&m_prefs);
        // The lambda asks the helper for its database through this fixture, so the helper has to
        // outlive the repository.
        m_repo = std::make_unique<PrayerTimesRepository>([this] { return m_helper->database(); }, &m_prefs);
    }
    // Runs after a skipped SetUp too, when both pointers are still null and resetting them does
    // nothing. The repository goes first because it reaches into the helper.
    void TearDown() override {
        m_repo.reset();
        m_helper.reset();
        closeBundledDatabasesForTesting();
        // The shared instance points at a member of this fixture and would dangle once the fixture
        // is destroyed.
        Preferences::setInstance(nullptr);
        Sqlite::setDatabasesPath({});
        AssetBundle::setRootFolder({});
    }

    QStringList abroad(const QString& typed) {
        return codes(awaitTask(m_repo->searchCities(CityPickerFlow::searchText(typed))));
    }

    TempDir m_databases;
    // Declared before m_prefs, whose initializer takes its file path from this folder.
    TempDir m_work;
    Preferences m_prefs{m_work.file(QStringLiteral("prefs.json"))};
    std::unique_ptr<DatabaseHelper> m_helper;
    std::unique_ptr<PrayerTimesRepository> m_repo;
};

TEST_F(ShippedCitySearchTest, FindsCitiesInArabicAndLatinLettersWithOrWithoutAccents) {
    const QList<CityModel> libyan = awaitTask(m_repo->getLibyanCities());
    // A nearly empty list would make the filter checks below meaningless, so the test stops here.
    ASSERT_GT(libyan.size(), 10);
    // The last spelling covers surrounding spaces and lower case together.
    for (const QString& typed : {QStringLiteral("طرابلس"), QStringLiteral("Tripoli"), QStringLiteral(" tripoli ")}) {
        EXPECT_TRUE(codes(CityPickerFlow::filterLibyanCities(libyan, typed)).contains(QStringLiteral("LY.TRIPOLI")))
            << typed.toStdString();
    }

    struct Case {
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {"Cairo", "EG.CAIRO"},   {"القاهرة", "EG.CAIRO"},  {"Jakarta", "ID.JAKARTA"},     {"jakarta", "ID.JAKARTA"},
        {"London", "UK.LONDON"}, {"Zürich", "CH.ZURICH"},  {"São Paulo", "BR.SAO_PAULO"}, {"Bogotá", "CO.BOGOTA"},
        {"Malmö", "SE.MALMO"},   {"طرابلس", "LB.TRIPOLI"},  // the Lebanese one: Libya has its own list
    };
    for (const Case& c : cases) {
        const QStringList found = abroad(QString::fromUtf8(c.typed));
        // Asks only that the city is among the results, so their order and number may change
        // freely.
        EXPECT_TRUE(found.contains(QString::fromLatin1(c.expected)))
            << c.typed << " found " << found.join(',').toStdString();
        // The same Arabic name fits a Libyan and a Lebanese city; only LB.TRIPOLI may appear,
        // since this search must leave out every LY. code.
        for (const QString& code : found) EXPECT_FALSE(code.startsWith(QStringLiteral("LY."))) << c.typed;
    }
    // Spaces and the umlaut go but the capital D stays, so matching "jakarta" to Jakarta is not
    // the work of this clean-up.
    EXPECT_EQ(CityPickerFlow::searchText(QStringLiteral("  Düsseldorf ")), QStringLiteral("Dusseldorf"));
    // Arabic marks are kept: only Latin accents go.
    EXPECT_EQ(CityPickerFlow::searchText(QStringLiteral("المضمّنة")), QStringLiteral("المضمّنة"));
}

// World cities typed in Arabic, as the search hint asks: the build takes
// their names from the desktop location list's Arabic catalogue.
TEST_F(ShippedCitySearchTest, FindsWorldCitiesByTheirArabicNames) {
    // Each typed name is also compared whole with the city's nameAr, so the spelling must be the
    // stored one, down to the hamza in إسطنبول. A name that merely finds the city is not enough.
    const struct {
        const char* typed;
        const char* expected;
    } cases[] = {
        {"لندن", "UK.LONDON"},          {"جاكرتا", "ID.JAKARTA"},
        {"باريس", "FR.PARIS"},          {"تورنتو", "CA.TORONTO"},
        {"مالمو", "SE.MALMO"},          {"برلين", "DE.BERLIN"},
        {"مدريد", "ES.MADRID"},         {"إسطنبول", "TR.ISTANBUL"},
        {"أنقرة", "TR.ANKARA"},         {"كوالا لامبور", "MY.KUALA_LUMPUR"},
        {"كراتشي", "PK.KARACHI"},       {"لاهور", "PK.LAHORE"},
        {"إسلام آباد", "PK.ISLAMABAD"}, {"دكا", "BD.DHAKA"},
        {"طهران", "IR.TEHRAN"},         {"نيروبي", "KE.NAIROBI"},
        {"داكار", "SN.DAKAR"},          {"سدني", "AU.SYDNEY"},
        {"ميلبورن", "AU.MELBOURNE"},    {"شيكاغو", "US.CHICAGO"},
        {"نيويورك", "US.NEW_YORK"},     {"أوتاوا", "CA.OTTAWA"},
        {"مونتريال", "CA.MONTREAL"},    {"سنغافورة", "SG.SINGAPORE"},
        {"مانيلا", "PH.MANILA"},        {"جوهانسبرغ", "ZA.JOHANNESBURG"},
        {"أمستردام", "NL.AMSTERDAM"},   {"استوكهولم", "SE.STOCKHOLM"},
        {"هلسنكي", "FI.HELSINKI"},      {"بودابست", "HU.BUDAPEST"},
        {"كايين", "FR.CAYENNE"},  // named by its time zone, placed under its own country code
    };
    for (const auto& c : cases) {
        const QList<CityModel> found =
            awaitTask(m_repo->searchCities(CityPickerFlow::searchText(QString::fromUtf8(c.typed))));
        const auto at = std::find_if(found.begin(), found.end(),
                                     [&](const CityModel& city) { return city.cityCode == QLatin1String(c.expected); });
        // Stops the test before the end iterator could be dereferenced below; cities after the
        // first missing one are then not tried.
        ASSERT_NE(at, found.end()) << c.typed << " found " << codes(found).join(',').toStdString();
        // The list shows the city under the name that was typed.
        EXPECT_EQ(at->nameAr, QString::fromUtf8(c.typed)) << c.expected;
    }
    // The Latin name still finds it.
    EXPECT_TRUE(abroad(QStringLiteral("London")).contains(QStringLiteral("UK.LONDON")));
}

}  // namespace
