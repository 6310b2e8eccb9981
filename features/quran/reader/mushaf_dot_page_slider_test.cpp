/*
 * Drives the page ruler and its bubble through real widgets and checks what they publish. The
 * fixture puts a slider for page 100 of 604 in an 800 by 400 window and hands it four observables:
 * the tests feed the chrome, the cue and the pager position, and read the previewed page back.
 * Jumps are only recorded, so a test plays the reader's arrival itself by calling setPage.
 * Animated steps wait on the event loop, and the reduced motion override decides whether the ruler
 * glides or cuts.
 */
#include "features/quran/reader/mushaf_dot_page_slider.h"

#include "features/quran_base/view/palettes/mushaf_palette.h"
#include "ui/theme/reduced_motion.h"
#include "ui/widgets/overlay_host.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class DotPageSliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(800, 400);
        OverlayHost::attach(&window);
        // The window owns the slider as its parent. With a width of 400 the fixed marker stands at
        // x = 200 in the slider's own coordinates, and the 350 pixels above it leave room for the
        // bubble.
        slider = new MushafDotPageSlider(
            100, 604, [this](int page) { jumps.push_back(page); }, {&preview, &previewChrome, &cue, &pager}, &window);
        slider->setGeometry(200, 350, 400, MushafDotPageSlider::kHeight);
        window.show();
    }
    // The override is global state and would leak into the next test. Clearing it here works even
    // when a failed ASSERT leaves the test body early.
    void TearDown() override { setReducedMotionForTesting(std::nullopt); }

    QWidget window;
    Observable<std::optional<int>> preview{std::nullopt};
    Observable<std::optional<MushafPageChrome>> previewChrome{std::nullopt};
    Observable<std::optional<PageCue>> cue{std::nullopt};
    Observable<std::optional<double>> pager{std::nullopt};
    MushafDotPageSlider* slider = nullptr;
    std::vector<int> jumps;
};

// dragUpdate takes steps, not totals. The first 18 pixels use up the dead zone, so the next 36
// make exactly one page: 54 - 18 = 36, and 90 - 18 = 72 makes two.
TEST_F(DotPageSliderTest, ADragPreviewsPastTheDeadZoneOnePulsePerPage) {
    slider->dragStart();
    EXPECT_EQ(preview.value(), 100);
    ASSERT_TRUE(slider->bubble());
    slider->dragUpdate(-18);
    EXPECT_EQ(preview.value(), 100) << "18 pixels move nothing";
    EXPECT_EQ(slider->hapticPulses(), 0);
    slider->dragUpdate(-MushafDotPageSlider::kDragPixelsPerPage);
    EXPECT_EQ(preview.value(), 101);
    EXPECT_EQ(slider->hapticPulses(), 1);
    slider->dragUpdate(-MushafDotPageSlider::kDragPixelsPerPage);
    EXPECT_EQ(preview.value(), 102);
    EXPECT_EQ(slider->hapticPulses(), 2);
    EXPECT_EQ(slider->bubble()->page(), 102);
    // The surah shows once the chrome of exactly this page is in.
    previewChrome.set(MushafPageChrome{101, QStringLiteral("هود"), 12});
    EXPECT_EQ(slider->bubble()->surahName(), QString());
    previewChrome.set(MushafPageChrome{102, QStringLiteral("هود"), 12});
    EXPECT_EQ(slider->bubble()->surahName(), QStringLiteral("هود"));
    slider->dragEnd();
    EXPECT_EQ(jumps, std::vector<int>{102});
    // Releasing hides the bubble but keeps the target pending, until the reader reaches the page
    // or the landing time runs out.
    EXPECT_EQ(slider->pendingTarget(), 102);
    EXPECT_FALSE(slider->bubbleShown());
    // The reader arrives: the preview ends.
    slider->setPage(102);
    EXPECT_FALSE(slider->pendingTarget());
    EXPECT_EQ(preview.value(), std::nullopt);
    EXPECT_DOUBLE_EQ(slider->centerPage(), 102);
}

// A drag runs with the book: to the left to later pages, as the left arrow
// key turns, at a pace that leaves each page about a finger's width.
TEST_F(DotPageSliderTest, ADragToTheLeftGoesToLaterPagesAtAnAimablePace) {
    // The travel past the dead zone is divided by 36 and rounded. 800 pixels give 782 / 36 = 21.7,
    // so 22 pages; 35 pixels give 17 / 36 = 0.47, which stays on page 100.
    const struct {
        double dx;
        int lands;
    } drags[] = {
        {-800, 122}, {800, 78}, {-(18 + 36), 101}, {18 + 36, 99}, {-(18 + 36 * 10), 110}, {-(18 + 17), 100},
    };
    for (const auto& d : drags) {
        SCOPED_TRACE(d.dx);
        jumps.clear();
        slider->setPage(100);
        slider->dragStart();
        // The pointer moves in small steps, as a mouse reports it.
        for (double done = 0; std::abs(done) < std::abs(d.dx);) {
            // The last step is cut to what is left, so the sum lands exactly on dx: 114 steps of 7
            // and one of 2 make 800.
            const double step = std::clamp(d.dx - done, -7.0, 7.0);
            slider->dragUpdate(step);
            done += step;
        }
        EXPECT_EQ(preview.value(), d.lands);
        // The previewed page stands under the marker.
        EXPECT_NEAR(slider->tickX(d.lands), slider->width() / 2.0, MushafDotPageSlider::kPixelsPerPage / 2);
        slider->dragEnd();
        // A release on the page the drag began from must not call the jump at all.
        EXPECT_EQ(jumps, d.lands == 100 ? std::vector<int>{} : std::vector<int>{d.lands});
        slider->setPage(100);
    }
}

TEST_F(DotPageSliderTest, TheEndsHoldAndARefusedJumpSpringsBack) {
    slider->setPage(1);
    slider->dragStart();
    slider->dragUpdate(300);
    EXPECT_EQ(preview.value(), 1) << "nothing before page 1";
    slider->dragCancel();
    EXPECT_EQ(preview.value(), std::nullopt);
    slider->setPage(604);
    slider->dragStart();
    slider->dragUpdate(-300);
    EXPECT_EQ(preview.value(), 604);
    // The travel past the last page still counts: -300 + 310 = 10 pixels, inside the dead zone, so
    // the page stays 604. Were the travel cut off at the end of the book, these 310 pixels would
    // go back about eight pages.
    slider->dragUpdate(300 + 10);
    EXPECT_EQ(preview.value(), 604) << "back inside the dead zone";
    slider->dragEnd();
    EXPECT_TRUE(jumps.empty()) << "released on the current page";
    EXPECT_EQ(preview.value(), std::nullopt);

    // With reduced motion the ruler cuts back instead of gliding, so it can be compared with
    // exactly 300 as soon as the pending target is gone.
    setReducedMotionForTesting(true);
    slider->setPage(300);
    slider->dragStart();
    slider->dragUpdate(-(18 + 3 * MushafDotPageSlider::kDragPixelsPerPage));
    slider->dragEnd();
    ASSERT_EQ(jumps, std::vector<int>{303});
    // The reader never comes: after the landing time the ruler is back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !slider->pendingTarget(); }, 2000));
    EXPECT_DOUBLE_EQ(slider->centerPage(), 300);
    EXPECT_EQ(preview.value(), std::nullopt);
}

TEST_F(DotPageSliderTest, TheRulerFollowsThePagerAndTicksJumpExceptTheCurrentOne) {
    // Forced off, so that the machine's own setting cannot turn the glides below into cuts.
    setReducedMotionForTesting(false);
    pager.set(100.4);
    EXPECT_DOUBLE_EQ(slider->springTarget(), 100.4) << "a swipe eases";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !slider->animating(); }, 1000));
    EXPECT_NEAR(slider->centerPage(), 100.4, 1e-9);
    // A leap of some forty pages is left to the spring, while the 0.4 page before it was eased.
    pager.set(140);
    EXPECT_TRUE(slider->animating());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !slider->animating(); }, 3000)) << "the spring settles";
    EXPECT_DOUBLE_EQ(slider->centerPage(), 140);
    setReducedMotionForTesting(true);
    pager.set(150.6);
    EXPECT_DOUBLE_EQ(slider->centerPage(), 151) << "reduced motion cuts to the whole page";

    slider->setPage(151);
    // Later pages lie to the left of the marker.
    EXPECT_LT(slider->tickX(152), slider->tickX(151));
    slider->tapAt(slider->tickX(151));
    EXPECT_TRUE(jumps.empty());
    // Ticks stand 15 pixels apart, so 3 pixels off is still nearest to page 150; the limit is 7.5.
    slider->tapAt(slider->tickX(150) + 3);
    EXPECT_EQ(jumps, std::vector<int>{150});
}

// Three events last 3 * 2600 + 750 = 8550 ms. After a lead of 150 ms the event is (ms - 150) /
// 2600 rounded down: 2749 gives 0, 2750 gives 1, 7949 gives 2. From 7950 no event is shown, and
// the last 250 ms fade the bubble, so 8425 is half way.
TEST_F(DotPageSliderTest, ACueTellsEachEventInTurnAndADragDropsIt) {
    struct Case {
        double ms;
        std::optional<int> event;
        double opacity;
    } cases[] = {{0, std::nullopt, 1},
                 {149, std::nullopt, 1},
                 {150, 0, 1},
                 {2749, 0, 1},
                 {2750, 1, 1},
                 {7949, 2, 1},
                 {7950, std::nullopt, 1},
                 {8300, std::nullopt, 1},
                 {8425, std::nullopt, 0.5},
                 {8550, std::nullopt, 0}};
    EXPECT_EQ(MushafDotPageSlider::cueLength(3), 8550);
    for (const Case& c : cases) {
        const auto frame = MushafDotPageSlider::cueFrameAt(c.ms, 3);
        EXPECT_EQ(frame.event, c.event) << c.ms;
        EXPECT_DOUBLE_EQ(frame.opacity, c.opacity) << c.ms;
    }
    // The cue names page 200 while the slider stands at 100, which shows that the bubble takes its
    // page from the cue.
    cue.set(
        PageCue{200, {PageCueEvent{PageCueKind::sajda, QStringLiteral("سجدة"), 7, 206}}, QStringLiteral("الأعراف")});
    ASSERT_TRUE(slider->currentCue());
    ASSERT_TRUE(slider->bubble());
    // The bubble is there at once, but its event comes only after the 150 ms lead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return slider->bubble() && slider->bubble()->cue(); }, 1000));
    EXPECT_EQ(slider->bubble()->cue()->label, QStringLiteral("سجدة"));
    EXPECT_EQ(slider->bubble()->page(), 200);
    slider->dragStart();
    EXPECT_FALSE(slider->currentCue()) << "a drag drops the cue at once";
    EXPECT_FALSE(slider->bubble()->cue());
    slider->dragCancel();
}

// The plain case is centred: left = 200 - 120 / 2 = 140, top = 250 - 6 - 30 = 214. The others
// would run over an edge and are pushed back, as a top of 10 - 6 - 30 = -26 becomes 0.
// QRect::right() is the last pixel inside, hence the extra -1. A window of 100 leaves 100 - 8 - 8
// = 84 for the width.
TEST(SliderBubble, StaysInsideTheMarginsAboveItsAnchor) {
    const QSize window(400, 300);
    const QSize bubble(120, 30);
    EXPECT_EQ(placeSliderBubble(window, bubble, {200, 250}, 8, 8, 6), QRect(140, 214, 120, 30));
    EXPECT_EQ(placeSliderBubble(window, bubble, {10, 250}, 8, 8, 6).left(), 8);
    EXPECT_EQ(placeSliderBubble(window, bubble, {395, 250}, 8, 8, 6).right(), 400 - 8 - 1);
    EXPECT_EQ(placeSliderBubble(window, bubble, {200, 10}, 8, 8, 6).top(), 0);
    EXPECT_EQ(placeSliderBubble(QSize(100, 300), bubble, {50, 250}, 8, 8, 6).width(), 84) << "no wider than the room";
}

// sizeHint is the size on its way and naturalSize the one it is heading for, so the two agree only
// once the resize is over. Each wait adds 80 ms to the animation's length as slack for slow
// timers.
TEST(SliderBubble, MovesToANewWidthAndFadesANewCueIn) {
    setReducedMotionForTesting(false);
    const MushafChrome chrome = MushafChrome::derive(MushafPalettes::defaultLight());
    MushafSliderBubble bubble;
    bubble.setContent(100, QString(), 1, std::nullopt, chrome);
    bubble.show();
    const QSize narrow = bubble.sizeHint();
    bubble.setContent(100, QStringLiteral("النساء"), 1, std::nullopt, chrome);
    EXPECT_EQ(bubble.sizeHint(), narrow) << "the width moves, it does not jump";
    QTest::qWait(MushafSliderBubble::kResizeMs + 80);
    EXPECT_GT(bubble.sizeHint().width(), narrow.width());
    EXPECT_EQ(bubble.sizeHint(), bubble.naturalSize());

    const PageCueEvent sajda{PageCueKind::sajda, QStringLiteral("سجدة"), 7, 206};
    bubble.setContent(100, QStringLiteral("النساء"), 1, sajda, chrome);
    // Read in the same turn as setContent, before the fade has had time to run.
    EXPECT_LT(bubble.cueOpacity(), 0.5) << "a new cue comes in softly";
    QTest::qWait(MushafSliderBubble::kCueSwitchMs + 80);
    EXPECT_EQ(bubble.cueOpacity(), 1.0);
    // There is no fixture here to clear the override.
    setReducedMotionForTesting(std::nullopt);
}

}  // namespace
