#include "platform/prayer_calc/local_clock.h"

#include <QDateTime>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr qint64 kDay = 86400;
constexpr int kSlots = 512;  // UTC midnights kept: more than a year of days

qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The zone's own answer, as every local date-time of the program reads it.
int askedOffset(qint64 utcSeconds) { return QDateTime::fromSecsSinceEpoch(utcSeconds, Qt::LocalTime).offsetFromUtc(); }

struct Midnights {
    // The TZ value the kept offsets belong to; a new value forgets them all.
    std::string zone;
    qint64 day[kSlots];
    int offset[kSlots];

    Midnights() { clear(); }
    void clear() {
        for (qint64& d : day) d = std::numeric_limits<qint64>::min();
    }

    // The offset at 0h UTC of `utcDay`, asked once.
    int at(qint64 utcDay) {
        const int slot = static_cast<int>(((utcDay % kSlots) + kSlots) % kSlots);
        if (day[slot] != utcDay) {
            offset[slot] = askedOffset(utcDay * kDay);
            day[slot] = utcDay;
        }
        return offset[slot];
    }
};

// One per thread, so a look-up takes no lock.
Midnights& midnights() {
    static thread_local Midnights m;
    return m;
}

}  // namespace

void LocalClock::offsetsAt(const qint64* utcSeconds, int count, int* offsets) {
    // Without TZ the zone is the system's setting, which may change on disk
    // without a sign here: each instant is then asked itself.
    const char* zone = std::getenv("TZ");
    if (!zone || !*zone) {
        for (int i = 0; i < count; ++i) offsets[i] = askedOffset(utcSeconds[i]);
        return;
    }
    Midnights& m = midnights();
    if (m.zone != zone) {
        m.zone = zone;
        m.clear();
    }
    for (int i = 0; i < count; ++i) {
        // No zone of the time-zone database changes its offset twice within
        // a week (1970 to 2100), so equal offsets at the two midnights of a
        // UTC day mean that offset holds all day.
        const qint64 utcDay = floorDiv(utcSeconds[i], kDay);
        const int before = m.at(utcDay);
        offsets[i] = before == m.at(utcDay + 1) ? before : askedOffset(utcSeconds[i]);
    }
}
