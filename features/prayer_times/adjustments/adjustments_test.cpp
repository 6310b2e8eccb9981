/*
 * Tests the panels and pages that correct prayer times by hand and set the minutes of the alert
 * before fajr. Most cases build the real widget on the fixture, act through its buttons, rows or
 * fields, let the event loop settle, and then compare what is shown or what the preferences hold.
 * The settle calls are part of the order: a check made before them could see the old state. The
 * last test saves pictures, switching language, direction and theme for the whole process as it
 * goes.
 */
#include "features/prayer_times/adjustments/pre_fajr_minutes_sheet.h"
#include "features/prayer_times/adjustments/prayer_offset_sheet.h"
#include "features/prayer_times/adjustments/prayer_times_settings_screens.h"
#include "features/prayer_times/city_picker/test_support/city_picker_fixture.h"

#include "core/l10n/app_language.h"
#include "core/l10n/numerals.h"
#include "ui/widgets/round_glyph_button.h"
#include <QAbstractScrollArea>

#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "testing/home_render.h"
#include "ui/widgets/settings/settings_inline_stepper.h"
#include "ui/widgets/settings/settings_observer.h"
#include "ui/widgets/settings/settings_row.h"
#include "ui/widgets/settings/settings_text.h"
#include "platform/prefs/tolerant_read.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

namespace {

// The real minus sign, not the ASCII hyphen; the offset labels are compared with it exactly.
const QChar kMinusSign(0x2212);

// How many colours a picture holds: a page that drew nothing but its
// background has one.
int colourCount(const QImage& image) {
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) seen.insert(image.pixel(x, y));
    return seen.size();
}

// Saves the picture and tells whether it shows more than a blank page.
bool renderAndSave(QWidget* widget, const QString& name) { return colourCount(home_render::save(widget, name)) > 20; }

class AdjustmentsTest : public CityPickerFixture {
protected:
    // Gives null when no child of that type bears the name, so tests that go on to use several
    // results assert them first.
    template <typename T>
    static T* child(QWidget* root, const char* name) {
        return root->findChild<T*>(QString::fromLatin1(name));
    }
    static void settleUi(int ms = 30) { home_render::settle(ms); }
    // Types text the way a keyboard sends it, any script.
    static void type(QWidget* target, const QString& text) {
        for (const QChar c : text) {
            // The key code is 0 because the line edit takes its input from the event's text, which
            // lets letters without a key code of their own be typed.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
        }
    }
};

// Walks the offset over both ends and the middle of its range. Minus is expected off at -30, plus
// off at 30, and reset off only at 0.
TEST_F(AdjustmentsTest, OffsetPanelStepsWithinThirtyMinutesAndFollowsTheReloadedDay) {
    startOverRepository();
    PrayerOffsetPanel panel(PrayerName::asr);
    auto* minus = child<SolidChromeIconButton>(&panel, "prayer-offset-minus");
    auto* plus = child<SolidChromeIconButton>(&panel, "prayer-offset-plus");
    auto* reset = child<QPushButton>(&panel, "prayer-offset-reset");
    auto* time = child<QLabel>(&panel, "prayer-offset-time");
    auto* label = child<QLabel>(&panel, "prayer-offset-label");
    ASSERT_TRUE(minus && plus && reset && time && label);
    EXPECT_EQ(minus->accessibleName(), QStringLiteral("تقديم دقيقة"));
    EXPECT_EQ(plus->accessibleName(), QStringLiteral("تأخير دقيقة"));
    EXPECT_EQ(child<QLabel>(&panel, "prayer-offset-title")->text(), QStringLiteral("تعديل وقت العصر"));

    struct Case {
        int offset;
        bool minusOn, plusOn, resetOn;
        QString label;
        QString time;  // the fixture's asr in Tripoli is 15:41
    };
    // Times follow from 15:41: 30 earlier is 15:11, 7 earlier 15:34, 12 later 15:53 and 30 later
    // 16:11, which crosses the hour.
    const Case cases[] = {
        {0, true, true, false, QStringLiteral("بدون تعديل"), QStringLiteral("15:41")},
        {-30, false, true, true, kMinusSign + formatArabicMinutes(30), QStringLiteral("15:11")},
        {-7, true, true, true, kMinusSign + formatArabicMinutes(7), QStringLiteral("15:34")},
        {12, true, true, true, QStringLiteral("+") + formatArabicMinutes(12), QStringLiteral("15:53")},
        {30, true, false, true, QStringLiteral("+") + formatArabicMinutes(30), QStringLiteral("16:11")},
    };
    for (const Case& c : cases) {
        // The offset is stored outside the panel, so these checks also show that the panel follows
        // a change it did not make itself.
        awaitTask(alerts->setPrayerOffset(PrayerName::asr, c.offset));
        settle();
        EXPECT_EQ(minus->isEnabled(), c.minusOn) << c.offset;
        EXPECT_EQ(plus->isEnabled(), c.plusOn) << c.offset;
        EXPECT_EQ(reset->isEnabled(), c.resetOn) << c.offset;
        EXPECT_EQ(label->text(), c.label) << c.offset;
        EXPECT_EQ(time->text(), c.time) << c.offset;
    }

    // The buttons store through the settings store; values are clamped.
    awaitTask(alerts->setPrayerOffset(PrayerName::asr, 29));
    settle();
    plus->click();
    settle();
    EXPECT_EQ(prefs::readInt(*prefs, QStringLiteral("offset_asr")), 30);
    // 45 is cut to 30, which is stored already; the -45 that follows shows the clamp with a real
    // change, from 30 to -30.
    panel.setOffset(45);
    settle();
    EXPECT_EQ(prefs::readInt(*prefs, QStringLiteral("offset_asr")), 30);
    panel.setOffset(-45);
    settle();
    EXPECT_EQ(prefs::readInt(*prefs, QStringLiteral("offset_asr")), -30);
    reset->click();
    settle();
    EXPECT_EQ(prefs::readInt(*prefs, QStringLiteral("offset_asr")), 0);
    EXPECT_EQ(controller->todayPrayers.value()->offsetAsr, 0);
    // Other slots are untouched.
    EXPECT_EQ(prefs::readInt(*prefs, QStringLiteral("offset_dhuhr")).value_or(0), 0);
}

TEST_F(AdjustmentsTest, OffsetPanelTitleNamesFridayDhuhrAndWorksWithoutAController) {
    // The clock is set before the start, so the controller loads a Friday, whose dhuhr bears the
    // name of the Friday prayer.
    clock.set(at(kFriday, 9, 0));
    start();
    {
        PrayerOffsetPanel panel(PrayerName::dhuhr);
        EXPECT_EQ(child<QLabel>(&panel, "prayer-offset-title")->text(), QStringLiteral("تعديل وقت الجمعة"));
        // One day on is Saturday, so the title has to go back to plain dhuhr while the panel stays
        // open.
        controller->goToNextDay();
        settle();
        EXPECT_EQ(child<QLabel>(&panel, "prayer-offset-title")->text(), QStringLiteral("تعديل وقت الظهر"));
    }
    controller->onClose();
    controller.reset();
    Registry::instance().remove<PrayerTimesController>(true);
    PrayerOffsetPanel alone(PrayerName::dhuhr);
    // The clock still stands on Friday, so the Friday title is expected although the controller
    // had moved to the next day.
    EXPECT_EQ(child<QLabel>(&alone, "prayer-offset-title")->text(), QStringLiteral("تعديل وقت الجمعة"));
    EXPECT_TRUE(child<QLabel>(&alone, "prayer-offset-time")->isHidden());
    // Without a controller there is no time to show, but a step from 0 must still be stored, as
    // -1.
    child<SolidChromeIconButton>(&alone, "prayer-offset-minus")->click();
    settle();
    EXPECT_EQ(prefs::readInt(*prefs, QStringLiteral("offset_dhuhr")), -1);
}

TEST(PreFajrMinutesState, OpensOnAPresetOrInCustomModeAndValidatesWhatIsTyped) {
    // 30 is one of the presets, so it is marked and the text field starts empty; 25 below is not,
    // so the state opens in custom mode with the number filled in.
    PreFajrMinutesState preset(30);
    EXPECT_FALSE(preset.isCustom());
    EXPECT_TRUE(preset.isMarked(30));
    EXPECT_TRUE(preset.initialText().isEmpty());

    PreFajrMinutesState custom(25);
    EXPECT_TRUE(custom.isCustom());
    EXPECT_EQ(toWesternNumerals(custom.initialText()), QStringLiteral("25"));
    for (int m : PreFajrMinutesState::presets()) EXPECT_FALSE(custom.isMarked(m)) << m;

    struct Case {
        QString text;
        std::optional<int> value;
    };
    // 1 and 240 are the accepted ends, with 0 and 241 just outside. 90 and 120 are typed in
    // Arabic-Indic and Persian digits, which must be read as numbers too.
    const Case cases[] = {
        {QStringLiteral("0"), std::nullopt}, {QStringLiteral("241"), std::nullopt}, {QString(), std::nullopt},
        {QStringLiteral("٩٠"), 90},          {QStringLiteral("۱۲۰"), 120},          {QStringLiteral("1"), 1},
        {QStringLiteral("240"), 240},
    };
    for (const Case& c : cases) {
        PreFajrMinutesState s(25);
        EXPECT_EQ(s.save(c.text), c.value) << c.text.toStdString();
        EXPECT_EQ(s.error().has_value(), !c.value) << c.text.toStdString();
        if (s.error()) {
            EXPECT_EQ(*s.error(), QStringLiteral("اكتب عددًا من ") + formatNumerals(QStringLiteral("1")) +
                                      QStringLiteral(" إلى ") + formatNumerals(QStringLiteral("240")) +
                                      QStringLiteral(" دقيقة."));
            s.edited();
            EXPECT_FALSE(s.error());
        }
    }
    EXPECT_EQ(PreFajrMinutesState::presetSubtitle(60), QStringLiteral("ساعة"));
    EXPECT_EQ(PreFajrMinutesState::presetSubtitle(90), QStringLiteral("ساعة ونصف"));
    EXPECT_EQ(PreFajrMinutesState::presetSubtitle(120), QStringLiteral("ساعتان"));
    EXPECT_FALSE(PreFajrMinutesState::presetSubtitle(45));
}

TEST_F(AdjustmentsTest, PreFajrChoicesMarkRowsAndSaveOnlyValidMinutes) {
    QList<int> chosen;
    PreFajrMinutesChoices onPreset(30, [&](int m) { chosen.append(m); });
    onPreset.resize(500, 900);
    // isVisible is true only inside a shown window, so the checks on the field and the error label
    // need this.
    onPreset.show();
    settleUi();
    auto* row30 = child<SettingsCheckRow<int>>(&onPreset, "pre-fajr-preset-30");
    auto* row45 = child<SettingsCheckRow<int>>(&onPreset, "pre-fajr-preset-45");
    ASSERT_TRUE(row30 && row45);
    EXPECT_TRUE(row30->isTicked());
    EXPECT_FALSE(row45->isTicked());
    EXPECT_FALSE(onPreset.field()->isVisible());
    row45->activate();
    EXPECT_EQ(chosen, QList<int>{45});

    // The custom row opens the field, which takes the focus.
    child<SettingsRow>(&onPreset, "pre-fajr-custom")->activate();
    settleUi();
    EXPECT_TRUE(onPreset.field()->isVisible());
    EXPECT_FALSE(child<SettingsCheckRow<int>>(&onPreset, "pre-fajr-preset-30")->isTicked());

    // The field takes digits of both kinds, three at most.
    QLineEdit* field = onPreset.field();
    field->setFocus();
    // The letters are refused and the three digits stay as typed, the middle one Arabic-Indic:
    // nothing is converted in the field.
    type(field, QStringLiteral("a9x٠5"));
    EXPECT_EQ(field->text(), QStringLiteral("9٠5"));
    field->clear();

    for (const QString& bad : {QStringLiteral("0"), QStringLiteral("241"), QString()}) {
        field->setText(bad);
        onPreset.save();
        EXPECT_EQ(chosen.size(), 1) << bad.toStdString();
        EXPECT_TRUE(onPreset.errorLabel()->isVisible()) << bad.toStdString();
    }
    type(field, QStringLiteral("9"));  // typing clears the error
    EXPECT_FALSE(onPreset.errorLabel()->isVisible());
    field->setText(QStringLiteral("٩٠"));
    // Return in the field saves like the save call; the Arabic-Indic text arrives as the number
    // 90.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(chosen, (QList<int>{45, 90}));

    PreFajrMinutesChoices onCustom(25, [&](int m) { chosen.append(m); });
    onCustom.resize(500, 900);
    onCustom.show();
    settleUi();
    EXPECT_TRUE(onCustom.field()->isVisible());
    EXPECT_EQ(toWesternNumerals(onCustom.field()->text()), QStringLiteral("25"));
    EXPECT_TRUE(child<SettingsCheckRow<bool>>(&onCustom, "pre-fajr-custom")->isTicked());
    for (int m : PreFajrMinutesState::presets())
        EXPECT_FALSE(
            onCustom.findChild<SettingsCheckRow<int>*>(QStringLiteral("pre-fajr-preset-%1").arg(m))->isTicked());
}

TEST_F(AdjustmentsTest, PreFajrSheetStoresAChoiceAndNothingWhenDismissed) {
    QWidget window;
    window.resize(600, 900);
    window.show();
    const int before = alerts->preAdhanMinutesForPrayer(PrayerName::fajr);

    testing_support::Running<void> dismissed(editPreFajrMinutes(&window, *alerts));
    // The sheet opens within the running task, so it needs a moment before it can be found in the
    // window.
    settleUi(80);
    auto* route = window.findChild<SheetRoute*>();
    ASSERT_TRUE(route);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape goes straight to the route, so the test does not depend on which widget has the
    // focus.
    QApplication::sendEvent(route, &esc);
    dismissed.wait();
    EXPECT_EQ(alerts->preAdhanMinutesForPrayer(PrayerName::fajr), before);
    // Gives the dismissed sheet time to leave the window; otherwise the search below could find
    // its choices instead of the new ones.
    settleUi(600);

    testing_support::Running<void> chosen(editPreFajrMinutes(&window, *alerts));
    settleUi(80);
    auto* choices = window.findChild<PreFajrMinutesChoices*>();
    ASSERT_TRUE(choices);
    choices->choosePreset(90);
    chosen.wait();
    // Both the live settings and the preferences must hold the choice, so a value kept only in
    // memory would fail.
    EXPECT_EQ(alerts->preAdhanMinutesForPrayer(PrayerName::fajr), 90);
    EXPECT_EQ(prefs::readInt(*prefs, PrayerAlertSettings::preAdhanKey(PrayerName::fajr)), 90);
    settleUi(600);
}

TEST_F(AdjustmentsTest, ManualCorrectionRowsShowTodaysTimesAndStepTheStoredOffset) {
    startOverRepository();
    SettingsManualCorrectionScreen screen;
    screen.resize(700, 1000);
    screen.show();
    settleUi();
    // Looks the row up anew on each call, so it reads the title after a reload; a missing row
    // gives an empty text and fails the comparison.
    auto titleOf = [&](const char* slot) {
        auto* row = screen.findChild<SettingsRow*>(QStringLiteral("offset:") + QLatin1String(slot));
        return row ? row->title() : QString();
    };
    // The expected text goes through formatNumerals as well, so the test holds for either kind of
    // digits.
    EXPECT_EQ(titleOf("fajr"), formatNumerals(QStringLiteral("الفجر 05:20")));
    EXPECT_EQ(titleOf("shurouq"), formatNumerals(QStringLiteral("الشروق 06:40")));
    EXPECT_EQ(titleOf("isha"), formatNumerals(QStringLiteral("العشاء 19:34")));

    auto* row = screen.findChild<SettingsRow*>(QStringLiteral("offset:maghrib"));
    auto* stepper = qobject_cast<SettingsInlineStepper*>(row->trailing());
    ASSERT_TRUE(stepper);
    stepper->minusButton()->tap();
    settleUi();
    EXPECT_EQ(prefs::readInt(*prefs, QStringLiteral("offset_maghrib")), -1);
    EXPECT_EQ(titleOf("maghrib"), formatNumerals(QStringLiteral("المغرب 18:12")));
    // Found again so that the check does not rest on a row from before the step.
    row = screen.findChild<SettingsRow*>(QStringLiteral("offset:maghrib"));
    stepper = qobject_cast<SettingsInlineStepper*>(row->trailing());
    EXPECT_EQ(stepper->labelText(), SettingsInlineStepper::label(-1, QStringLiteral("د")));

    // At the bound the step is refused.
    awaitTask(alerts->setPrayerOffset(PrayerName::fajr, 30));
    settleUi();
    row = screen.findChild<SettingsRow*>(QStringLiteral("offset:fajr"));
    stepper = qobject_cast<SettingsInlineStepper*>(row->trailing());
    EXPECT_FALSE(stepper->plusButton()->isStepEnabled());
    // Tapped although it is off: the stored 30 must not become 31.
    stepper->plusButton()->tap();
    settleUi();
    EXPECT_EQ(prefs::readInt(*prefs, QStringLiteral("offset_fajr")), 30);

    EXPECT_EQ(SettingsManualCorrectionScreen::rowTitle(QStringLiteral("الفجر"), QString()), QStringLiteral("الفجر"));
}

TEST_F(AdjustmentsTest, PrayerTimesPageOpensTheManualPage) {
    QList<QWidget*> opened;
    // The page to open is passed in as a function, so the test records the call and its context
    // instead of opening anything.
    SettingsPrayerTimesScreen screen([&](QWidget* context) { opened.append(context); });
    auto* row = screen.findChild<SettingsRow*>(QStringLiteral("manualCorrectionRow"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->title(), QStringLiteral("التعديل اليدوي"));
    row->activate();
    EXPECT_EQ(opened, QList<QWidget*>{&screen});
}

// Pictures of the four pieces for a person to look at.
TEST_F(AdjustmentsTest, RendersInBothThemes) {
    start();
    awaitTask(alerts->setPrayerOffset(PrayerName::maghrib, -7));
    for (bool dark : {false, true}) {
        home_render::useTheme(dark);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (bool english : {false, true}) {
            const QString lang = english ? QStringLiteral("en") : QStringLiteral("ar");
            // Language and direction are set before the widgets are built in each round. Two
            // themes, two languages and four pieces make 16 pictures.
            AppLanguage::adopt(QLocale(english ? QLocale::English : QLocale::Arabic));
            QApplication::setLayoutDirection(AppLanguage::uiDirection());
            PrayerOffsetPanel panel(PrayerName::maghrib);
            panel.resize(480, 300);
            panel.show();
            settleUi();
            EXPECT_TRUE(renderAndSave(&panel, QStringLiteral("i27_offset_panel_%1_%2").arg(lang, theme)));
            // 25 opens the choices in custom mode, so the picture includes the field. The callback
            // can stay empty, as nothing is chosen.
            PreFajrMinutesChoices choices(25, {});
            choices.resize(480, 820);
            choices.show();
            settleUi();
            EXPECT_TRUE(renderAndSave(&choices, QStringLiteral("i27_pre_fajr_%1_%2").arg(lang, theme)));
            SettingsManualCorrectionScreen manual;
            manual.resize(700, 900);
            manual.show();
            settleUi();
            EXPECT_TRUE(renderAndSave(&manual, QStringLiteral("i27_manual_%1_%2").arg(lang, theme)));
            SettingsPrayerTimesScreen times({});
            times.resize(700, 500);
            times.show();
            settleUi();
            EXPECT_TRUE(renderAndSave(&times, QStringLiteral("i27_prayer_times_%1_%2").arg(lang, theme)));
        }
    }
    // These settings belong to the process, so they are set to Arabic, right to left and light for
    // the tests that follow.
    AppLanguage::adopt(QLocale(QLocale::Arabic));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    home_render::useTheme(false);
}

}  // namespace
