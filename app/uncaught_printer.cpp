/*
 * Prints uncaught errors through Qt's debug output and registers that printer with ErrorHooks as
 * the uncaught handler.
 */
#include "app/uncaught_printer.h"

#include "core/startup/error_hooks.h"

#include <QDebug>

bool printUncaught(const QString& error, const QString& stack) {
    qDebug().noquote() << QStringLiteral("[uncaught] ") + error + QLatin1Char('\n') + stack;
    return true;
}

void installUncaughtPrinter() { ErrorHooks::setUncaughtHandler(printUncaught); }
