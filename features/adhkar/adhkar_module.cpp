#include "features/adhkar/adhkar_module.h"

#include "core/navigation/navigator.h"
#include "core/navigation/route_rows.h"
#include "core/notifications/inert_services.h"
#include "core/services/registry.h"
#include "core/services/settings_group.h"
#include "features/adhkar/adhkar_reading_settings.h"
#include "data/adhkar/adhkar_repository.h"
#include "features/adhkar/adhkar_controller.h"
#include "features/adhkar/adhkar_detail_screen.h"

namespace {

// A home-screen panel's tasbih button counts on the classic controller.
class ControllerTasbihTarget : public WidgetTasbihTarget {
public:
    void incrementTasbih() override { Registry::instance().find<AdhkarController>().incrementTasbih(); }
};

}  // namespace

std::optional<int> adhkarCategoryIdArgument(const QVariant& arguments) {
    const QVariantMap map = arguments.toMap();
    const auto it = map.constFind(QStringLiteral("categoryId"));
    if (it == map.constEnd()) return std::nullopt;
    return route_rows::wholeNumber(*it);
}

AppModule adhkarModule() {
    AppModule module;
    module.name = "adhkar";
    module.bindSettings = [](Registry& registry) { bindSettingsGroup<AdhkarReadingSettings>(registry); };
    module.routes = [] {
        // The reader takes the category from its arguments; a wrong type
        // yields no category rather than a failed route.
        RouteDefinition detail = route_rows::unavailable("/adhkar/detail", QT_TRANSLATE_NOOP("RouteTitles", "الأذكار"));
        detail.builder = [](const QVariant& arguments) -> QWidget* {
            const auto id = adhkarCategoryIdArgument(arguments);
            return new AdhkarDetailScreen(Registry::instance().find<AdhkarController>(),
                                          id ? std::optional<qint64>(*id) : std::nullopt,
                                          arguments.toMap().value(QStringLiteral("title")).toString(),
                                          [](QWidget* from, QWidget* page) { navigation::pushPage(from, page); });
        };
        return std::vector<RouteDefinition>{detail};
    };
    module.bindServices = [](Registry& registry) {
        // The store opens its file on first use; the controller, made at its
        // first look-up, starts loading at once and finds the prayer times
        // for its fajr day.
        if (!registry.isRegistered<AdhkarRepository>())
            registry.lazyPut<AdhkarRepository>([] { return std::make_shared<AdhkarRepository>(); });
        if (!registry.isRegistered<AdhkarController>())
            registry.lazyPut<AdhkarController>([] {
                auto controller =
                    std::make_shared<AdhkarController>(Registry::instance().findShared<AdhkarRepository>());
                controller->onInit();
                return controller;
            });
        if (!registry.isRegistered<WidgetTasbihTarget>())
            registry.put<WidgetTasbihTarget>(std::make_shared<ControllerTasbihTarget>());
    };
    return module;
}
