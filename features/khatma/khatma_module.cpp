#include "features/khatma/khatma_module.h"

#include "core/navigation/navigator.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "data/khatma/khatma_repository.h"
#include "features/khatma/khatma_screen.h"
#include "features/quran_base/controller/quran_controller.h"

namespace {

// The reading plans open their own pages on the navigator that holds them,
// and send the reader to a ward: the reading position moves to its page,
// the plan pages close down to the reader (opened from its menu) or to the
// Quran page or the first route, and the reader opens where it is not open
// already.
KhatmaNavigation khatmaNavigation() {
    KhatmaNavigation navigation;
    navigation.pushPage = [](QWidget* from, QWidget* page) { navigation::pushPage(from, page); };
    navigation.openPage = [](int page) {
        if (auto* quran = Registry::instance().tryFind<QuranController>()) startDetached(quran->navigateToPage(page));
    };
    navigation.showReader = [](QWidget* from) {
        Navigator* navigator = Navigator::of(from);
        if (!navigator) return;
        const QString reader = QStringLiteral("/quran/mushaf");
        while (navigator->canPop() && navigator->currentPath() != reader &&
               navigator->currentPath() != QStringLiteral("/quran"))
            navigator->pop();
        if (navigator->currentPath() != reader) navigator->push(reader);
    };
    return navigation;
}

}  // namespace

AppModule khatmaModule() {
    AppModule module;
    module.name = "khatma";
    module.routes = [] {
        return std::vector<RouteDefinition>{RouteDefinition{QStringLiteral("/khatma"), [](const QVariant&) -> QWidget* {
                                                                return new KhatmaScreen(khatmaNavigation());
                                                            }}};
    };
    module.bindServices = [](Registry& registry) {
        // The reading plans: one store for every caller, its file opened at
        // the first question asked of it.
        if (!registry.isRegistered<KhatmaRepository>())
            registry.lazyPut<KhatmaRepository>([] { return std::make_shared<KhatmaRepository>(); });
    };
    return module;
}
