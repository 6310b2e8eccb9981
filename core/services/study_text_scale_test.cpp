/*
 * Checks the ladder arithmetic first and then the life of a size across set() and load(). The
 * storing tests use a preferences file in a temporary folder, but current() is one value for the
 * whole process. They therefore begin with load() and put 1.0 back at the end.
 */
#include "core/services/study_text_scale.h"

#include "platform/prefs/preferences.h"
#include "testing/temp_dir.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

namespace {

TEST(StudyTextScale, SnapsToTheNearestStepWithTiesGoingDown) {
    // 1.04, 1.29 and 1.46 lie midway between two steps; 0.1 and 9.0 lie beyond the ends.
    const std::vector<std::pair<double, double>> cases = {{1.2, 1.16}, {1.04, 1.0}, {1.46, 1.42}, {0.1, 0.86},
                                                          {9.0, 1.5},  {1.0, 1.0},  {1.29, 1.25}, {1.30, 1.33}};
    for (const auto& [value, step] : cases) EXPECT_DOUBLE_EQ(StudyTextScale::snap(value), step) << value;
    EXPECT_EQ(StudyTextScale::indexOf(1.04), 2);
    EXPECT_EQ(StudyTextScale::indexOf(1.5), 8);
}

TEST(StudyTextScale, StepsStayOnTheLadder) {
    struct Case {
        int steps;
        double from, to;
    };
    // `from` is snapped before the steps are counted: 1.17 becomes 1.16, and one step down is
    // 1.08.
    for (const Case& c :
         std::vector<Case>{{3, 1.42, 1.5}, {-5, 0.93, 0.86}, {1, 1.0, 1.08}, {-1, 1.17, 1.08}, {0, 1.2, 1.16}})
        EXPECT_DOUBLE_EQ(StudyTextScale::stepped(c.steps, c.from), c.to) << c.steps << " from " << c.from;
}

TEST(StudyTextScale, SettingStoresOnlyANewStep) {
    TempDir dir;
    Preferences prefs(dir.file("prefs.json"));
    StudyTextScale::load(&prefs);
    ASSERT_DOUBLE_EQ(StudyTextScale::current().value(), 1.0);
    int published = 0;
    Subscription s = StudyTextScale::current().subscribe([&](double) { ++published; });

    StudyTextScale::set(1.16, &prefs);
    EXPECT_EQ(prefs::readDouble(prefs, QString::fromLatin1(StudyTextScale::kScaleKey)), 1.16);
    // With the key gone, its absence after the next call proves that nothing was written.
    prefs.remove(QString::fromLatin1(StudyTextScale::kScaleKey));
    StudyTextScale::set(1.17, &prefs);  // the same step
    EXPECT_EQ(published, 1);
    EXPECT_FALSE(prefs.contains(QString::fromLatin1(StudyTextScale::kScaleKey))) << "an equal step writes nothing";

    // Reloaded from the store, a stored scale keeps the older tray level out.
    StudyTextScale::set(0.86, &prefs);
    // Level 6 converts to 1.5 and would win over 0.86 if the choice had not been marked.
    prefs.setInt(QString::fromLatin1(StudyTextScale::kTrayLevelKey), 6);
    StudyTextScale::load(&prefs);
    EXPECT_DOUBLE_EQ(StudyTextScale::current().value(), 0.86);
    StudyTextScale::set(1.0, &prefs);
}

TEST(StudyTextScale, AChosenSmallerSizeOutlastsTheOldTrayLevelAcrossStarts) {
    TempDir dir;
    Preferences prefs(dir.file("prefs.json"));
    // Written directly, so the chosen mark is missing and the larger tray level still wins below.
    prefs.setDouble(QString::fromLatin1(StudyTextScale::kScaleKey), 1.0);
    prefs.setInt(QString::fromLatin1(StudyTextScale::kTrayLevelKey), 6);
    StudyTextScale::load(&prefs);
    ASSERT_DOUBLE_EQ(StudyTextScale::current().value(), 1.5);
    StudyTextScale::set(1.08, &prefs);
    StudyTextScale::load(&prefs);
    EXPECT_DOUBLE_EQ(StudyTextScale::current().value(), 1.08);
    EXPECT_EQ(prefs::readInt(prefs, QString::fromLatin1(StudyTextScale::kTrayLevelKey)), 6) << "the old key stays";
    // Resets the shared value without touching the store.
    StudyTextScale::current().set(1.0);
}

}  // namespace
