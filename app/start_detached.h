#pragma once

#include <QCoroTask>

// Keeps a task running without the caller waiting for it. A failure must not
// escape an unawaited task (it would end the process): it goes to the
// uncaught-error chain, which reports it as handled.
void startDetached(QCoro::Task<void> task);
