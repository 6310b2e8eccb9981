/*
 * Runs the announcement against a table of situations, each with its own preferences file and with
 * steps that answer from the table row. It checks how often the sheet was presented and what was
 * stored.
 */
#include "core/notifications/alarm_announcement.h"

#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
#include "testing/await_task.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

namespace {

const QString kShownKey = QLatin1String(kAlarmAnnouncementShownKey);

// The first three flags set the scene; shown is the total over both calls, and storedAfter is the
// flag expected at the end.
struct Case {
    const char* name;
    bool supported;
    bool shownBefore;
    bool mounted;
    int shown;
    bool storedAfter;
};

}  // namespace

// Shown once, only where alarms exist and the home screen is still there;
// stored as shown only once it was.
TEST(AlarmAnnouncement, ShownOnceWhereAlarmsExist) {
    const Case cases[] = {
        {"no alarms on this platform", false, false, true, 0, false},
        {"first time", true, false, true, 1, true},
        {"shown before", true, true, true, 0, true},
        {"home gone", true, false, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Preferences store(dir.file("prefs.json"));
        if (c.shownBefore) store.setBool(kShownKey, true);
        int shown = 0;
        AlarmAnnouncementSteps steps;
        steps.isSupported = [&c]() -> QCoro::Task<bool> { co_return c.supported; };
        steps.mounted = [&c] { return c.mounted; };
        steps.present = [&shown]() -> QCoro::Task<void> {
            ++shown;
            co_return;
        };
        awaitTask(maybeShowAlarmAnnouncement(store, steps));
        // The second call tests the stored flag: in "first time" the first call presents and
        // stores true, so this one stops early and shown stays 1.
        awaitTask(maybeShowAlarmAnnouncement(store, steps));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(prefs::readBool(store, kShownKey).value_or(false), c.storedAfter);
        // Tells a missing key from a stored false: where the sheet was not presented, nothing may
        // be written.
        EXPECT_EQ(prefs::readBool(store, kShownKey).has_value(), c.storedAfter || c.shownBefore);
    }
}
