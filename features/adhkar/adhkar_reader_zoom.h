#pragma once

#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

// The text zoom of the dhikr text views, shared by every reader: 1.0 to
// 2.5, kept under "adhkar_reader_zoom". The reader's own zoom controls and
// its other preferences are built with the reader; this holds only what the
// text views read and write.
class AdhkarReaderZoom {
public:
    static constexpr double kMin = 1.0;
    static constexpr double kMax = 2.5;
    static constexpr const char* kKey = "adhkar_reader_zoom";

    static Observable<double>& notifier();
    // Clamps; a change of 0.005 or more is taken and saved, anything less
    // ignored. A failed save keeps the value in memory.
    static void set(double value);
    // Reads the stored value once per process; a missing key keeps the value.
    static QCoro::Task<void> load();
    static void resetForTesting();
};
