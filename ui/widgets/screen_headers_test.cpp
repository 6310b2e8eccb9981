/*
 * Checks the geometry, navigation, accessibility and rendering of the header widgets and the glass
 * surface. Most expectations are exact pixel positions worked out from a few sizes that recur: an
 * edge padding of 16, an action slot of 46 and a reserve of 52 beside a centred title. Navigation
 * runs against a fake navigator installed on a root widget, which the controls find through their
 * parents. Tests that depend on direction or theme loop over both settings, and those that switch
 * the theme return to light at the end.
 */
#include "ui/widgets/adaptive_button.h"
#include "ui/widgets/glass_surface.h"
#include "ui/widgets/gradient_sliver_app_bar.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/screen_headers.h"
#include "ui/widgets/shell_large_title.h"
#include "ui/widgets/sliver_scroll_page.h"
#include "ui/widgets/test_support/widget_test_support.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Stands in for the router with nothing but a depth counter. Depth 1 is the bottom route, which
// cannot be popped, and pops records how often a control really went back.
class FakeNavigator : public RouteNavigator {
public:
    bool canPop() const override { return depth > 1; }
    void pop() override {
        --depth;
        ++pops;
    }
    int depth = 1;
    int pops = 0;
};

// Reports a fixed size hint, so a test can decide how much room an action asks for without
// depending on fonts or style.
class SizedWidget : public QWidget {
public:
    explicit SizedWidget(QSize size) : m_size(size) {}
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

}  // namespace

// Checks the collapse arithmetic without creating a widget. A header shrinks from maxExtent to
// minExtent, and t tells how far it has come, from 0 when expanded to 1 when collapsed. In the row
// with a shrink of 9, the range is 76 - 58 = 18, so t is 0.5, the start padding is halfway between
// 16 and 154, which is 85, and the bar is halfway between 56 and 58, which is 57.
TEST(ShellLargeTitle, ExtentsAndFrames) {
    struct Case {
        bool back;
        int actions;
        qreal expanded, shrink;
        qreal minExtent, maxExtent, t, padStart, padEnd, bar;
    };
    const Case cases[] = {
        {false, 0, 56, 0, 44, 56, 0, 16, 16, 56},     // can still shrink by 12
        {false, 0, 56, 12, 44, 56, 1, 16, 16, 44},    // fully collapsed: 44 high bar
        {true, 0, 56, 0, 58, 58, 1, 56, 56, 58},      // cannot shrink: always collapsed
        {true, 0, 76, 0, 58, 76, 0, 56, 16, 56},      // expanded: clear of the back button only
        {false, 3, 76, 18, 58, 76, 1, 154, 154, 58},  // three actions: 154 both sides collapsed
        {false, 3, 76, 9, 58, 76, 0.5, 85, 154, 57},
        {false, 0, 40, 30, 44, 44, 1, 16, 16, 44},  // below the collapsed bar
    };
    for (const Case& c : cases) {
        ShellLargeTitleMetrics m{0, c.expanded, c.back, c.actions};
        SCOPED_TRACE(testing::Message() << c.back << " " << c.actions << " " << c.expanded << " " << c.shrink);
        EXPECT_DOUBLE_EQ(m.minExtent(), c.minExtent);
        EXPECT_DOUBLE_EQ(m.maxExtent(), c.maxExtent);
        const auto f = m.frameAt(c.shrink);
        EXPECT_DOUBLE_EQ(f.t, c.t);
        EXPECT_DOUBLE_EQ(f.paddingStart, c.padStart);
        EXPECT_DOUBLE_EQ(f.paddingEnd, c.padEnd);
        EXPECT_DOUBLE_EQ(f.barHeight, c.bar);
        // Compares two conditions, so it fails both when a fill shows at t = 0 and when none shows
        // at a later t.
        EXPECT_EQ(f.fade == 0, c.t == 0) << "no fill while fully expanded";
    }
    // The inset of 20 is added to the collapsed bar of 44.
    EXPECT_DOUBLE_EQ((ShellLargeTitleMetrics{20, 56, false, 0}.minExtent()), 64) << "the top inset counts";
    const AppTextStyle mid = ShellLargeTitleMetrics::titleStyle(Qt::black, 0.5);
    // With 17 at t = 1, a size of 21.5 at the midpoint means 26 at t = 0 if the change is linear.
    EXPECT_DOUBLE_EQ(mid.size, 21.5);
    EXPECT_DOUBLE_EQ(ShellLargeTitleMetrics::titleStyle(Qt::black, 1).size, 17);
    EXPECT_EQ(ShellLargeTitleMetrics::titleStyle(Qt::black, 1).weight, 700);
}

TEST(ScreenHeaders, ToolbarTrailingWidth) {
    EXPECT_DOUBLE_EQ(GradientSliverAppBar::toolbarTrailingWidth(0), 16);
    // Two slots and the edge padding: 2 * 46 + 16 = 108.
    EXPECT_DOUBLE_EQ(GradientSliverAppBar::toolbarTrailingWidth(2), 108);
}

TEST(ScreenHeaders, ActionsWithoutSizeHintsTakeAButtonSlotEach) {
    widget_test::ensureFonts();
    for (const Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
        auto* plain = new QWidget;  // no size hint
        auto* sized = new QWidget;
        // A minimum size does not give a plain QWidget a valid size hint, so this action must be
        // treated like the one without any size.
        sized->setMinimumSize(30, 20);
        GradientSliverAppBar bar({.title = QStringLiteral("t"), .actions = {plain, sized}});
        bar.setLayoutDirection(dir);
        bar.resize(400, 56);
        bar.show();
        const auto fromEnd = [&](const QWidget* w) {
            // Measures the free space between a widget and the reading end. QRect::right() is the
            // last column inside, hence the - 1: a 46 wide action at x = 338 ends at column 383,
            // and 400 - 383 - 1 = 16.
            return dir == Qt::LeftToRight ? 400 - w->geometry().right() - 1 : w->geometry().left();
        };
        EXPECT_EQ(sized->size(), QSize(46, 46)) << dir;
        EXPECT_EQ(plain->size(), QSize(46, 46)) << dir;
        EXPECT_EQ(fromEnd(sized), 16) << dir;
        // The last action in the list sits nearest the end, so the first one comes a whole slot
        // further in.
        EXPECT_EQ(fromEnd(plain), 16 + 46) << dir;
        // Centred in the bar: (56 - 46) / 2 = 5.
        EXPECT_EQ(plain->y(), 5) << dir;
    }
}

TEST(ScreenHeaders, AWideShellActionKeepsTheEndPadding) {
    widget_test::ensureFonts();
    for (const Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
        // At 88 this action is wider than a slot of 46, so placing it by slot alone would push it
        // over the button or into the end padding.
        auto* pair = new SizedWidget(QSize(88, 42));
        auto* button = new SizedWidget(QSize(42, 42));
        ShellTabSliverHeader header(QStringLiteral("t"), {pair, button});
        header.setLayoutDirection(dir);
        header.resize(400, int(header.maxExtent()));
        header.show();
        const auto fromEnd = [&](const QWidget* w) {
            return dir == Qt::LeftToRight ? 400 - w->geometry().right() - 1 : w->geometry().left();
        };
        // A 42 wide button is centred in its slot of 46, which leaves 2 on each side.
        EXPECT_EQ(fromEnd(button), 16 + 2) << dir;
        EXPECT_EQ(fromEnd(pair), 16 + 46) << dir << ": the pair sits whole before the button";
    }
}

TEST(ScreenHeaders, BackButtonPopsAndTurnsWithTheDirection) {
    widget_test::ensureFonts();
    QWidget root;
    FakeNavigator nav;
    nav.depth = 2;
    RouteNavigator::install(&root, &nav);
    // An empty action makes the button fall back to the navigator of the enclosing scope, so the
    // navigator is installed on the root first.
    auto* back = new GlassBackButton({}, 42, &root);
    EXPECT_EQ(back->accessibleName(), QStringLiteral("رجوع"));
    EXPECT_EQ(back->size(), QSize(42, 42));
    // The glyph is 0.4 of the button's size: 42 * 0.4 = 16.8.
    EXPECT_DOUBLE_EQ(back->glyphSize(), 16.8);
    back->click();
    EXPECT_EQ(nav.pops, 1);
    // The first click brought the depth down to 1, so canPop() is now false and the count must
    // stay the same.
    back->click();
    EXPECT_EQ(nav.pops, 1) << "nothing to go back to";

    int own = 0;
    // Lives on the stack although it has a parent. Being declared after root, it is destroyed
    // first and removes itself from root's children, so root never deletes it. Its own action
    // replaces going back, as the unchanged pop count shows.
    GlassBackButton withAction([&] { ++own; }, 46, &root);
    withAction.click();
    EXPECT_EQ(own, 1);
    EXPECT_EQ(nav.pops, 1);

    // Rendered in both directions: the chevrons are mirror images.
    auto draw = [&](Qt::LayoutDirection d) {
        back->setLayoutDirection(d);
        QImage img(42, 42, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        back->render(&img);
        return img;
    };
    const QImage rtl = draw(Qt::RightToLeft);
    const QImage ltr = draw(Qt::LeftToRight);
    EXPECT_NE(rtl, ltr);
    // Compares a single pixel near the centre. In a 42 wide image, mirrored column 21 comes from
    // column 42 - 1 - 21 = 20.
    EXPECT_EQ(rtl.mirrored(true, false).pixelColor(21, 21), ltr.pixelColor(21, 21));
}

TEST(ScreenHeaders, CenteredHeaderReservesSidesOnlyWithButtons) {
    widget_test::ensureFonts();
    // Allocated on the heap because the header becomes its parent and deletes it.
    auto* title = new QLabel(QStringLiteral("المحفوظات"));
    CenteredScreenHeader bare(title, nullptr, nullptr, 46);
    bare.resize(400, 46);
    bare.show();
    EXPECT_EQ(title->geometry(), QRect(0, 0, 400, 46));

    auto* title2 = new QLabel(QStringLiteral("المحفوظات"));
    auto* back = new GlassBackButton([] {}, 42);
    CenteredScreenHeader withBack(title2, back, nullptr, 46);
    // The direction must be set before the header is shown: it places its children only in
    // resizeEvent, which show() delivers for the pending size.
    withBack.setLayoutDirection(Qt::RightToLeft);
    withBack.resize(400, 46);
    withBack.show();
    // The single button reserves 52 on both sides: 400 - 2 * 52 = 296.
    EXPECT_EQ(title2->geometry(), QRect(52, 0, 296, 46));
    EXPECT_EQ(back->geometry().right(), 399) << "back at the reading start (right)";
}

TEST(ScreenHeaders, LaneGridRowCells) {
    QList<QWidget*> two{new QLabel("a"), new QLabel("b")};
    LaneGridRow row(3, two, 16);
    row.resize(332, 40);
    row.show();
    EXPECT_EQ(row.layout()->count(), 3);
    // Two gaps of 16 leave 332 - 32 = 300 for three cells.
    EXPECT_EQ(two[0]->width(), 100);
    EXPECT_EQ(row.layout()->itemAt(2)->widget()->width(), 100) << "an empty third cell";

    QList<QWidget*> four{new QLabel("1"), new QLabel("2"), new QLabel("3"), new QLabel("4")};
    LaneGridRow clipped(3, four, 16);
    clipped.show();
    // The fourth child never enters the layout. The row is shown first because every child of a
    // hidden parent reports itself as not visible, which would make the next check pass for
    // nothing.
    EXPECT_EQ(clipped.layout()->count(), 3);
    EXPECT_FALSE(four[3]->isVisible());
}

// Runs the same header above a navigator at the bottom route and one step up. Only the second may
// offer a back button, and that raises the collapsed height from 44 to 58 while the expanded
// height stays at 76.
TEST(ScreenHeaders, ShellHeaderShowsBackOnlyWhenTheNavigatorCanGoBack) {
    widget_test::ensureFonts();
    for (int depth : {1, 2}) {
        QWidget root;
        FakeNavigator nav;
        nav.depth = depth;
        RouteNavigator::install(&root, &nav);
        auto* layout = new QVBoxLayout(&root);
        auto* page = new SliverScrollPage;
        layout->addWidget(page);
        auto* header = new ShellTabSliverHeader(QStringLiteral("الأذكار والأدعية"), {}, true, 20);
        page->setHeader(header);
        root.resize(400, 300);
        root.show();
        EXPECT_EQ(header->backButton() != nullptr, depth == 2) << depth;
        EXPECT_DOUBLE_EQ(header->maxExtent(), 76);
        EXPECT_DOUBLE_EQ(header->minExtent(), depth == 2 ? 58 : 44);
        // Assistive tools read the title as the page's heading, its back
        // button still inside it.
        QAccessibleInterface* heading = QAccessible::queryAccessibleInterface(header);
        // Stops the test here on null, since the pointer is used right below.
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->role(), QAccessible::Heading);
        EXPECT_EQ(heading->text(QAccessible::Name), QStringLiteral("الأذكار والأدعية"));
        if (depth == 2) {
            // indexOfChild() returns -1 for an interface that is not a child.
            EXPECT_GE(heading->indexOfChild(QAccessible::queryAccessibleInterface(header->backButton())), 0);
        }
    }
}

TEST(ScreenHeaders, ScrollingShrinksTheHeader) {
    widget_test::ensureFonts();
    for (bool dark : {false, true}) {
        widget_test::useTheme(dark);
        QWidget root;
        root.setLayoutDirection(Qt::RightToLeft);
        auto* layout = new QVBoxLayout(&root);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* page = new SliverScrollPage;
        layout->addWidget(page);
        QList<QWidget*> actions{new AdaptiveIconButton(
            faSolid(0xF013), [] {}, QStringLiteral("الإعدادات"), 18, 42)};
        auto* header = new ShellTabSliverHeader(QStringLiteral("الأذكار والأدعية"), actions, false, 20);
        page->setHeader(header);
        // Twelve cards of 80 make at least 960 of content in a window 360 high, which leaves
        // enough room to scroll by 200.
        for (int i = 0; i < 12; ++i) {
            auto* card = new QLabel(QStringLiteral("بطاقة %1").arg(i));
            card->setFixedHeight(80);
            card->setAutoFillBackground(true);
            page->contentLayout()->addWidget(card);
        }
        root.resize(420, 360);
        root.show();
        widget_test::pump(10);
        EXPECT_EQ(header->height(), 76);
        widget_test::saveRender(&root, dark ? "shell_header_expanded_dark" : "shell_header_expanded_light");
        page->verticalScrollBar()->setValue(200);
        widget_test::pump(10);
        // The single action gives a collapsed height of 58. Scrolling by 200 goes far past the
        // range of 76 - 58 = 18, so the header must stop there with t at 1.
        EXPECT_EQ(header->height(), 58);
        EXPECT_DOUBLE_EQ(header->frame().t, 1);
        widget_test::saveRender(&root, dark ? "shell_header_collapsed_dark" : "shell_header_collapsed_light");
    }
    // The theme is set without naming a widget, so it would carry over into later tests.
    widget_test::useTheme(false);
}

TEST(GlassSurfaceTest, ColoursFollowTheTintBeforeTheTheme) {
    // The theme flag says light, but the dark tint must win and select the dark values.
    const GlassColors darkTintInLight = GlassColors::resolve(false, QColor(0x20, 0x20, 0x30));
    EXPECT_TRUE(darkTintInLight.dark);
    EXPECT_NEAR(darkTintInLight.outline.alphaF(), 0.14, 0.01);
    EXPECT_NEAR(darkTintInLight.lower.alphaF(), 0.84, 0.01);
    // An invalid QColor means no tint, so the theme flag decides.
    const GlassColors light = GlassColors::resolve(false, QColor());
    EXPECT_FALSE(light.dark);
    EXPECT_NEAR(light.outline.alphaF(), 0.55, 0.01);
    // Lightness is a whole number, so subtracting 1 also accepts equal values.
    EXPECT_GT(light.upper.lightness(), light.lower.lightness() - 1) << "the top is the lighter end";
}

TEST(GlassSurfaceTest, BlursWhatLiesUnderIt) {
    widget_test::ensureFonts();
    for (bool dark : {false, true}) {
        widget_test::useTheme(dark);
        QWidget root;
        root.resize(360, 220);
        // Sharp stripes under the glass.
        auto* stripes = new QWidget(&root);
        stripes->setGeometry(root.rect());
        stripes->setAutoFillBackground(true);
        QPalette pal = stripes->palette();
        // Repeats every 24 pixels, about 12 black and 12 gold. The stops at 0.49 and 0.5 keep the
        // edge between them sharp.
        QLinearGradient g(0, 0, 24, 0);
        g.setSpread(QGradient::RepeatSpread);
        g.setColorAt(0, Qt::black);
        g.setColorAt(0.49, Qt::black);
        g.setColorAt(0.5, QColor(0xC5, 0xA0, 0x59));
        g.setColorAt(1, QColor(0xC5, 0xA0, 0x59));
        pal.setBrush(QPalette::Window, g);
        stripes->setPalette(pal);
        auto* label = new QLabel(QStringLiteral("زجاج"));
        label->setAlignment(Qt::AlignCenter);
        // Created after the stripes, so it is stacked above them and has something to blur.
        auto* panel = new LiquidGlassPanel(label, 18, QColor(), &root);
        panel->setGeometry(40, 40, 280, 140);
        root.show();
        widget_test::pump(10);
        const QImage img = widget_test::render(&root);
        widget_test::saveImage(img, dark ? "glass_panel_dark" : "glass_panel_light");
        // Outside the panel the stripes are sharp; inside, the neighbouring
        // columns differ far less.
        auto spread = [&](int y, int x0) {
            int lo = 255, hi = 0;
            for (int x = x0; x < x0 + 48; ++x) {
                const int v = qGray(img.pixel(x * 2, y * 2));
                lo = qMin(lo, v);
                hi = qMax(hi, v);
            }
            return hi - lo;
        };
        // Row 20 lies above the panel, which starts at 40. Black has grey 0 and the gold about
        // 161, so sharp stripes pass 80 easily.
        EXPECT_GT(spread(20, 100), 80);
        // Row 150 is inside the panel, which ends at 180, and well below the label's centred text
        // at about 110.
        EXPECT_LT(spread(150, 100), 40);
    }
    widget_test::useTheme(false);
}
