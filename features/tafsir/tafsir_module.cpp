#include "features/tafsir/tafsir_module.h"

#include "core/navigation/route_rows.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "data/library/library_repository.h"
#include "features/tafsir/tafsir_books_screen.h"
#include "features/tafsir/tafsir_navigation.h"
#include "features/tafsir/tafsir_tray_card.h"

AppModule tafsirModule() {
    AppModule module;
    module.name = "tafsir";
    module.routes = [] {
        // The chooser opens a book in the tafsir reader at its surah index;
        // the reader opens its own pages on the same navigator.
        return std::vector<RouteDefinition>{route_rows::screen("/quran/tafsir-books", [] {
            auto repository = Registry::instance().findShared<LibraryRepository>();
            return new TafsirBooksScreen(repository, [](QWidget* from, const LibraryBook& book) {
                startDetached(tafsir_navigation::openTafsirReader(from, book));
            });
        })};
    };
    // The ayah tray's tafsir card.
    module.bindServices = [](Registry& registry) { offerTafsirTrayCard(registry); };
    return module;
}
