/*
 * Tests the study text size page together with the shared scale and a preferences store of its
 * own. For each test the fixture installs the store, sets the scale to 1.0 and shows a new screen,
 * whose parts are found by object name. The cases cover the ends of the ladder and the percent
 * shown, a slider drag with the way back to the original size, and the eased height of the sample.
 */
#include "features/quran/reader/study_text_size_screen.h"

#include "core/services/study_text_scale.h"
#include "ui/theme/reduced_motion.h"
#include "ui/widgets/settings/settings_text.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
#include "testing/temp_dir.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class StudyTextSizeScreenTest : public ::testing::Test {
protected:
    // The order matters: the store must be installed before the scale is set, since setting writes
    // to it, and the scale must be 1.0 before the screen reads it in its constructor.
    void SetUp() override {
        prefs = std::make_unique<Preferences>(dir.file("prefs.json"));
        Preferences::setInstance(prefs.get());
        setReducedMotionForTesting(false);
        StudyTextScale::set(1.0);
        screen = std::make_unique<StudyTextSizeScreen>();
        screen->resize(480, 900);
        screen->show();
        QTest::qWait(5);
    }
    // The screen goes first, so that putting the scale back reaches no page. The store's instance
    // is cleared last, before the fixture destroys the store itself.
    void TearDown() override {
        screen.reset();
        StudyTextScale::set(1.0);
        setReducedMotionForTesting(std::nullopt);
        Preferences::setInstance(nullptr);
    }
    template <typename T>
    T* part(const char* name) const {
        return screen->findChild<T*>(QString::fromLatin1(name));
    }
    QString percent() const { return part<QLabel>("studyTextPercent")->text(); }

    TempDir dir;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<StudyTextSizeScreen> screen;
};

TEST_F(StudyTextSizeScreenTest, TheStepsStopAtTheLadderEndsAndThePercentFollows) {
    EXPECT_EQ(percent(), QStringLiteral("100٪"));
    EXPECT_FALSE(part<QWidget>("studyTextReset")->isVisible()) << "nothing to go back to at the original size";
    struct Case {
        double scale;
        bool smaller, larger;
        const char* percent;
    } cases[] = {
        {0.86, false, true, "86٪"}, {0.93, true, true, "93٪"}, {1.42, true, true, "142٪"}, {1.5, true, false, "150٪"}};
    for (const Case& c : cases) {
        // The scale is set past the buttons and the slider, so the controls follow it but no click
        // is counted; the check for 0 clicks below rests on this.
        StudyTextScale::set(c.scale);
        EXPECT_EQ(part<QAbstractButton>("studyTextSmaller")->isEnabled(), c.smaller) << c.scale;
        EXPECT_EQ(part<QAbstractButton>("studyTextLarger")->isEnabled(), c.larger) << c.scale;
        EXPECT_EQ(percent(), QString::fromUtf8(c.percent));
        EXPECT_EQ(part<QSlider>("studyTextSlider")->value(), StudyTextScale::indexOf(c.scale));
    }
    // A disabled step does nothing; an enabled one moves one step and clicks.
    QTest::mouseClick(part<QAbstractButton>("studyTextLarger"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(StudyTextScale::current().value(), 1.5);
    EXPECT_EQ(screen->selectionClicks(), 0);
    QTest::mouseClick(part<QAbstractButton>("studyTextSmaller"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(StudyTextScale::current().value(), 1.42);
    EXPECT_EQ(screen->selectionClicks(), 1);
    EXPECT_DOUBLE_EQ(prefs::readDouble(*prefs, QString::fromLatin1(StudyTextScale::kScaleKey)).value_or(0), 1.42)
        << "stored at once";
}

TEST_F(StudyTextSizeScreenTest, DraggingTheSliderSetsEachCrossedStepOnceAndTheOriginalSizeComesBack) {
    auto* slider = part<QSlider>("studyTextSlider");
    slider->setSliderDown(true);
    // The slider starts at index 2, the place of 1.0. Going to 1, 2, 3 and 5 changes the scale
    // four times, while the second 2 leaves the slider's value as it is and emits nothing.
    for (int index : {1, 2, 2, 3, 5}) slider->setValue(index);
    slider->setSliderDown(false);
    EXPECT_DOUBLE_EQ(StudyTextScale::current().value(), 1.25);
    EXPECT_EQ(screen->selectionClicks(), 4) << "one click per step actually changed, none for the repeat";
    // The 60 ms on top let the fade of 200 ms run to its end.
    QTest::qWait(StudyTextSizeScreen::kResetFadeMs + 60);
    auto* reset = part<QAbstractButton>("studyTextReset");
    ASSERT_TRUE(reset->isVisible());
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(StudyTextScale::current().value(), 1.0);
    EXPECT_EQ(slider->value(), 2);
    QTest::qWait(StudyTextSizeScreen::kResetFadeMs + 60);
    EXPECT_FALSE(reset->isVisible()) << "faded out and gone at the original size";
}

TEST_F(StudyTextSizeScreenTest, TheSampleGrowsWithTheScaleAndEasesToItsNewHeight) {
    auto* card = dynamic_cast<StudyTextSampleCard*>(screen->findChild<QWidget*>(QStringLiteral("studyTextSample")));
    ASSERT_TRUE(card);
    const int before = card->height();
    // Both measurements use a fixed width of 300, so they can differ only through the size of the
    // text.
    const int lines = card->sample()->heightForWidth(300);
    StudyTextScale::set(1.5);
    // No event loop has run since the scale was set, so the animation still stands at its start.
    EXPECT_LT(card->height(), card->naturalHeight()) << "it eases rather than jumping";
    QTest::qWait(StudyTextSampleCard::kResizeMs + 80);
    EXPECT_EQ(card->height(), card->naturalHeight());
    EXPECT_GT(card->height(), before);
    EXPECT_GT(card->sample()->heightForWidth(300), lines) << "the sample is set larger";
}

}  // namespace
