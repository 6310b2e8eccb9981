/*
 * Describes the /tasbih page to the app shell and binds the feedback service it needs. The page's
 * services are looked up in the registry when the builder runs, not when the module is made, so
 * AdhkarController and TasbihVoiceEngine must be registered by the time the page opens.
 */
#include "features/tasbih/tasbih_module.h"

#include "core/navigation/route_rows.h"
#include "core/services/registry.h"
#include "features/adhkar/adhkar_controller.h"
#include "features/tasbih/tasbih_feedback.h"
#include "features/tasbih/tasbih_screen.h"
#include "features/tasbih_voice/tasbih_voice_engine.h"
#include "platform/paths/app_paths.h"

#include <QDir>

AppModule tasbihModule() {
    AppModule module;
    module.name = "tasbih";
    module.routes = [] {
        RouteDefinition tasbih = route_rows::unavailable("/tasbih", QT_TRANSLATE_NOOP("RouteTitles", "التسبيح"),
                                                         RouteTransition::custom, 480, QEasingCurve::OutCubic);
        tasbih.builder = [](const QVariant&) -> QWidget* {
            Registry& registry = Registry::instance();
            TasbihScreen::Services services;
            services.controller = &registry.find<AdhkarController>();
            auto& voice = registry.find<TasbihVoiceEngine>();
            // The screen takes ownership of this voice service, while the store below stays a
            // borrowed pointer into the engine, which must therefore outlive the screen.
            services.voice = voice.makeService();
            services.store = &voice.store();
            services.feedback = registry.findShared<TasbihFeedback>();
            return new TasbihScreen(std::move(services));
        };
        return std::vector<RouteDefinition>{tasbih};
    };
    // The tasbih's click and touch: the desktop's own click clip, no vibration.
    module.bindServices = [](Registry& registry) {
        // A TasbihFeedback registered earlier is kept.
        if (!registry.isRegistered<TasbihFeedback>())
            registry.lazyPut<TasbihFeedback>([] {
                return std::make_shared<DesktopTasbihFeedback>(
                    QDir(AppPaths::cache()).filePath(QStringLiteral("tasbih")));
            });
    };
    return module;
}
