#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// Keeps an adhan task running without waiting for it. Nothing may escape an
// unawaited task (it would end the process): a failure is handed to the
// uncaught-error handler as handled, or, for work whose failure is already
// accounted for, written as one debug line after `context`.
void startDuvizTask(QCoro::Task<void> task);
void startDuvizTaskLogging(QCoro::Task<void> task, QString context);

// The text of a caught failure.
QString duvizErrorText(const std::exception& error);
