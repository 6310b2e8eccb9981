#include "core/startup/detached_task.h"
#include "app/program_end.h"
#include "app/startup_sequence.h"
#include "app/startup_steps.h"
#include "platform/assets/asset_bundle.h"
#include "platform/engine/engine.h"

// The host calls this once after loading the library. Start-up goes on on the
// event loop; the root widget is handed over when it is ready. A failure that
// ends start-up reaches the uncaught-error chain.
extern "C" Q_DECL_EXPORT int sabelune_app_main(Engine* engine) {
    if (!engine) return 1;
    AssetBundle::useAssetsFolder(engine->project().assetsPath);
    // The services end with the engine, the newest first, while the
    // application object and the window's widgets are still there to let go
    // of; left to the process's static teardown they outlived both.
    engine->addShutdownCallback(&endProgram);
    startDetached(runStartup(desktopStartupSteps(*engine)));
    return 0;
}
