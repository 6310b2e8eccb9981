/*
 * Diverts Qt's log messages into a heap-allocated list that exists from construction to
 * destruction. The list and the handler to restore are file-level state shared by every instance,
 * so two captures must not overlap.
 */
#include "testing/debug_capture.h"

#include <QtGlobal>

namespace {
QStringList* captured = nullptr;
QtMessageHandler previous = nullptr;

void handler(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (captured) captured->append(message);
}
}  // namespace

DebugCapture::DebugCapture() {
    captured = new QStringList;
    previous = qInstallMessageHandler(handler);
}

DebugCapture::~DebugCapture() {
    // The old handler goes back first, so that a later message does not reach the freed list.
    qInstallMessageHandler(previous);
    delete captured;
    captured = nullptr;
}

QStringList DebugCapture::lines() const { return captured ? *captured : QStringList(); }

bool DebugCapture::contains(const QString& fragment) const { return count(fragment) > 0; }

int DebugCapture::count(const QString& fragment) const {
    int n = 0;
    for (const auto& line : lines())
        if (line.contains(fragment)) ++n;
    return n;
}

void DebugCapture::clear() {
    if (captured) captured->clear();
}
