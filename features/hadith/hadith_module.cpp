#include "features/hadith/hadith_module.h"

#include "core/navigation/navigator.h"
#include "core/navigation/route_rows.h"
#include "core/navigation/unavailable_page.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "data/hadith/hadith_repository.h"
#include "data/library/library_repository.h"
#include "features/hadith/hadith_collections_screen.h"
#include "features/hadith/hadith_controller.h"
#include "features/hadith/hadith_detail_screen.h"
#include "features/hadith/hadith_favorites_screen.h"
#include "features/hadith/hadith_list_screen.h"

#include <QCoreApplication>

namespace {

// The reader opens over the navigator that shows `context`; the wait ends
// when its page leaves the stack (and is deleted).
QCoro::Task<void> openHadithReader(QWidget* context, const HadithModel& hadith) {
    Navigator* navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator || !navigator->push(QString::fromLatin1(kHadithDetailRoute), QVariant::fromValue(hadith))) co_return;
    co_await untilDestroyed(navigator->currentPage());
}

}  // namespace

QWidget* buildLibraryHome(bool showBackButton) {
    // Each wait ends when the page opened leaves the stack.
    auto openPage = [](QWidget* from, QWidget* page) -> QCoro::Task<void> {
        co_await navigation::showPageUntilClosed(from, page);
    };
    return new HadithCollectionsScreen(Registry::instance().find<HadithController>(),
                                       Registry::instance().findShared<LibraryRepository>(), openPage, showBackButton);
}

AppModule hadithModule() {
    AppModule module;
    module.name = "hadith";
    module.routes = [] {
        std::vector<RouteDefinition> routes;
        // The hadith screens share the registered controller, made (and
        // started) by the first of them that opens.
        RouteDefinition hadith = route_rows::unavailable("/hadith", QT_TRANSLATE_NOOP("RouteTitles", "المكتبة"));
        hadith.builder = [](const QVariant&) -> QWidget* { return buildLibraryHome(true); };
        routes.push_back(std::move(hadith));
        routes.push_back(route_rows::screen(HadithCollectionsScreen::kListRoute, [] {
            return new HadithListScreen(Registry::instance().find<HadithController>());
        }));
        routes.push_back(route_rows::screen(HadithCollectionsScreen::kFavoritesRoute, [] {
            return new HadithFavoritesScreen(Registry::instance().find<HadithController>());
        }));
        routes.push_back(RouteDefinition{
            QString::fromLatin1(kHadithDetailRoute), [](const QVariant& argument) -> QWidget* {
                // Only a hadith opens the reader; anything else says so.
                if (!argument.canConvert<HadithModel>())
                    return new UnavailablePage(QCoreApplication::translate("HadithModule", "الحديث"),
                                               QCoreApplication::translate("HadithModule", "لم يُحدَّد حديث لعرضه."));
                return new HadithDetailScreen(Registry::instance().find<HadithController>(),
                                              argument.value<HadithModel>());
            }});
        return routes;
    };
    // The controller, made by the first screen that looks it up, then
    // restores its state and loads the collections (from the hadith data the
    // home room binds).
    module.bindServices = [](Registry& registry) {
        if (!registry.isRegistered<HadithController>())
            registry.lazyPut<HadithController>([] {
                auto controller = std::make_shared<HadithController>(
                    Registry::instance().findShared<HadithRepository>(), openHadithReader);
                controller->onInit();
                return controller;
            });
    };
    return module;
}
