#include "app/program_end.h"

#include "core/services/registry.h"
#include "data/database/store_writes.h"
#include "features/adhan/adhan_player.h"
#include "features/crash_reporter/app_crash_reports.h"
#include "platform/base/teardown.h"
#include "platform/desktop_notifications/desktop_notifications.h"
#include "platform/sqlite/sqlite_shutdown.h"

void endProgram() {
    // Changes a full or read-only disk made the stores keep get a last try
    // while the stores are still open.
    StoreWrites::flushAll();
    // Tasks still waiting when the services go are woken as they go, and
    // run to their end rather than stay suspended past the process.
    Teardown::run([] { Registry::instance().clear(); });
    // The two process-wide objects the services reached go after them, also
    // while the application lives: the adhan's player with its audio, the
    // desktop notifications with their bus connection.
    AdhanPlayer::setInstance(nullptr);
    DesktopNotifications::release();
    // What the services no longer hold may still be held by a start-up task
    // that never got to its end: written out all the same.
    closeEveryOpenDatabase();
    // Nothing of the program runs after this; the error handlers it wrapped
    // take what the host may still report.
    AppCrashReports::release();
}
