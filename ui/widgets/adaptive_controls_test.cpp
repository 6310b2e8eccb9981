/*
 * Exercises the drawn controls and the choice between a native view and its fallback. Several
 * tests build widgets whose callbacks record into a local list or counter, drive them with
 * simulated clicks or keys, and compare the record as well as geometry and colours. The guard
 * tests mark widgets as sheets, chrome or routes instead and look at which form is shown. The
 * route observer and the theme outlive a single test, so the tests that change them set them back
 * at the end.
 */
#include "ui/theme/color_contrast.h"
#include "ui/widgets/adaptive_button.h"
#include "ui/widgets/adaptive_icon_group.h"
#include "ui/widgets/adaptive_segmented_control.h"
#include "ui/widgets/adaptive_switch.h"
#include "ui/widgets/native_view_guard.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/scope_markers.h"
#include "ui/widgets/test_support/widget_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

TEST(AdaptiveControls, NoGlassOnTheDesktop) {
    QWidget w;
    EXPECT_FALSE(liquidGlassControlsEnabled(&w));
    EXPECT_TRUE(useToolkitDrawnControls(&w));
    // With no scope set the answer is true although the check above reports no glass: the scope
    // and the availability are separate questions.
    EXPECT_TRUE(LiquidGlassControlsScope::resolve(&w));
    LiquidGlassControlsScope::set(&w, false);
    // The child has no value of its own, so the false below can only come from the scope set on
    // its parent.
    QWidget child(&w);
    EXPECT_FALSE(LiquidGlassControlsScope::resolve(&child));
}

TEST(AdaptiveControls, SegmentedControlRightToLeftWithContrastGuards) {
    widget_test::ensureFonts();
    QList<int> taps;
    AdaptiveSegmentedControl::Options o;
    o.labels = {QStringLiteral("المصدر"), QStringLiteral("عرض الأسماء"), QStringLiteral("في القرآن")};
    o.selectedIndex = 1;
    o.onChanged = [&](int i) { taps << i; };
    o.height = 42;
    AdaptiveSegmentedControl control(o);
    control.resize(300, 42);
    control.show();
    // The 300 px are shared by three labels, 100 each. Laid out from the right, index 0 covers x
    // from 200 to 300 and index 1 from 100 to 200.
    EXPECT_EQ(control.segmentRect(0), QRectF(200, 0, 100, 42)) << "the first label at the right end";
    widget_test::click(&control, QPoint(250, 20));
    // x = 150 lies in index 1. It is tapped twice to show that a repeated tap on the same segment
    // is not swallowed.
    widget_test::click(&control, QPoint(150, 20));
    widget_test::click(&control, QPoint(150, 20));
    EXPECT_EQ(taps, (QList<int>{0, 1, 1})) << "the selected segment reports again";

    // White on a pale fill is unreadable: the label takes the better ink.
    o.selectedFill = argb(0xFFF2E6C8);
    o.selectedLabelColor = Qt::white;
    o.unselectedLabelColor = argb(0xFFFAF8F2);  // invisible on the light track
    AdaptiveSegmentedControl pale(o);
    // The white asked for is replaced because it would sit on a pale fill.
    EXPECT_EQ(pale.labelColor(1), QColor(Qt::black));
    EXPECT_EQ(pale.labelColor(0).rgba(), 0xFF3D5558u);
    // Only the fill changes from here. On this dark one the same white is readable and is kept, so
    // the guard judges the pair of colours and not the label colour alone.
    o.selectedFill = argb(0xFF0D4F5C);
    AdaptiveSegmentedControl deep(o);
    EXPECT_EQ(deep.labelColor(1), QColor(Qt::white));
}

TEST(AdaptiveControls, IconGroupIsLeftToRightWithJoinedTooltip) {
    widget_test::ensureFonts();
    // Declared ahead of the host, so the list outlives the group whose callbacks hold it by
    // reference.
    QStringList ran;
    QList<AdaptiveIconButtonGroupItem> items;
    items.append({.glyph = faSolid(0xF054), .onPressed = [&] { ran << "prev"; }, .label = QStringLiteral("السابق")});
    items.append({.glyph = faSolid(0xF053), .onPressed = [&] { ran << "next"; }, .label = QStringLiteral("التالي")});
    QWidget host;
    // The host runs right to left on purpose: the group must keep its first item at the left in
    // spite of the inherited direction.
    host.setLayoutDirection(Qt::RightToLeft);
    auto* group = new AdaptiveSegmentedIconActionGroup(items, 76, 38, 20, &host);
    EXPECT_EQ(group->toolTip(), QStringLiteral("السابق، التالي"));
    // Two items share a width of 76, so they meet at x = 38: 10 falls in the first and 66 in the
    // second. y = 19 is the middle of the height of 38.
    widget_test::click(group, QPoint(10, 19));
    widget_test::click(group, QPoint(66, 19));
    EXPECT_EQ(ran, (QStringList{"prev", "next"})) << "the first item at the left end";

    // An item without a label must leave the tooltip empty, with no stray separator.
    QList<AdaptiveIconButtonGroupItem> unlabelled{{.glyph = faSolid(0xF00D)}};
    AdaptiveSegmentedIconActionGroup silent(unlabelled, 42, 42);
    EXPECT_TRUE(silent.toolTip().isEmpty());
}

// A keyboard user reaches every segment: Tab takes the group, the arrows
// pick a segment the way they point, Enter or Space runs it; an arrow past
// the end is left to the page, and a click takes no focus.
TEST(AdaptiveControls, IconGroupSegmentsAreReachedByKeyboard) {
    widget_test::ensureFonts();
    QStringList ran;
    QList<AdaptiveIconButtonGroupItem> items;
    items.append({.glyph = faSolid(0xF002), .onPressed = [&] { ran << "search"; }, .label = QStringLiteral("بحث")});
    items.append(
        {.glyph = faRegular(0xF02E), .onPressed = [&] { ran << "saved"; }, .label = QStringLiteral("المحفوظات")});
    QWidget host;
    host.setLayoutDirection(Qt::RightToLeft);
    // Created before the group, which puts it ahead in Qt's tab order; the Tab sent from it below
    // therefore arrives at the group.
    auto* before = new QPushButton(&host);
    auto* group = new AdaptiveSegmentedIconActionGroup(items, 84, 42, 20, &host);
    group->move(0, 60);
    host.show();
    // Keyboard focus needs an active window, so the host has to be on screen and activated before
    // hasFocus can be relied on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QApplication::setActiveWindow(&host);

    // This click already records "search", which is why that word stands first in the list
    // compared further down.
    widget_test::click(group, QPoint(10, 21));
    EXPECT_FALSE(group->hasFocus()) << "a click runs its segment without taking the focus";
    EXPECT_EQ(group->focusedIndex(), -1);

    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(group->hasFocus());
    EXPECT_EQ(group->focusedIndex(), 0);
    // The arrow follows the screen and not the host's direction: Right goes from index 0 at the
    // left to index 1, even in a right-to-left host.
    QTest::keyClick(group, Qt::Key_Right);
    EXPECT_EQ(group->focusedIndex(), 1);
    // Return runs index 1, Left goes back to index 0 and Space runs that one, adding "saved" and
    // then "search".
    QTest::keyClick(group, Qt::Key_Return);
    QTest::keyClick(group, Qt::Key_Left);
    QTest::keyClick(group, Qt::Key_Space);
    EXPECT_EQ(ran, (QStringList{"search", "saved", "search"}));

    // The event is built by hand because QTest::keyClick does not give it back, and whether it was
    // accepted can only be read from the event itself.
    QKeyEvent past(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(group, &past);
    EXPECT_FALSE(past.isAccepted()) << "an arrow past the first segment goes on to the page";
    EXPECT_EQ(group->focusedIndex(), 0);

    before->setFocus(Qt::OtherFocusReason);
    // The focus reason picks the end at which the group is entered: Backtab takes the last
    // segment, where the Tab above took the first.
    group->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(group->focusedIndex(), 1) << "Shift+Tab lands on the last segment";
}

TEST(AdaptiveControls, ButtonSizingAndColours) {
    widget_test::ensureFonts();
    AdaptiveButton natural({.label = QStringLiteral("حفظ"), .onPressed = [] {}, .width = 300.0});
    EXPECT_NE(natural.sizeHint().width(), 300) << "a width without a height keeps the natural size";
    AdaptiveButton fixed({.label = QStringLiteral("حفظ"), .onPressed = [] {}, .width = 300.0, .height = 44.0});
    EXPECT_EQ(fixed.size(), QSize(300, 44));

    // The arguments are dark, prominent, subtle and the on-surface colour, in this order; swapping
    // two of the flags would still compile.
    const auto prominent = AdaptiveButton::colorsFor(false, true, false, Qt::black);
    EXPECT_EQ(prominent.content, QColor(Qt::white));
    EXPECT_EQ(prominent.fill.rgba(), 0xFFC5A059u);
    EXPECT_EQ(prominent.outline.alpha(), 0);
    const auto plainDark = AdaptiveButton::colorsFor(true, false, false, Qt::white);
    EXPECT_EQ(plainDark.content.rgba(), 0xFFC5A059u);
    // The alpha is stored as an integer, so fractions such as 0.16 are compared with a tolerance.
    EXPECT_NEAR(plainDark.fill.alphaF(), 0.16, 0.01);
    EXPECT_NEAR(plainDark.outline.alphaF(), 0.34, 0.01);
    // The on-surface colour matters only for subtle buttons, whose content is that colour at
    // reduced opacity.
    const auto subtleLight = AdaptiveButton::colorsFor(false, false, true, argb(0xFF1A2C2E));
    EXPECT_EQ(subtleLight.fill.rgba(), 0xFFEDE8DDu);
    EXPECT_NEAR(subtleLight.content.alphaF(), 0.66, 0.01);

    int presses = 0;
    AdaptiveIconButton icon(
        faSolid(0xF013), [&] { ++presses; }, QStringLiteral("الإعدادات"), 22, 42);
    EXPECT_EQ(icon.toolTip(), QStringLiteral("الإعدادات"));
    // click() needs neither a visible window nor a mouse position, and it does nothing on a
    // disabled button, so the count also shows that a callback leaves the button enabled.
    icon.click();
    EXPECT_EQ(presses, 1);
    AdaptiveIconButton inert(faSolid(0xF013), {}, {}, 22, 42);
    EXPECT_FALSE(inert.isEnabled());
}

TEST(AdaptiveControls, SwitchFormsAndDisabledState) {
    QWidget page;
    auto* layout = new QHBoxLayout(&page);
    QList<bool> changes;
    auto* plain = new AdaptiveSwitch({.value = true, .onChanged = [&](bool v) { changes << v; }});
    auto* native =
        new AdaptiveSwitch({.value = false, .onChanged = [&](bool v) { changes << v; }, .nativePreferred = true});
    // The disabled switch gets a recording callback too, so a report that slipped through would
    // show up in the list.
    auto* disabled = new AdaptiveSwitch({.value = true, .onChanged = [&](bool v) { changes << v; }, .enabled = false});
    auto* sheet = new QWidget;
    ScopeMarkers::mark(sheet, ScopeMarkers::kSheetGuard);
    auto* sheetLayout = new QVBoxLayout(sheet);
    // Prefers the native form just like the second switch; the mark on the sheet around it is what
    // makes the answer differ.
    auto* inSheet = new AdaptiveSwitch({.value = false, .onChanged = [](bool) {}, .nativePreferred = true});
    sheetLayout->addWidget(inSheet);
    for (QWidget* w :
         {static_cast<QWidget*>(plain), static_cast<QWidget*>(native), static_cast<QWidget*>(disabled), sheet})
        layout->addWidget(w);
    page.show();

    EXPECT_FALSE(plain->usesNativeGuard());
    EXPECT_TRUE(native->usesNativeGuard());
    EXPECT_FALSE(inSheet->usesNativeGuard()) << "native not allowed inside sheets";
    EXPECT_EQ(plain->shownSwitch()->look(), PaintedSwitch::Look::standard);
    // The native and the plain switch share this look, so only usesNativeGuard above tells them
    // apart. The fallback of a guarded switch would be rounded.
    EXPECT_EQ(native->shownSwitch()->look(), PaintedSwitch::Look::standard) << "ready in the tree: the native view";

    // The click reports the opposite of the current value, false, but the switch goes on showing
    // true because nobody gives it a new value.
    plain->shownSwitch()->click();
    EXPECT_EQ(changes, QList<bool>{false});
    EXPECT_TRUE(plain->value()) << "the owner decides what is shown";
    disabled->shownSwitch()->click();
    EXPECT_EQ(changes, QList<bool>{false}) << "a disabled switch ignores taps";
    EXPECT_FALSE(disabled->shownSwitch()->isEnabled());
    EXPECT_TRUE(disabled->shownSwitch()->value());
}

TEST(NativeViewGuard, CoveredRoutesAndHiddenPagesShowTheFallback) {
    QWidget first;
    GlassRouteObserver::markRoute(&first);
    // The observer is one instance for the process, so each push here is paired with a pop; a
    // route left behind would still count in later tests.
    auto& observer = GlassRouteObserver::instance();
    observer.didPush(&first);
    auto* layout = new QVBoxLayout(&first);
    auto* sw = new AdaptiveSwitch({.value = true, .onChanged = [](bool) {}, .nativePreferred = true});
    layout->addWidget(sw);
    first.show();
    // Stops the test if no guard is in use, since the look would then have nothing to switch
    // between.
    ASSERT_TRUE(sw->usesNativeGuard());
    EXPECT_EQ(sw->shownSwitch()->look(), PaintedSwitch::Look::standard);

    // This page is never shown: pushing it on the observer is enough to count the first one as
    // covered.
    QWidget second;
    GlassRouteObserver::markRoute(&second);
    observer.didPush(&second);
    EXPECT_EQ(sw->shownSwitch()->look(), PaintedSwitch::Look::rounded) << "covered: the fallback";
    observer.didPop(&second);
    EXPECT_EQ(sw->shownSwitch()->look(), PaintedSwitch::Look::standard);

    // The second way to be hidden: the route is on top again, but its page is switched off in the
    // stack. Either condition alone brings up the fallback.
    GlassStackVisibility::set(&first, false);
    EXPECT_EQ(sw->shownSwitch()->look(), PaintedSwitch::Look::rounded) << "a hidden shell page";
    GlassStackVisibility::set(&first, true);
    EXPECT_EQ(sw->shownSwitch()->look(), PaintedSwitch::Look::standard);
    observer.didPop(&first);
}

TEST(NativeViewGuard, ChoosesByScope) {
    QWidget floating;
    ScopeMarkers::mark(&floating, ScopeMarkers::kSheetGuard);
    // Both marks sit on the same widget, and the floating one outweighs the sheet guard: the bare
    // view is expected and not the fade-in wrapper of the next case.
    ScopeMarkers::mark(&floating, ScopeMarkers::kSheetFloatingChrome);
    auto* native = new QWidget;
    // The very pointer passed in comes back, so no wrapper was put around it and the test has to
    // delete it itself.
    EXPECT_EQ(guardNativeView(&floating, native, new QWidget), native) << "a sheet's floating footer";
    delete native;

    QWidget sheet;
    ScopeMarkers::mark(&sheet, ScopeMarkers::kSheetGuard);
    QWidget* inSheet = guardNativeView(&sheet, new QWidget, new QWidget);
    ASSERT_TRUE(qobject_cast<SheetPlatformViewFadeIn*>(inSheet));
    // Makes the stack widget the owner, so unlike the other results this one needs no delete.
    inSheet->setParent(&sheet);
    EXPECT_EQ(static_cast<OverlapNativeReveal*>(inSheet)->phase(), OverlapNativeReveal::Phase::native)
        << "inside a sheet the native view shows from the start";

    QWidget chrome;
    ScopeMarkers::mark(&chrome, ScopeMarkers::kFloatingRouteChrome);
    auto* direct = new QWidget;
    EXPECT_EQ(guardNativeView(&chrome, direct, new QWidget), direct);
    delete direct;

    QWidget plain;
    // With no mark at all the result is a wrapper that defers the native view.
    QWidget* deferred = guardNativeView(&plain, new QWidget, new QWidget);
    EXPECT_TRUE(qobject_cast<DeferredNativeView*>(deferred));
    delete deferred;
}

TEST(AdaptiveControls, RenderInBothThemes) {
    widget_test::ensureFonts();
    for (bool dark : {false, true}) {
        widget_test::useTheme(dark, dark);
        QWidget panel;
        panel.setLayoutDirection(Qt::RightToLeft);
        panel.setAutoFillBackground(true);
        auto* col = new QVBoxLayout(&panel);
        col->addWidget(new AdaptiveSegmentedControl(
            {.labels = {QStringLiteral("البوصلة"), QStringLiteral("الخريطة")}, .selectedIndex = 0, .height = 44}));
        auto* row = new QHBoxLayout;
        row->addWidget(
            new AdaptiveButton({.label = QStringLiteral("ابدأ الجولة"), .onPressed = [] {}, .prominent = true}));
        row->addWidget(
            new AdaptiveButton({.label = QStringLiteral("تراجع"), .glyph = faSolid(0xF2EA), .onPressed = [] {}}));
        row->addWidget(new AdaptiveButton({.label = QStringLiteral("إلغاء"), .onPressed = [] {}, .subtle = true}));
        col->addLayout(row);
        auto* row2 = new QHBoxLayout;
        row2->addWidget(new GlassBackButton([] {}, 42));
        row2->addWidget(new GlassCloseButton([] {}));
        row2->addWidget(new AdaptiveIconButton(
            faRegular(0xF073), [] {}, {}, 20, 42));
        row2->addWidget(new AdaptiveSegmentedIconActionGroup(
            {{.glyph = faSolid(0xF054), .onPressed = [] {}}, {.glyph = faSolid(0xF053), .onPressed = [] {}}}, 88, 42,
            20));
        row2->addWidget(new AdaptiveSwitch({.value = true, .onChanged = [](bool) {}}));
        row2->addWidget(new AdaptiveSwitch({.value = false, .onChanged = [](bool) {}}));
        row2->addWidget(new AdaptiveCheckbox(true, [](bool) {}));
        row2->addWidget(new AdaptiveCheckbox(false, [](bool) {}));
        col->addLayout(row2);
        panel.resize(520, 170);
        panel.show();
        widget_test::pump(30);
        const QImage img = widget_test::render(&panel);
        widget_test::saveImage(img, dark ? "controls_dark" : "controls_light");
        // The first segment (selected, at the right) is filled with the accent.
        const auto* seg = panel.findChild<AdaptiveSegmentedControl*>();
        // The segment's middle holds the label, so the sample is taken 14 px higher: with a height
        // of 44 that is 22 - 14 = 8 px below the top, on the bare fill.
        const QPoint inFirst = seg->mapTo(&panel, seg->segmentRect(0).center().toPoint() + QPoint(0, -14));
        // The rendered image has two pixels for each logical one, so a point at (100, 20) in the
        // panel is found at (200, 40) in the image.
        const QColor c = img.pixelColor(inFirst * 2);
        EXPECT_NEAR(c.red(), 0xC5, 12);
        EXPECT_NEAR(c.green(), 0xA0, 12);
    }
    // The theme set in the loop would carry over into later tests, so it ends on light.
    widget_test::useTheme(false);
}

TEST(AdaptiveControls, ACustomIconWithoutSizeHintIsCentredInItsSegment) {
    widget_test::ensureFonts();
    auto* drawing = new QWidget;  // a fixed-size drawing, no size hint
    drawing->setFixedSize(24, 24);
    AdaptiveSegmentedIconActionGroup group({{.glyph = faSolid(0xF02E), .label = QStringLiteral("a")},
                                            {.customIcon = drawing, .label = QStringLiteral("b")}},
                                           88, 42, 20);
    group.show();
    // A bare QWidget returns the invalid hint (-1, -1); sizing the icon by its hint would lose the
    // 24 x 24 set above.
    EXPECT_EQ(drawing->size(), QSize(24, 24));
    // With 88 x 42 split in two, segment 1 starts at x = 44. The icon then sits at (54, 9), and
    // both integer centres come out as (65, 20).
    EXPECT_EQ(drawing->geometry().center(), group.segmentRect(1).toRect().center());
}
