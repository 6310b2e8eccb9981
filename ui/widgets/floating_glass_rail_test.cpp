/*
 * Checks the rail's sizes and colours as plain calculations, then drives a shown rail through a
 * change of selection and a click. Both tests build on the same five-slot options, whose callback
 * writes the requested page into a list the test reads. The second test pumps the event loop,
 * since the glide and the icon scales advance only while events are processed.
 */
#include "ui/widgets/floating_glass_rail.h"

#include "ui/widgets/test_support/widget_test_support.h"

#include <gtest/gtest.h>

namespace {

// The shell's filling: library, calendar, adhkar, Quran, home; a tap on
// rail position i asks for page 4 − i.
FloatingGlassRail::Options shellOptions(QList<int>* pages) {
    FloatingGlassRail::Options o;
    o.icons = {{faSolid(0xF518), {}},
               {faRegular(0xF073), {}},
               {faRegular(0xF186), {}},
               {faSolid(0xF687), {}},
               {faSolid(0xF015), {}}};
    o.labels = {QStringLiteral("المكتبة"), QStringLiteral("التقويم"), QStringLiteral("الأذكار"),
                QStringLiteral("القرآن"), QStringLiteral("الرئيسية")};
    o.symbolNames = {"books.vertical.fill", "calendar", "moon.stars.fill", "book.closed.fill", "house.fill"};
    o.selectedIndex = 4;
    // Keeps the bare pointer, so the list must outlive the rail.
    o.onSelect = [pages](int i) { pages->append(4 - i); };
    return o;
}

}  // namespace

TEST(FloatingGlassRail, SlotHeightsAndCapsule) {
    // (300 - 16) / 5 is 56.8, inside the range. The next two hit the limits: 900 would give 176.8
    // and 265 would give 49.8.
    EXPECT_NEAR(FloatingGlassRail::slotHeightFor(300), 56.8, 1e-9);
    EXPECT_EQ(FloatingGlassRail::slotHeightFor(900), 62);
    EXPECT_EQ(FloatingGlassRail::slotHeightFor(265), 50);
    EXPECT_EQ(FloatingGlassRail::railColor(false, false), QColor::fromRgba(0xFFF7F5F0));
    EXPECT_EQ(FloatingGlassRail::railColor(true, false), QColor::fromRgba(0xFF15130F));
    EXPECT_EQ(FloatingGlassRail::railColor(true, true), QColor(Qt::black));

    QList<int> pages;
    auto o = shellOptions(&pages);
    o.topInset = 20;
    o.endInset = 10;
    FloatingGlassRail rail(o);
    EXPECT_EQ(rail.sizeHint().width(), 102);
    rail.resize(102, 900);
    const QRectF lane = rail.laneRect();
    // The width left is 72, exactly the capsule's, and the height is 864, tall enough for slots of
    // 62.
    EXPECT_EQ(lane, QRectF(8, 28, 102 - 8 - 22, 900 - 28 - 8));
    const QRectF capsule = rail.capsuleRect();
    EXPECT_EQ(capsule.size(), QSizeF(72, 5 * 62 + 16));
    EXPECT_NEAR(capsule.center().y(), lane.center().y(), 1e-9) << "centred vertically in a tall lane";
    EXPECT_EQ(rail.targetHighlightRect(), QRectF(6, 8 + 4 * 62 + 3, 60, 56));
}

TEST(FloatingGlassRail, SelectionGlidesAndTapsAskForPages) {
    widget_test::ensureFonts();
    widget_test::useTheme(false);
    QList<int> pages;
    FloatingGlassRail rail(shellOptions(&pages));
    // Without insets a width of 92 leaves a lane of 72, and the height of 700 gives slots of 62.
    rail.resize(92, 700);
    rail.show();
    widget_test::pump(100);  // the first paint (the glass blurs its backdrop)
    EXPECT_EQ(rail.iconScale(4), 1.08);
    EXPECT_EQ(rail.iconScale(0), 1.0);
    // The highlight starts at 259 for index 4 and heads for 8 + 62 + 3 = 73 for index 1, so its
    // top must fall.
    const qreal from = rail.highlightRect().top();
    rail.setSelectedIndex(1);
    // Watch the first frames of the glide; a loaded machine may be slow to
    // deliver them, so wait for movement rather than a fixed time.
    qreal mid = from;
    for (int i = 0; i < 400 && mid == from; ++i) {
        widget_test::pump(5);
        mid = rail.highlightRect().top();
    }
    EXPECT_LT(mid, from);
    EXPECT_GT(mid, rail.targetHighlightRect().top()) << "still gliding";
    // Waits up to about two seconds for the glide of 320 ms to end; the icon scales take 220 ms,
    // and the extra pump lets them settle.
    for (int i = 0; i < 200 && rail.highlightRect() != rail.targetHighlightRect(); ++i) widget_test::pump(10);
    widget_test::pump(50);
    EXPECT_EQ(rail.highlightRect(), rail.targetHighlightRect());
    EXPECT_NEAR(rail.iconScale(1), 1.08, 1e-9);
    EXPECT_NEAR(rail.iconScale(4), 1.0, 1e-9);

    const QRectF capsule = rail.capsuleRect();
    // The point lies 20 below the capsule's 8 of padding, so childAt() finds slot 0, which asks
    // for page 4 - 0.
    widget_test::click(rail.childAt(capsule.center().toPoint().x(), qRound(capsule.top() + 8 + 20)), QPoint(30, 20));
    EXPECT_EQ(pages, QList<int>{4}) << "the top slot is the library";
    widget_test::saveRender(&rail, QStringLiteral("floating_glass_rail_light"));
}
