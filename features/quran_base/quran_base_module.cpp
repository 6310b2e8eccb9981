#include "features/quran_base/quran_base_module.h"

#include "core/services/registry.h"
#include "core/services/settings_group.h"
#include "features/quran_base/reader_settings.h"
#include "core/services/appearance_settings.h"
#include "data/quran/mushaf_bookmarks.h"
#include "data/quran/quran_repository.h"
#include "data/quran/reading_stats_repository.h"
#include "data/quran/thumun_repository.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran_base/reflow/reflow_source.h"
#include "features/quran_base/services/ink/mushaf_ink_repository.h"
#include "features/quran_base/services/page_drawing/mushaf_page_source.h"
#include "features/quran_base/services/page_drawing/mushaf_svg.h"
#include "features/quran_base/services/words/mushaf_word_repository.h"
#include "features/quran_base/view/frame/print_frame_art.h"
#include "features/quran_base/view/geometry/print_full_page_art.h"
#include "features/quran_base/view/labels/mushaf_print_labels.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"
#include "features/quran_base/view/pictures/mushaf_page_pictures.h"
#include "features/quran_base/view/regions/mushaf_geometry_repository.h"
#include "features/quran_base/widgets/tray_card.h"

namespace {

void bindText(Registry& registry) {
    // The Quran text and its divisions are built on first look-up.
    if (!registry.isRegistered<QuranRepository>())
        registry.lazyPut<QuranRepository>([] { return std::make_shared<QuranRepository>(); });
    if (!registry.isRegistered<ThumunRepository>())
        registry.lazyPut<ThumunRepository>([] { return std::make_shared<ThumunRepository>(); });
    // Where the ayahs lie on the printed pages; the region file is read at
    // the first question asked of it.
    if (!registry.isRegistered<MushafGeometryRepository>())
        registry.lazyPut<MushafGeometryRepository>([] { return std::make_shared<MushafGeometryRepository>(); });
    // The pages read each day, counted in a file of their own opened at the
    // first page counted; and the saved ayahs every page view shares.
    ReadingStatsRepository::instance();
    if (!registry.isRegistered<AyahBookmarkStore>()) registry.put(Registry::unowned(AyahBookmarkStore::instance()));
    // The one reading position, made at its first look-up, which also
    // restores the saved page; the pages it rests on count as read.
    if (!registry.isRegistered<QuranController>())
        registry.lazyPut<QuranController>([] {
            auto& r = Registry::instance();
            auto controller = std::make_shared<QuranController>(
                r.findShared<QuranRepository>(), r.findShared<ThumunRepository>(),
                r.findShared<MushafGeometryRepository>(), r.findShared<ReadingStatsRepository>());
            controller->onInit();
            return controller;
        });
}

void bindPrint(Registry& registry) {
    // The printed pages: their installed drawings and the one compile
    // service, whose worker starts with the first page asked for.
    if (!registry.isRegistered<MushafPageSource>()) registry.put(std::make_shared<MushafPageSource>());
    if (!registry.isRegistered<MushafSvg>()) registry.lazyPut<MushafSvg>([] { return std::make_shared<MushafSvg>(); });
    // Pages recoloured for a palette and kept resident for the page views,
    // which pin what they draw.
    if (!registry.isRegistered<MushafPagePictures>())
        registry.lazyPut<MushafPagePictures>(
            [] { return std::make_shared<MushafPagePictures>(Registry::instance().findShared<MushafSvg>()); });
    // The word table is read at the first question asked of it; the ink
    // maps are built on the shared ink worker pool, whose threads start with
    // the first map asked for.
    if (!registry.isRegistered<MushafWordRepository>())
        registry.lazyPut<MushafWordRepository>([] { return std::make_shared<MushafWordRepository>(); });
    if (!registry.isRegistered<MushafInkRepository>())
        registry.lazyPut<MushafInkRepository>([] {
            return std::make_shared<MushafInkRepository>(Registry::instance().findShared<MushafWordRepository>());
        });
    // The reflowed text: pages cut into words, roundels, headers and basmala
    // lines the first time a reflowed view asks, shared by every such view.
    if (!registry.isRegistered<ReflowSource>())
        registry.lazyPut<ReflowSource>([] {
            auto& r = Registry::instance();
            return std::make_shared<ReflowSource>(r.findShared<MushafGeometryRepository>(),
                                                  r.findShared<MushafWordRepository>());
        });
}

void bindLook(Registry& registry) {
    // The page palette follows the settings store from now on.
    if (!registry.isRegistered<MushafTheme>())
        registry.put(std::make_shared<MushafTheme>(&registry.find<AppearanceSettings>()));
    // The print's lettering (loaded during start-up when that step ran) and
    // the printed-page placements, read on first demand.
    if (!registry.isRegistered<MushafPrintLabels>()) registry.put(std::make_shared<MushafPrintLabels>());
    if (!registry.isRegistered<PrintFullPageArt>()) registry.put(std::make_shared<PrintFullPageArt>());
    // The printed frame art, compiled off the interface thread when a page
    // first reveals its frame (or when the reader warms it).
    if (!registry.isRegistered<PrintFrameArt>())
        registry.lazyPut<PrintFrameArt>(
            [] { return std::make_shared<PrintFrameArt>(&Registry::instance().find<PrintFullPageArt>()); });
}

}  // namespace

AppModule quranBaseModule() {
    AppModule module;
    module.name = "quran_base";
    module.bindSettings = [](Registry& registry) { bindSettingsGroup<ReaderSettings>(registry); };
    module.bindServices = [](Registry& registry) {
        bindText(registry);
        bindPrint(registry);
        bindLook(registry);
        // The ayah tray's cards, which the rooms after this one offer.
        if (!registry.isRegistered<TrayCardCatalog>()) registry.put(std::make_shared<TrayCardCatalog>());
    };
    return module;
}
