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
    if (co_await readable()) co_return;
    qDebug().noquote() << "[AppFilesGate] files locked until the first unlock: waiting";
    do {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(gate().retryMs);
        co_await timer;
    } while (!co_await readable());
    qDebug().noquote() << "[AppFilesGate] files readable: starting";
}

void AppFilesGate::setProbeForTesting(std::function<bool()> probe, int retryMs) {
    gate().probe = std::move(probe);
    gate().retryMs = retryMs;
}
