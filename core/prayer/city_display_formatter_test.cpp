/*
 * Pins down which name a city is shown under and how the Arabic supplement is loaded behind that
 * choice. The plain tests call CityDisplayFormatter without loading a supplement, so their results
 * rest on the stored name, the built-in map and the city code. The fixture tests write an asset
 * into a temporary bundle, load it, and then ask both the supplement and the formatter.
 * Supplement, bundle root and threading switch are shared by the whole process, so the fixture
 * resets them around each test.
 */
#include "core/prayer/city_arabic_supplement.h"
#include "core/prayer/city_display_formatter.h"

#include "platform/assets/asset_bundle.h"
#include "core/content/json_asset.h"
#include "testing/await_task.h"
#include "testing/debug_capture.h"
#include "testing/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The id is the same for every city and the coordinates stay empty; the cases differ only in
// country, code and stored name.
CityModel city(const QString& country, const QString& code, const QString& nameAr) {
    CityModel c;
    c.id = 1;
    c.countryCode = country;
    c.cityCode = code;
    c.nameAr = nameAr;
    return c;
}

// A supplement shipped in a bundle of our own.
class CitySupplementTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A supplement is read once and then kept, so a map left from an earlier test would hide
        // the asset this test ships.
        CityArabicSupplement::resetForTesting();
        AssetBundle::setRootFolder(dir.path());
        wasOffThread = JsonAsset::offThread();
    }
    void TearDown() override {
        CityArabicSupplement::resetForTesting();
        AssetBundle::setRootFolder(QString());
        JsonAsset::setOffThread(wasOffThread);
    }
    // Only writes the file, replacing an earlier one; nothing is read until load() runs.
    void ship(const QByteArray& json) { dir.write(CityArabicSupplement::kAssetPath, json); }

    TempDir dir;
    bool wasOffThread = false;
};

TEST(CityDisplayFormatter, PicksTheDisplayNameByRegionAndStoredName) {
    struct Case {
        const char* country;
        const char* code;
        const char* nameAr;
        QString expected;
    };
    // Each row isolates one rule. "Ain_Oussera_3" loses its underscore and number,
    // "DE.REGION__TOWN_2" keeps only what follows the double underscore, and "DE." has no name
    // after the dot, so the whole code is shown. A stored "12" stays for Germany but gives way to
    // the code's name for Saudi Arabia. An Arabic stored name is kept for Libya, while France and
    // "gb" show the Latin name from the code.
    const Case cases[] = {
        {"LY", "LY.TRIPOLI", "طرابلس", QStringLiteral("طرابلس")},
        {"DZ", "DZ.AIN_OUSSERA", "Ain_Oussera_3", QStringLiteral("Ain Oussera")},
        {"DZ", "DZ.EL_BAYADH", "", QStringLiteral("El Bayadh")},
        {"ES", "ES.ROQUETAS_DE_MAR", "ROQUETAS_DE_MAR", QStringLiteral("Roquetas de Mar")},
        {"ES", "ES.PUERTO_DE_LA_CRUZ", "", QStringLiteral("Puerto de la Cruz")},
        {"FR", "FR.LE_HAVRE", "", QStringLiteral("Le Havre")},
        {"FR", "FR.PARIS", "باريس", QStringLiteral("Paris")},
        {"US", "US.NEW_YORK", "NEW_YORK_", QStringLiteral("New York")},
        {"DE", "DE.REGION__TOWN_2", "", QStringLiteral("Town")},
        {"FR", "TR.ADIYAMAN", "Adiyaman", QStringLiteral("أديامان")},  // the built-in map first, any country
        {"eg", "eg.cairo2", "Cairo", QStringLiteral("القاهرة")},
        {"gb", "GB.LONDON", "لندن", QStringLiteral("London")},
        {"LY", "TRIPOLI", "", QStringLiteral("Tripoli")},
        {"DE", "DE.BERLIN", "12", QStringLiteral("12")},
        {"SA", "SA.ABHA", "12", QStringLiteral("Abha")},
        {"SA", "SA.X_Y", "  مكة__المكرمة ", QStringLiteral("مكة المكرمة")},
        {"DE", "DE.", "", QStringLiteral("DE.")},
        {"FR", "FR.LYON", "***", QStringLiteral("***")},
    };
    for (const auto& c : cases) {
        const CityModel model =
            city(QString::fromUtf8(c.country), QString::fromUtf8(c.code), QString::fromUtf8(c.nameAr));
        // The code is printed on failure because all rows share this one check.
        EXPECT_EQ(CityDisplayFormatter::primaryLabel(model), c.expected) << c.code;
    }
}

TEST(CityDisplayFormatter, CountryLabelAndDirection) {
    EXPECT_EQ(CityDisplayFormatter::countryLabel(city("ly", "LY.X", "")), QStringLiteral("ليبيا"));
    EXPECT_EQ(CityDisplayFormatter::countryLabel(city("UK", "UK.X", "")), QStringLiteral("المملكة المتحدة"));
    EXPECT_EQ(CityDisplayFormatter::countryLabel(city("gb", "GB.X", "")), QStringLiteral("GB"));
    EXPECT_EQ(CityDisplayFormatter::directionFor(QStringLiteral("Paris باريس")), Qt::RightToLeft);
    EXPECT_EQ(CityDisplayFormatter::directionFor(QStringLiteral("Paris")), Qt::LeftToRight);
    // Empty text holds no Arabic letter, so it falls to left to right.
    EXPECT_EQ(CityDisplayFormatter::directionFor(QString()), Qt::LeftToRight);
}

TEST_F(CitySupplementTest, LoadsOnceUpperCasesKeysAndYieldsToTheBuiltInMap) {
    // With reading moved off the thread, the second load below can meet the first one still under
    // way.
    JsonAsset::setOffThread(true);
    ship(R"({"ly.misrata": "مصراتة", "TR.ADIYAMAN": "اسم آخر", "US.NEW_YORK": "نيويورك"})");
    const CityModel misrata = city("LY", "LY.MISRATA", "Misrata");
    EXPECT_EQ(CityDisplayFormatter::primaryLabel(misrata), QStringLiteral("Misrata"));  // not loaded yet

    testing_support::Running<void> first(CityArabicSupplement::load());
    // Started before the first is waited for: both calls must finish, and leave one usable map.
    testing_support::Running<void> second(CityArabicSupplement::load());
    first.wait();
    second.wait();
    EXPECT_TRUE(CityArabicSupplement::isLoaded());
    // The asset spells the key "ly.misrata" and the lookup asks for "Ly.Misrata"; they meet
    // because case is levelled on both sides.
    EXPECT_EQ(CityArabicSupplement::lookup(QStringLiteral("Ly.Misrata")), QStringLiteral("مصراتة"));
    EXPECT_EQ(CityDisplayFormatter::primaryLabel(misrata), QStringLiteral("مصراتة"));
    // The supplement shipped another name for this code, yet the built-in one wins.
    EXPECT_EQ(CityDisplayFormatter::primaryLabel(city("TR", "TR.ADIYAMAN", "")), QStringLiteral("أديامان"));
    // Outside the Arab region the supplement still comes before the code's name.
    EXPECT_EQ(CityDisplayFormatter::primaryLabel(city("US", "US.NEW_YORK", "NEW_YORK_")), QStringLiteral("نيويورك"));

    // Never read again.
    ship(R"({"LY.MISRATA": "changed"})");
    // The file now says "changed", but a load after a successful one keeps the first map.
    awaitTask(CityArabicSupplement::load());
    EXPECT_EQ(CityArabicSupplement::lookup(QStringLiteral("LY.MISRATA")), QStringLiteral("مصراتة"));
}

// A blank file and a JSON array both count as loaded with no entries, which is kept apart from a
// failure: no failure flag and no log line.
TEST_F(CitySupplementTest, EmptyOrNonObjectAssetIsAnEmptyMapWithoutComplaint) {
    JsonAsset::setOffThread(false);
    for (const QByteArray& body : {QByteArray("  \n "), QByteArray(R"(["LY.MISRATA"])")}) {
        // Without this the second body would never be read, since the first one already counts as
        // loaded.
        CityArabicSupplement::resetForTesting();
        ship(body);
        DebugCapture log;
        awaitTask(CityArabicSupplement::load());
        EXPECT_TRUE(CityArabicSupplement::isLoaded());
        EXPECT_FALSE(CityArabicSupplement::loadFailed());
        EXPECT_FALSE(CityArabicSupplement::lookup(QStringLiteral("LY.MISRATA")));
        EXPECT_FALSE(log.contains(QStringLiteral("CityArabicSupplement.load")));
    }
}

// A missing file and malformed JSON are both failures, and the outcome must be the same whether
// the asset is read on or off the calling thread.
TEST_F(CitySupplementTest, MissingOrBrokenAssetIsLoggedOnceAndNotRetried) {
    for (const bool offThread : {false, true}) {
        JsonAsset::setOffThread(offThread);
        CityArabicSupplement::resetForTesting();
        // One capture spans the whole round, so the counts below add up: 1 after the missing file,
        // still 1 after the repeated load, 2 after the broken JSON.
        DebugCapture log;
        awaitTask(CityArabicSupplement::load());  // nothing shipped
        EXPECT_TRUE(CityArabicSupplement::loadFailed());
        EXPECT_EQ(log.count(QStringLiteral("CityArabicSupplement.load: ")), 1);

        // A good file arriving after the failure changes nothing, because the failure is
        // remembered until a reset.
        ship(R"({"LY.MISRATA": "مصراتة"})");
        awaitTask(CityArabicSupplement::load());
        EXPECT_FALSE(CityArabicSupplement::lookup(QStringLiteral("LY.MISRATA")));
        EXPECT_EQ(log.count(QStringLiteral("CityArabicSupplement.load: ")), 1);

        CityArabicSupplement::resetForTesting();
        ship("{ not json");
        awaitTask(CityArabicSupplement::load());
        EXPECT_TRUE(CityArabicSupplement::loadFailed());
        EXPECT_EQ(log.count(QStringLiteral("CityArabicSupplement.load: ")), 2);
        // The next round starts by expecting no asset, so the broken one has to go.
        QFile::remove(dir.file(CityArabicSupplement::kAssetPath));
    }
}

}  // namespace
