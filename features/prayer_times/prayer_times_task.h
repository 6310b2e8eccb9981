#pragma once

#include <qcoro/qcorotask.h>

// Keeps a task of the prayer-times controller running without waiting for
// it. A failure must not escape an unawaited task (it would end the
// process): it goes to the uncaught-error handler, which reports it as
// handled.
void startPrayerTask(QCoro::Task<void> task);
