/*
 * Drives the toolbox widgets, the equal-height row, the pinned bar and the floating chrome as real
 * Qt widgets, and checks their callbacks and geometry. A click or key press only reaches a
 * callback that records it; the test then plays the screen and hands the new selection or query
 * back with setSelected or setQuery. Positions that settle after show() are awaited through the
 * event loop, while layouts are measured by calling them directly. The last test stacks the pieces
 * on one page and keeps a picture of each theme and direction.
 */
#include "features/adhkar_collections/adhkar_v2_toolbox.h"

#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "features/adhkar_collections/adhkar_v2_chrome.h"
#include "testing/assert_soon.h"
#include "testing/kept_renders.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QList<AdhkarV2FilterChoice> kChoices{{"all", "الكل"}, {"morning", "الصباح"}, {"sleep", "النوم"}};

// A widget of a fixed size hint, as tall as asked.
class Block : public QWidget {
public:
    explicit Block(int h) : m_h(h) {}
    // The hint's width of 50 matches no width the tests expect, so a layout that used it instead
    // of sharing out the row would fail.
    QSize sizeHint() const override { return {50, m_h}; }

private:
    int m_h;
};

TEST(AdhkarV2FilterBar, OnlyANewChoiceCallsAndTheIndicatorFollowsTheRebuild) {
    QWidget host;
    host.setLayoutDirection(Qt::LeftToRight);  // the bar is right to left whatever the host
    QStringList calls;
    auto* bar = new AdhkarV2SmoothFilterBar(
        kChoices, "all", [&](const QString& v) { calls << v; }, {}, &host);
    // No layout manages the bar inside the host, so it has to take its own preferred size before
    // it is shown.
    bar->adjustSize();
    host.show();
    // The indicator has no value until the bar has been measured; the next line dereferences it,
    // so the wait must come first.
    ASSERT_SOON(bar->indicator().has_value());
    const QRectF first = *bar->indicator();
    // Right to left: the first choice stands rightmost.
    EXPECT_GT(bar->segments()[0]->x(), bar->segments()[1]->x());
    // A segment's x is relative to its own parent, while the indicator is given in the bar's
    // coordinates; mapTo brings both into the same system.
    EXPECT_NEAR(first.left(), bar->segments()[0]->mapTo(bar, QPoint()).x(), 0.5);

    QTest::mouseClick(bar->segments()[0], Qt::LeftButton);
    EXPECT_TRUE(calls.isEmpty()) << "the selected segment calls nothing";
    QTest::mouseClick(bar->segments()[2], Qt::LeftButton);
    EXPECT_EQ(calls, QStringList{"sleep"});
    // Lets the event loop run, so that a move queued by the click would show up before the
    // comparison.
    QTest::qWait(20);
    EXPECT_EQ(*bar->indicator(), first) << "the indicator waits for the new selection";
    bar->setSelected("sleep");
    ASSERT_SOON(bar->indicator()->left() != first.left());
    // Checked as soon as the left edge first changes, so the reported box must already be at its
    // goal and not partway through a slide.
    EXPECT_NEAR(bar->indicator()->left(), bar->segments()[2]->mapTo(bar, QPoint()).x(), 0.5);
    EXPECT_TRUE(bar->segments()[2]->isSelected());

    // A value that no choice has selects nothing and leaves the indicator.
    const QRectF at = *bar->indicator();
    bar->setSelected("none");
    QTest::qWait(20);
    EXPECT_EQ(bar->selectedIndex(), -1);
    for (auto* s : bar->segments()) EXPECT_FALSE(s->isSelected());
    EXPECT_EQ(*bar->indicator(), at);

    // Keyboard: a focused segment opens on Return.
    bar->segments()[1]->setFocus();
    // The selection matches no segment at this point, so the middle one counts as a new choice and
    // its value is appended after the earlier "sleep".
    QTest::keyClick(bar->segments()[1], Qt::Key_Return);
    EXPECT_EQ(calls, (QStringList{"sleep", "morning"}));
}

TEST(AdhkarV2DiscoveryToolbox, TheClearButtonFollowsTheScreensQuery) {
    QStringList queries;
    AdhkarV2DiscoveryToolbox::Options o;
    o.hint = "ابحث في الفصول";
    o.onQuery = [&](const QString& q) { queries << q; };
    AdhkarV2DiscoveryToolbox bare(o);
    EXPECT_EQ(bare.filterBar(), nullptr) << "no choices, no bar";

    o.choices = kChoices;
    o.selected = "all";
    AdhkarV2DiscoveryToolbox box(o);
    ASSERT_NE(box.filterBar(), nullptr);
    // A child of a hidden window reports isVisible() as false whatever its own state, so the box
    // must be on screen for the clear button checks to mean anything.
    box.show();
    box.field()->insert("  ");
    EXPECT_EQ(queries.last(), "  ") << "the raw text";
    // The box reports raw text and leaves trimming to its user; until setQuery is called, the
    // clear button has nothing new to go by.
    box.setQuery(box.field()->text().trimmed());
    EXPECT_FALSE(box.clearButton()->isVisible()) << "spaces trim to nothing";
    box.field()->insert("نوم");
    box.setQuery(box.field()->text().trimmed());
    EXPECT_TRUE(box.clearButton()->isVisible());
    // Drops the reports from typing, so the comparison below proves that clearing reports exactly
    // once.
    queries.clear();
    QTest::mouseClick(box.clearButton(), Qt::LeftButton);
    EXPECT_EQ(queries, QStringList{""});
    EXPECT_TRUE(box.field()->text().isEmpty());
}

TEST(AdhkarV2Layouts, EqualHeightRowsPlaceCellsFromTheRightInRightToLeft) {
    QWidget row;
    row.setLayoutDirection(Qt::RightToLeft);
    auto* layout = new AdhkarV2EqualHeightRow(3, 10, &row);
    Block *a = new Block(60), *b = new Block(140), *c = new Block(20);
    for (QWidget* w : {static_cast<QWidget*>(a), static_cast<QWidget*>(b), static_cast<QWidget*>(c)})
        layout->addWidget(w);
    // The tallest child sets the height: 140 out of 60, 140 and 20. The two gaps of 10 leave 300
    // of the 320 px, which makes three cells of 100.
    EXPECT_EQ(layout->heightForWidth(320), 140);
    layout->setGeometry(QRect(0, 0, 320, 140));
    // In right to left the first cell ends at the right edge, 320 - 100 = 220, and each next one
    // starts 110 further left. All are stretched to the row's height.
    EXPECT_EQ(a->geometry(), QRect(220, 0, 100, 140));
    EXPECT_EQ(b->geometry(), QRect(110, 0, 100, 140));
    EXPECT_EQ(c->geometry(), QRect(0, 0, 100, 140));
    row.setLayoutDirection(Qt::LeftToRight);
    // The rectangle is the same as before and only the direction differs, so a layout that skipped
    // an unchanged rectangle would leave the first cell at 220.
    layout->setGeometry(QRect(0, 0, 320, 140));
    EXPECT_EQ(a->x(), 0);

    // Short children still give a row of 100; a gap wider than the row, cells of 0.
    QWidget low;
    auto* lows = new AdhkarV2EqualHeightRow(2, 10, &low);
    lows->addWidget(new Block(60));
    lows->addWidget(new Block(80));
    EXPECT_EQ(lows->heightForWidth(300), 100);
    // Four gaps of 400 take 1600 px of a 320 px row; the negative remainder must become 0 and not
    // a negative width.
    AdhkarV2EqualHeightRow five(5, 400);
    EXPECT_EQ(five.cellWidth(320), 0);
    // A row without children keeps the minimum height too.
    AdhkarV2EqualHeightRow none(3, 10);
    EXPECT_EQ(none.heightForWidth(320), 100);
}

TEST(AdhkarV2Layouts, PinnedBarAndFloatingChrome) {
    QWidget window;
    window.resize(1200, 200);
    bool pressed = false;
    auto* bar = new AdhkarV2PinnedBottomBar(adhkarV2PinnedProminentButton("أضف أذكارًا", [&] { pressed = true; }), 16, 0,
                                            &window);
    // Qt holds back the resize event of a hidden widget until it is shown, so the button's place
    // is read only after show().
    bar->setGeometry(0, 100, 1200, 44);
    window.show();
    // The margins would allow 1200 - 2 * 16 = 1168 px, so the limit applies and the rest is
    // halved: (1200 - 420) / 2 = 390.
    EXPECT_EQ(bar->button()->geometry(), QRect(390, 0, 420, 44)) << "420 wide and centred";
    bar->setGeometry(0, 100, 300, 44);
    // Below the limit the button fills what the margins leave: 300 - 2 * 16 = 268.
    EXPECT_EQ(bar->button()->geometry(), QRect(16, 0, 268, 44)) << "narrow: the margins stay";
    QTest::mouseClick(bar->button(), Qt::LeftButton, {}, bar->button()->rect().center());
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(FloatingRouteChrome::isActive(bar->button()));
    // The height adds up as 44 for the button, 16 below it and the inset: 44 + 16 + 34 = 94, or 60
    // with no inset.
    EXPECT_EQ(AdhkarV2PinnedBottomBar(adhkarV2PinnedProminentButton("x", {}), 12, 34).sizeHint().height(), 94)
        << "16 px and the bottom inset below the button";
    EXPECT_EQ(AdhkarV2PinnedBottomBar(adhkarV2PinnedProminentButton("x", {}), 12, 0).sizeHint().height(), 60)
        << "off the window's edge also without a safe area";

    QWidget plain;
    auto* control = new QLabel(&plain);
    EXPECT_FALSE(FloatingRouteChrome::isActive(control));
    FloatingRouteChrome chrome;
    // Reparenting also hands the label over to the chrome, which is destroyed before the plain
    // widget and deletes it once.
    control->setParent(&chrome);
    EXPECT_TRUE(FloatingRouteChrome::isActive(control)) << "asked again once wrapped";

    // The inset is added in full to the extent without one: 76 + 34 = 110.
    EXPECT_DOUBLE_EQ(AppAdaptiveButtonMetrics::pinnedBarScrollExtent(34), 110);
    EXPECT_DOUBLE_EQ(AppAdaptiveButtonMetrics::pinnedBarScrollExtent(), 76);
    const AppTextStyle title = AppToolbarMetrics::browseTitle(Qt::red);
    EXPECT_EQ(title.size, 17);
    EXPECT_EQ(title.weight, 900);
    EXPECT_EQ(title.height, 1.5);
    EXPECT_EQ(title.features, QStringList{"ss01"});
}

TEST(AdhkarV2Toolbox, EmptyStateEndsAfterTheMessageWithoutADetail) {
    AdhkarV2EmptyStateBlock bare(faRegular(0xF004), "رسالة");
    // The labels are found by object name, so renaming them in the block breaks these lookups.
    EXPECT_NE(bare.findChild<QLabel*>("emptyMessage"), nullptr);
    EXPECT_EQ(bare.findChild<QLabel*>("emptyDetail"), nullptr);
    AdhkarV2EmptyStateBlock full(faSolid(0xF5FD), "رسالة", "تفصيل");
    ASSERT_NE(full.findChild<QLabel*>("emptyDetail"), nullptr);
    EXPECT_EQ(full.findChild<QLabel*>("emptyDetail")->text(), "تفصيل");
}

// The pieces together as a screen would stack them, in both themes and
// both interface directions: they read right to left in each.
TEST(AdhkarV2Toolbox, RendersInBothThemesAndDirections) {
    // With the variable unset the path becomes "/assets" at the file system root, so the fonts
    // depend on the environment of the test run.
    AppFonts::install(qEnvironmentVariable("SABELUNE_DATA_DIR") + "/assets");
    for (const bool dark : {false, true}) {
        for (const bool arabic : {true, false}) {
            // The page lives on the stack of one pass and takes its children with it, so no widget
            // or theme carries over to the next combination.
            QWidget page;
            applyAppTheme(dark ? buildAppDarkTheme(false) : lightTheme(), &page);
            page.setAutoFillBackground(true);
            page.setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
            page.resize(520, 560);
            auto* column = new QVBoxLayout(&page);
            column->setContentsMargins(16, 16, 16, 16);
            column->setSpacing(14);
            auto* search = new AdhkarV2SearchField("ابحث في الأذكار والأدعية", {}, &page);
            column->addWidget(search);
            AdhkarV2DiscoveryToolbox::Options o;
            o.hint = "ابحث في الفصول";
            o.choices = kChoices;
            o.selected = "morning";
            auto* box = new AdhkarV2DiscoveryToolbox(o, &page);
            column->addWidget(box);
            // This box has no query callback, so changing its text must work without one.
            box->field()->setText("نوم");
            // Setting the text does not stand in for the screen's query; this call makes the clear
            // button part of the picture.
            box->setQuery("نوم");
            // The stretch of 1 gives the empty state the spare height, which pushes the pinned bar
            // to the bottom of the page.
            column->addWidget(new AdhkarV2EmptyStateBlock(faSolid(0xF5FD), "لا توجد أذكار في هذه المجموعة بعد",
                                                          "أضف أذكارًا من التطبيق أو اكتب ذكرًا مخصصًا", &page),
                              1);
            auto* bar = new AdhkarV2PinnedBottomBar(adhkarV2PinnedProminentButton("أضف أذكارًا", [] {}), 16, 0, &page);
            column->addWidget(bar);
            page.show();
            ASSERT_SOON(box->filterBar()->indicator().has_value());
            QTest::qWait(300);  // the segment's emphasis settles
            // The search glyph stands right of the field in both directions.
            EXPECT_GT(search->findChild<QWidget*>()->x(), search->field()->x());
            EXPECT_GT(box->filterBar()->segments()[0]->x(), box->filterBar()->segments()[1]->x());
            const QImage image = page.grab().toImage();
            // Direction and theme are both in the name, as in "toolbox_ar_dark", so the four
            // pictures do not overwrite each other.
            kept_renders::keep(image, "i53",
                               QStringLiteral("toolbox_%1_%2").arg(arabic ? "ar" : "en", dark ? "dark" : "light"));
            // Pixel (2, 2) lies inside the 16 px margin and shows the bare page; a button that was
            // not painted would have the same colour at its centre.
            EXPECT_NE(image.pixelColor(2, 2), image.pixelColor(bar->mapTo(&page, bar->button()->geometry().center())));
        }
    }
}

}  // namespace
