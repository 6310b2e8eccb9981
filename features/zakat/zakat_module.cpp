/*
 * Registers the zakat page and, on demand, the controller behind it, and falls back to the
 * unavailable page when no controller is registered.
 */
#include "features/zakat/zakat_module.h"

#include "core/navigation/route_rows.h"
#include "core/services/registry.h"
#include "features/zakat/zakat_controller.h"
#include "features/zakat/zakat_screen.h"

AppModule zakatModule() {
    AppModule module;
    module.name = "zakat";
    module.routes = [] {
        RouteDefinition zakat = route_rows::unavailable("/zakat", QT_TRANSLATE_NOOP("RouteTitles", "الزكاة"));
        // The capture copies the old builder before the assignment replaces it; this is the page
        // shown as the fallback.
        zakat.builder = [fallback = zakat.builder](const QVariant& arguments) -> QWidget* {
            // ZakatScreen looks up the controller while it is constructed, so the check has to
            // come first.
            if (!Registry::instance().isRegistered<ZakatController>()) return fallback(arguments);
            return new ZakatScreen;
        };
        return std::vector<RouteDefinition>{zakat};
    };
    // The controller is made by the page's first look-up, which also starts it.
    module.bindServices = [](Registry& registry) {
        // A controller registered earlier is kept.
        if (!registry.isRegistered<ZakatController>())
            registry.lazyPut<ZakatController>([] {
                auto zakat = std::make_shared<ZakatController>();
                zakat->onInit();
                return zakat;
            });
    };
    return module;
}
