#include "core/startup/app_files_gate.h"

#include <qcoro/qcorotimer.h>

#include <QDebug>
#include <QTimer>

namespace {

struct GateState {
    std::function<bool()> probe;
    int retryMs = 1000;
};

GateState& gate() {
    static GateState s;
    return s;
}

}  // namespace

QCoro::Task<bool> AppFilesGate::readable() {
    const auto& probe = gate().probe;
    co_return probe ? probe() : true;
}

QCoro::Task<void> AppFilesGate::waitUntilReadable() {
    // Awaited into a local, not inside the condition: GCC 12 leaks a task
    // awaited in a condition, and crashes when that task has to wait.
    bool ready = co_await readable();
    if (ready) co_return;
    qDebug().noquote() << "[AppFilesGate] files locked until the first unlock: waiting";
    do {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(gate().retryMs);
        co_await timer;
        ready = co_await readable();
    } while (!ready);
    qDebug().noquote() << "[AppFilesGate] files readable: starting";
}

void AppFilesGate::setProbeForTesting(std::function<bool()> probe, int retryMs) {
    gate().probe = std::move(probe);
    gate().retryMs = retryMs;
}
