#pragma once

#include <QDateTime>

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
