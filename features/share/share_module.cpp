/*
 * Describes the share module to the application: its name and a binding step that registers the
 * export service for lazy creation, unless one is registered already.
 */
#include "features/share/share_module.h"

#include "core/services/registry.h"
#include "data/quran/quran_repository.h"
#include "features/quran_base/services/ink/mushaf_ink_repository.h"
#include "features/quran_base/view/regions/mushaf_geometry_repository.h"
#include "features/share/mushaf_export_service.h"

AppModule shareModule() {
    AppModule module;
    module.name = "share";
    module.bindServices = [](Registry& registry) {
        // Cards and surah exports cut from the print, with their heading cache.
        if (!registry.isRegistered<MushafExportService>())
            registry.lazyPut<MushafExportService>([] {
                // The repositories are looked up when the service is first built, not while
                // modules are binding, so their own registration may come later.
                auto& r = Registry::instance();
                return std::make_shared<MushafExportService>(
                    MushafExportSources::of(r.findShared<MushafGeometryRepository>(),
                                            r.findShared<MushafInkRepository>(), r.findShared<QuranRepository>()));
            });
    };
    return module;
}
