/*
 * Checks the address builder on its own, then the screen with a fake location source and a
 * recorder standing in for the browser. The fixture registers the recorder as the https handler,
 * so a search leaves an address to inspect. Each screen test sets the preferences, the saved city
 * or the location answers first, because the screen reads some of them when it is built and others
 * when a search runs.
 */
#include "ui/widgets/app_toast.h"
#include "ui/widgets/overlay_host.h"
#include "features/mosques/mosques_link.h"
#include "features/mosques/mosques_screen.h"
#include "features/prayer_times/test_support/prayer_times_fixture.h"
#include "testing/url_recorder.h"
#include "testing/event_wait.h"

#include <QDesktopServices>
#include <QTest>
#include <gtest/gtest.h>

#include <limits>

namespace {

// Runs the event loop in 10 ms slices so that detached coroutines can progress. The condition is
// evaluated once more at the end, so a change during the last slice still counts.
bool waitUntil(const std::function<bool()>& done, int limitMs = 3000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) testing_support::processEventsFor(10);
    return done();
}

const QString kHost = QStringLiteral("https://maps.example.org");
const QString kNoMapSentence =
    QStringLiteral("لا يتوفر خادم الخرائط في هذه النسخة، فلا يمكن البحث عن المساجد القريبة.");

}  // namespace

TEST(MosquesLink, ShortestDecimalsUtf8WordsAndHttpsOnly) {
    const auto url = mosquesSearchUrl(kHost, 30.1, 31.2);
    ASSERT_TRUE(url);
    // The encoded form is compared because it shows the UTF-8 bytes of the Arabic words, while the
    // plus sign between them stays as it is.
    EXPECT_EQ(QString::fromLatin1(url->toEncoded()),
              QStringLiteral("https://maps.example.org/maps/search/"
                             "%D9%85%D8%B3%D8%A7%D8%AC%D8%AF+%D9%82%D8%B1%D9%8A%D8%A8%D8%A9/@30.1,31.2,15z"));
    struct Case {
        double value;
        const char* text;
    };
    // 0.00001 would show a switch to exponent notation, -0.0 a leftover sign, and 45 an unwanted
    // decimal part.
    for (const Case c : {Case{32.9029, "32.9029"}, Case{13.1803, "13.1803"}, Case{-0.0, "0"}, Case{0.00001, "0.00001"},
                         Case{-122.4194155, "-122.4194155"}, Case{45, "45"}})
        EXPECT_EQ(shortestDecimal(c.value), QString::fromLatin1(c.text)) << c.value;

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Covers an empty host, plain http to another machine, two other schemes, user information and
    // a query string.
    for (const char* host : {"", "http://maps.example.org", "javascript:alert(1)", "file:///etc",
                             "https://user@maps.example.org", "https://maps.example.org/?q=1"})
        EXPECT_FALSE(mosquesSearchUrl(QString::fromUtf8(host), 30.1, 31.2)) << host;
    // A bare host means https, as for every server setting.
    const auto bare = mosquesSearchUrl(QStringLiteral("maps.example.org"), 30.1, 31.2);
    ASSERT_TRUE(bare);
    EXPECT_EQ(*bare, *url);
    EXPECT_FALSE(mosquesSearchUrl(kHost, nan, 31.2));
    EXPECT_TRUE(mosquesSearchUrl(kHost + QStringLiteral("/"), 1, 2));
}

class MosquesScreenTest : public PrayerTimesFixture {
protected:
    void SetUp() override {
        PrayerTimesFixture::SetUp();
        // The base SetUp runs first because prefs comes from the fixture. Tests that need another
        // host overwrite this value.
        prefs->setString(QString::fromLatin1(kMosquesMapHostKey), kHost);
        // Qt calls the slot by its name, so "show" must match an invokable method of UrlRecorder.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "show");
    }
    void TearDown() override {
        // Handler registration is global to the process, so it is undone before the next test.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        PrayerTimesFixture::TearDown();
    }
    // Cuts the last opened address down to the part from "@" on, which holds the coordinates and
    // the zoom; empty when nothing was opened.
    QString openedTail() const {
        if (recorder.opened.isEmpty()) return {};
        const QString text = recorder.opened.last().toString();
        return text.mid(text.indexOf(QLatin1Char('@')));
    }
    UrlRecorder recorder;
};

TEST_F(MosquesScreenTest, ResolvesTheCityThenTheFixThenTheFallback) {
    struct Case {
        const char* name;
        bool cityHasCoordinates;
        LocationPermission answer;
        std::optional<GeoPosition> fix;
        const char* tail;
        bool asks;
    };
    // The city's 32.9, 13.18 differs from the fallback's 32.9029, 13.1803, so the tail shows which
    // source won. The refused row also carries a fix at 1, 2, which would appear as @1,2 if it
    // were used without permission.
    const Case cases[] = {
        {"the city without asking", true, LocationPermission::denied, GeoPosition{1, 2}, "@32.9,13.18,15z", false},
        {"refused: the fallback", false, LocationPermission::denied, GeoPosition{1, 2}, "@32.9029,13.1803,15z", true},
        {"granted: the fix", false, LocationPermission::whileInUse, GeoPosition{30.1, 31.2}, "@30.1,31.2,15z", true},
        {"no fix: the fallback", false, LocationPermission::whileInUse, std::nullopt, "@32.9029,13.1803,15z", true},
    };
    for (const Case& c : cases) {
        source->saved = c.cityHasCoordinates ? tripoli : makeCity(9, "LY", "LY.X", "س");
        // The first row starts the controller; later rows reload it so that it picks up the newly
        // saved city.
        if (!controller)
            start();
        else
            awaitTask(controller->reload());
        // Access is reset to denied for each row, so a grant from an earlier row cannot hide a
        // missing request, and the prompt count covers this row alone.
        location->permission = LocationPermission::denied;
        location->answerToRequest = c.answer;
        location->position = c.fix;
        location->prompts = 0;
        MosquesScreen screen({});
        // Awaited directly, so the search has finished before the checks. The recorder is not
        // cleared between rows, but neighbouring rows expect different tails, so a row that opened
        // nothing would still fail.
        awaitTask(screen.openMosquesInMaps());
        EXPECT_EQ(openedTail(), QString::fromLatin1(c.tail)) << c.name;
        EXPECT_EQ(location->prompts > 0, c.asks) << c.name;
    }
}

TEST_F(MosquesScreenTest, TilesOpenTheQiblaRouteAndTheSearchByMouseAndKeyboard) {
    start();
    QStringList routes;
    QWidget window;
    window.resize(800, 600);
    OverlayHost::attach(&window);
    auto* screen = new MosquesScreen([&](QWidget*, const QString& route) { routes << route; }, &window);
    screen->resize(800, 600);
    window.show();
    settle();
    QTest::mouseClick(screen->qiblaTile(), Qt::LeftButton);
    EXPECT_EQ(routes, QStringList{QStringLiteral("/qibla")});
    screen->mosquesTile()->setFocus();
    QTest::keyClick(screen->mosquesTile(), Qt::Key_Return);
    // The key press only starts a detached coroutine, so the address may arrive after keyClick
    // returns.
    ASSERT_TRUE(waitUntil([&] { return !recorder.opened.isEmpty(); }));
    EXPECT_EQ(openedTail(), QStringLiteral("@32.9,13.18,15z"));

    // A host that is not https is never handed over: the toast says that
    // no map can be reached in this build.
    prefs->setString(QString::fromLatin1(kMosquesMapHostKey), QStringLiteral("http://maps.example.org"));
    recorder.opened.clear();
    // The tile was built with a usable host and is still enabled, so this click reaches the check
    // inside openMosquesInMaps.
    QTest::mouseClick(screen->mosquesTile(), Qt::LeftButton);
    settle(50);
    EXPECT_TRUE(recorder.opened.isEmpty());
    ASSERT_TRUE(waitUntil([] { return AppToast::current() && AppToast::current()->isMounted(); }));
    EXPECT_EQ(AppToast::current()->widget()->accessibleName(), kNoMapSentence);

    // No program takes https links (none is registered offscreen): the
    // tile says so instead of doing nothing.
    prefs->setString(QString::fromLatin1(kMosquesMapHostKey), kHost);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // The toast of the previous step is removed first; otherwise the wait below could be satisfied
    // by it.
    if (auto toast = AppToast::current()) toast->remove();
    settle(20);
    QTest::mouseClick(screen->mosquesTile(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return AppToast::current() && AppToast::current()->isMounted(); }));
    EXPECT_EQ(AppToast::current()->widget()->accessibleName(),
              QStringLiteral("تعذّر فتح الخرائط: لا يوجد على هذا الحاسوب برنامج يفتح الروابط"));
}

// With the web map turned off the search tile is there, disabled, saying
// why; nothing opens and no location is asked for.
TEST_F(MosquesScreenTest, WithNoMapNamedTheSearchTileSaysSoAndAsksNothing) {
    // This city has no coordinates, and a request for access would be granted. A search that got
    // past the host check would therefore raise the prompt count.
    source->saved = makeCity(9, "LY", "LY.X", "س");
    start();
    location->permission = LocationPermission::denied;
    location->answerToRequest = LocationPermission::whileInUse;
    location->prompts = 0;
    prefs->setString(QString::fromLatin1(kMosquesMapHostKey), QString());
    QWidget window;
    window.resize(800, 600);
    OverlayHost::attach(&window);
    auto* screen = new MosquesScreen({}, &window);
    screen->resize(800, 600);
    window.show();
    settle();
    HubActionTile* tile = screen->mosquesTile();
    EXPECT_FALSE(tile->isEnabled());
    EXPECT_EQ(tile->subtitle(), kNoMapSentence);
    // The disabled tile must ignore both the mouse and the key. The direct call after them tests
    // the coroutine's own check, which shows the toast.
    QTest::mouseClick(tile, Qt::LeftButton);
    QTest::keyClick(tile, Qt::Key_Return);
    awaitTask(screen->openMosquesInMaps());
    settle(50);
    EXPECT_TRUE(recorder.opened.isEmpty());
    EXPECT_EQ(location->prompts, 0);
    ASSERT_TRUE(waitUntil([] { return AppToast::current() && AppToast::current()->isMounted(); }));
    EXPECT_EQ(AppToast::current()->widget()->accessibleName(), kNoMapSentence);
}

// The qibla tile promises only what the qibla screen gives on this desktop:
// a dial with north at the top, and satellite tiles once a tile server is
// named.
TEST_F(MosquesScreenTest, TheQiblaTileSaysWhatTheQiblaScreenOffersHere) {
    start();
    const std::pair<QString, QString> cases[] = {
        {QString(), QStringLiteral("بوصلة شمالها إلى الأعلى")},
        {QStringLiteral("https://tiles.example.org"), QStringLiteral("بوصلة شمالها إلى الأعلى وخريطة فضائية")},
    };
    for (const auto& [tiles, subtitle] : cases) {
        prefs->setString(QStringLiteral("qibla_tile_host"), tiles);
        // A new screen is needed for each case, since the subtitle is chosen in the constructor.
        MosquesScreen screen({});
        EXPECT_EQ(screen.qiblaTile()->subtitle(), subtitle) << tiles.toStdString();
    }
}
