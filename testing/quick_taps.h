#pragma once

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <functional>

// A run of mouse taps as the window system delivers them: pressed and let
// go 40 ms later, one every `gapMs`, with the events' own timestamps, so
// that two taps close together reach the widget as a double click the way
// a user's do, without the test waiting the time out. Between taps only
// what is already queued runs. `target` is asked anew for every tap (the
// widget under the finger may change); a tap with no target is skipped.
inline void quickTaps(int taps, int gapMs, const std::function<QWidget*()>& target) {
    ulong t = ulong(QTest::lastMouseTimestamp) + 1000;
    for (int i = 0; i < taps; ++i, t += ulong(gapMs)) {
        QWidget* w = target();
        if (!w) continue;
        QWidget* top = w->window();
        QWindow* window = top->windowHandle();
        const QPointF local = w->mapTo(top, QPointF(w->rect().center()));
        const QPointF global = window->mapToGlobal(local);
        qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {},
                            int(t));
        qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {},
                            int(t + 40));
        QCoreApplication::processEvents();
    }
    QTest::lastMouseTimestamp = int(t) + QTest::mouseDoubleClickInterval;
}
