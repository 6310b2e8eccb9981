#include <benchmark/benchmark.h>

#include <QApplication>

// One widget application, made before any benchmark runs, serves them all:
// screens and pages need widgets, shaping needs the GUI's font database, and
// the rest need only its event loop. Qt allows one application a process, so
// one made by a benchmark itself would decide for every benchmark after it.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Offscreen unless a platform is named (QT_QPA_PLATFORM=xcb under a
    // display, for the benchmarks that time frames).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
