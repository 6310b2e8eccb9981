#pragma once

#include <QDateTime>
#include <QTimer>

// Milliseconds from `now` to just past the next turn of the wall clock's
// second. Everything that ticks once a second arms itself for that instant,
// so the ticks of the countdown and of the alerts fall in one wake of the
// interface thread instead of each waking it on its own phase, and what
// they show changes with the second it shows.
inline int msUntilNextWallSecond(const QDateTime& now) {
    // A few milliseconds past the turn: a timer that fires a hair early
    // still finds the new second.
    constexpr int kPastTheTurnMs = 3;
    const qint64 intoSecond = now.toMSecsSinceEpoch() % 1000;
    return int(1000 - (intoSecond < 0 ? intoSecond + 1000 : intoSecond)) + kPastTheTurnMs;
}

// Arms `timer` to fire once on the turn of the wall clock's second that lies
// about `intervalMs` ahead (whole seconds; below a second, plainly after
// it), so a slow periodic check shares the countdown's wake. Precise, since
// a coarse timer may fire up to a twentieth of its interval early, on a
// phase of its own: a minute's timer would wake the thread seconds apart
// from the tick it means to join.
inline void armOnWallSecond(QTimer& timer, const QDateTime& now, int intervalMs) {
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(intervalMs < 1000 ? intervalMs : msUntilNextWallSecond(now) + (intervalMs / 1000 - 1) * 1000);
}
