// The printed-page stores and the page palette in the assembled program.

#include "app/test_support/assembled_app.h"
#include "core/services/appearance_settings.h"
#include "features/quran_base/view/geometry/print_full_page_art.h"
#include "features/quran_base/view/labels/mushaf_print_labels.h"
#include "features/quran_base/view/labels/print_label_view.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"

#include <gtest/gtest.h>

#include <QCoroFuture>

namespace {

QCoro::Task<std::shared_ptr<const PrintFullPageData>> placements(PrintFullPageArt& art) {
    co_return co_await art.data();
}

}  // namespace

TEST(MushafPrintApp, StartUpOpensWhatIsInstalledAndThePaletteFollowsTheSettings) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    auto& registry = Registry::instance();

    // Start-up waited for the print labels. None are installed in this
    // build: the store is empty, says why once, and views draw their text.
    ASSERT_TRUE(registry.isRegistered<MushafPrintLabels>());
    auto& labels = registry.find<MushafPrintLabels>();
    EXPECT_FALSE(labels.labelsLoaded());
    EXPECT_FALSE(labels.surah(1));
    EXPECT_EQ(app.log().filter(QStringLiteral("mushaf print labels: ")).size(), 1)
        << app.log().join('\n').toStdString();
    EXPECT_TRUE(app.logged(MushafPrintLabels::kLabelsAsset));
    PrintLabelView view;
    view.setLabel(labels.surah(1));
    view.setFallbackText(QStringLiteral("الفاتحة"));
    EXPECT_TRUE(view.drawsFallback());
    EXPECT_GT(view.sizeHint().width(), 0);

    // The placements are read on first demand, from the file the build sets
    // with the pages: every body page has its frame, the opening pages their
    // own placement, and nothing past the last page.
    ASSERT_TRUE(registry.isRegistered<PrintFullPageArt>());
    auto& art = registry.find<PrintFullPageArt>();
    EXPECT_EQ(art.loaded(), nullptr);
    const auto data = awaitTask(placements(art));
    EXPECT_TRUE(data->hasFrame(3));
    EXPECT_TRUE(data->hasFrame(604));
    EXPECT_FALSE(data->hasFrame(605));
    EXPECT_TRUE(data->placementOf(1));
    EXPECT_EQ(art.revision.value(), 1);
    EXPECT_FALSE(app.logged(QStringLiteral("full page placement: "))) << app.log().join('\n').toStdString();

    // The page palette follows the stored choice and the theme mode.
    ASSERT_TRUE(registry.isRegistered<MushafTheme>());
    auto& theme = registry.find<MushafTheme>();
    app.settings<AppearanceSettings>().setThemeMode(QStringLiteral("light"));
    app.settings<AppearanceSettings>().setMushafPalette(QStringLiteral("sepia"));
    EXPECT_EQ(theme.palette().id, QStringLiteral("sepia"));
    app.settings<AppearanceSettings>().setThemeMode(QStringLiteral("dark"));
    EXPECT_EQ(theme.palette().id, QStringLiteral("sepia_night"));
    EXPECT_EQ(theme.palette().id, app.settings<AppearanceSettings>().activeMushafPaletteId());
    app.settings<AppearanceSettings>().setMushafPalette(QStringLiteral("system"));
    EXPECT_EQ(theme.palette().id, QStringLiteral("oled"));
    app.settings<AppearanceSettings>().setMushafPalette(QStringLiteral("midnight"));
    app.settings<AppearanceSettings>().setThemeMode(QStringLiteral("light"));
    EXPECT_EQ(theme.palette().id, QStringLiteral("midnight"));
}
