#include "app/test_support/assembled_app.h"
#include "features/mosques/mosques_screen.h"
#include "testing/url_recorder.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QTest>

// The mosques hub in the program a user starts with the web map turned off
// in the preferences: the search tile is there, disabled, saying that no
// map server is available, and pressing it opens nothing; the qibla tile
// promises no live compass and, with no tile server named, no satellite map.
TEST(MosquesApp, WithTheMapTurnedOffTheSearchTileSaysSoAndOpensNothing) {
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "show");
    AssembledApp app({.windowSize = {1280, 820}, .preferences = [](Preferences& p) {
                          p.setString(QStringLiteral("mosques_map_host"), QString());
                      }});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    app.chooseTheme(QStringLiteral("light"));
    app.router().push(QStringLiteral("/mosques"));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/mosques"); }, 4000));
    AssembledApp::pump(400);
    auto* hub = qobject_cast<MosquesScreen*>(app.router().currentPage());
    ASSERT_NE(hub, nullptr);
    EXPECT_FALSE(hub->mosquesTile()->isEnabled());
    EXPECT_EQ(hub->mosquesTile()->subtitle(),
              QStringLiteral("لا يتوفر خادم الخرائط في هذه النسخة، فلا يمكن البحث عن المساجد القريبة."));
    EXPECT_EQ(hub->qiblaTile()->subtitle(), QStringLiteral("بوصلة شمالها إلى الأعلى"));
    QTest::mouseClick(hub->mosquesTile(), Qt::LeftButton);
    AssembledApp::pump(300);
    EXPECT_TRUE(recorder.opened.isEmpty());
    app.keep(QStringLiteral("mosques"), QStringLiteral("no_map_ar_light"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}
