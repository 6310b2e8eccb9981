/*
 * Builds the settings widgets as real Qt objects, drives them with clicks, key events and direct
 * calls, then reads back their state, geometry or painted pixels. The tests change the look
 * through the appearance settings and the widgets report through callbacks, so expectations
 * compare what was set on one side with what was collected on the other. Geometry, animation and
 * rebuild checks first let the event loop run with settle, because those results are not ready
 * when the triggering call returns. The last test paints the blocks together in both languages and
 * both themes.
 */
#include "ui/widgets/adaptive_switch.h"
#include "features/prayer_times/test_support/prayer_times_fixture.h"
#include "ui/widgets/new_badge.h"
#include "ui/widgets/settings/settings_group.h"
#include "ui/widgets/settings/settings_inline_stepper.h"
#include "ui/widgets/settings/settings_observer.h"
#include "ui/widgets/settings/settings_page.h"
#include "ui/widgets/settings/settings_row.h"
#include "ui/widgets/settings/settings_text.h"
#include "ui/widgets/settings/settings_time_chips.h"
#include "features/settings/screens/settings_screen.h"
#include "features/settings/screens/settings_widgets_screen.h"
#include "features/settings/test_support/settings_render.h"

#include "ui/widgets/route_navigator.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLayout>
#include <QScrollArea>

namespace {

using settings_render::click;
using settings_render::settle;

// Adds nothing to its base; the derived name puts these tests in a suite of their own.
class SettingsBlocks : public PrayerTimesFixture {};

// Makes the smallest useful row. The title is decoded as UTF-8 so Arabic literals survive, and the
// row is created without a parent. Leaving onTap empty makes an informational row, not a pressable
// one.
SettingsRow* plainRow(const char* title, std::function<void()> onTap = {}, bool enabled = true) {
    return new SettingsRow(
        SettingsRowOptions{.title = QString::fromUtf8(title), .onTap = std::move(onTap), .enabled = enabled});
}

// Each reading direction gets a fresh pair of groups, since the indent has to change sides with
// the direction. One row is the boundary case with no gap to divide; three rows have two gaps.
TEST_F(SettingsBlocks, GroupsDrawDividersOnlyBetweenRowsIndentedFromTheStart) {
    settings_render::Look look(false, false);
    for (const auto direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        SettingsGroup one(SettingsGroupOptions{.rows = {plainRow("أ")}});
        SettingsGroup three(SettingsGroupOptions{.rows = {plainRow("أ"), plainRow("ب"), plainRow("ج")}});
        for (SettingsGroup* g : {&one, &three}) {
            g->setLayoutDirection(direction);
            // The height is asked for at the same width the group gets, so the rows are laid out
            // at their natural height before the dividers are measured.
            g->resize(400, g->heightForWidth(400));
            g->show();
        }
        settle(10);
        EXPECT_TRUE(one.card()->dividerRects().isEmpty());
        const auto dividers = three.card()->dividerRects();
        // A fatal assertion, because the loop below indexes both dividers.
        ASSERT_EQ(dividers.size(), 2);
        const int width = three.card()->width();
        for (int i = 0; i < 2; ++i) {
            const QRect& d = dividers[i];
            EXPECT_EQ(d.height(), 1);
            // The divider is shorter than the card by the indent, and the next check finds which
            // end is short. QRect::right() is the last pixel inside, so in a 400 px card a divider
            // flush with the right edge has right() 399, and 400 - 399 - 1 gives 0. In
            // right-to-left text the flush end is the left one instead.
            EXPECT_EQ(d.width(), width - SettingsCard::kDividerIndent);
            // The gap left free is on the reading-start side.
            EXPECT_EQ(direction == Qt::RightToLeft ? d.left() : width - d.right() - 1, 0);
            // Between row i and row i + 1, not before the first or after the last.
            EXPECT_GT(d.top(), three.card()->rows()[i]->geometry().top());
            EXPECT_LT(d.top(), three.card()->rows()[i + 1]->geometry().top());
        }
    }
}

TEST_F(SettingsBlocks, RowsShowValueAndChevronOnlyWithoutTrailingAndTapOnlyWhileEnabled) {
    // One counter serves both the disabled and the enabled row below, so a tap leaking from the
    // disabled one would also upset the final total.
    int taps = 0;
    auto* trailing = new QWidget;
    // The row is given a value and a tap handler as well as a trailing widget, to show that the
    // trailing widget takes the place of both the value text and the chevron.
    SettingsRow withTrailing(SettingsRowOptions{
        .title = QStringLiteral("أ"), .trailing = trailing, .value = QStringLiteral("قيمة"), .onTap = [&] { ++taps; }});
    EXPECT_EQ(withTrailing.valueText(), nullptr);
    EXPECT_EQ(withTrailing.chevron(), nullptr);
    EXPECT_EQ(withTrailing.trailing(), trailing);

    SettingsRow disabled(SettingsRowOptions{
        .title = QStringLiteral("ب"), .value = QStringLiteral("قيمة"), .onTap = [&] { ++taps; }, .enabled = false});
    disabled.resize(300, 56);
    disabled.show();
    ASSERT_NE(disabled.chevron(), nullptr);  // dimmed, but still there
    // Both ways in are tried, the mouse and the direct activate() call, since blocking only the
    // mouse would still let code or the keyboard trigger a disabled row.
    click(&disabled);
    disabled.activate();
    EXPECT_EQ(taps, 0);
    // Dimming is checked by comparing the two alphas, so the exact shades can change without
    // touching the test.
    EXPECT_LT(SettingsRow::chevronColor(&disabled, false).alphaF(),
              SettingsRow::chevronColor(&disabled, true).alphaF());

    SettingsRow enabled(SettingsRowOptions{.title = QStringLiteral("ج"), .onTap = [&] { ++taps; }});
    enabled.resize(300, 56);
    enabled.show();
    click(&enabled);
    // Space must act like a click, so the total is 2: one from the mouse, one from the key and
    // none from the disabled row.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QCoreApplication::sendEvent(&enabled, &space);
    EXPECT_EQ(taps, 2);

    // A value without a handler gives a row that only informs: the text stays, but there is no
    // chevron to promise a page behind it.
    SettingsRow info(SettingsRowOptions{.title = QStringLiteral("د"), .value = QStringLiteral("قيمة")});
    EXPECT_FALSE(info.isPressable());
    EXPECT_EQ(info.chevron(), nullptr);
    EXPECT_NE(info.valueText(), nullptr);
}

// The row shows the value it was given and leaves changing it to its owner. Here onChanged only
// records, so the value stays true and both clicks report false; a row that flipped itself would
// report false and then true.
TEST_F(SettingsBlocks, SwitchRowReportsTheNegationFromRowAndSwitchOnlyWhileEnabled) {
    for (const bool enabled : {true, false}) {
        QList<bool> seen;
        SettingsSwitchRow row(SettingsSwitchRowOptions{.title = QStringLiteral("مفتاح"),
                                                       .value = true,
                                                       .onChanged = [&](bool v) { seen.append(v); },
                                                       .enabled = enabled});
        row.resize(360, 64);
        row.show();
        settle(10);
        // The first click lands on the row body and the second on the switch inside it. Each must
        // report once, so a click on the switch may not also count as a click on the row.
        click(&row);
        ASSERT_NE(row.switchControl(), nullptr);
        ASSERT_NE(row.switchControl()->shownSwitch(), nullptr);
        click(row.switchControl()->shownSwitch());
        // Enabled expects two reports of false; disabled expects an empty list, for the switch as
        // well as for the row.
        EXPECT_EQ(seen, enabled ? QList<bool>({false, false}) : QList<bool>()) << enabled;
        EXPECT_EQ(row.chevron(), nullptr);
    }
}

// A row is ticked when its option equals the current value. Activating it reports its own option
// whether or not it is ticked, leaving the owner to ignore a choice that changes nothing.
TEST_F(SettingsBlocks, CheckRowTicksItsOptionAndReportsItAgainWhenTicked) {
    struct Case {
        QString option, current;
        bool ticked;
    } cases[] = {{QStringLiteral("dark"), QStringLiteral("dark"), true},
                 {QStringLiteral("light"), QStringLiteral("dark"), false}};
    for (const Case& c : cases) {
        QStringList chosen;
        SettingsCheckRow<QString> row(
            {.title = c.option, .option = c.option, .current = c.current, .onSelect = [&](const QString& v) {
                 chosen.append(v);
             }});
        EXPECT_EQ(row.isTicked(), c.ticked);
        // The tick sits in the row's trailing slot, so it is reached through trailing() and must
        // agree with the row about being ticked.
        auto* mark = qobject_cast<SettingsCheckMark*>(row.trailing());
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->isTicked(), c.ticked);
        EXPECT_EQ(mark->sizeHint().width(), 24);  // the same width ticked or not
        EXPECT_EQ(row.iconBadge(), nullptr);
        // Activated twice without the current value changing, so the same option has to arrive
        // twice, for the ticked and the unticked case alike.
        row.activate();
        row.activate();
        EXPECT_EQ(chosen, QStringList({c.option, c.option}));
    }
    // With bool options a false option must still be ticked when the current value is false. This
    // catches code that tests the option's truth where it should compare for equality.
    QList<bool> picked;
    SettingsCheckRow<bool> boolean(
        {.title = QStringLiteral("x"), .option = false, .current = false, .onSelect = [&](const bool& v) {
             picked.append(v);
         }});
    EXPECT_TRUE(boolean.isTicked());
    boolean.activate();
    EXPECT_EQ(picked, QList<bool>({false}));
}

// Covers both ends of the range, zero and one value on each side of it. The label carries a sign
// except at zero, and only the button that would leave the range is disabled.
TEST_F(SettingsBlocks, StepperLabelsAndLimits) {
    struct Case {
        int value;
        const char* western;
        const char* eastern;
        bool minus, plus;
    } cases[] = {
        {-30, "-30 د", "-٣٠ د", false, true}, {-3, "-3 د", "-٣ د", true, true},    {0, "0 د", "٠ د", true, true},
        {3, "+3 د", "+٣ د", true, true},      {30, "+30 د", "+٣٠ د", true, false},
    };
    for (const bool eastern : {false, true}) {
        // Set before the stepper is built, so the label is read in the chosen digits without
        // relying on a later refresh.
        appearance->setUseEasternNumerals(eastern);
        for (const Case& c : cases) {
            QList<int> reported;
            SettingsInlineStepper stepper(
                {.value = c.value, .minimum = -30, .maximum = 30, .unit = QStringLiteral("د"), .onChanged = [&](int v) {
                     reported.append(v);
                 }});
            EXPECT_EQ(stepper.labelText(), QString::fromUtf8(eastern ? c.eastern : c.western));
            EXPECT_EQ(stepper.minusButton()->isStepEnabled(), c.minus) << c.value;
            EXPECT_EQ(stepper.plusButton()->isStepEnabled(), c.plus) << c.value;
            // Both buttons are tapped even when one is disabled, which proves that a tap at the
            // limit reports nothing.
            stepper.minusButton()->tap();
            stepper.plusButton()->tap();
            QList<int> expected;
            // Each report is one step from the value passed in, because the owner never hands back
            // a new one. From 3 the taps give 2 and then 4, not 2 and then 3; from -30 only -29
            // arrives, and from 30 only 29.
            if (c.minus) expected.append(c.value - 1);
            if (c.plus) expected.append(c.value + 1);
            EXPECT_EQ(reported, expected) << c.value;
        }
    }
}

// The support row's end: a count pill in the user's digits while replies are
// unread, the ordinary chevron when none are, and it follows the count.
TEST_F(SettingsBlocks, SupportRowEndsInTheUnreadCountOrTheChevron) {
    int unread = 3;
    for (const bool eastern : {false, true}) {
        appearance->setUseEasternNumerals(eastern);
        // The previous pass left the count at 0, so it is restored before the next mark reads it.
        unread = 3;
        // The mark receives a function, not a number, and asks it for the count again on
        // refresh().
        SupportUnreadMark mark([&] { return unread; });
        EXPECT_TRUE(mark.showsCount());
        EXPECT_EQ(mark.countText(), eastern ? QStringLiteral("٣") : QStringLiteral("3"));
        // isHidden() is used because the mark itself is never shown: isVisible() would be false
        // for the chevron in both states, while isHidden() tells whether the chevron was hidden
        // explicitly.
        EXPECT_EQ(mark.findChild<QWidget*>(QStringLiteral("settingsRowChevron"))->isHidden(), true);
        unread = 0;
        mark.refresh();
        EXPECT_FALSE(mark.showsCount());
        EXPECT_FALSE(mark.findChild<QWidget*>(QStringLiteral("settingsRowChevron"))->isHidden());
    }
}

// A new colour or style moves the selection of the same pickers, growing and
// fading over 160 ms, rather than building them again with the new look.
TEST_F(SettingsBlocks, WidgetPickersMoveTheirSelectionInPlaceAndAnimateIt) {
    // The starting colour and style are set before the screen exists, so the first selection is in
    // place without an animation to wait for.
    appearance->setPrayerLaAccentColor(0xFFD4B46A);
    appearance->setPrayerLaBackgroundStyle(QStringLiteral("black"));
    SettingsWidgetsScreen screen;
    screen.resize(480, 900);
    screen.show();
    settle(50);
    auto* accent = screen.findChild<AccentColorPicker*>();
    auto* background = screen.findChild<BackgroundStylePicker*>();
    ASSERT_TRUE(accent && background);
    AccentSwatch* gold = accent->swatches().first();
    // Swatches and chips are picked by position, so reordering the presets means changing these
    // indexes as well.
    AccentSwatch* blue = accent->swatches()[7];
    BgStyleChip* black = background->chips().first();
    BgStyleChip* white = background->chips()[3];
    ASSERT_TRUE(gold->isSelected() && black->isSelected());

    appearance->setPrayerLaAccentColor(0xFF2D8CF0);
    appearance->setPrayerLaBackgroundStyle(QStringLiteral("white"));
    // No event loop turn separates the setters from these checks. The selected flag must switch at
    // once while the drawn progress still lags: the new choice is below 1 and the old one is still
    // above 0.
    EXPECT_TRUE(blue->isSelected());
    EXPECT_FALSE(gold->isSelected());
    EXPECT_TRUE(white->isSelected());
    EXPECT_LT(blue->selectionProgress(), 1.0);
    EXPECT_GT(gold->selectionProgress(), 0.0);
    EXPECT_LT(white->selectionProgress(), 1.0);
    // Waits for the full animation plus a margin, 160 + 120 = 280 ms, so a slow timer does not
    // leave the progress short of its end value.
    settle(SelectionProgress::kDurationMs + 120);
    // The same pointers as before show that the pickers were updated and not replaced; a rebuilt
    // picker would have no old selection to animate from.
    EXPECT_EQ(screen.findChild<AccentColorPicker*>(), accent);
    EXPECT_EQ(screen.findChild<BackgroundStylePicker*>(), background);
    EXPECT_DOUBLE_EQ(blue->selectionProgress(), 1.0);
    EXPECT_DOUBLE_EQ(gold->selectionProgress(), 0.0);
    EXPECT_DOUBLE_EQ(white->selectionProgress(), 1.0);
    EXPECT_DOUBLE_EQ(black->selectionProgress(), 0.0);

    // A colour no preset has selects the custom swatch, in that colour.
    appearance->setPrayerLaAccentColor(0xFF123456);
    EXPECT_TRUE(accent->customSwatch()->isSelected());
    EXPECT_EQ(accent->customSwatch()->color(), std::optional<quint32>(0xFF123456));
}

// With the live activity off only the pickers are faded to 40 % and take no
// input; the groups' titles and footers are drawn as ever.
TEST_F(SettingsBlocks, WidgetPickersAloneFadeWhileTheLiveActivityIsOff) {
    for (const bool on : {true, false}) {
        // Set before each screen is built, so this covers the state a screen opens in, not a
        // change while it is showing.
        appearance->setPrayerLiveActivityEnabled(on);
        SettingsWidgetsScreen screen;
        screen.resize(480, 900);
        screen.show();
        settle(50);
        for (QWidget* picker :
             QList<QWidget*>{screen.findChild<AccentColorPicker*>(), screen.findChild<BackgroundStylePicker*>()}) {
            ASSERT_TRUE(picker);
            // The opacity effect sits on the box around the picker, while the enabled state is
            // read from the picker itself.
            QWidget* box = picker->parentWidget();
            auto* fade = qobject_cast<QGraphicsOpacityEffect*>(box->graphicsEffect());
            // The effect has to exist in both passes: at full opacity it is kept at 1.0 rather
            // than removed.
            ASSERT_TRUE(fade) << on;
            EXPECT_DOUBLE_EQ(fade->opacity(), on ? 1.0 : 0.4);
            EXPECT_EQ(picker->isEnabled(), on);
            auto* group = qobject_cast<SettingsGroup*>(box->parentWidget());
            // Climbs to the nearest enclosing group, whatever layers lie between. The loop ends at
            // that group or at the top of the tree, where the assertion below then fails.
            for (QWidget* up = box->parentWidget(); up && !group; up = up->parentWidget())
                group = qobject_cast<SettingsGroup*>(up);
            ASSERT_TRUE(group);
            // An effect on the group would fade its title and footer too, and disabling it would
            // disable everything inside.
            EXPECT_EQ(group->graphicsEffect(), nullptr);
            EXPECT_TRUE(group->isEnabled());
        }
    }
}

// Drawn in right-to-left text the sign would land after the digits.
TEST_F(SettingsBlocks, SignedNumbersKeepTheirSignFirstWhenDrawn) {
    // U+2066 opens a left-to-right isolate and U+2069 closes it. Text between them is laid out
    // left to right without affecting the right-to-left text around it.
    const QString lri(QChar(0x2066)), pdi(QChar(0x2069));
    // The isolate covers the sign and digits and ends before the space, so the unit keeps its
    // normal place. Plus, hyphen and the true minus sign U+2212 count as signs, with digits of
    // either kind. Text without a sign, such as "0 د", comes back unchanged.
    struct Case {
        QString text, drawn;
    } cases[] = {
        {QStringLiteral("+3 د"), lri + QStringLiteral("+3") + pdi + QStringLiteral(" د")},
        {QStringLiteral("-٣٠ د"), lri + QStringLiteral("-٣٠") + pdi + QStringLiteral(" د")},
        {QString(QChar(0x2212)) + QStringLiteral("2 يومان"),
         lri + QChar(0x2212) + QStringLiteral("2") + pdi + QStringLiteral(" يومان")},
        {QStringLiteral("0 د"), QStringLiteral("0 د")},
        {QStringLiteral("بدون"), QStringLiteral("بدون")},
    };
    for (const Case& c : cases) EXPECT_EQ(withIsolatedSignedNumber(c.text), c.drawn) << c.text.toStdString();
}

TEST_F(SettingsBlocks, TimeChipsLabelTheirOptionsAndReportEveryTap) {
    // Answers for every option except 5, so one builder covers both a custom label and the
    // fallback.
    const SettingsTimeChips::LabelBuilder builder = [](int k) -> std::optional<QString> {
        if (k == 5) return std::nullopt;  // falls back to the minutes form
        return QStringLiteral("%1 س").arg(k);
    };
    // Zero takes the zero label even when a builder is given. For other options the builder goes
    // first: 10 becomes "10 س", while 5, where it returns nothing, falls back to "5 د".
    struct Case {
        int option;
        bool withBuilder;
        const char* label;
    } cases[] = {
        {0, true, "عند الأذان"}, {0, false, "عند الأذان"}, {10, false, "10 د"}, {10, true, "10 س"}, {5, true, "5 د"}};
    for (const Case& c : cases)
        EXPECT_EQ(
            SettingsTimeChips::chipLabel(c.option, QStringLiteral("عند الأذان"), c.withBuilder ? builder : nullptr),
            QString::fromUtf8(c.label))
            << c.option;
    appearance->setUseEasternNumerals(true);
    // An empty builder is accepted, and the minutes form follows the user's digits: 15 is written
    // ١٥.
    EXPECT_EQ(SettingsTimeChips::chipLabel(15, QStringLiteral("0"), {}), QStringLiteral("١٥ د"));

    QList<int> chosen;
    SettingsTimeChips chips({.selected = 10,
                             .options = {0, 5, 10, 15, 20, 30, 45, 60, 90, 120},
                             .onSelect = [&](int v) { chosen.append(v); },
                             .zeroLabel = QStringLiteral("بدون")});
    // The chips wrap, so their height depends on the width and has to be requested for the same
    // 240 px.
    chips.resize(240, chips.heightForWidth(240));
    chips.show();
    settle(10);
    int selected = 0;
    // Counting the selected chips catches a second selection that looking at one chip would miss.
    // The selected value 10 is third in the options, hence index 2 below.
    for (auto* chip : chips.chips()) selected += chip->isSelected() ? 1 : 0;
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(chips.chips()[2]->isSelected());
    // Ten chips do not fit in 240: they wrap onto more lines.
    EXPECT_GT(chips.heightForWidth(240), 2 * 36);
    // Tapping the chip that is already selected still reports it, so the list starts with 10
    // before the 0 from the first chip.
    click(chips.chips()[2]);
    click(chips.chips()[0]);
    EXPECT_EQ(chosen, QList<int>({10, 0}));
}

TEST_F(SettingsBlocks, PageCentresItsColumnOnWideLanesAndGoesBackOnEscape) {
    struct Case {
        // These values fit a 720 px column centred in the lane, with at least 16 px at each side:
        // (1000 - 720) / 2 = 140, and (753 - 720) / 2 = 16.5. At 752 both rules give 16, and at
        // 400 the minimum takes over.
        qreal lane, inset;
    } cases[] = {{1000, 140}, {752, 16}, {753, 16.5}, {400, 16}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(SettingsPage::sideInset(c.lane), c.inset) << c.lane;

    // Stands in for the real navigator and only counts pops. It reports that it can pop, so going
    // back is permitted. Declared before the host, it is destroyed after it and the page inside.
    struct Navigator : RouteNavigator {
        int pops = 0;
        bool canPop() const override { return true; }
        void pop() override { ++pops; }
    } navigator;
    QWidget host;
    RouteNavigator::install(&host, &navigator);
    // The host is the page's parent and deletes it, so the page must not be deleted here as well.
    // The 100 is expected back as the column's bottom margin.
    auto* page = new SettingsPage(QStringLiteral("الإعدادات"), {plainRow("أ", [] {})}, 100, &host);
    host.resize(1000, 700);
    page->resize(1000, 700);
    host.show();
    settle(20);
    // The live layout must agree with sideInset() for the same 1000 px lane.
    EXPECT_EQ(page->column()->layout()->contentsMargins().left(), 140);
    EXPECT_EQ(page->column()->layout()->contentsMargins().bottom(), 100);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the pop can be checked without running the
    // event loop.
    QCoreApplication::sendEvent(page, &esc);
    EXPECT_EQ(navigator.pops, 1);
    // From a row deep inside, the key travels up to the page.
    auto* row = page->findChild<SettingsRow*>();
    ASSERT_NE(row, nullptr);
    // Qt passes an ignored key press on to the parent widget, so this works only while the row and
    // the widgets between leave Escape unaccepted.
    QKeyEvent escFromRow(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(row, &escFromRow);
    EXPECT_EQ(navigator.pops, 2);
}

// The observer builds its content from a function and builds it again when a watched value
// changes. Rebuilding is postponed to the event loop, which merges several changes into one build.
TEST_F(SettingsBlocks, ObserverRebuildsOnceAfterTheTurnThatChangedItsValues) {
    int builds = 0;
    SettingsObserver observer([&] {
        // The builder reads the setting when it runs, so a rebuild picks up the new value without
        // being handed it.
        ++builds;
        return plainRow(appearance->useEasternNumerals.value() ? "١٢٣" : "123");
    });
    observer.watch(appearance->useEasternNumerals)->watch(appearance->use24HourFormat);
    observer.show();
    EXPECT_EQ(builds, 1);
    // Two setter calls in the same turn must cost one rebuild, not two.
    appearance->setUseEasternNumerals(true);
    appearance->setUse24HourFormat(false);
    EXPECT_EQ(builds, 1);  // not under the setter's caller
    settle(20);
    // One build from the start and one for both setters makes 2; a rebuild per setter could make
    // 3.
    EXPECT_EQ(builds, 2);
    // The row is fetched again through content(), since the rebuild makes a new one. Its Arabic
    // digits prove that the builder ran after the change.
    auto* row = qobject_cast<SettingsRow*>(observer.content());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->title(), QStringLiteral("١٢٣"));
}

TEST_F(SettingsBlocks, RenderOfEveryBlock) {
    // A fixed time keeps anything in the picture that depends on the date the same on every run.
    clock.set(QDateTime(QDate(2026, 12, 15), QTime(12, 0)));
    for (const bool english : {false, true}) {
        for (const bool dark : {false, true}) {
            // Declared before the page, so the look is still in force while the page is painted
            // and is undone only after the page is destroyed.
            settings_render::Look look(english, dark);
            QList<QWidget*> children;
            // Puts the row variants together: icon with value, badge, disabled with subtitle, and
            // a switch. The footer shows the text under a card.
            children.append(new SettingsGroup(SettingsGroupOptions{
                .title = QStringLiteral("مجموعة"),
                .footer = QStringLiteral("نص توضيحي تحت البطاقة يشرح ما يفعله الخيار المعطل."),
                .rows = {new SettingsRow({.title = QStringLiteral("صف بأيقونة وقيمة"),
                                          .icon = faSolid(0xF3C5),
                                          .value = QStringLiteral("طرابلس"),
                                          .onTap = [] {}}),
                         new SettingsRow({.title = QStringLiteral("صف بشارة جديد"),
                                          .icon = faSolid(0xF0F3),
                                          .value = QStringLiteral("3 تنبيهات"),
                                          .onTap = [] {},
                                          .badge = NewBadge::tag(QStringLiteral("prayer.firstFajr"))}),
                         new SettingsRow({.title = QStringLiteral("صف معطل"),
                                          .subtitle = QStringLiteral("العنوان الفرعي"),
                                          .icon = faSolid(0xF1F6),
                                          .value = QStringLiteral("متوقفة"),
                                          .onTap = [] {},
                                          .enabled = false}),
                         new SettingsSwitchRow({.title = QStringLiteral("مفتاح"),
                                                .subtitle = QStringLiteral("وصف المفتاح"),
                                                .value = true,
                                                .icon = faSolid(0xF186)})}}));
            // Has one ticked and one unticked row in the same group, so the pictures show whether
            // their titles line up.
            children.append(new SettingsGroup(SettingsGroupOptions{
                .title = QStringLiteral("اختيار"),
                .topSpacing = 28,
                .rows = {new SettingsCheckRow<int>({.title = QStringLiteral("الأول"), .option = 0, .current = 0}),
                         new SettingsCheckRow<int>({.title = QStringLiteral("الثاني"),
                                                    .subtitle = QStringLiteral("مع عنوان فرعي"),
                                                    .option = 1,
                                                    .current = 0})}}));
            // A group without a title, holding a stepper as a row's trailing widget and the chips
            // directly as a row.
            children.append(new SettingsGroup(SettingsGroupOptions{
                .topSpacing = 28,
                .rows = {
                    new SettingsRow({.title = QStringLiteral("الدقائق"),
                                     .trailing = new SettingsInlineStepper(
                                         {.value = 3, .minimum = -30, .maximum = 30, .unit = QStringLiteral("د")})}),
                    new SettingsTimeChips({.selected = 10,
                                           .options = {0, 5, 10, 15, 20, 30, 45, 60},
                                           .zeroLabel = QStringLiteral("بدون")})}}));
            children.append(new SettingsFooterText(QStringLiteral("فقرة شرح في آخر الصفحة.")));
            SettingsPage page(QStringLiteral("الإعدادات"), children);
            // The name carries language and theme, as in blocks-ar-light, so the four passes do
            // not overwrite one another.
            const QString name = QStringLiteral("blocks-%1-%2").arg(english ? "en" : "ar", dark ? "dark" : "light");
            const QImage image = settings_render::save(&page, name, 480, 1000);
            EXPECT_FALSE(image.isNull());
            // The card is drawn in the theme's card fill.
            const QColor fill = SettingsCard::fillFor(dark, false);
            auto* card = page.findChild<SettingsCard*>();
            ASSERT_NE(card, nullptr);
            // Three pixels below the top edge and halfway across, the point should hit bare card,
            // clear of the rounded corners and the first row's text.
            const QPoint inside = card->mapTo(&page, QPoint(card->width() / 2, 3));
            // The image has two pixels per logical pixel, so the point is doubled: (240, 90) on
            // the page is read at (480, 180). rgb() leaves out the alpha, so only the colour
            // channels are compared.
            EXPECT_EQ(image.pixelColor(inside * 2).rgb(), fill.rgb()) << name.toStdString();
        }
    }
}

}  // namespace
