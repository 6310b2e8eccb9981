#include "app/test_support/assembled_app.h"
#include "ui/widgets/adaptive_segmented_control.h"
#include "features/home/cards/qibla/qibla_card.h"
#include "features/mosques/mosques_screen.h"
#include "features/prayer_times/location_access.h"
#include "features/prayer_times/test_support/prayer_times_fakes.h"
#include "features/qibla/compass_dial.h"
#include "features/qibla/qibla_map_panel.h"
#include "features/qibla/qibla_screen.h"
#include "features/qibla/tile_map_view.h"
#include "features/qibla/tile_math.h"
#include "testing/local_http_server.h"
#include "testing/kept_renders.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPointer>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTest>

namespace {

bool onRoute(AssembledApp& app, const char* path) {
    return AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String(path); }, 4000);
}

QiblaScreen* qiblaOn(AssembledApp& app) {
    auto* screen = qobject_cast<QiblaScreen*>(app.router().currentPage());
    if (screen) AssembledApp::waitFor([screen] { return screen->state() != QiblaScreen::State::loading; }, 10000);
    AssembledApp::pump(400);
    return screen;
}

}  // namespace

// The qibla screen and the mosques hub in the program a user starts: the
// home feed's qibla card and quick tool lead there by mouse and keyboard,
// Escape goes back, and with no tile host the map says it is offline while
// the dial works from the city.
TEST(QiblaApp, HomeLeadsToTheHubAndTheQiblaScreenByMouseAndKeyboard) {
    AssembledApp app({.windowSize = {1280, 860}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    app.chooseTheme(QStringLiteral("light"));
    auto* card = app.window().findChild<QiblaCard*>();
    ASSERT_NE(card, nullptr) << "the feed carries the qibla card";
    ASSERT_TRUE(AssembledApp::waitFor([&] { return card->map() && card->map()->panel(); }, 4000));
    EXPECT_TRUE(card->map()->panel()->isOffline());

    // The card's box by the mouse, and back with Escape.
    QWidget* box = card->map()->tapLayer();
    for (QWidget* up = card->parentWidget(); up; up = up->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            scroll->ensureWidgetVisible(card, 0, 200);
            break;
        }
    AssembledApp::pump(1500);  // the feed's entrance fade is over
    kept_renders::keep(card->grab().toImage(), QStringLiteral("qibla"), QStringLiteral("home_qibla_card_ar_light"));
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    ASSERT_TRUE(onRoute(app, "/qibla"));
    QiblaScreen* qibla = qiblaOn(app);
    ASSERT_NE(qibla, nullptr);
    // No position source on this machine: the city's coordinates serve.
    EXPECT_EQ(qibla->overlay(), nullptr);
    ASSERT_TRUE(qibla->readout()->isVisible());
    EXPECT_TRUE(qibla->readout()->text().contains(QStringLiteral("° من الشمال")));
    ASSERT_NE(qibla->mapPanel(), nullptr);
    EXPECT_TRUE(qibla->mapPanel()->isOffline());
    app.keep(QStringLiteral("qibla"), QStringLiteral("qibla_map_offline_ar_light"));
    QTest::mouseClick(qibla->modeToggle()->control(), Qt::LeftButton, {},
                      qibla->modeToggle()->control()->segmentRect(0).center().toPoint());
    AssembledApp::pump(500);
    ASSERT_FALSE(qibla->mapMode());
    EXPECT_TRUE(qibla->compass()->isVisible());
    app.keep(QStringLiteral("qibla"), QStringLiteral("qibla_dial_ar_light"));
    QTest::keyClick(qibla, Qt::Key_Escape);
    ASSERT_TRUE(onRoute(app, "/home"));

    // The guide quick tool by the keyboard, then the hub's qibla tile.
    auto* tool = app.window().findChild<QWidget*>(QStringLiteral("quickTool/mosques"));
    ASSERT_NE(tool, nullptr);
    tool->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tool, Qt::Key_Return);
    ASSERT_TRUE(onRoute(app, "/mosques"));
    AssembledApp::pump(400);
    auto* hub = qobject_cast<MosquesScreen*>(app.router().currentPage());
    ASSERT_NE(hub, nullptr);
    app.keep(QStringLiteral("qibla"), QStringLiteral("mosques_ar_light"));
    hub->qiblaTile()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(hub->qiblaTile(), Qt::Key_Space);
    ASSERT_TRUE(onRoute(app, "/qibla"));
    qibla = qiblaOn(app);
    ASSERT_NE(qibla, nullptr);
    EXPECT_TRUE(qibla->mapMode()) << "every visit starts on the map";
    qibla->modeToggle()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(qibla->modeToggle(), Qt::Key_Left);
    EXPECT_FALSE(qibla->mapMode());
    QTest::keyClick(qibla, Qt::Key_Escape);
    ASSERT_TRUE(onRoute(app, "/mosques"));
    // The hub's own back button.
    AssembledApp::pump(400);
    QTest::keyClick(app.router().currentPage(), Qt::Key_Escape);
    ASSERT_TRUE(onRoute(app, "/home"));

    // Dark and English.
    app.chooseTheme(QStringLiteral("dark"));
    app.router().push(QStringLiteral("/qibla"));
    ASSERT_TRUE(onRoute(app, "/qibla"));
    qibla = qiblaOn(app);
    app.keep(QStringLiteral("qibla"), QStringLiteral("qibla_map_offline_ar_dark"));
    qibla->setMapMode(false);
    AssembledApp::pump(400);
    app.keep(QStringLiteral("qibla"), QStringLiteral("qibla_dial_ar_dark"));
    app.router().pop();
    app.chooseLanguage(QLocale(QLocale::English));
    app.router().push(QStringLiteral("/qibla"));
    ASSERT_TRUE(onRoute(app, "/qibla"));
    qibla = qiblaOn(app);
    ASSERT_NE(qibla, nullptr);
    EXPECT_TRUE(qibla->readout()->text().contains(QStringLiteral("from north")));
    qibla->setMapMode(false);
    AssembledApp::pump(400);
    app.keep(QStringLiteral("qibla"), QStringLiteral("qibla_dial_en_dark"));
    app.router().pop();
    app.router().push(QStringLiteral("/mosques"));
    AssembledApp::pump(600);
    app.keep(QStringLiteral("qibla"), QStringLiteral("mosques_en_dark"));
    app.router().pop();
    ASSERT_TRUE(onRoute(app, "/home"));
    AssembledApp::pump(300);
    if (auto* again = app.window().findChild<QiblaCard*>())
        kept_renders::keep(again->grab().toImage(), QStringLiteral("qibla"), QStringLiteral("home_qibla_card_en_dark"));
    app.chooseTheme(QStringLiteral("light"));
    app.router().push(QStringLiteral("/qibla"));
    qibla = qiblaOn(app);
    app.keep(QStringLiteral("qibla"), QStringLiteral("qibla_map_offline_en_light"));
}

// On a computer whose location service holds an earlier fix and then finds
// a fresh one, the home card's map goes first to the earlier fix and then
// to the fresh one, each time as a new map.
TEST(QiblaApp, TheHomeCardMovesToTheLastKnownPositionThenToTheCurrentOne) {
    auto location = std::make_shared<FakeLocationProvider>();
    location->lastKnown = GeoPosition{21.4225, 39.8262};
    location->position = GeoPosition{24.4672, 39.6111};
    location->holdPosition = std::make_shared<Gate>();
    AssembledApp app({.windowSize = {1280, 860}, .preferences = [location](Preferences& prefs) {
                          // A returning user: the city chosen (so nothing waits on
                          // a fix to find one) and location granted on an earlier
                          // day; the platform's service is there before the start.
                          prefs.setString(QStringLiteral("selected_city_code"), QStringLiteral("LY.TRIPOLI"));
                          prefs.setInt(QStringLiteral("selected_city_id"), 10405);
                          prefs.setString(QStringLiteral("selected_city_name_ar"), QStringLiteral("طرابلس"));
                          prefs.setString(QStringLiteral("selected_country_code"), QStringLiteral("LY"));
                          prefs.setBool(LocationAccess::kGrantedKey, true);
                          Registry::instance().put<LocationProvider>(location);
                      }});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    auto* card = app.window().findChild<QiblaCard*>();
    ASSERT_NE(card, nullptr) << "the feed carries the qibla card";
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return card->mapKey() == QStringLiteral("qibla-home-21.4225-39.8262"); }, 4000))
        << card->mapKey().toStdString();
    const QPointer<QiblaCardMap> first = card->map();
    ASSERT_NE(first->panel(), nullptr);
    EXPECT_DOUBLE_EQ(first->panel()->inputs().latitude, 21.4225);

    location->holdPosition->open();
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return card->mapKey() == QStringLiteral("qibla-home-24.4672-39.6111"); }, 4000))
        << card->mapKey().toStdString();
    EXPECT_TRUE(first.isNull()) << "the fresh fix builds a new map";
    ASSERT_NE(card->map()->panel(), nullptr);
    EXPECT_DOUBLE_EQ(card->map()->panel()->inputs().longitude, 39.6111);
}

// With a tile host set, the program's qibla map fetches its tiles from it
// (each with the map's User-Agent) and credits the imagery.
TEST(QiblaApp, WithATileHostTheMapShowsItsTilesAndTheCredit) {
    LocalHttpServer server;
    // Tripoli at zoom 15 in a 1280 × 860 window: enough tiles around it.
    const QPointF centre = TileMath::toWorld(32.9, 13.18) * double(1 << 15);
    for (int x = int(centre.x()) - 4; x <= int(centre.x()) + 4; ++x)
        for (int y = int(centre.y()) - 3; y <= int(centre.y()) + 3; ++y) {
            QImage tile(256, 256, QImage::Format_RGB32);
            tile.fill(QColor::fromHsv((x * 47 + y * 83) % 360, 90, 120));
            QPainter painter(&tile);
            painter.setPen(QColor(255, 255, 255, 90));
            painter.drawRect(0, 0, 255, 255);
            painter.end();
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            tile.save(&buffer, "PNG");
            server.on(QStringLiteral("/ArcGIS/rest/services/World_Imagery/MapServer/tile/15/%1/%2").arg(y).arg(x), 200,
                      png, {{"Content-Type", "image/png"}});
        }
    const QString host = server.url(QString()).toString();
    AssembledApp app({.windowSize = {1280, 860}, .preferences = [host](Preferences& prefs) {
                          prefs.setString(QString::fromLatin1(kQiblaTileHostKey), host);
                      }});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    app.chooseTheme(QStringLiteral("light"));
    app.router().push(QStringLiteral("/qibla"));
    ASSERT_TRUE(onRoute(app, "/qibla"));
    QiblaScreen* qibla = qiblaOn(app);
    ASSERT_TRUE(qibla && qibla->mapPanel() && qibla->mapPanel()->map());
    TileMapView* map = qibla->mapPanel()->map();
    const int needed = int(map->visibleTiles(map->size()).size());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return map->cachedTileCount() >= needed; }, 8000))
        << map->cachedTileCount() << " of " << needed;
    EXPECT_FALSE(qibla->mapPanel()->isOffline());
    EXPECT_TRUE(qibla->mapPanel()->findChild<QLabel*>(QStringLiteral("qiblaMapCredit"))->isVisible());
    bool allCarryTheAgent = !server.requests().isEmpty();
    for (const auto& request : server.requests())
        allCarryTheAgent &= request.header("User-Agent") == QByteArray(kQiblaTileUserAgent);
    EXPECT_TRUE(allCarryTheAgent);
    AssembledApp::pump(200);
    app.keep(QStringLiteral("qibla"), QStringLiteral("qibla_map_tiles_ar_light"));

    // A drag pans the map; the arrow stays on the position's screen centre.
    const MapCamera before = map->camera();
    QTest::mousePress(map, Qt::LeftButton, {}, QPoint(600, 400));
    QTest::mouseMove(map, QPoint(500, 380));
    QTest::mouseRelease(map, Qt::LeftButton, {}, QPoint(500, 380));
    EXPECT_GT(map->camera().longitude, before.longitude) << "dragged west, the map shows more of the east";
}

// A tile host that is named but cannot be reached: the map says so in the
// program, and the bearing still reads from the city under it.
TEST(QiblaApp, ATileHostThatCannotBeReachedIsSaidOverTheMap) {
    QString host;
    {
        LocalHttpServer gone;
        host = gone.url(QString()).toString();
    }
    AssembledApp app({.windowSize = {1280, 860}, .preferences = [host](Preferences& prefs) {
                          prefs.setString(QString::fromLatin1(kQiblaTileHostKey), host);
                      }});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    app.router().push(QStringLiteral("/qibla"));
    ASSERT_TRUE(onRoute(app, "/qibla"));
    QiblaScreen* qibla = qiblaOn(app);
    ASSERT_TRUE(qibla && qibla->mapPanel() && qibla->mapPanel()->map());
    auto* note = qibla->mapPanel()->findChild<QLabel*>(QStringLiteral("qiblaMapNote"));
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return note->isVisible(); }, 8000));
    EXPECT_TRUE(note->text().contains(QStringLiteral("تحقّق من الاتصال")));
    EXPECT_TRUE(qibla->readout()->isVisible());
    app.keep(QStringLiteral("qibla"), QStringLiteral("qibla_map_unreachable_ar"));
}
