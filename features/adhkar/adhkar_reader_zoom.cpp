/*
 * Holds one process-wide zoom in an observable that starts at 1.0, and mirrors changes to the
 * preferences. Both set and load clamp before publishing, so neither can publish a value outside
 * kMin to kMax.
 */
#include "features/adhkar/adhkar_reader_zoom.h"

#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

bool& loadStarted() {
    static bool started = false;
    return started;
}

}  // namespace

Observable<double>& AdhkarReaderZoom::notifier() {
    static Observable<double> zoom{1.0};
    return zoom;
}

void AdhkarReaderZoom::set(double value) {
    const double clamped = std::clamp(value, kMin, kMax);
    // Compared after clamping: at 2.5, a request for 3.0 clamps to 2.5 and writes nothing.
    if (std::abs(clamped - notifier().value()) < 0.005) return;
    notifier().set(clamped);
    try {
        Preferences::instance().setDouble(QString::fromLatin1(kKey), clamped);
    } catch (const std::exception& e) {
        qDebug().noquote() << "adhkar reader zoom not saved:" << e.what();
    }
}

QCoro::Task<void> AdhkarReaderZoom::load() {
    if (loadStarted()) co_return;
    // Raised before the read, so a read that throws also counts as the one load.
    loadStarted() = true;
    try {
        if (const auto stored = prefs::readDouble(Preferences::instance(), QString::fromLatin1(kKey)))
            notifier().set(std::clamp(*stored, kMin, kMax));
    } catch (const std::exception&) {
        // the default stays
    }
}

void AdhkarReaderZoom::resetForTesting() {
    // Lets the next load() read again; the stored value is left as it is.
    loadStarted() = false;
    notifier().set(1.0);
}
