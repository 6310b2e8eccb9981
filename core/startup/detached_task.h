#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// Keeps a task running without the caller waiting for it. Nothing may
// escape an unawaited task (it would end the process): a failure goes to the
// uncaught-error handler, which reports it as handled, or, when no handler
// takes it, is written as one "[uncaught] " debug line.
void startDetached(QCoro::Task<void> task);
// The same for work whose failure is already accounted for: a failure is
// written as one debug line, `context` followed by the error's text.
void startDetachedLogging(QCoro::Task<void> task, QString context);

class QObject;
// Completes when `object` is destroyed (at once for none): how a pushed page
// or an open sheet ends, for a caller that waits on it.
QCoro::Task<void> untilDestroyed(QObject* object);
