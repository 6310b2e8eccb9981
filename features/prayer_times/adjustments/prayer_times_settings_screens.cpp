/*
 * Builds two settings pages: one with a row that leads on through a callback, and one with a
 * stepper for each prayer slot. The second gives its SettingsObserver a builder that makes the
 * rows from the stored offsets, today's times and the 24-hour setting, and then has it watch those
 * same observables. A stepper's change goes to the settings store as a detached task and does not
 * touch the rows directly.
 */
#include "features/prayer_times/adjustments/prayer_times_settings_screens.h"

#include "core/constants/prayer_name.h"
#include "core/l10n/numerals.h"
#include "core/prayer/prayer_time_model.h"
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "core/services/prayer_alert_settings.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/settings/settings_group.h"
#include "ui/widgets/settings/settings_inline_stepper.h"
#include "ui/widgets/settings/settings_observer.h"
#include "ui/widgets/settings/settings_page.h"
#include "ui/widgets/settings/settings_row.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace {

constexpr FaGlyph kSlidersGlyph = faSolid(0xF1DE);

// Adding the page to the layout also makes it a child of the screen; the zero margins let it fill
// the screen to its edges.
void fill(QWidget* screen, SettingsPage* page) {
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
}

}  // namespace

SettingsPrayerTimesScreen::SettingsPrayerTimesScreen(std::function<void(QWidget*)> openManual, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("settingsPrayerTimesScreen"));
    SettingsRowOptions manual;
    manual.title = QCoreApplication::translate("PrayerTimesSettingsScreens", "التعديل اليدوي");
    manual.icon = kSlidersGlyph;
    // An empty callback is allowed, and the tap then does nothing. Otherwise the callback gets
    // this screen as its context.
    manual.onTap = [this, openManual = std::move(openManual)] {
        if (openManual) openManual(this);
    };
    auto* row = new SettingsRow(manual);
    row->setObjectName(QStringLiteral("manualCorrectionRow"));
    SettingsGroupOptions group;
    group.rows = {row};
    m_page = new SettingsPage(
        QCoreApplication::translate("PrayerTimesSettingsScreens", "المواقيت"),
        {new SettingsGroup(group),
         new SettingsFooterText(QCoreApplication::translate(
             "PrayerTimesSettingsScreens", "لا تحتاج لتعديل المواقيت يدوياً إلا إذا كان هناك فرق ثابت بين التطبيق "
                                           "والتقويم المعتمد لديك."))},
        100, this);
    fill(this, m_page);
}

SettingsManualCorrectionScreen::SettingsManualCorrectionScreen(QWidget* parent)
    : QWidget(parent), m_settings(Registry::instance().find<PrayerAlertSettings>()),
      m_controller(Registry::instance().find<PrayerTimesController>()) {
    setObjectName(QStringLiteral("settingsManualCorrectionScreen"));
    // The builder reads the current values on each run and keeps no copies, so its rows match the
    // store at that moment.
    m_group = new SettingsObserver([this]() -> QWidget* {
        const std::optional<PrayerTimeModel>& today = m_controller.todayPrayers.value();
        QList<QWidget*> rows;
        for (PrayerName prayer : kAllPrayerNames) {
            SettingsInlineStepper::Options stepper;
            stepper.value = m_settings.offsetFor(prayer).value();
            // The same limits as PrayerOffsetPanel's kMinOffset and kMaxOffset, written out again,
            // so the two places have to change together.
            stepper.minimum = -30;
            stepper.maximum = 30;
            stepper.unit = QCoreApplication::translate("PrayerTimesSettingsScreens", "د");
            // The prayer is captured by value because the callback runs long after the loop
            // variable is gone.
            stepper.onChanged = [this, prayer](int minutes) {
                startDetached(m_settings.setPrayerOffset(prayer, minutes));
            };
            SettingsRowOptions row;
            row.title =
                rowTitle(prayerArabicName(prayer),
                         today ? today->displayTime(
                                     prayer, Registry::instance().find<AppearanceSettings>().use24HourFormat.value())
                               : QString());
            row.trailing = new SettingsInlineStepper(stepper);
            auto* widget = new SettingsRow(row);
            widget->setObjectName(QStringLiteral("offset:") + prayerNameKey(prayer));
            rows.append(widget);
        }
        SettingsGroupOptions group;
        group.rows = rows;
        return new SettingsGroup(group);
    });
    // These calls and the next line cover the observables the builder reads. If it comes to read
    // another one, that needs a watch here as well.
    for (PrayerName prayer : kAllPrayerNames) m_group->watch(m_settings.offsetFor(prayer));
    m_group->watch(m_controller.todayPrayers)->watch(Registry::instance().find<AppearanceSettings>().use24HourFormat);

    m_page = new SettingsPage(
        QCoreApplication::translate("PrayerTimesSettingsScreens", "التعديل اليدوي"),
        {m_group,
         new SettingsFooterText(QCoreApplication::translate(
             "PrayerTimesSettingsScreens",
             "هذه القيم تضيف أو تطرح دقائق من الوقت المحسوب، وتؤثر في واجهة المواقيت والتنبيهات. ولتعديل صلاة دون "
             "الدخول إلى هنا، اضغط مطوّلًا على وقتها في بطاقة «أوقات الصلاة» في الرئيسية."))},
        100, this);
    fill(this, m_page);
}

// An empty time, passed while today is not loaded, gives the name alone. Otherwise the two are
// joined first, as in "name 5:10", and the numerals of the whole title are formatted together.
QString SettingsManualCorrectionScreen::rowTitle(const QString& name, const QString& displayedTime) {
    if (displayedTime.isEmpty()) return name;
    return formatNumerals(name + QLatin1Char(' ') + displayedTime);
}
