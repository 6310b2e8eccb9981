/*
 * Checks the qibla feature from its plain functions up to the whole screen: map projection and
 * tile addresses first, then the tile map, the panel with its arrow, the compass dial and finally
 * the screen. Map tests fetch tiles from an HTTP server inside the test process, so replies arrive
 * only while the event loop runs, and most checks on asynchronous work go through waitUntil first.
 * Screen tests stage the fixture's fakes for the saved city, the permission and the position, then
 * open a screen and wait for its state to settle before they look at its widgets.
 */
#include "features/prayer_times/test_support/prayer_times_fixture.h"
#include "features/qibla/compass_dial.h"
#include "features/qibla/qibla_map_panel.h"
#include "features/qibla/qibla_screen.h"
#include "features/qibla/tile_map_view.h"
#include "features/qibla/tile_math.h"
#include "testing/local_http_server.h"

#include "core/qibla/haversine.h"
#include "testing/event_wait.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// NaN compares false with every number, so a range check that only looks for values too low or too
// high would let it through. That is why it is tried apart from plain out-of-range values.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Polls the condition between slices of event processing of about 10 ms. The condition runs at
// least twice, so it must bear repeated calls, and the last call decides the result, which lets a
// change in the final slice still count. A timeout gives false; callers that ignore the result
// rely on the checks after it.
bool waitUntil(const std::function<bool()>& done, int limitMs = 4000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) testing_support::processEventsFor(10);
    return done();
}

// Encodes one solid 256 × 256 tile in memory. PNG is lossless, so the drawn pixels can be compared
// with the exact colour afterwards.
QByteArray pngOf(QColor colour) {
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

// ----- projection and addresses

TEST(TileMath, ProjectsAndReadsBackTheKnownCorners) {
    // The world is a unit square: x runs from 0 at longitude -180 to 1 at 180, and y grows
    // southwards from 0 at the northern edge to 1 at the southern one.
    struct Case {
        double lat, lng, x, y;
    };
    for (const Case c : {Case{0, 0, 0.5, 0.5}, Case{0, -180, 0, 0.5}, Case{TileMath::kMaxLatitude, 0, 0.5, 0},
                         Case{-TileMath::kMaxLatitude, 180, 1, 1}}) {
        const QPointF w = TileMath::toWorld(c.lat, c.lng);
        EXPECT_NEAR(w.x(), c.x, 1e-9) << c.lat << "," << c.lng;
        EXPECT_NEAR(w.y(), c.y, 1e-9) << c.lat << "," << c.lng;
    }
    // The inverse has to undo the projection at an ordinary point too, since the corners alone
    // would not show an error in the curve between them.
    const auto back = TileMath::fromWorld(TileMath::toWorld(32.9029, 13.1803));
    EXPECT_NEAR(back.latitude, 32.9029, 1e-9);
    EXPECT_NEAR(back.longitude, 13.1803, 1e-9);
    // Beyond the square world the latitude is held at its edge, not NaN.
    EXPECT_NEAR(TileMath::toWorld(90, 0).y(), 0, 1e-9);
}

TEST(TileMath, TileHostSettingAndAddress) {
    // An empty optional means the setting is refused and no tile address may be built from it.
    struct Case {
        const char* setting;
        std::optional<QString> base;
    };
    const Case cases[] = {
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"tiles.example.org", std::nullopt},
        {"ftp://tiles.example.org", std::nullopt},
        {"http://tiles.example.org", std::nullopt},
        {"file:///tmp/tiles", std::nullopt},
        {"https://tiles.example.org?x=1", std::nullopt},
        {"https://tiles.example.org/", QStringLiteral("https://tiles.example.org")},
        {" http://127.0.0.1:8080/base// ", QStringLiteral("http://127.0.0.1:8080/base")},
    };
    for (const Case& c : cases) EXPECT_EQ(TileMath::tileHostBase(QString::fromUtf8(c.setting)), c.base) << c.setting;
    // Zoom, then row, then column; a path prefix of the host is kept.
    EXPECT_EQ(
        TileMath::tileUrl(QStringLiteral("http://127.0.0.1:8080/base"), {15, 17583, 13103}).toString(),
        QStringLiteral("http://127.0.0.1:8080/base/ArcGIS/rest/services/World_Imagery/MapServer/tile/15/13103/17583"));
}

// ----- the tile map

TEST(TileMapView, CameraRefusesWhatIsNotFiniteAndHoldsTheZoomLimits) {
    TileMapView map(TileMapView::Options{.camera = {32.9, 13.2, kNaN, 0}});
    EXPECT_EQ(map.camera().zoom, 15) << "a NaN zoom starts at 15";
    // Each camera has exactly one field that is not finite. Its other fields differ from the
    // current camera, so a move applied only in part would show in the latitude checked below.
    for (MapCamera bad : {MapCamera{kNaN, 13, 15, 0}, MapCamera{32, kInf, 15, 0}, MapCamera{32, 13, kNaN, 0},
                          MapCamera{32, 13, 15, kNaN}})
        EXPECT_FALSE(map.moveCamera(bad));
    EXPECT_DOUBLE_EQ(map.camera().latitude, 32.9);
    // A zoom out of range does not fail the move; it is held at the nearest limit, 25 becoming 19
    // and 1 becoming 3.
    ASSERT_TRUE(map.moveCamera({10, 20, 25, 0}));
    EXPECT_EQ(map.camera().zoom, 19);
    ASSERT_TRUE(map.moveCamera({10, 20, 1, 0}));
    EXPECT_EQ(map.camera().zoom, 3);
}

TEST(TileMapView, FetchesEachVisibleTileOnceWithTheUserAgentAndDrawsIt) {
    LocalHttpServer server;
    TileMapView::Options options;
    options.tileHostBase = server.url(QString()).toString();
    options.userAgent = kQiblaTileUserAgent;
    options.camera = {0, 0, 3, 0};
    options.background = Qt::black;
    // At zoom 3 a 512 × 512 view centred on 0,0 covers tiles 3..4 × 3..4;
    // the server has their neighbours too, which must not be asked for.
    for (int x = 2; x <= 5; ++x)
        for (int y = 2; y <= 5; ++y)
            server.on(QStringLiteral("/ArcGIS/rest/services/World_Imagery/MapServer/tile/3/%1/%2").arg(y).arg(x), 200,
                      pngOf(x == 4 && y == 4 ? Qt::red : Qt::green), {{"Content-Type", "image/png"}});
    TileMapView map(options);
    map.resize(512, 512);
    // At zoom 3 the world is 8 × 256 = 2048 pixels wide, so a 512 pixel view around the middle
    // spans 768 to 1280. Dividing by 256 gives 3 to exactly 5, and tile 5, touched only at its
    // edge, must not count.
    EXPECT_EQ(map.visibleTiles(map.size()).size(), 4);  // 3..4 in each direction
    map.moveCamera({0, 0, 3, 0});
    // The first render runs with an empty cache and the second only once all four tiles are in, so
    // the pixels below come from fetched tiles.
    QImage frame(512, 512, QImage::Format_RGB32);
    {
        QPainter painter(&frame);
        map.render(painter, frame.size());
    }
    ASSERT_TRUE(waitUntil([&] { return map.cachedTileCount() == 4; }));
    {
        QPainter painter(&frame);
        map.render(painter, frame.size());
    }
    // The tile south-east of the centre is the red one.
    EXPECT_EQ(frame.pixelColor(300, 300), QColor(Qt::red));
    // View pixel 200 is world pixel 768 + 200 = 968, in tile 3, while 300 is 1068, in tile 4,
    // which starts at 1024.
    EXPECT_EQ(frame.pixelColor(200, 200), QColor(Qt::green));
    const auto requests = server.requests();
    // The server would also have answered for rows and columns 2 and 5, so a count of four rules
    // out both repeated requests and requests for neighbours.
    ASSERT_EQ(requests.size(), 4) << "a cached tile is not asked for again";
    for (const auto& r : requests) EXPECT_EQ(r.header("User-Agent"), QByteArray(kQiblaTileUserAgent));
}

TEST(TileMapView, AFailedTileIsNotAskedAgainAndACoarserOneStandsIn) {
    LocalHttpServer server;  // every path answers 404
    TileMapView::Options options;
    options.tileHostBase = server.url(QString()).toString();
    // At zoom 4 the world is 4096 pixels wide and the 256 pixel view spans 1920 to 2176, which
    // touches tiles 7 and 8 in each direction: four tiles, all of them missing on the server.
    options.camera = {0, 0, 4, 0};
    options.background = Qt::black;
    TileMapView map(options);
    QImage parent(256, 256, QImage::Format_RGB32);
    parent.fill(Qt::blue);
    // Fills the whole of zoom 3, 8 × 8 tiles, straight into the cache without a request. Tiles 7
    // and 8 of zoom 4 find their parents at 3 and 4 there.
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) map.insertTile({3, x, y}, parent);
    QImage frame(256, 256, QImage::Format_RGB32);
    // The first round sends the requests and sees them fail. The later rounds draw the same view
    // again and would raise the request count if a failure were forgotten.
    for (int i = 0; i < 3; ++i) {
        QPainter painter(&frame);
        map.render(painter, frame.size());
        // Painting on the frame ends before the event loop runs, rather than at the end of the
        // loop body after the wait.
        painter.end();
        waitUntil([&] { return map.requestsInFlight() == 0; });
    }
    EXPECT_EQ(server.requests().size(), 4) << "each missing tile asked once";
    // Black here would mean the bare background, so blue proves that the parent tile was scaled up
    // into the gap.
    EXPECT_EQ(frame.pixelColor(128, 128), QColor(Qt::blue));
}

// ----- the panel and its arrow

TEST(QiblaMapPanel, ArrowGeometry) {
    // 300 × 190: the tip lies 0.36 × 190 from the centre.
    auto g = qiblaArrowGeometry({300, 190}, 0);
    EXPECT_NEAR(g.tip.x(), 150, 1e-9);
    // The shorter side sets the length: 0.36 × 190 = 68.4, where the width would have given 108.
    // Screen y grows downwards, so a tip above the centre has the smaller y.
    EXPECT_NEAR(g.centre.y() - g.tip.y(), 68.4, 1e-9);
    // The tail starts 14 pixels from the centre on the same side as the tip, so the shaft leaves
    // the middle of the panel free.
    EXPECT_NEAR(g.centre.y() - g.tail.y(), 14, 1e-9);
    g = qiblaArrowGeometry({300, 190}, 90);
    EXPECT_NEAR(g.tip.x() - g.centre.x(), 68.4, 1e-9);
    EXPECT_NEAR(g.tip.y(), g.centre.y(), 1e-9);
    // The head's corners sit symmetrically behind the tip.
    EXPECT_NEAR(g.headLeft.x(), g.headRight.x(), 1e-9);
    // Each side of the head is 15 long and opens 24° from the shaft, so its corners lie 15 × cos
    // 24°, about 13.7, behind the tip.
    EXPECT_NEAR(g.tip.x() - g.headLeft.x(), 15 * std::cos(24 * M_PI / 180), 1e-9);
    // An empty panel draws nothing at all.
    QImage blank(10, 10, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    QPainter painter(&blank);
    paintQiblaArrow(painter, QSizeF(0, 190), 45, false);
    painter.end();
    EXPECT_EQ(blank.pixelColor(5, 5).alpha(), 0);
}

TEST(QiblaMapPanel, OfflineWithoutAHostAndPlainForACentreOutOfRange) {
    QiblaMapPanel::Inputs inputs;
    inputs.latitude = 32.9;
    inputs.longitude = 13.2;
    inputs.bearing = 109;
    QiblaMapPanel offline(inputs, QString());
    EXPECT_TRUE(offline.isOffline());
    // Code that reaches for the map has to check for null, since an offline panel has none.
    EXPECT_EQ(offline.map(), nullptr);
    // No request went out, so the note names the missing server and does not
    // send the user to check a connection.
    EXPECT_EQ(offline.noteText(), qiblaNoTileHostText());
    EXPECT_TRUE(offline.noteText().contains(QStringLiteral("خادم")));
    EXPECT_FALSE(offline.noteText().contains(QStringLiteral("اتصال")));

    LocalHttpServer server;
    const QString host = server.url(QString()).toString();
    QiblaMapPanel online(inputs, host);
    ASSERT_NE(online.map(), nullptr);
    EXPECT_NE(online.findChild<QLabel*>(QStringLiteral("qiblaMapCredit")), nullptr);

    // 91 is a finite number, yet hasFiniteCenter() is false for it: the check covers the valid
    // range as well as NaN. The host is the one that just gave a map, so the centre alone decides
    // here.
    for (auto [lat, lng] : {std::pair{91.0, 0.0}, std::pair{0.0, kNaN}}) {
        inputs.latitude = lat;
        inputs.longitude = lng;
        QiblaMapPanel plain(inputs, host);
        EXPECT_FALSE(plain.hasFiniteCenter());
        EXPECT_EQ(plain.map(), nullptr);
    }
}

// With a host named, the note says why no imagery shows: the connection
// only when the host was not reached, and nothing once tiles come.
TEST(QiblaMapPanel, SaysWhyANamedHostGivesNoImagery) {
    QiblaMapPanel::Inputs inputs;
    inputs.latitude = 32.9;
    inputs.longitude = 13.2;
    inputs.bearing = 109;
    // Keeps the address of a server that is destroyed at the end of the block below, so a request
    // to it reaches nobody.
    QString closed;
    {
        LocalHttpServer gone;
        closed = gone.url(QString()).toString();
    }
    LocalHttpServer missing;  // every path answers 404
    LocalHttpServer tiles;
    // Gives the same image for whatever tile is asked, so the case does not depend on which tiles
    // the panel's centre and zoom need.
    tiles.onRequest([](const LocalHttpRequest&) {
        LocalHttpResponse tile;
        tile.headers = {{"Content-Type", "image/png"}};
        tile.body = pngOf(Qt::darkGreen);
        return std::optional(tile);
    });
    struct Case {
        const char* name;
        QString host;
        const char* says;  // a word the note holds, or none for no note
        bool blamesConnection;
    } const cases[] = {{"host not reached", closed, "الاتصال", true},
                       {"host without tiles", missing.url(QString()).toString(), "لم يُرسل", false},
                       {"host with tiles", tiles.url(QString()).toString(), nullptr, false}};
    for (const Case& c : cases) {
        QiblaMapPanel panel(inputs, c.host);
        panel.resize(300, 190);
        ASSERT_NE(panel.map(), nullptr) << c.name;
        // Rendering through grab() makes the panel paint without being shown on a screen.
        panel.grab();  // asks for the visible tiles
        // No requests in flight is also true before the first one starts, so the wait also needs
        // an outcome: either a recorded trouble or a cached tile.
        waitUntil([&] {
            const TileMapView* map = panel.map();
            return map->requestsInFlight() == 0 &&
                   (map->trouble() != TileMapView::Trouble::none || map->cachedTileCount() > 0);
        });
        const auto* note = panel.findChild<QLabel*>(QStringLiteral("qiblaMapNote"));
        ASSERT_NE(note, nullptr);
        if (!c.says) {
            EXPECT_GT(panel.map()->cachedTileCount(), 0) << c.name;
            EXPECT_TRUE(panel.noteText().isEmpty()) << c.name;
            // The panel itself is never shown, so isVisible() would be false in every case.
            // isVisibleTo() asks whether the note would show along with the panel.
            EXPECT_FALSE(note->isVisibleTo(&panel)) << c.name;
            continue;
        }
        EXPECT_TRUE(note->isVisibleTo(&panel)) << c.name;
        EXPECT_EQ(note->text(), panel.noteText()) << c.name;
        EXPECT_TRUE(panel.noteText().contains(QString::fromUtf8(c.says)))
            << c.name << " " << panel.noteText().toStdString();
        // The word is searched without its article, so it also matches the form with the article.
        // Only the unreachable host may mention the connection; a host that answers 404 was
        // reached.
        EXPECT_EQ(panel.noteText().contains(QStringLiteral("اتصال")), c.blamesConnection) << c.name;
    }
}

TEST(QiblaMapPanel, FollowsOnlyInputsThatMatterAndKeepsTheUsersPan) {
    LocalHttpServer server;
    QiblaMapPanel::Inputs inputs;
    inputs.latitude = 32.9;
    inputs.longitude = 13.2;
    inputs.bearing = 100;
    inputs.interactive = true;
    inputs.rotateWithHeading = true;
    QiblaMapPanel panel(inputs, server.url(QString()).toString());
    panel.resize(300, 190);
    ASSERT_NE(panel.map(), nullptr);
    // Moves the map directly, past the panel's inputs, as a drag and zoom by the user would leave
    // it.
    panel.map()->moveCamera({33.5, 14.0, 12, 0});  // the user's pan and zoom
    panel.setInputs(inputs);
    // Gives the event loop time to run, so a camera move put off until later would have happened
    // before the check.
    QTest::qWait(20);
    EXPECT_DOUBLE_EQ(panel.map()->camera().latitude, 33.5) << "identical inputs never move the camera";

    inputs.heading = 90;
    panel.setInputs(inputs);
    QTest::qWait(20);
    // A changed heading does move the camera: it returns to the centre given in the inputs,
    // dropping the pan to 33.5, and turns by the heading because rotateWithHeading is set.
    EXPECT_DOUBLE_EQ(panel.map()->camera().latitude, 32.9);
    EXPECT_DOUBLE_EQ(panel.map()->camera().rotation, 90);
    EXPECT_DOUBLE_EQ(panel.mapRotation(), 90);

    // The latitude changes together with the zoom, so the inputs do differ. The move is refused as
    // a whole, and the valid new latitude of 20 is not applied on its own.
    inputs.zoom = kNaN;
    inputs.latitude = 20;
    panel.setInputs(inputs);
    QTest::qWait(20);
    EXPECT_DOUBLE_EQ(panel.map()->camera().latitude, 32.9) << "a NaN zoom does not move the camera";
}

// ----- the dial

TEST(CompassVisual, ThirtyTwoTicksOfWhichEightAreMajor) {
    int ticks = 0, majors = 0;
    for (int d = 0; d < 360; ++d) {
        // The function is asked about each whole degree and returns nothing where the dial has no
        // tick.
        const auto tick = CompassVisual::tickAt(d, {138, 138}, 138);
        if (!tick) continue;
        ++ticks;
        majors += tick->major;
        EXPECT_NEAR(QLineF(QPointF(138, 138), tick->outer).length(), 0.88 * 138, 1e-9);
        // Ticks share their outer end and differ at the inner one. With a radius of 138 a major
        // tick runs from 107.64 to 121.44, and a minor one starts at 114.54, half as long.
        EXPECT_NEAR(QLineF(QPointF(138, 138), tick->inner).length(), (tick->major ? 0.78 : 0.83) * 138, 1e-9);
    }
    EXPECT_EQ(ticks, 32);
    EXPECT_EQ(majors, 8);
    // 30° lies clockwise from the top: up and to the right on screen.
    const auto at30 = CompassVisual::tickAt(30, {0, 0}, 100);
    EXPECT_GT(at30->outer.x(), 0);
    EXPECT_LT(at30->outer.y(), 0);
}

TEST(CompassVisual, NeedleTurnsTheLongWayAndTheDialStaysUprightWithoutHeading) {
    CompassVisual dial(350);
    EXPECT_DOUBLE_EQ(dial.needleTurns(), 350.0 / 360);
    dial.setBearing(10);
    double lowest = 1;
    waitUntil(
        [&] {
            lowest = std::min(lowest, dial.needleTurns());
            // Exact equality is meant: the animation has to end on the target value itself, and
            // one that stopped merely close to it would use up the whole second.
            return dial.needleTurns() == 10.0 / 360;
        },
        1000);
    EXPECT_DOUBLE_EQ(dial.needleTurns(), 10.0 / 360);
    EXPECT_LT(lowest, 0.6) << "went back through 180° rather than forwards through 0°";
    // The needle must not swing past its target of 10 / 360, about 0.028 turns, on the way down.
    EXPECT_GT(lowest, 10.0 / 360 - 1e-9);
    EXPECT_DOUBLE_EQ(dial.dialTurns(), 0);
    dial.setHeading(90);
    // The dial turns against the heading, so north on the dial keeps pointing north: a heading of
    // 90° gives -90 / 360 = -0.25 turns.
    waitUntil([&] { return dial.dialTurns() == -0.25; }, 1000);
    EXPECT_DOUBLE_EQ(dial.dialTurns(), -0.25) << "a quarter turn anticlockwise";
}

// ----- the screen

TEST(QiblaReadout, OneDecimalFromNorth) {
    struct Case {
        std::optional<double> bearing;
        const char* text;
    };
    // Rounding comes last and is not wrapped, so 359.96 reads 360.0 and not 0.0.
    const Case cases[] = {{359.96, "360.0° من الشمال"},
                          {109.1934, "109.2° من الشمال"},
                          {0, "0.0° من الشمال"},
                          {std::nullopt, "—"},
                          {kNaN, "—"},
                          {kInf, "—"}};
    for (const Case& c : cases) EXPECT_EQ(qiblaReadoutText(c.bearing), QString::fromUtf8(c.text));
}

TEST(QiblaPlace, AFixWinsOverTheCityAndOnlyAUsablePositionHasABearing) {
    const CityModel tripoli = makeCity(1, "LY", "LY.T", "طرابلس", 32.9029, 13.1803);
    // A city made without coordinates, which can be selected but gives no position.
    const CityModel bare = makeCity(2, "LY", "LY.X", "س");
    struct Case {
        const char* name;
        std::optional<GeoPosition> fix;
        std::optional<CityModel> city;
        bool valid;
        std::optional<double> latitude;
    };
    // The limits themselves are usable, so 90 and -180 count. A fix beyond them still wins over
    // the city: at 90.0001 the place is not valid, although the city beside it has good
    // coordinates.
    const Case cases[] = {
        {"city only", std::nullopt, tripoli, true, 32.9029},
        {"fix wins", GeoPosition{30.1, 31.2}, tripoli, true, 30.1},
        {"no coordinates", std::nullopt, bare, false, std::nullopt},
        {"nothing", std::nullopt, std::nullopt, false, std::nullopt},
        {"north pole counts", GeoPosition{90, 0}, std::nullopt, true, 90},
        {"edge longitude counts", GeoPosition{10, -180}, std::nullopt, true, 10},
        {"past the pole", GeoPosition{90.0001, 0}, tripoli, false, 90.0001},
    };
    for (const Case& c : cases) {
        const QiblaPlace p = qiblaPlaceFor(c.fix, c.city);
        EXPECT_EQ(p.valid, c.valid) << c.name;
        EXPECT_EQ(p.bearing.has_value(), c.valid) << c.name;
        // The latitude is reported even for a position that is not valid, so a caller must look at
        // valid or bearing before using it.
        EXPECT_EQ(p.latitude, c.latitude) << c.name;
    }
    EXPECT_NEAR(*qiblaPlaceFor(std::nullopt, tripoli).bearing, 109.193, 1e-3);
}

class QiblaScreenTest : public PrayerTimesFixture {
protected:
    // Callers set up the fakes before this, since the screen begins its work once it is opened.
    // The caller owns the screen, and it stays open until the pointer goes.
    std::unique_ptr<QiblaScreen> open() {
        auto screen = std::make_unique<QiblaScreen>();
        screen->resize(900, 700);
        screen->show();
        return screen;
    }
};

TEST_F(QiblaScreenTest, WorksFromTheCityWithoutAFixAndTheFixWinsWhenItComes) {
    start();
    location->position = std::nullopt;
    auto screen = open();
    ASSERT_TRUE(waitUntil([&] { return screen->state() == QiblaScreen::State::staticBearing; }));
    settle();
    EXPECT_EQ(screen->overlay(), nullptr);
    EXPECT_TRUE(screen->readout()->isVisible());
    // With no fix the bearing comes from the selected city. The comparison goes through the
    // readout's one decimal, not the full bearing.
    EXPECT_EQ(screen->readout()->text(), qiblaReadoutText(qiblaBearing(32.9, 13.18)));
    EXPECT_FALSE(screen->isSpinning());
    ASSERT_NE(screen->mapPanel(), nullptr) << "map mode first";

    // Compass mode loads no tiles at all; the readout and toggle stay.
    QTest::keyClick(screen->modeToggle(), Qt::Key_Right);
    EXPECT_FALSE(screen->mapMode());
    EXPECT_EQ(screen->mapPanel(), nullptr);
    EXPECT_TRUE(screen->compass()->isVisible());
    EXPECT_TRUE(screen->readout()->isVisible());
    EXPECT_TRUE(screen->modeToggle()->isVisible());

    location->position = GeoPosition{21.4225, 30.0};
    // A second screen is opened with the fix already in place; the first one stays alive with the
    // state it reached.
    auto again = open();
    ASSERT_TRUE(waitUntil([&] { return again->position().has_value(); }));
    // The city still has coordinates, so this shows that the fix takes precedence in the open
    // screen as well as in qiblaPlaceFor.
    EXPECT_EQ(again->readout()->text(), qiblaReadoutText(qiblaBearing(21.4225, 30.0)));
}

TEST_F(QiblaScreenTest, TheReadoutFollowsTheDigitsChoice) {
    // The readout function takes no numerals argument and follows the shared setting, so the
    // change has to settle before the call. The decimal point stays a full stop in eastern digits.
    appearance->setUseEasternNumerals(true);
    settle();
    EXPECT_EQ(qiblaReadoutText(359.96), QStringLiteral("٣٦٠.٠° من الشمال"));
}

TEST_F(QiblaScreenTest, NoCityCardWhenNothingGivesAPosition) {
    // The saved city is set before start(), and it has no coordinates, so it cannot stand in for
    // the missing fix.
    source->saved = makeCity(9, "LY", "LY.X", "بلا إحداثيات");
    start();
    location->position = std::nullopt;
    auto screen = open();
    // This state tells how the set-up ended, not that a bearing exists. The overlay is what marks
    // the lack of a position.
    ASSERT_TRUE(waitUntil([&] { return screen->state() == QiblaScreen::State::staticBearing; }));
    ASSERT_NE(screen->overlay(), nullptr);
    EXPECT_EQ(screen->overlay()->objectName(), QStringLiteral("qiblaNoCity"));
    EXPECT_FALSE(screen->modeToggle()->isVisible());
    EXPECT_FALSE(screen->readout()->isVisible());
}

TEST_F(QiblaScreenTest, RefusedLocationShowsThePermissionCardOnlyWithoutACityAndRetryAsksAgain) {
    source->saved = makeCity(9, "LY", "LY.X", "بلا إحداثيات");
    start();
    location->permission = LocationPermission::denied;
    // The stored permission and the answer to a prompt are separate: with both denied, asking the
    // user does not help either.
    location->answerToRequest = LocationPermission::denied;
    auto screen = open();
    ASSERT_TRUE(waitUntil([&] { return screen->state() == QiblaScreen::State::noPermission; }));
    ASSERT_NE(screen->overlay(), nullptr);
    EXPECT_EQ(screen->overlay()->objectName(), QStringLiteral("qiblaNoPermission"));
    const int prompts = location->prompts;

    // Only the answer to the prompt changes and the stored permission stays denied, so the retry
    // has to prompt again to get a position. The prompt count below confirms it.
    location->answerToRequest = LocationPermission::whileInUse;
    location->position = GeoPosition{30.1, 31.2};
    auto* retry = screen->overlay()->findChild<QAbstractButton*>(QStringLiteral("qiblaRetry"));
    ASSERT_NE(retry, nullptr);
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen->position().has_value(); }));
    EXPECT_GT(location->prompts, prompts);
    // A fix ends in staticBearing too and not in live. The overlay goes away with it, so the retry
    // pointer must not be used from here on.
    EXPECT_EQ(screen->state(), QiblaScreen::State::staticBearing);
    EXPECT_EQ(screen->overlay(), nullptr);

    // With the city's coordinates a refusal keeps the readout and the dial.
    source->saved = tripoli;
    location->answerToRequest = LocationPermission::denied;
    location->permission = LocationPermission::denied;
    // Changing the saved city has no effect on the running controller until it reloads, so the
    // reload must finish before the next screen opens.
    awaitTask(controller->reload());
    auto withCity = open();
    ASSERT_TRUE(waitUntil([&] { return withCity->state() == QiblaScreen::State::noPermission; }));
    // The state alone does not bring up the card: a refusal shows it only when the city gives no
    // position either.
    EXPECT_EQ(withCity->overlay(), nullptr);
    EXPECT_TRUE(withCity->readout()->isVisible());
}

// A location service whose answer waits for the test.
class HeldServiceProvider : public FakeLocationProvider {
public:
    Gate gate;
    // Suspends the caller until the gate opens, which holds the screen's set-up at this question.
    // Once the gate is open, calls answer without waiting. The serviceOn flag is read after the
    // wait, so its value at that moment counts.
    QCoro::Task<bool> isServiceEnabled() override {
        if (!gate.opened()) co_await gate.future();
        co_return serviceOn;
    }
};

TEST_F(QiblaScreenTest, LoadingShowsTheSpinnerTheCitysMapAndAnEmptyReadout) {
    // The held provider takes the place of the fixture's own before start() and before the screen
    // exists, so the screen asks this one.
    auto held = registerFake<LocationProvider, HeldServiceProvider>();
    start();
    auto screen = open();
    settle();
    EXPECT_EQ(screen->state(), QiblaScreen::State::loading);
    EXPECT_TRUE(screen->isSpinning());
    // The city could already give a bearing, but the readout waits until the set-up has decided
    // between the city and a fix.
    EXPECT_FALSE(screen->readout()->isVisible());
    EXPECT_TRUE(screen->modeToggle()->isVisible());
    EXPECT_NE(screen->mapPanel(), nullptr) << "the city's map shows while loading";
    // Lets the suspended set-up go on; the screen leaves the loading state once the event loop
    // runs in the wait below.
    held->gate.open();
    ASSERT_TRUE(waitUntil([&] { return !screen->isSpinning(); }));
    EXPECT_EQ(screen->state(), QiblaScreen::State::staticBearing);
    EXPECT_TRUE(screen->readout()->isVisible());
}
