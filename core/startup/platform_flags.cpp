/*
 * Chooses desktop or phone layout from two environment variables, both read once, so they must be
 * set before the first call to matter.
 */
#include "core/startup/platform_flags.h"

#include <QtGlobal>

bool isUnderTestHarness() {
    static const bool value = qEnvironmentVariableIsSet(kTestHarnessVariable);
    return value;
}

bool testAsPhoneFor(bool underTestHarness, const QString& sweepPhone) {
    return underTestHarness && sweepPhone == QLatin1String("1");
}

bool kIsDesktop() {
    static const bool value = !testAsPhoneFor(isUnderTestHarness(), qEnvironmentVariable("SWEEP_PHONE"));
    return value;
}
