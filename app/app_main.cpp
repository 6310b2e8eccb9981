#include "core/startup/detached_task.h"
#include "app/startup_sequence.h"
#include "app/startup_steps.h"
#include "platform/assets/asset_bundle.h"
#include "core/services/registry.h"
#include "features/adhan/adhan_player.h"
#include "platform/desktop_notifications/desktop_notifications.h"
#include "platform/base/teardown.h"
#include "platform/engine/engine.h"
#include "platform/sqlite/sqlite_shutdown.h"

// The host calls this once after loading the library. Start-up goes on on the
// event loop; the root widget is handed over when it is ready. A failure that
// ends start-up reaches the uncaught-error chain.
extern "C" Q_DECL_EXPORT int sabelune_app_main(Engine* engine) {
    if (!engine) return 1;
    AssetBundle::useAssetsFolder(engine->project().assetsPath);
    // The services end with the engine, the newest first, while the
    // application object and the window's widgets are still there to let go
    // of; left to the process's static teardown they outlived both.
    engine->addShutdownCallback([] {
        // Tasks still waiting when the services go are woken as they go,
        // and run to their end rather than stay suspended past the process.
        Teardown::run([] { Registry::instance().clear(); });
        // The two process-wide objects the services reached go after them,
        // also while the application lives: the adhan's player with its
        // audio, the desktop notifications with their bus connection.
        AdhanPlayer::setInstance(nullptr);
        DesktopNotifications::release();
        // What the services no longer hold may still be held by a start-up
        // task that never got to its end: written out all the same.
        closeEveryOpenDatabase();
    });
    startDetached(runStartup(desktopStartupSteps(*engine)));
    return 0;
}
