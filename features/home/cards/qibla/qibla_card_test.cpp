/*
 * Checks the order in which position sources win, and drives whole cards through city resolution,
 * the last known position and the fresh fix. CardSources replaces the card's sources with canned
 * answers, and a Gate holds the device fix back so that the state before it arrives can be
 * checked. The tests watch mapKey(), which changes when the map moves, and pump the event loop
 * until the expected key or count appears.
 */
#include "features/home/cards/qibla/qibla_card.h"
#include "features/prayer_times/location_access.h"
#include "features/prayer_times/test_support/prayer_times_fixture.h"
#include "features/qibla/qibla_map_panel.h"
#include "testing/event_wait.h"

#include <QAbstractButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Processes events in 10 ms slices, since the card's coroutines and timers need a running event
// loop. The final call to done() decides, so a condition met in the last slice still passes.
bool waitUntil(const std::function<bool()>& done, int limitMs = 3000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) testing_support::processEventsFor(10);
    return done();
}

// Sources the test answers for: what the repository resolves, the default
// city and the device fix (held until the test lets it go).
struct CardSources {
    std::optional<GeoCoordinates> resolved;
    CityModel fallbackCity = makeCity(0, "LY", "LY.TRIPOLI", "طرابلس", 32.9029, 13.1803);
    std::optional<GeoPosition> fix;
    // Shared so that a waiting coroutine can hold the gate itself.
    std::shared_ptr<Gate> holdFix = std::make_shared<Gate>();
    int resolveCalls = 0;

    // The lambdas capture this, so a CardSources has to outlive the cards using it; the tests
    // declare it before the card for that reason.
    QiblaCard::Sources sources() {
        QiblaCard::Sources s;
        s.resolveCoordinates = [this](CityModel) -> QCoro::Task<std::optional<GeoCoordinates>> {
            ++resolveCalls;
            co_return resolved;
        };
        s.defaultCity = [this]() -> QCoro::Task<CityModel> { co_return fallbackCity; };
        s.fixAllowed = []() -> QCoro::Task<bool> { co_return true; };
        s.lastKnownFix = []() -> QCoro::Task<std::optional<GeoPosition>> { co_return std::nullopt; };
        s.deviceFix = [this]() -> QCoro::Task<std::optional<GeoPosition>> {
            // The local copy keeps the gate alive through the wait; once it is open, later calls
            // answer without waiting.
            auto gate = holdFix;
            if (!gate->opened()) co_await gate->future();
            co_return fix;
        };
        return s;
    }
};

}  // namespace

TEST(QiblaCardPosition, FixThenResolvedThenCityThenFallback) {
    const CityModel city = makeCity(3, "EG", "EG.CAIRO", "القاهرة", 30.04, 31.24);
    // No coordinates are given, so a position has to come from somewhere else.
    const CityModel bare = makeCity(4, "LY", "LY.X", "س");
    struct Case {
        const char* name;
        std::optional<GeoPosition> fix;
        std::optional<double> lat, lng;
        std::optional<CityModel> city;
        double latitude, longitude;
        bool bearing;
    };
    // Each row drops the source that won the row before, down to the constants. The last one has a
    // latitude of 95, outside -90 to 90: the position is kept but the bearing is empty.
    const Case cases[] = {
        {"fix wins", GeoPosition{21, 39}, 30.0, 31.0, city, 21, 39, true},
        {"resolved over the city", std::nullopt, 30.5, 31.5, city, 30.5, 31.5, true},
        {"the city's own", std::nullopt, std::nullopt, std::nullopt, city, 30.04, 31.24, true},
        {"the fallback", std::nullopt, std::nullopt, std::nullopt, bare, 32.9029, 13.1803, true},
        {"out of range: no bearing", GeoPosition{95, 10}, std::nullopt, std::nullopt, city, 95, 10, false},
    };
    for (const Case& c : cases) {
        const auto p = qiblaCardPosition(c.fix, c.lat, c.lng, c.city);
        EXPECT_DOUBLE_EQ(p.latitude, c.latitude) << c.name;
        EXPECT_DOUBLE_EQ(p.longitude, c.longitude) << c.name;
        EXPECT_EQ(p.bearing.has_value(), c.bearing) << c.name;
    }
    EXPECT_EQ(qiblaCardMapKey(32.9029, 13.1803), QStringLiteral("qibla-home-32.9029-13.1803"));
}

class QiblaCardTest : public PrayerTimesFixture {};

TEST_F(QiblaCardTest, ACityThatCannotBeResolvedShowsTheDefaultCityAndTheFixWinsLater) {
    // A city without coordinates forces a call to resolveCoordinates, and fakes.resolved is left
    // empty so that the default city is asked next.
    source->saved = makeCity(9, "LY", "LY.X", "بلا إحداثيات");
    start();
    CardSources fakes;
    fakes.fix = GeoPosition{30.1, 31.2};
    int opened = 0;
    QiblaCard card(
        controller.get(), [&] { ++opened; }, fakes.sources());
    card.resize(400, 260);
    card.show();
    ASSERT_TRUE(waitUntil([&] { return card.mapKey() == QStringLiteral("qibla-home-32.9029-13.1803"); }));
    // One call shows that the rebuilds during start-up did not begin a second resolution for the
    // same city.
    EXPECT_EQ(fakes.resolveCalls, 1);
    ASSERT_NE(card.map()->panel(), nullptr);
    EXPECT_NEAR(card.map()->panel()->inputs().bearing, 109.193, 1e-3);
    EXPECT_DOUBLE_EQ(card.map()->panel()->inputs().zoom, 14.7);
    EXPECT_FALSE(card.map()->panel()->inputs().interactive);

    // The fix of 30.1, 31.2 can only arrive now; the key pads it to four decimals.
    fakes.holdFix->open();
    ASSERT_TRUE(waitUntil([&] { return card.mapKey() == QStringLiteral("qibla-home-30.1000-31.2000"); }));
    // Another city keeps the map at the fix.
    controller->selectedCity.set(makeCity(11, "EG", "EG.C", "القاهرة", 30.04, 31.24));
    // The new city has its own coordinates and does get resolved, so this gives a wrong move time
    // to happen before the key is compared.
    settle();
    EXPECT_EQ(card.mapKey(), QStringLiteral("qibla-home-30.1000-31.2000"));

    // The whole box and its corner button open the qibla screen.
    card.map()->resize(400, 190);
    // One click on each button, both wired to the same callback, makes two.
    QTest::mouseClick(card.map()->tapLayer(), Qt::LeftButton);
    QTest::mouseClick(card.map()->openButton(), Qt::LeftButton);
    EXPECT_EQ(opened, 2);
}

TEST_F(QiblaCardTest, WithoutACityTheFallbackIsResolvedOnceAndABadFixShowsThePin) {
    CardSources fakes;
    fakes.fix = GeoPosition{95, 10};
    // A null controller means no city, and the empty callback is allowed because it is tested
    // before it is called.
    QiblaCard card(nullptr, {}, fakes.sources());
    ASSERT_TRUE(waitUntil([&] { return card.resolutions() == 1; }));
    EXPECT_EQ(card.mapKey(), QStringLiteral("qibla-home-32.9029-13.1803"));
    // The fix's arrival rebuilds the card; the fallback is not resolved again.
    fakes.holdFix->open();
    // A latitude of 95 gives no bearing, so the rebuilt box has no panel.
    ASSERT_TRUE(waitUntil([&] { return card.map()->panel() == nullptr; }));
    settle();
    // The city id is empty before and after, so only m_resolvedOnce keeps rebuild() from queuing
    // another resolution here.
    EXPECT_EQ(card.resolutions(), 1);
    EXPECT_EQ(card.map()->openButton(), nullptr);
}

// Through the program's own location service: what the device last knew
// moves the map at once, and the fresh fix moves it again when it comes.
TEST_F(QiblaCardTest, TheLastKnownPositionMovesTheMapBeforeTheCurrentOne) {
    start();
    // fixAllowed is the card's own in this test, and it asks for the grant before any position is
    // read.
    prefs->setBool(LocationAccess::kGrantedKey, true);
    location->lastKnown = GeoPosition{21.4225, 39.8262};
    location->position = GeoPosition{24.4672, 39.6111};
    // Holds the current position back so the map can be seen at the last known one.
    location->holdPosition = std::make_shared<Gate>();
    CardSources fakes;
    // Only the two city sources are replaced; fixAllowed, lastKnownFix and deviceFix stay empty,
    // and the constructor fills them with the real location calls.
    QiblaCard::Sources sources;
    sources.resolveCoordinates = fakes.sources().resolveCoordinates;
    sources.defaultCity = fakes.sources().defaultCity;
    QiblaCard card(controller.get(), {}, sources);
    ASSERT_TRUE(waitUntil([&] { return card.mapKey() == QStringLiteral("qibla-home-21.4225-39.8262"); }))
        << card.mapKey().toStdString();
    EXPECT_EQ(location->positionRequests, 1) << "the current fix is asked for after the last known one";
    // A QPointer turns null when its widget is deleted, which proves below that the map was
    // replaced and not moved.
    const QPointer<QiblaCardMap> first = card.map();

    location->holdPosition->open();
    ASSERT_TRUE(waitUntil([&] { return card.mapKey() == QStringLiteral("qibla-home-24.4672-39.6111"); }))
        << card.mapKey().toStdString();
    EXPECT_TRUE(first.isNull()) << "each move builds a new map";
    EXPECT_EQ(location->positionRequests, 1);

    // No fresh fix in time: the map stays at the last known one.
    location->position.reset();
    QiblaCard again(controller.get(), {}, sources);
    // The first card made one request, so a count of 2 means the second card has got past its last
    // known position.
    ASSERT_TRUE(waitUntil([&] { return location->positionRequests == 2; }));
    settle();
    // takeFix ignores the empty answer, so the earlier fix stands.
    EXPECT_EQ(again.mapKey(), QStringLiteral("qibla-home-21.4225-39.8262"));
}
