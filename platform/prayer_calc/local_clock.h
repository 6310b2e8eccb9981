#pragma once

#include <QtGlobal>

// The computer's clock (the process's local zone, as Qt's local time reads
// it) for many instants at little cost. Asking the zone takes microseconds
// in a zone with daylight saving, so the offset is asked at each UTC
// midnight once and kept: where the midnights on both sides of an instant
// agree, no change of clock lies between them and that offset is the
// instant's; otherwise the instant itself is asked. Safe from any thread.
class LocalClock {
public:
    // Seconds east of UTC on the computer's clock at each of `count` instants
    // (seconds since the Unix epoch).
    static void offsetsAt(const qint64* utcSeconds, int count, int* offsets);
};
