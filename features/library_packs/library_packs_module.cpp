#include "features/library_packs/library_packs_module.h"

#include "core/navigation/route_rows.h"
#include "core/services/registry.h"
#include "data/library/library_json_data_source.h"
#include "data/library/library_packs.h"
#include "data/library/library_repository.h"
#include "features/library_packs/library_packs_screen.h"

AppModule libraryPacksModule() {
    AppModule module;
    module.name = "library_packs";
    module.routes = [] {
        // {"kind": "translation"} opens the translations, anything else the tafsirs.
        RouteDefinition packs =
            route_rows::unavailable("/library/packs", QT_TRANSLATE_NOOP("RouteTitles", "مكتبة التفاسير"));
        packs.builder = [](const QVariant& arguments) -> QWidget* {
            const bool translations =
                arguments.toMap().value(QStringLiteral("kind")).toString() == QLatin1String("translation");
            return new LibraryPacksScreen(translations ? LibraryPackKind::translation : LibraryPackKind::tafsir,
                                          Registry::instance().find<LibraryPacks>());
        };
        return std::vector<RouteDefinition>{packs};
    };
    // The packs of tafsir and translations: one store, also the one the
    // translation store reads. The library over it is built when first asked.
    module.bindServices = [](Registry& registry) {
        if (!registry.isRegistered<LibraryPacks>()) registry.put(LibraryPacks::shared());
        if (!registry.isRegistered<LibraryRepository>())
            registry.lazyPut<LibraryRepository>([] {
                return std::make_shared<LibraryRepository>(
                    std::make_shared<LibraryJsonDataSource>(Registry::instance().findShared<LibraryPacks>()));
            });
    };
    return module;
}
