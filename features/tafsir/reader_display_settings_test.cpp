/*
 * Checks how the reader's display settings are loaded, changed and saved against a preferences
 * file in a temporary folder and the process-wide study text scale. Loading takes the font size
 * from that shared scale and the line height and justification from the store. Saving writes the
 * last two and passes on a font size only when it differs from the shared one. The fixture puts
 * the scale back to 1.0 around each test, as it outlives them.
 */
#include "features/tafsir/reader_display_settings.h"

#include "core/services/study_text_scale.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
#include "testing/await_task.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

namespace {

class ReaderDisplaySettingsTest : public ::testing::Test {
protected:
    void SetUp() override { StudyTextScale::current().set(1.0); }
    void TearDown() override { StudyTextScale::current().set(1.0); }

    // Declared before prefs, whose initializer takes its path from here.
    TempDir dir;
    Preferences prefs{dir.file(QStringLiteral("prefs.json"))};
};

TEST_F(ReaderDisplaySettingsTest, LoadsTheStudyScaleAndClampsTheStoredLineHeight) {
    StudyTextScale::current().set(1.25);
    ReaderDisplaySettings fresh = awaitTask(ReaderDisplaySettings::load(&prefs));
    EXPECT_EQ(fresh, (ReaderDisplaySettings{1.25, 1.0, true}));

    for (const auto& [stored, loaded] : {std::pair{2.0, 1.16}, {0.1, 0.88}, {0.92, 0.92}}) {
        prefs.setDouble(QLatin1String(ReaderDisplaySettings::kLineHeightKey), stored);
        EXPECT_DOUBLE_EQ(awaitTask(ReaderDisplaySettings::load(&prefs)).lineHeightScale, loaded) << stored;
    }
    prefs.setBool(QLatin1String(ReaderDisplaySettings::kJustifyKey), false);
    EXPECT_FALSE(awaitTask(ReaderDisplaySettings::load(&prefs)).justifyText);
}

TEST_F(ReaderDisplaySettingsTest, CopiesSnapAndClampAndStepsStayOnTheLadder) {
    const ReaderDisplaySettings base;
    // The nearest rung wins: 1.2 lies 0.04 from 1.16 and 0.05 from 1.25, while 1.21 is nearer to
    // 1.25.
    EXPECT_DOUBLE_EQ(base.copyWith(1.2).fontScale, 1.16);
    EXPECT_DOUBLE_EQ(base.copyWith(1.21).fontScale, 1.25);
    EXPECT_DOUBLE_EQ(base.copyWith(std::nullopt, 0.5).lineHeightScale, 0.88);
    EXPECT_DOUBLE_EQ(base.copyWith(std::nullopt, 1.5).lineHeightScale, 1.16);
    EXPECT_FALSE(base.copyWith(std::nullopt, std::nullopt, false).justifyText);

    const struct {
        double from;
        int steps;
        double to;
        bool grow;
        bool shrink;
    } cases[] = {
        {1.0, 1, 1.08, true, true},    {1.0, -2, 0.86, true, true}, {1.5, 1, 1.5, false, true},
        {0.86, -1, 0.86, true, false}, {1.42, 1, 1.5, true, true},
    };
    for (const auto& c : cases) {
        const ReaderDisplaySettings s = base.copyWith(c.from);
        EXPECT_DOUBLE_EQ(s.stepped(c.steps).fontScale, c.to) << c.from << " by " << c.steps;
        EXPECT_EQ(s.canGrow(), c.grow) << c.from;
        EXPECT_EQ(s.canShrink(), c.shrink) << c.from;
    }
    // Set directly, past the snapping in copyWith. Both answers must be no, so a size that cannot
    // be compared offers no step either way.
    ReaderDisplaySettings nan;
    nan.fontScale = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(nan.canGrow());
    EXPECT_FALSE(nan.canShrink());
}

TEST_F(ReaderDisplaySettingsTest, SavingAnUnchangedScaleWritesOnlyTheReadersOwnKeys) {
    // The shared scale already equals the size saved next, so its key must stay out of the store.
    StudyTextScale::current().set(1.08);
    awaitTask(ReaderDisplaySettings{1.08, 0.96, false}.save(&prefs));
    EXPECT_FALSE(prefs.contains(QLatin1String(StudyTextScale::kScaleKey)));
    EXPECT_DOUBLE_EQ(prefs::readDouble(prefs, QLatin1String(ReaderDisplaySettings::kLineHeightKey)).value_or(0), 0.96);
    EXPECT_EQ(prefs::readBool(prefs, QLatin1String(ReaderDisplaySettings::kJustifyKey)), false);

    awaitTask(ReaderDisplaySettings{1.33, 0.96, false}.save(&prefs));
    EXPECT_DOUBLE_EQ(StudyTextScale::current().value(), 1.33) << "the shared scale follows";
    EXPECT_DOUBLE_EQ(prefs::readDouble(prefs, QLatin1String(StudyTextScale::kScaleKey)).value_or(0), 1.33);
}

}  // namespace
