#pragma once

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QApplication>
#include <QGuiApplication>

// Shaping and painting need the font database of a GUI application; a
// process where a plain core application came first cannot give one, and
// the benchmark says which filter runs it alone.
inline bool benchGuiReady(benchmark::State& state, const char* filter) {
    static int argc = 1;
    static char name[] = "sabelune_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QCoreApplication::instance()) new QGuiApplication(argc, argv);
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        state.SkipWithError(
            QByteArray("needs a GUI application: run with --benchmark_filter=").append(filter).constData());
        return false;
    }
    return true;
}

// Pages and screens are widgets: the process needs a widget application,
// which a plain core or GUI application created by another benchmark first
// rules out.
inline bool benchWidgetsReady(benchmark::State& state, const char* filter) {
    static int argc = 1;
    static char name[] = "sabelune_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        state.SkipWithError(
            QByteArray("needs a widget application: run with --benchmark_filter=").append(filter).constData());
        return false;
    }
    return true;
}
