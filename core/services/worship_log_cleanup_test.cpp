/*
 * Runs the cleanup on a real preferences file and checks the outcome through reread(), so that
 * what counts is the state on disk. The tests cover which names are removed, that a finished run
 * is not repeated, and that a failed one is taken up again.
 */
#include "core/services/worship_log_cleanup.h"

#include "core/services/test_support/settings_fixture.h"
#include "platform/prefs/preferences.h"
#include "testing/await_task.h"
#include "testing/blocked_folder.h"
#include "platform/prefs/tolerant_read.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// The settings fixture's store in a temporary folder; no settings store is built.
using WorshipLogCleanupTest = SettingsFixture;

TEST_F(WorshipLogCleanupTest, RemovesOnlyWholeDayKeysAndTheAchievements) {
    const QStringList removed{"wird_2024-01-05", "wird_1999-12-31", "achievements_unlocked_v1",
                              "achievement_notifications_enabled"};
    // Near misses: short or long parts, other separators, a capital letter, non-ASCII digits, and
    // a trailing line break, which a plain "$" would let through.
    const QStringList kept{
        "wird_2024-1-05",   "wird_2024-01-5", "wird_2024-01-05x", "wird_2024-01-05\n", "Wird_2024-01-05",
        "xwird_2024-01-05", "wird_24-01-05",  "wird_٢٠٢٤-٠١-٠٥",  "wird_2024_01_05",   "theme_mode",
    };
    // The values do not matter, since the cleanup goes by name alone.
    for (const QString& key : removed + kept) prefs->setBool(key, true);

    awaitTask(WorshipLogCleanup::run());

    auto disk = reread();
    for (const QString& key : removed) EXPECT_FALSE(disk.contains(key)) << key.toStdString();
    for (const QString& key : kept) EXPECT_TRUE(disk.contains(key)) << key.toStdString();
    EXPECT_EQ(prefs::readBool(disk, "worship_log_removed_v1"), true);
}

TEST_F(WorshipLogCleanupTest, StoreWithoutDayKeysStillLosesTheAchievementsOnce) {
    prefs->setString("achievements_unlocked_v1", "[]");
    awaitTask(WorshipLogCleanup::run());
    EXPECT_FALSE(reread().contains("achievements_unlocked_v1"));
    EXPECT_EQ(prefs::readBool(reread(), "worship_log_removed_v1"), true);

    // Done: later day keys are left in place.
    prefs->setBool("wird_2025-03-01", true);
    // The marker from the first run makes this one return before it lists any keys.
    awaitTask(WorshipLogCleanup::run());
    EXPECT_TRUE(reread().contains("wird_2025-03-01"));
}

TEST_F(WorshipLogCleanupTest, FailedWriteLeavesItUndoneForTheNextLaunch) {
    prefs->setBool("wird_2024-01-05", true);
    {
        // The store's folder cannot be written: every write fails.
        BlockedFolder blocked(dir.path());
        EXPECT_ANY_THROW(awaitTask(WorshipLogCleanup::run()));
    }
    // The folder is writable again here. The day key's removal failed, so the run ended before it
    // reached the marker.
    EXPECT_TRUE(reread().contains("wird_2024-01-05"));
    EXPECT_FALSE(reread().contains("worship_log_removed_v1"));

    // Stands for the next launch: run() decides by the stored marker, not by anything remembered
    // in memory.
    awaitTask(WorshipLogCleanup::run());
    EXPECT_FALSE(reread().contains("wird_2024-01-05"));
    EXPECT_EQ(prefs::readBool(reread(), "worship_log_removed_v1"), true);
}

}  // namespace
