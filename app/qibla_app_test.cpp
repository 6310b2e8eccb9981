#include "app/test_support/assembled_app.h"
#include "core/widgets/adaptive_segmented_control.h"
#include "features/home/cards/qibla/qibla_card.h"
#include "features/mosques/mosques_screen.h"
#include "features/qibla/compass_dial.h"
#include "features/qibla/qibla_map_panel.h"
#include "features/qibla/qibla_screen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QTest>

namespace {

bool onRoute(AssembledApp& app, const char* path) {
    return AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String(path); }, 4000);
}

QiblaScreen* qiblaOn(AssembledApp& app) {
    auto* screen = qobject_cast<QiblaScreen*>(app.router().currentPage());
    if (screen)
        AssembledApp::waitFor([screen] { return screen->state() != QiblaScreen::State::loading; }, 10000);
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
    card->grab().save(QStringLiteral("/work/shots/i42/home_qibla_card_ar_light.png"));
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
    app.shot(QStringLiteral("i42"), QStringLiteral("qibla_map_offline_ar_light"));
    QTest::mouseClick(qibla->modeToggle()->control(), Qt::LeftButton, {},
                      qibla->modeToggle()->control()->segmentRect(0).center().toPoint());
    AssembledApp::pump(500);
    ASSERT_FALSE(qibla->mapMode());
    EXPECT_TRUE(qibla->compass()->isVisible());
    app.shot(QStringLiteral("i42"), QStringLiteral("qibla_dial_ar_light"));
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
    app.shot(QStringLiteral("i42"), QStringLiteral("mosques_ar_light"));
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
    app.shot(QStringLiteral("i42"), QStringLiteral("qibla_map_offline_ar_dark"));
    qibla->setMapMode(false);
    AssembledApp::pump(400);
    app.shot(QStringLiteral("i42"), QStringLiteral("qibla_dial_ar_dark"));
    app.router().pop();
    app.chooseLanguage(QLocale(QLocale::English));
    app.router().push(QStringLiteral("/qibla"));
    ASSERT_TRUE(onRoute(app, "/qibla"));
    qibla = qiblaOn(app);
    ASSERT_NE(qibla, nullptr);
    EXPECT_TRUE(qibla->readout()->text().contains(QStringLiteral("from north")));
    qibla->setMapMode(false);
    AssembledApp::pump(400);
    app.shot(QStringLiteral("i42"), QStringLiteral("qibla_dial_en_dark"));
    app.router().pop();
    app.router().push(QStringLiteral("/mosques"));
    AssembledApp::pump(600);
    app.shot(QStringLiteral("i42"), QStringLiteral("mosques_en_dark"));
    app.router().pop();
    ASSERT_TRUE(onRoute(app, "/home"));
    AssembledApp::pump(300);
    if (auto* again = app.window().findChild<QiblaCard*>())
        again->grab().save(QStringLiteral("/work/shots/i42/home_qibla_card_en_dark.png"));
    app.chooseTheme(QStringLiteral("light"));
    app.router().push(QStringLiteral("/qibla"));
    qibla = qiblaOn(app);
    app.shot(QStringLiteral("i42"), QStringLiteral("qibla_map_offline_en_light"));
}
