/*
 * Exercises how the prayer-times controller picks, stores and rechecks its city, and how the
 * remembered location grant decides whether a position may be used. The fixture tests first fill
 * the fakes (source, location, preferences), then call start(), because the first load reads them
 * there. Results are checked on two sides: the controller's observable values, and the lists in
 * which the source fake records what was saved or requested. A test that starts twice resets the
 * controller in between, so the second one begins from the stored state.
 */
#include "features/prayer_times/location_access.h"
#include "features/prayer_times/test_support/prayer_times_fixture.h"

#include "testing/debug_capture.h"
#include "platform/prefs/tolerant_read.h"

namespace {

class PrayerTimesCityTest : public PrayerTimesFixture {
protected:
    // Sets the flag grantedQuietly() needs. Without it the answer is false even while the
    // permission itself is granted, as the first test shows.
    void grantRemembered() { prefs->setBool(LocationAccess::kGrantedKey, true); }

    CityModel misrata =
        makeCity(11, QStringLiteral("LY"), QStringLiteral("LY.MISRATA"), QStringLiteral("مصراتة"), 32.37, 15.09);
    CityModel tunis =
        makeCity(900, QStringLiteral("TN"), QStringLiteral("TN.TUNIS"), QStringLiteral("تونس"), 36.8, 10.18);
};

TEST(LibyaOutline, TellsInsideFromOutside) {
    struct Case {
        const char* place;
        double lat, lng;
        bool inside;
    };
    const Case cases[] = {
        {"Tripoli", 32.9, 13.2, true},  {"Benghazi", 32.1, 20.07, true}, {"Sabha", 27.04, 14.43, true},
        {"Kufra", 24.2, 23.3, true},    {"Tunis", 36.8, 10.2, false},    {"Cairo", 30.0, 31.2, false},
        {"Djerba", 33.8, 10.85, false}, {"Niamey", 13.5, 2.1, false},
    };
    // Cairo shares Libya's latitudes and is outside by longitude, while Djerba shares its
    // longitudes and is outside by latitude, so a test on one coordinate alone would fail here.
    for (const auto& c : cases) EXPECT_EQ(isInLibya(c.lat, c.lng), c.inside) << c.place;
}

TEST_F(PrayerTimesCityTest, QuietGrantNeverPromptsAndForgetsARevokedPermission) {
    EXPECT_FALSE(awaitTask(LocationAccess::grantedQuietly()));  // nothing remembered
    grantRemembered();
    EXPECT_TRUE(awaitTask(LocationAccess::grantedQuietly()));
    // The preference still says granted while the system now says denied. The quiet check has to
    // answer false and write false over the flag, all without a prompt; only request() may raise
    // the prompt count.
    location->permission = LocationPermission::denied;
    EXPECT_FALSE(awaitTask(LocationAccess::grantedQuietly()));
    EXPECT_EQ(prefs::readBool(*prefs, LocationAccess::kGrantedKey), false);
    EXPECT_EQ(location->prompts, 0);

    EXPECT_EQ(awaitTask(LocationAccess::request()), LocationPermission::whileInUse);
    EXPECT_EQ(location->prompts, 1);
    EXPECT_EQ(prefs::readBool(*prefs, LocationAccess::kGrantedKey), true);
}

TEST_F(PrayerTimesCityTest, FirstStartDetectsOrFallsBackToTheDefaultCity) {
    // With no saved city and automatic mode off, the choice falls through to first-start
    // detection, the branch that stores both the city and the automatic flag.
    source->saved.reset();
    grantRemembered();
    location->position = GeoPosition{32.37, 15.09};
    source->nearestLibyan = misrata;
    auto& c = start();
    EXPECT_EQ(c.selectedCity.value(), misrata);
    EXPECT_TRUE(c.isLocationAuto.value());
    EXPECT_EQ(source->savedCities, QList<CityModel>{misrata});
    EXPECT_EQ(source->savedAuto, QList<bool>{true});
    EXPECT_EQ(source->nearestRequests, QStringList{QStringLiteral("LY rows")});

    // No position: the default city, not automatic.
    source->saved.reset();
    // The recorded saves are cleared so that the last expectation sees only what the second start
    // stored.
    source->savedCities.clear();
    source->savedAuto.clear();
    location->position.reset();
    controller.reset();
    auto& again = start();
    EXPECT_EQ(again.selectedCity.value(), CityModel::builtInDefault());
    EXPECT_FALSE(again.isLocationAuto.value());
    EXPECT_EQ(source->savedAuto, QList<bool>{false});
}

TEST_F(PrayerTimesCityTest, StartReplacesALibyanCityWithoutRowsAndStoresIt) {
    const CityModel noRows = makeCity(40, QStringLiteral("LY"), QStringLiteral("LY.NOROWS"), QStringLiteral("قرية"));
    source->saved = noRows;
    // The source fake maps id 40 to misrata, id 11. Because the ids differ, the load stores the
    // replacement as well as selecting it.
    source->normalized.insert(40, misrata);
    auto& c = start();
    EXPECT_EQ(c.selectedCity.value(), misrata);
    EXPECT_EQ(source->savedCities, QList<CityModel>{misrata});
}

TEST_F(PrayerTimesCityTest, AutomaticModeUsesTheDetectedCityForTheRunOnly) {
    // In automatic mode a detected city is returned before the storing branch is reached, so the
    // selection changes while savedCities stays empty.
    source->automatic = true;
    grantRemembered();
    location->position = GeoPosition{36.8, 10.18};
    source->nearestElsewhere = tunis;
    auto& c = start();
    EXPECT_EQ(c.selectedCity.value(), tunis);
    EXPECT_EQ(source->nearestRequests, QStringList{QStringLiteral("!LY")});
    EXPECT_TRUE(source->savedCities.isEmpty());
}

TEST_F(PrayerTimesCityTest, SecondFajrOffsetRepairRunsOnce) {
    const CityModel benghazi =
        makeCity(3, QStringLiteral("LY"), QStringLiteral("LY.Benghazi"), QStringLiteral("بنغازي"), 32.1, 20.07);
    source->saved = benghazi;
    // An offset of 12 is at or above the limit of 10 and the city lists the second fajr, so it is
    // cleared to 0, both in the preferences and in the live alert settings.
    prefs->setInt(QStringLiteral("offset_fajr"), 12);
    start();
    EXPECT_EQ(prefs::readInt(*prefs, QStringLiteral("offset_fajr")), 0);
    EXPECT_EQ(alerts->offsetFajr.value(), 0);
    EXPECT_EQ(prefs::readBool(*prefs, QStringLiteral("second_fajr_offset_checked")), true);

    // The checked flag is now stored, so the same value of 12 counts as the user's own and
    // survives the next start.
    prefs->setInt(QStringLiteral("offset_fajr"), 12);
    controller.reset();
    start();
    EXPECT_EQ(prefs::readInt(*prefs, QStringLiteral("offset_fajr")), 12);
}

TEST_F(PrayerTimesCityTest, ChangingTheCityByHandStoresItViewsTodayAndTurnsAutomaticOff) {
    source->automatic = true;
    auto& c = start();
    c.goToNextDay();
    // Counted after the step to the next day, because loading a day other than today plans
    // nothing. The change of city must then add exactly one pass.
    const int passes = pass->passes;
    awaitTask(c.changeCity(misrata));
    EXPECT_EQ(c.selectedCity.value(), misrata);
    EXPECT_FALSE(c.isLocationAuto.value());
    EXPECT_EQ(source->savedAuto.last(), false);
    EXPECT_EQ(source->savedCities.last(), misrata);
    EXPECT_TRUE(c.isToday());
    EXPECT_EQ(c.selectedDayPrayers.value(), c.todayPrayers.value());
    EXPECT_EQ(pass->passes, passes + 1);

    // A later resume starts no recheck.
    grantRemembered();
    location->position = GeoPosition{36.8, 10.18};
    // An hour is well past the fifteen-minute interval and a position is available, so it is the
    // automatic flag, now off, that stops the check.
    EXPECT_FALSE(awaitTask(c.recheckAutoCity(clock.now().addSecs(3600))));
    EXPECT_EQ(location->positionRequests, 0);
}

TEST_F(PrayerTimesCityTest, DetectionAskedByTheUserSelectsTheCityAsAutomatic) {
    auto& c = start();
    location->permission = LocationPermission::denied;
    location->answerToRequest = LocationPermission::deniedForever;
    EXPECT_FALSE(awaitTask(c.detectAndApplyNearestCity()));
    EXPECT_EQ(location->positionRequests, 0);
    EXPECT_FALSE(c.isDetectingLocation.value());

    location->permission = LocationPermission::denied;  // asked again, the user allows it
    location->answerToRequest = LocationPermission::whileInUse;
    location->position = GeoPosition{32.37, 15.09};
    source->nearestLibyan = misrata;
    bool sawDetecting = false;
    // The flag is false both before and after the detection, so only a subscriber can see that it
    // was true in between.
    auto watch = c.isDetectingLocation.subscribe([&](const bool& on) { sawDetecting = sawDetecting || on; });
    EXPECT_EQ(awaitTask(c.detectAndApplyNearestCity()), misrata);
    EXPECT_TRUE(sawDetecting);
    EXPECT_FALSE(c.isDetectingLocation.value());
    EXPECT_EQ(c.selectedCity.value(), misrata);
    EXPECT_TRUE(c.isLocationAuto.value());
    EXPECT_EQ(source->savedAuto.last(), true);
}

TEST_F(PrayerTimesCityTest, RecheckRunsAtMostEveryFifteenMinutes) {
    source->automatic = true;
    grantRemembered();
    location->position = GeoPosition{32.9, 13.2};
    source->nearestLibyan = tripoli;
    auto& c = start();
    // Starting in automatic mode already asks for a position, so later requests are counted from
    // here.
    const int positions = location->positionRequests;
    const QDateTime started = clock.now();

    // The controller takes its start as the last check, so ten minutes later is too soon.
    EXPECT_FALSE(awaitTask(c.recheckAutoCity(started.addSecs(10 * 60))));
    EXPECT_EQ(location->positionRequests, positions);

    const int requests = int(source->dayRequests.size());
    EXPECT_FALSE(awaitTask(c.recheckAutoCity(started.addSecs(20 * 60))));  // same city id
    EXPECT_EQ(location->positionRequests, positions + 1);
    EXPECT_EQ(source->dayRequests.size(), requests);  // no reload

    // The check at 20 minutes restarted the interval although it changed nothing: 30 is only 10
    // minutes after it, 36 is 16. The refused call at 30 must not restart it, or 36 would be
    // refused too.
    source->nearestLibyan = misrata;
    EXPECT_FALSE(awaitTask(c.recheckAutoCity(started.addSecs(30 * 60))));  // too soon after the last
    EXPECT_EQ(awaitTask(c.recheckAutoCity(started.addSecs(36 * 60))), misrata);
    EXPECT_EQ(c.selectedCity.value(), misrata);
    EXPECT_TRUE(c.isLocationAuto.value());
}

TEST_F(PrayerTimesCityTest, TwoRechecksTogetherRunOnce) {
    source->automatic = true;
    grantRemembered();
    location->position = GeoPosition{32.9, 13.2};
    source->nearestLibyan = tripoli;
    auto& c = start();
    const int positions = location->positionRequests;
    const QDateTime later = clock.now().addSecs(20 * 60);

    source->nearestLibyan = misrata;
    // The gate keeps the first check waiting for its position while the second one is made.
    location->holdPosition = std::make_shared<Gate>();
    testing_support::Running<std::optional<CityModel>> first(c.recheckAutoCity(later));
    // This call is 20 minutes after the first, so the interval would allow it; the check still
    // running is what turns it away.
    EXPECT_FALSE(awaitTask(c.recheckAutoCity(later.addSecs(20 * 60))));
    EXPECT_EQ(location->positionRequests, positions + 1);
    location->holdPosition->open();
    EXPECT_EQ(first.wait(), misrata);
}

TEST_F(PrayerTimesCityTest, FailedRecheckIsLogged) {
    source->automatic = true;
    grantRemembered();
    location->position = GeoPosition{32.37, 15.09};
    source->nearestLibyan = misrata;
    auto& c = start();
    // Moving the selection off the detected city makes the recheck find a change and load the day,
    // which is where the failure is raised.
    c.selectedCity.set(tripoli);
    source->failing.insert(kTuesday);
    DebugCapture log;
    EXPECT_FALSE(awaitTask(c.recheckAutoCity(clock.now().addSecs(20 * 60))));
    EXPECT_TRUE(log.contains(QStringLiteral("[PrayerTimesController] auto city recheck failed: table unreadable")));
    // The failed check is over: a later one runs.
    source->failing.clear();
    const int positions = location->positionRequests;
    awaitTask(c.recheckAutoCity(clock.now().addSecs(40 * 60)));
    EXPECT_EQ(location->positionRequests, positions + 1);
}

}  // namespace
