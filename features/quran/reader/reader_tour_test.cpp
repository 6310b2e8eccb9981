/*
 * Pins down what readerGuideTour() returns for each layout and platform. The first test counts the
 * steps and compares the order of their targets, so a step added, dropped or moved shows up there.
 * The second looks single steps up by target and checks wording, gesture, actions and shape. Both
 * work on plain GuideTour values, with no reader on screen, through the two helpers below.
 */
#include "features/quran/reader/reader_tour.h"

#include <gtest/gtest.h>

namespace {

// Lists the steps' targets in order. A step that points at nothing becomes "-", so the opening and
// closing steps count in the comparison too.
QStringList targets(const GuideTour& tour) {
    QStringList out;
    for (const GuideStep& s : tour.steps) out << s.targetId.value_or(QStringLiteral("-"));
    return out;
}

// Finds the nth step on a target, counting from 0, or null when there are fewer. nth goes down
// only on a match, as the target is compared first: with nth = 1 the first match lowers it to 0
// and the second is returned. The pointer leads into the tour's own list, so the tour has to
// outlive it.
const GuideStep* stepOn(const GuideTour& tour, const QString& target, int nth = 0) {
    for (const GuideStep& s : tour.steps)
        if (s.targetId == target && nth-- == 0) return &s;
    return nullptr;
}

}  // namespace

TEST(ReaderTour, StepsFollowTheLayoutAndThePlatform) {
    const QStringList desktopPaged{"-",
                                   "reader.page",
                                   "reader.ayah",
                                   "tray.cards",
                                   "tray.rail",
                                   "reader.surahHeader",
                                   "reader.surahChip",
                                   "reader.juzChip",
                                   "reader.bookmark",
                                   "reader.prayerPill",
                                   "reader.pagePlate",
                                   "reader.search",
                                   "reader.menu",
                                   "reader.index",
                                   "reader.slider",
                                   "-"};
    // The counts build on the 16 targets above: auto-scroll adds one step for 17, touch adds five
    // for 21, and both together give 22. The continuous layout by itself changes wording, not the
    // count.
    const struct {
        const char* name;
        bool autoScroll, continuous, desktop;
        int steps;
    } cases[] = {
        {"desktop, paged", false, false, true, 16},
        {"desktop, continuous", true, true, true, 17},
        {"desktop, paged with auto-scroll (phone landscape)", true, false, true, 17},
        // Touch adds the page turn, the zoom and the three recitation steps.
        {"touch, paged", false, false, false, 21},
        {"touch, continuous", true, true, false, 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GuideTour tour = readerGuideTour(c.autoScroll, c.continuous, c.desktop);
        EXPECT_EQ(tour.id, QStringLiteral("reader"));
        EXPECT_EQ(tour.revision, 1);
        EXPECT_EQ(tour.steps.size(), c.steps);
        EXPECT_EQ(tour.steps.first().title, QStringLiteral("جولة في المصحف"));
        EXPECT_EQ(tour.steps.last().title, QStringLiteral("هذا كل شيء"));
    }
    // Desktop is the default of the third argument, so this is the mouse tour without auto-scroll.
    EXPECT_EQ(targets(readerGuideTour(false, false)), desktopPaged);
    const QStringList touch = targets(readerGuideTour(false, false, false));
    EXPECT_EQ(touch.mid(1, 3), (QStringList{"reader.page", "reader.page", "reader.page"})) << "turn, bars, zoom";
    // The slider is entry 14 on the desktop; the page turn and the zoom before it move it to 16
    // here. The three recitation steps follow it, ahead of the closing step.
    EXPECT_EQ(touch.mid(16, 4), (QStringList{"reader.slider", "reader.listen", "reader.player", "reader.settings"}));
}

TEST(ReaderTour, WordingAndGesturesOfTheMouseAndTheFinger) {
    const GuideTour paged = readerGuideTour(true, false);
    const GuideTour continuous = readerGuideTour(true, true);
    // Index 1 is the double-click step: the first step on the page is there in every layout, and
    // auto-scroll adds the second.
    const GuideStep* pagedScroll = stepOn(paged, QStringLiteral("reader.page"), 1);
    const GuideStep* continuousScroll = stepOn(continuous, QStringLiteral("reader.page"), 1);
    ASSERT_TRUE(pagedScroll && continuousScroll);
    EXPECT_EQ(continuousScroll->body, QStringLiteral("انقر على الصفحة نقرتين ليبدأ التمرير التلقائي، ونقرتين ليقف."));
    EXPECT_EQ(pagedScroll->body,
              QStringLiteral("انقر على الصفحة نقرتين لتصير الصفحات متصلة ويبدأ التمرير التلقائي، ونقرتين ليقف."));
    // The mouse tour keeps the doubleTap gesture too; only its text speaks of clicking.
    EXPECT_EQ(pagedScroll->gesture, GuideGesture::doubleTap);
    EXPECT_TRUE(pagedScroll->isLive());
    EXPECT_EQ(pagedScroll->afterAction, QStringLiteral("reader.autoScroll.stop"));
    EXPECT_EQ(pagedScroll->stateId, QStringLiteral("reader.state"));

    const GuideTour desktop = readerGuideTour(false, false, true);
    // The last argument turns on the pull that opens the search, which is why the touch text for
    // reader.search below has a second sentence.
    const GuideTour touch = readerGuideTour(false, false, false, true);
    const struct {
        const char* target;
        const char* desktopBody;
        const char* touchBody;
        GuideGesture desktopGesture, touchGesture;
    } cases[] = {
        {"reader.surahChip", "انقره لتفتح الفهرس على السور، وتنتقل إلى أي سورة.",
         "المسه لتفتح الفهرس على السور، وتنتقل إلى أي سورة.", GuideGesture::click, GuideGesture::tap},
        {"reader.pagePlate", "انقر رقم الصفحة لتفتح الفهرس على الأثمان، أو الحزب لتفتحه على الأحزاب.",
         "المس رقم الصفحة لتفتح الفهرس على الأثمان، أو الحزب لتفتحه على الأحزاب.", GuideGesture::click,
         GuideGesture::tap},
        {"reader.index", "السور والأجزاء والأحزاب والأثمان، والانتقال إلى أيّها بنقرة.",
         "السور والأجزاء والأحزاب والأثمان، والانتقال إلى أيّها بلمسة.", GuideGesture::click, GuideGesture::tap},
        {"reader.slider", "اسحب على شريط النقاط لتتنقّل بين الصفحات، أو انقر نقطة لتذهب إليها.",
         "اسحب على شريط النقاط لتتنقّل بين الصفحات، أو المس نقطة لتذهب إليها.", GuideGesture::click,
         GuideGesture::swipeSideways},
        {"reader.search", "اكتب كلمة من الآية لتظهر الآيات التي فيها.",
         "اكتب كلمة من الآية لتظهر الآيات التي فيها. أو اسحب من أعلى الصفحة إلى الأسفل لتفتح البحث.",
         GuideGesture::click, GuideGesture::tap},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const GuideStep* d = stepOn(desktop, QString::fromLatin1(c.target));
        const GuideStep* t = stepOn(touch, QString::fromLatin1(c.target));
        // Stops the test before a missing step is dereferenced.
        ASSERT_TRUE(d && t);
        EXPECT_EQ(d->body, QString::fromUtf8(c.desktopBody));
        EXPECT_EQ(t->body, QString::fromUtf8(c.touchBody));
        EXPECT_EQ(d->gesture, c.desktopGesture);
        EXPECT_EQ(t->gesture, c.touchGesture);
    }
    // The tray steps open a sample tray; the rail's step closes it again.
    const GuideStep* cards = stepOn(desktop, QStringLiteral("tray.cards"));
    const GuideStep* rail = stepOn(desktop, QStringLiteral("tray.rail"));
    ASSERT_TRUE(cards && rail);
    EXPECT_EQ(cards->beforeAction, QStringLiteral("reader.openSampleTray"));
    EXPECT_EQ(cards->stateId, QStringLiteral("tray.card"));
    EXPECT_EQ(rail->afterAction, QStringLiteral("reader.closeTray"));
    // The surah header is pointed at, not performed.
    EXPECT_FALSE(stepOn(desktop, QStringLiteral("reader.surahHeader"))->isLive());
    EXPECT_EQ(stepOn(desktop, QStringLiteral("reader.bookmark"))->shape, GuideShape::circle);
}
