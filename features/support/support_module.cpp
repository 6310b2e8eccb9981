#include "features/support/support_module.h"

#include "core/services/registry.h"
#include "features/support/app_support.h"
#include "features/support/support_controller.h"

AppModule supportModule() {
    AppModule module;
    module.name = "support";
    module.bindServices = [](Registry& registry) {
        // Built on first need, only once an API host is configured; it then
        // lives for the run.
        if (!registry.isRegistered<SupportController>())
            registry.lazyPut<SupportController>([] { return AppSupport::makeController(); });
    };
    return module;
}
