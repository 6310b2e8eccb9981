/*
 * Checks the layout helpers at the values where their results change: lane widths around the
 * centring limit, paddings, column counts, masonry positions and size reports. The pure functions
 * are tested from tables of cases, the widgets by setting widths or geometry directly. Only the
 * size reports need the event loop to run between steps.
 */
#include "ui/layout/adaptive_lane.h"
#include "ui/layout/masonry_columns.h"
#include "ui/layout/measure_size.h"
#include "ui/widgets/test_support/widget_test_support.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>

TEST(AdaptiveLane, CentredLaneWrapsOnlyPastMaxWidthPlusOne) {
    // An empty width means the child is left unconstrained.
    struct Case {
        qreal lane, max;
        std::optional<qreal> width;
    };
    // The limit is exclusive at max + 1: 1081 is still unconstrained for 1080, while 1081.5 is
    // capped. The pair 821 and 822 shows the same edge for 820.
    for (const Case& c : {Case{1081, 1080, std::nullopt}, Case{1081.5, 1080, 1080.0}, Case{900, 1080, std::nullopt},
                          Case{1500, 1400, 1400.0}, Case{821, 820, std::nullopt}, Case{822, 820, 820.0}}) {
        EXPECT_EQ(centredLaneWidth(c.lane, c.max), c.width) << c.lane << " / " << c.max;
    }
}

TEST(AdaptiveLane, PaddingsAndLaneCounts) {
    struct Pad {
        qreal lane, content, base;
        bool desktop;
        qreal expected;
    };
    // In the first case 968 is not less than 1000 - 32, so the base stays; in the second, (1000 -
    // 960) / 2 gives 20.
    for (const Pad& c : {Pad{1000, 968, 16, true, 16},   // content = lane − 2·base: the base
                         Pad{1000, 960, 16, true, 20},   // centred
                         Pad{1400, 720, 16, true, 340},  // the settings column
                         Pad{1400, 720, 16, false, 16},  // off the desktop: the base
                         Pad{800, 1080, 18, true, 18}, Pad{1200, 1080, 0, true, 60}}) {
        EXPECT_DOUBLE_EQ(desktopLanePad(c.lane, c.content, c.base, c.desktop), c.expected)
            << c.lane << " " << c.content << " " << c.base;
    }
    struct Count {
        qreal width, laneWidth;
        int max, expected;
    };
    // 839 / 420 is just under 2 and floors to 1, while 840 gives exactly 2. Width 0 is raised to
    // 1, 5000 is cut to the maximum of 3, and 1000 / 170 gives 5 without reaching its maximum of
    // 6.
    for (const Count& c : {Count{300, 420, 3, 1}, Count{0, 420, 3, 1}, Count{839, 420, 3, 1}, Count{840, 420, 3, 2},
                           Count{5000, 420, 3, 3}, Count{1000, 170, 6, 5}, Count{9000, 260, 4, 4}}) {
        EXPECT_EQ(laneCount(c.width, c.laneWidth, c.max), c.expected) << c.width << " / " << c.laneWidth;
    }
    // (1280 - 1080) / 2 + 16 is 116. A width equal to the lane adds nothing to the base, and off
    // the desktop (800 - 720) / 2 + 24 is 64.
    EXPECT_DOUBLE_EQ(centredContentHPad(1280, 16, true), 116);
    EXPECT_DOUBLE_EQ(centredContentHPad(1080, 16, true), 16);
    EXPECT_DOUBLE_EQ(centredContentHPad(800, 24, false), 64);
}

TEST(AdaptiveLane, BreakpointsReadTheShortestSide) {
    EXPECT_TRUE(AppBreakpoints::isTablet(QSizeF(1280, 600)));
    EXPECT_FALSE(AppBreakpoints::isTablet(QSizeF(1280, 599)));
    EXPECT_TRUE(AppBreakpoints::isLandscape(QSizeF(1280, 800)));
    // A square counts as portrait, because the comparison is strict.
    EXPECT_FALSE(AppBreakpoints::isLandscape(QSizeF(800, 800)));
}

// Both lanes have fixed widths, so the results do not depend on a layout pass and the window need
// not be shown.
TEST(AdaptiveLane, WidthOfReadsTheNearestLaneElseTheWindow) {
    QWidget window;
    window.resize(1300, 700);
    auto* layout = new QVBoxLayout(&window);
    auto* outer = new ContentLane;
    auto* inner = new QWidget;
    auto* nested = new ContentLane(inner);
    outer->setChild(nested);
    layout->addWidget(outer);
    outer->setLaneWidth(1000);
    nested->setLaneWidth(640);
    auto* stray = new QWidget(&window);

    EXPECT_DOUBLE_EQ(ContentLane::widthOf(inner), 640);
    EXPECT_DOUBLE_EQ(ContentLane::widthOf(nested), 1000) << "a lane is not its own lane";
    EXPECT_DOUBLE_EQ(ContentLane::widthOf(stray), 1300);

    QList<qreal> seen;
    QObject::connect(nested, &ContentLane::laneWidthChanged, [&](qreal w) { seen << w; });
    // 640 was published before the connection was made, so setting it again emits nothing.
    nested->setLaneWidth(640);
    nested->setLaneWidth(700);
    EXPECT_EQ(seen, QList<qreal>{700}) << "only a different width is published";
}

TEST(AdaptiveLane, CentredLaneWidgetFollowsItsLane) {
    ContentLane lane;
    auto* child = new QLabel(QStringLiteral("x"));
    auto* centred = new CentredLane(child, 1080);
    lane.setChild(centred);
    // Being added to the lane has already connected the wrapper, so this change reaches it through
    // laneWidthChanged.
    lane.setLaneWidth(1500);
    lane.resize(1500, 400);
    lane.show();
    EXPECT_TRUE(centred->isConstrained());
    EXPECT_EQ(child->maximumWidth(), 1080);
    // 1081 is exactly the maximum plus 1, so the cap is lifted again, with no resize involved.
    lane.setLaneWidth(1081);
    EXPECT_FALSE(centred->isConstrained());
    EXPECT_EQ(child->maximumWidth(), QWIDGETSIZE_MAX);
}

TEST(Masonry, PlacementInReadingOrder) {
    // 100 to column 0; 90 to column 1 (column 0 is more than 24 above the
    // minimum 0); 30 to column 0 below the first, although column 1 is
    // shorter, because column 0 is within 24 of the minimum and comes first.
    const MasonryPlacement ltr = placeMasonry(410, 2, 10, {100, 90, 30}, Qt::LeftToRight);
    EXPECT_DOUBLE_EQ(ltr.columnWidth, 200);
    EXPECT_EQ(ltr.columnOf, (QList<int>{0, 1, 0}));
    // The third child starts at 100 + 10 in column 0, and ends at 140, the total height. Column 1
    // starts at 200 + 10.
    EXPECT_EQ(ltr.offsets, (QList<QPointF>{{0, 0}, {210, 0}, {0, 110}}));
    EXPECT_DOUBLE_EQ(ltr.height, 140);

    const MasonryPlacement rtl = placeMasonry(410, 2, 10, {100, 90, 30}, Qt::RightToLeft);
    EXPECT_EQ(rtl.offsets, (QList<QPointF>{{210, 0}, {0, 0}, {210, 110}})) << "first child at the right edge";

    EXPECT_DOUBLE_EQ(placeMasonry(410, 3, 10, {}, Qt::LeftToRight).height, 0);
    const MasonryPlacement single = placeMasonry(300, 1, 12, {40, 50, 60}, Qt::LeftToRight);
    // Each top is the previous bottom plus the gap: 40 + 12 = 52, then 52 + 50 + 12 = 114. The
    // last child ends at 114 + 60 = 174, with no gap after it.
    EXPECT_EQ(single.offsets, (QList<QPointF>{{0, 0}, {0, 52}, {0, 114}}));
    EXPECT_DOUBLE_EQ(single.height, 174);
    // Two gaps of 12 already exceed the width of 20, so the raw result would be negative.
    EXPECT_DOUBLE_EQ(masonryColumnWidth(20, 3, 12), 0) << "never below 0";
}

TEST(Masonry, LayoutPlacesWidgetsByTheParentsDirection) {
    QWidget host;
    host.setLayoutDirection(Qt::RightToLeft);
    auto* masonry = new MasonryColumns(2, 10, &host);
    QList<QWidget*> cards;
    for (int h : {100, 90, 30}) {
        auto* w = new QWidget;
        w->setFixedHeight(h);
        masonry->addWidget(w);
        cards << w;
    }
    EXPECT_EQ(masonry->heightForWidth(410), 140);
    // The geometry is applied by hand, so the positions can be read without showing the host.
    masonry->setGeometry(QRect(0, 0, 410, 140));
    EXPECT_EQ(cards[0]->geometry(), QRect(210, 0, 200, 100));
    EXPECT_EQ(cards[1]->geometry(), QRect(0, 0, 200, 90));
    EXPECT_EQ(cards[2]->geometry(), QRect(210, 110, 200, 30));
}

TEST(MeasureSizeTest, ReportsEachChangeOnceAfterTheEvent) {
    QWidget w;
    QList<QSize> reports;
    new MeasureSize(&w, [&](QSize s) { reports << s; });
    w.resize(100, 50);
    w.show();
    EXPECT_TRUE(reports.isEmpty()) << "never during layout";
    widget_test::pump(20);
    // Repeating the same size must add no second report.
    w.resize(100, 50);
    widget_test::pump(20);
    ASSERT_EQ(reports.size(), 1);
    w.resize(120, 50);
    // The event loop runs between the two resizes, so each report arrives before the next change.
    widget_test::pump(20);
    w.resize(100, 50);
    widget_test::pump(20);
    EXPECT_EQ(reports, (QList<QSize>{{100, 50}, {120, 50}, {100, 50}}));
}
