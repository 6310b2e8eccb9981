/*
 * Keeps one process-wide count that allowAll() raises and restoreDefault() lowers, stopping at
 * zero.
 */
#include "core/navigation/app_orientation.h"

namespace {

int& count() {
    static int open = 0;
    return open;
}

}  // namespace

void AppOrientation::allowAll() { ++count(); }

void AppOrientation::restoreDefault() {
    if (count() > 0) --count();
}

int AppOrientation::openScreensAllowingAll() { return count(); }
