/*
 * Builds the settings pages that time the alerts before and after the adhan and the iqama itself,
 * plus the wheel page that edits one minute value. The list pages draw panels from a snapshot of
 * PrayerAlertSettings inside a SettingsObserver, so the settings it watches must cover what the
 * panels read. A tap on a minutes row usually pushes the wheel route with a small argument map,
 * which fromArguments turns into a setter and a range. The wheel writes each value straight to the
 * settings, and nothing is handed back to the page that opened it. Two settings have nearly the
 * same name: iqamah minutes belong to the alert after the adhan (0 is off), while iqama time
 * minutes say when the iqama is.
 */
#include "features/settings/notifications/timing_screens.h"

#include "core/l10n/numerals.h"
#include "core/prayer/prayer_time_model.h"
#include "core/services/appearance_settings.h"
#include "core/services/registry.h"
#include "core/services/settings_collaborators.h"
#include "core/services/prayer_alert_settings.h"
#include "core/services/settings_controller_support.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/adaptive_button.h"
#include "core/startup/detached_task.h"
#include "features/prayer_times/adjustments/pre_fajr_minutes_sheet.h"
#include "ui/widgets/new_badge.h"
#include "ui/widgets/settings/settings_observer.h"
#include "ui/widgets/settings/settings_page.h"
#include "ui/widgets/settings/settings_row.h"
#include "ui/widgets/settings/settings_text.h"
#include "features/settings/notifications/notification_panel.h"
#include "features/settings/notifications/notification_statuses.h"
#include "features/settings/notifications/prayer_sound_picker.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

using namespace notification_kit;

namespace {

// Friday has no PrayerName of its own here, so its slot travels under this key. Code that handles
// a slot compares with it as well as looking up a prayer.
const QString kJumuah = QStringLiteral("jumuah");

// The inverse of prayerNameKey, found by trying each prayer in turn. A key that matches none gives
// nullopt, and the setters built in fromArguments then store nothing.
std::optional<PrayerName> prayerFromKey(const QString& key) {
    for (PrayerName p : kAllPrayerNames)
        if (prayerNameKey(p) == key) return p;
    return std::nullopt;
}

// Both ends are included: range(1, 60) holds 60 values. If first is greater than last the list is
// empty.
QList<int> range(int first, int last) {
    QList<int> list;
    for (int i = first; i <= last; ++i) list.append(i);
    return list;
}

// Default minutes of a slot before or after the adhan.
int defaultMinutes(bool before, PrayerName prayer) {
    // Before the adhan, shurouq falls under the general 5 minutes; only maghrib and isha get 10.
    // After it, shurouq gets 20, maghrib 5 and the rest 10.
    if (before) return prayer == PrayerName::maghrib || prayer == PrayerName::isha ? 10 : 5;
    if (prayer == PrayerName::shurouq) return 20;
    if (prayer == PrayerName::maghrib) return 5;
    return 10;
}

// The marker service is optional: where it is not registered, the feature still opens and nothing
// is marked.
void markFeatureOpened(const QString& id) {
    auto& registry = Registry::instance();
    if (registry.isRegistered<NewFeatureMarker>()) registry.find<NewFeatureMarker>().markNewFeatureOpened(id);
}

// Builds one prayer's panel from the settings as they are now. The callbacks keep copies of the
// minutes and the sound read here, so a panel is right only until a setting changes and must then
// be built anew. The settings object is held by reference and has to outlive the panel.
QWidget* timingPanelForPrayer(QWidget* page, bool before, PrayerName prayer, PrayerAlertSettings& s,
                              const NotificationPushNamed& push) {
    const int d = defaultMinutes(before, prayer);
    const int m = before ? s.preAdhanMinutesForPrayer(prayer) : s.iqamahMinutesForPrayer(prayer);
    const QString name = prayerArabicName(prayer);
    const bool shurouq = prayer == PrayerName::shurouq;
    // A prayer's iqamah alert comes at its iqamah time, the one home counts
    // to; the panel's switch turns the alert on and its minutes are that
    // time. Shurouq has no iqamah: its alert after sunrise has its own.
    const bool atIqamah = !before && !shurouq;
    // Stays 0 for the panels that don't depend on an iqama time; the tests on it below are guarded
    // by atIqamah.
    const int iqama = atIqamah ? s.iqamaTimeMinutesForPrayer(prayer) : 0;
    // An alert at the iqama needs both its switch and a time to come at. With m = 10 and an iqama
    // time of 0 the panel shows as off.
    const bool enabled = m > 0 && (!atIqamah || iqama > 0);

    PrayerTimingPanel::Options o;
    o.title = name;
    if (shurouq) {
        o.minutesLabel = before ? QCoreApplication::translate("TimingScreens", "قبل الشروق بـ")
                                : QCoreApplication::translate("TimingScreens", "بعد الشروق بـ");
        o.subtitle = before ? QCoreApplication::translate("TimingScreens", "تنبيه قبل وقت الشروق.")
                            : QCoreApplication::translate("TimingScreens", "تنبيه بعد وقت الشروق.");
        // The minutes can be set while the prayer's own alert is off, so the panel says what else
        // must be switched on.
        if (!s.notifShurouq.value())
            o.hint = QCoreApplication::translate("TimingScreens", "فعّل «الشروق» من «وقت الأذان» ليصلك هذا التنبيه.");
    } else {
        o.minutesLabel = before ? QCoreApplication::translate("TimingScreens", "قبل الأذان بـ")
                                : QCoreApplication::translate("TimingScreens", "بعد الأذان بـ");
        o.subtitle = before ? QCoreApplication::translate("TimingScreens", "تنبيه اختياري قبل دخول وقت الصلاة.")
                            : QCoreApplication::translate("TimingScreens", "تذكير الإقامة بعد الأذان.");
        if (!s.prayerNotifEnabled(prayer))
            o.hint = QCoreApplication::translate("TimingScreens",
                                                 "فعّل تنبيه الأذان لهذه الصلاة من «وقت الأذان» ليصلك هذا التنبيه.");
    }
    // On Fridays the dhuhr slot gives way to the Friday one, so this note is added for dhuhr in
    // every state. If there is already a hint, it follows on a new line instead of replacing it.
    if (prayer == PrayerName::dhuhr) {
        const QString friday = QCoreApplication::translate(
            "TimingScreens", "يوم الجمعة تُستخدم دقائق «الجمعة» ويُشترط تفعيل أذان الجمعة من «وقت الأذان».");
        o.hint = o.hint ? *o.hint + QLatin1Char('\n') + friday : friday;
    }
    o.enabled = enabled;
    // The number shown is the iqama time for a prayer after the adhan and the alert's own minutes
    // otherwise, with a default while the slot is off. Asr after the adhan with m = 10 and an
    // iqama time of 15 shows 15; fajr before the adhan with m = 0 gets 5.
    o.minutes = atIqamah ? (enabled ? iqama : settings_support::defaultIqamaTimeMinutes(prayer)) : enabled ? m : d;
    o.sound = before ? s.preAthanSoundForPrayer(prayer) : s.iqamahSoundForPrayer(prayer);
    // Off stores 0, so the earlier minutes are lost: fajr set to 12, switched off and on again,
    // comes back as 5. The value m is kept when the switch was off just because the iqama time was
    // 0; in that case the default iqama time is stored too, or the panel would still count as off.
    o.onToggle = [&s, before, prayer, m, d, atIqamah, iqama](bool on) {
        const int value = on ? (m >= 1 ? m : d) : 0;
        if (on && atIqamah && iqama < 1)
            startDetached(s.setIqamaTimeMinutesForPrayer(prayer, settings_support::defaultIqamaTimeMinutes(prayer)));
        startDetached(before ? s.setPreAdhanMinutesForPrayer(prayer, value)
                             : s.setIqamahMinutesForPrayer(prayer, value));
    };
    // The capture dereferences o.sound, so the sound must be assigned before this line. The same
    // order holds for o.minutes and the onMinutes callback below.
    o.onPickSound = [page, &s, before, prayer, name, current = *o.sound] {
        PrayerSoundPickerRequest request;
        request.title = (before ? QCoreApplication::translate("TimingScreens", "صوت قبل %1")
                                : QCoreApplication::translate("TimingScreens", "صوت بعد %1"))
                            .arg(name);
        request.subtitle = before ? QCoreApplication::translate("TimingScreens", "اختر الصوت الذي يسبق التنبيه.")
                                  : QCoreApplication::translate("TimingScreens", "اختر صوت تذكير الإقامة بعد الأذان.");
        // The two sides offer different lists: before the adhan the choice depends on the prayer,
        // after it every prayer shares one list.
        request.options = before ? AdhanSounds::reminderSoundsForPrayer(prayer) : AdhanSounds::iqamahReminderSounds();
        request.current = current;
        // Holds the settings, the side and the prayer but not the panel, so it doesn't depend on
        // the panel that opened the picker still being there.
        request.onSelected = [&s, before, prayer](const AdhanSoundOption& option) {
            startDetached(before ? s.setPreAthanSoundForPrayer(prayer, option)
                                 : s.setIqamahSoundForPrayer(prayer, option));
        };
        startDetached(showPrayerSoundPicker(page, std::move(request)));
    };
    // Fajr before the adhan is edited in its own sheet instead of the wheel. The badge and the
    // call that marks the feature as opened must use the same id.
    if (before && prayer == PrayerName::fajr) {
        o.minutesBadge = NewBadge::tag(QStringLiteral("prayer.preFajrMinutes"));
        o.onMinutes = [page, &s] {
            markFeatureOpened(QStringLiteral("prayer.preFajrMinutes"));
            startDetached(editPreFajrMinutes(page, s));
        };
    } else {
        // The target names the setting that the wheel will write. After the adhan a prayer edits
        // its iqama time ("iqama"), while shurouq, which has none, edits the alert's minutes
        // ("iqamah"). Swapping the two would make the wheel change a different setting from the
        // one the row shows.
        o.onMinutes = [page, push, before, atIqamah, prayer, name, current = *o.minutes] {
            const QString target = before     ? QStringLiteral("pre")
                                   : atIqamah ? QStringLiteral("iqama")
                                              : QStringLiteral("iqamah");
            push(page, kTimingWheelRoute, timing_screens::wheelArguments(target, prayerNameKey(prayer), name, current));
        };
    }
    // The panel takes a copy of the options, but the badge in them is a plain pointer. From here
    // on the panel must either place the badge or delete it.
    auto* panel = new PrayerTimingPanel(o);
    panel->setObjectName(QStringLiteral("timingPanel-") + prayerNameKey(prayer));
    return panel;
}

// Friday's counterpart of timingPanelForPrayer. It has its own minutes, iqama time and alert
// switch, and takes its sounds from dhuhr.
QWidget* timingPanelForJumuah(QWidget* page, bool before, PrayerAlertSettings& s, const NotificationPushNamed& push) {
    // The default of 120 minutes before the adhan is beyond the usual 60 of the wheel, which is
    // why wheelOptions gives this slot a longer range.
    const int d = before ? 120 : 10;
    const int m = before ? s.preAdhanMinutesJumuah.value() : s.iqamahMinutesJumuah.value();
    // After the adhan, as for the five prayers: the switch, and Friday's iqamah time.
    const int iqama = s.iqamaTimeMinutesJumuah.value();
    const int iqamaDefault = 20;
    PrayerTimingPanel::Options o;
    o.title = QCoreApplication::translate("TimingScreens", "الجمعة");
    o.subtitle = before ? QCoreApplication::translate("TimingScreens", "تنبيه قبل أذان الظهر يوم الجمعة.")
                        : QCoreApplication::translate("TimingScreens", "تذكير الإقامة بعد أذان الجمعة.");
    o.minutesLabel = before ? QCoreApplication::translate("TimingScreens", "قبل الأذان بـ")
                            : QCoreApplication::translate("TimingScreens", "بعد الأذان بـ");
    // The iqama time is read for both sides here, so the side before the adhan has to be let
    // through explicitly. With m = 10 and an iqama time of 0, the panel before the adhan is on and
    // the one after it is off.
    o.enabled = m > 0 && (before || iqama > 0);
    o.minutes = before ? (o.enabled ? m : d) : (o.enabled ? iqama : iqamaDefault);
    if (!s.notifJumuah.value())
        o.hint = QCoreApplication::translate("TimingScreens", "فعّل «الجمعة» من «وقت الأذان» ليصلك تنبيه الجمعة.");
    // Dhuhr's stored sound passes through a Friday display helper first. The picker below starts
    // from that result, not from the raw setting.
    o.sound = before ? NotificationStatus::preAthanSoundForJumuahDisplay(s.preAthanSoundForPrayer(PrayerName::dhuhr))
                     : NotificationStatus::iqamahSoundForJumuahDisplay(s.iqamahSoundForPrayer(PrayerName::dhuhr));
    // Follows the same rules as a prayer's switch: off stores 0, on keeps a positive value or
    // takes the default, and a missing iqama time is filled in with 20 for the side after the
    // adhan.
    o.onToggle = [&s, before, m, d, iqama, iqamaDefault](bool on) {
        const int value = on ? (m >= 1 ? m : d) : 0;
        if (on && !before && iqama < 1) startDetached(s.setIqamaTimeMinutesForJumuah(iqamaDefault));
        startDetached(before ? s.setPreAdhanMinutesForJumuah(value) : s.setIqamahMinutesForJumuah(value));
    };
    o.onPickSound = [page, &s, before, current = *o.sound] {
        PrayerSoundPickerRequest request;
        request.title = before ? QCoreApplication::translate("TimingScreens", "صوت قبل الجمعة")
                               : QCoreApplication::translate("TimingScreens", "صوت بعد الجمعة");
        request.subtitle = before ? QCoreApplication::translate("TimingScreens", "يُستخدم يوم الجمعة لصلاة الظهر.")
                                  : QCoreApplication::translate("TimingScreens", "يُستخدم يوم الجمعة بعد أذان الظهر.");
        request.options =
            before ? AdhanSounds::reminderSoundsForPrayer(PrayerName::dhuhr) : AdhanSounds::iqamahReminderSounds();
        request.current = current;
        // Friday and dhuhr share one sound setting.
        request.onSelected = [&s, before](const AdhanSoundOption& option) {
            startDetached(before ? s.setPreAthanSoundForPrayer(PrayerName::dhuhr, option)
                                 : s.setIqamahSoundForPrayer(PrayerName::dhuhr, option));
        };
        startDetached(showPrayerSoundPicker(page, std::move(request)));
    };
    o.onMinutes = [page, push, before, current = *o.minutes] {
        // Friday has an iqama, so the side after the adhan edits that time and never the "iqamah"
        // minutes, as shurouq does.
        push(page, kTimingWheelRoute,
             timing_screens::wheelArguments(before ? QStringLiteral("pre") : QStringLiteral("iqama"), kJumuah,
                                            QCoreApplication::translate("TimingScreens", "الجمعة"), current));
    };
    auto* panel = new PrayerTimingPanel(o);
    panel->setObjectName(QStringLiteral("timingPanel-jumuah"));
    return panel;
}

// The lambda builds the whole column again from current settings each time it runs. Friday sits
// between dhuhr and asr; the first loop puts a gap after each panel and the second puts one
// before, so the column has no gap at its end.
SettingsObserver* beforeAfterRows(QWidget* page, bool before, PrayerAlertSettings& s,
                                  const NotificationPushNamed& push) {
    auto* observer = new SettingsObserver([page, before, &s, push]() -> QWidget* {
        QList<QWidget*> items;
        const PrayerName order[] = {PrayerName::fajr, PrayerName::shurouq, PrayerName::dhuhr};
        for (PrayerName p : order) items << timingPanelForPrayer(page, before, p, s, push) << gap(24);
        items << timingPanelForJumuah(page, before, s, push);
        for (PrayerName p : {PrayerName::asr, PrayerName::maghrib, PrayerName::isha})
            items << gap(24) << timingPanelForPrayer(page, before, p, s, push);
        return column(items);
    });
    // The panels copy what they read, so each setting that affects one belongs in this list; a new
    // one left out would leave old values on screen and in the callbacks. The alert switches are
    // here for the hints, and the numeral style because the labels are formatted when the panels
    // are built.
    observer->watch(s.alertLeadTimes())
        ->watch(s.iqamaTimeMinutesByPrayer)
        ->watch(s.iqamaTimeMinutesJumuah)
        ->watch(s.preAthanSoundByPrayer)
        ->watch(s.iqamahSoundByPrayer)
        ->watch(s.prayerAlertSwitches())
        ->watch(Registry::instance().find<AppearanceSettings>().useEasternNumerals);
    return observer;
}

}  // namespace

// ----- toolbar

TimingToolbar::TimingToolbar(const QString& help, const QString& defaultLabel, const QString& clearLabel,
                             std::function<void()> applyDefaults, std::function<void()> clearAll, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("timingToolbar"));
    auto* text = new SettingsText(help, textStyle(13, 400), [](const QWidget* w) { return AppColors::mutedText(w); });
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Both buttons go through this helper so they share height and padding. Exactly one of
    // prominent and subtle is set, and the expanding policy together with the equal stretch below
    // splits the width evenly.
    auto button = [](const QString& label, std::function<void()> action, bool prominent) {
        auto* b = new AdaptiveButton(AdaptiveButton::Options{
            .label = label,
            .onPressed = std::move(action),
            .prominent = prominent,
            .subtle = !prominent,
            .padding = QMargins(12, 8, 12, 8),
            .height = 48,
            .fontSize = 12,
        });
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return b;
    };
    auto* apply = button(QCoreApplication::translate("TimingScreens", "تطبيق %1 على الكل").arg(defaultLabel),
                         std::move(applyDefaults), true);
    apply->setObjectName(QStringLiteral("timingApplyDefaults"));
    auto* clear = button(clearLabel, std::move(clearAll), false);
    clear->setObjectName(QStringLiteral("timingClearAll"));
    row->addWidget(apply, 1);
    row->addWidget(clear, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new NotificationPanel({column({text, gap(16), buttons})}, false, QMargins(16, 16, 16, 16)));
}

// ----- panel

PrayerTimingPanel::PrayerTimingPanel(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)) {
    // Reads m_options from here on, because the constructor's argument has been moved from. The
    // sound and minutes rows exist only while the slot is on, so soundRow() and minutesRow() can
    // return null, as can hintText() without a hint.
    QList<QWidget*> rows;
    m_switch = new SettingsSwitchRow(SettingsSwitchRowOptions{
        .title = m_options.title,
        .subtitle = m_options.subtitle,
        .value = m_options.enabled,
        .onChanged = m_options.onToggle,
    });
    QWidget* top = m_switch;
    if (m_options.hint) {
        m_hint = new SettingsText(*m_options.hint, textStyle(12, 600), [](const QWidget* w) {
            return fadedBy(QColor::fromRgba(AppColors::kAccentGold), AppColors::isDark(w) ? 0.88 : 0.92);
        });
        m_hint->setObjectName(QStringLiteral("timingHint"));
        // The hint is put in one column with the switch, so the panel receives the two as a single
        // row.
        auto* hintBox = column({m_hint});
        hintBox->layout()->setContentsMargins(16, 0, 16, 10);
        top = column({m_switch, hintBox});
    }
    rows << top;
    if (m_options.enabled) {
        if (m_options.sound) {
            m_sound = new SettingsRow(SettingsRowOptions{
                .title = QCoreApplication::translate("TimingScreens", "الصوت"),
                .value = formatNumerals(m_options.sound->label),
                .onTap = m_options.onPickSound,
            });
            m_sound->setObjectName(QStringLiteral("timingSoundRow"));
            rows << m_sound;
        }
        if (m_options.minutes) {
            m_minutes = new SettingsRow(SettingsRowOptions{
                .title = m_options.minutesLabel,
                .value = NotificationStatus::timingMinuteLabel(*m_options.minutes),
                .onTap = m_options.onMinutes,
                .badge = m_options.minutesBadge,
            });
            m_minutes->setObjectName(QStringLiteral("timingMinutesRow"));
            rows << m_minutes;
        } else if (m_options.minutesBadge) {
            delete m_options.minutesBadge;
        }
    } else if (m_options.minutesBadge) {
        // A slot that is off has no minutes row to carry the badge, so it is deleted here. The
        // pointer is cleared because options() still exposes it.
        delete m_options.minutesBadge;
        m_options.minutesBadge = nullptr;
    }
    auto* panel = new NotificationPanel(rows, m_options.enabled, QMargins(2, 4, 2, 4));
    // A slot that is off is dimmed but stays usable, since its switch is the way to turn it on
    // again.
    panel->setContentOpacity(m_options.enabled ? 1.0 : 0.78);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
}

// ----- wheel

TimingWheel::TimingWheel(QList<int> options, int initial, std::function<void(int)> onSelected, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_onSelected(std::move(onSelected)) {
    setObjectName(QStringLiteral("timingWheel"));
    setFocusPolicy(Qt::StrongFocus);
    // indexOf gives -1 for a value that is not in the list, and the wheel then starts at the first
    // one: 0 in a list of 1 to 60 selects 1. Nothing is reported from the constructor, which the
    // picker page relies on.
    m_index = std::max(0, static_cast<int>(m_options.indexOf(initial)));
}

void TimingWheel::moveTo(int index) {
    // Has to come before the clamp, whose upper bound would be -1 for an empty list, below its
    // lower bound.
    if (m_options.isEmpty()) return;
    index = std::clamp(index, 0, static_cast<int>(m_options.size()) - 1);
    // A move that is stopped at either end, or goes nowhere, is not reported, so the same value
    // isn't stored twice in a row.
    if (index == m_index) return;
    // The index is set before the callback runs, because the picker page reads selected() from
    // inside it to renew its heading.
    m_index = index;
    update();
    if (m_onSelected) m_onSelected(m_options[m_index]);
}

void TimingWheel::moveBy(int items) {
    // Every value that passes the centre is reported, as a spin stores each.
    const int step = items > 0 ? 1 : -1;
    // Going one step at a time leaves the limits to moveTo. From index 3, moveBy(-5) reports
    // indexes 2, 1 and 0, and the last two steps do nothing. With 0 items the loop doesn't run.
    for (int i = 0; i != items; i += step) moveTo(m_index + step);
}

void TimingWheel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor text = settingsTextColor(this);
    const qreal cy = height() / 2.0;
    QPainterPath band;
    band.addRoundedRect(QRectF(8, cy - 23, width() - 16, 46), 23, 23);
    p.fillPath(band, fadedBy(text, 0.05));
    const qreal offset = m_dragOffset;
    // The radius of the drum in pixels: 36 * 1.55 * 2.2 = 122.76.
    const qreal radius = kItemExtent * 1.55 * 2.2;
    for (int i = 0; i < m_options.size(); ++i) {
        // The distance from the centre as if the list were flat, moved along by the current drag.
        const qreal y = (i - m_index) * kItemExtent + offset;
        // Items more than one height beyond the edge are skipped. In a wheel 220 high that means a
        // distance above 146.
        if (std::abs(y) > height() / 2.0 + kItemExtent) continue;
        // A drum: items shrink and fade away from the centre.
        const qreal angle = std::clamp(y / radius, -1.4, 1.4);
        // The flat distance is taken as an arc on the drum and projected. At y = 36 the angle is
        // about 0.29 and the item is drawn at about 35.5 with scale 0.96; at y = 108 it is drawn
        // at about 94.6 with scale 0.64, so the rows crowd together towards the edges.
        const qreal shown = std::sin(angle) * radius;
        const qreal scale = std::max(0.35, std::cos(angle));
        // Dragged past the first or last value, the wheel keeps its index while the offset grows.
        // From half an item on, the selected value is no longer highlighted, as it has left the
        // band.
        const bool selected = i == m_index && std::abs(offset) < kItemExtent / 2.0;
        QFont font = textStyle(17, selected ? 800 : 600).font();
        p.save();
        // The origin moves to the item's centre before scaling, so the text is squeezed vertically
        // about its own middle. The save and restore around it keep one item's transform from
        // adding to the next.
        p.translate(width() / 2.0, cy + shown);
        p.scale(1.0, scale);
        p.setFont(font);
        p.setPen(fadedBy(text, selected ? 0.92 : 0.28));
        p.drawText(QRectF(-width() / 2.0, -kItemExtent / 2.0, width(), kItemExtent), Qt::AlignCenter,
                   formatNumerals(QCoreApplication::translate("TimingScreens", "%1 د").arg(m_options[i])));
        p.restore();
    }
}

void TimingWheel::wheelEvent(QWheelEvent* event) {
    // One notch of a common mouse wheel is 120 units, but touchpads and fine wheels send less at a
    // time, so the rest is carried over. Three events of 50 add up to 150, which gives one step
    // and leaves 30. The division rounds towards zero, so the other direction works alike.
    m_wheelRemainder += event->angleDelta().y();
    const int steps = m_wheelRemainder / 120;
    m_wheelRemainder -= steps * 120;
    // A positive delta means turning away from the user, which goes back to earlier, smaller
    // values; hence the minus.
    if (steps) moveBy(-steps);
    // Accepted even when no whole step came of it, so that a parent scroll area doesn't scroll
    // along with the wheel.
    event->accept();
}

void TimingWheel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
        moveBy(-1);
        break;
    case Qt::Key_Down:
        moveBy(1);
        break;
    // The page keys go through moveBy and report each value on the way, while Home and End jump
    // with moveTo and report just the value they land on.
    case Qt::Key_PageUp:
        moveBy(-5);
        break;
    case Qt::Key_PageDown:
        moveBy(5);
        break;
    case Qt::Key_Home:
        moveTo(0);
        break;
    case Qt::Key_End:
        moveTo(static_cast<int>(m_options.size()) - 1);
        break;
    default:
        // Keys the wheel doesn't use go to the base class, and the return skips the accept below
        // so they can reach the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TimingWheel::mousePressEvent(QMouseEvent* event) {
    m_dragStart = event->position().y();
    m_dragOffset = 0;
}

void TimingWheel::mouseMoveEvent(QMouseEvent* event) {
    // Without a press there is no start point to measure from, so such moves are ignored.
    if (!m_dragStart) return;
    // The offset is the pointer's position minus the drag start. The loops below shift both by one
    // item together, which keeps this true at the next event. A fast drag of -100 passes -64 and
    // -28 and ends at 8, selecting three items. At either end of the list the loops stop and the
    // offset simply grows.
    m_dragOffset = event->position().y() - *m_dragStart;
    // Each item the drag carries past the centre is selected on the way.
    while (m_dragOffset <= -kItemExtent / 2.0 && m_index < m_options.size() - 1) {
        moveTo(m_index + 1);
        m_dragOffset += kItemExtent;
        *m_dragStart -= kItemExtent;
    }
    while (m_dragOffset >= kItemExtent / 2.0 && m_index > 0) {
        moveTo(m_index - 1);
        m_dragOffset -= kItemExtent;
        *m_dragStart += kItemExtent;
    }
    update();
}

void TimingWheel::mouseReleaseEvent(QMouseEvent* event) {
    // A few pixels of movement are allowed, since a hand rarely holds the mouse still during a
    // click.
    if (m_dragStart && std::abs(event->position().y() - *m_dragStart) < 4 && std::abs(m_dragOffset) < 4) {
        // A click on an item brings it to the centre.
        const int items = static_cast<int>(std::lround((event->position().y() - height() / 2.0) / kItemExtent));
        // A click 80 pixels below the centre gives 80 / 36 = 2.2, rounded to 2 items down. A click
        // beyond the last value stops there, because moveTo clamps.
        if (items) moveBy(items);
    }
    m_dragStart.reset();
    // Drops whatever is left of the drag, so the selected item settles exactly in the centre.
    m_dragOffset = 0;
    update();
}

// ----- wheel page

TimingWheelPickerPage::TimingWheelPickerPage(const QString& title, int initial, QList<int> options,
                                             std::function<void(int)> onSelected, std::function<QString(int)> heading,
                                             QWidget* parent)
    : QWidget(parent), m_headingFn(std::move(heading)) {
    setObjectName(QStringLiteral("timingWheelPickerPage"));
    // Worked out before the options are moved into the wheel below. An initial value outside the
    // list falls back to the first option, or to 0 if there are none. Opening the page stores
    // nothing, even when the start differs from the stored value.
    const int start = options.contains(initial) ? initial : options.value(0);
    // Created without text because headingText() asks the wheel, which doesn't exist yet. The
    // wheel's callback in turn writes to this label, so the label has to come first.
    m_heading = new SettingsText(
        QString(), textStyle(16, 700), [](const QWidget* w) { return settingsTextColor(w); }, std::nullopt,
        Qt::AlignHCenter);
    m_wheel = new TimingWheel(std::move(options), start, [this, onSelected = std::move(onSelected)](int value) {
        m_heading->setText(headingText());
        if (onSelected) onSelected(value);
    });
    m_heading->setText(headingText());
    auto* inner = column({m_heading, gap(16), m_wheel});
    // The 48 is the panel's top and bottom margin of 24 each, which makes the panel 300 high in
    // all.
    inner->setFixedHeight(300 - 48);
    auto* panel = new NotificationPanel({inner}, true, QMargins(0, 24, 0, 24));
    fillScreen(this, title, {panel}, 32);
    // Lets the arrow keys work at once, without a click on the wheel.
    m_wheel->setFocus(Qt::OtherFocusReason);
}

QString TimingWheelPickerPage::headingText() const {
    const int value = m_wheel->selected();
    // Without a heading function of its own, the page uses the common alert wording.
    return m_headingFn ? m_headingFn(value) : NotificationStatus::wheelHeading(value);
}

QWidget* TimingWheelPickerPage::fromArguments(const QVariant& arguments) {
    // Missing entries turn into empty strings and 0, so incomplete arguments still produce a page.
    const QVariantMap map = arguments.toMap();
    const QString target = map.value(QStringLiteral("target")).toString();
    const QString slot = map.value(QStringLiteral("slot")).toString();
    const QString title = map.value(QStringLiteral("title")).toString();
    const int initial = map.value(QStringLiteral("initial")).toInt();
    PrayerAlertSettings& s = alertSettings();
    // A slot is either a prayer or Friday. The setters below test for Friday first, and do nothing
    // when the slot is neither.
    const std::optional<PrayerName> prayer = prayerFromKey(slot);
    const bool friday = slot == kJumuah;
    std::function<void(int)> set;
    std::function<QString(int)> heading;
    if (target == QLatin1String("pre")) {
        set = [&s, prayer, friday](int v) {
            if (friday)
                startDetached(s.setPreAdhanMinutesForJumuah(v));
            else if (prayer)
                startDetached(s.setPreAdhanMinutesForPrayer(*prayer, v));
        };
    } else if (target == QLatin1String("iqamah")) {
        // Sets the minutes of the alert after the adhan. The panels in this file open this target
        // for shurouq.
        set = [&s, prayer, friday](int v) {
            if (friday)
                startDetached(s.setIqamahMinutesForJumuah(v));
            else if (prayer)
                startDetached(s.setIqamahMinutesForPrayer(*prayer, v));
        };
    } else {
        // Reached by "iqama" and by any target other than the two above. It is also the one branch
        // that sets a heading; the others leave it empty.
        set = [&s, prayer, friday](int v) {
            if (friday)
                startDetached(s.setIqamaTimeMinutesForJumuah(v));
            else if (prayer)
                startDetached(s.setIqamaTimeMinutesForPrayer(*prayer, v));
        };
        heading = [](int v) { return NotificationStatus::iqamaWheelHeading(v); };
    }
    // The page is created without a parent, so whoever calls this has to take ownership of it.
    return new TimingWheelPickerPage(title, initial, timing_screens::wheelOptions(target, slot), set, heading);
}

namespace timing_screens {

// The keys must stay the same as those fromArguments reads, since a misspelt one would be read as
// empty or 0 and raise no error.
QVariantMap wheelArguments(const QString& target, const QString& slot, const QString& title, int initial) {
    return {{QStringLiteral("target"), target},
            {QStringLiteral("slot"), slot},
            {QStringLiteral("title"), title},
            {QStringLiteral("initial"), initial}};
}

QList<int> wheelOptions(const QString& target, const QString& slot) {
    // Zero is offered for the iqama time alone, where it means there is no iqama; the panels after
    // the adhan then show that prayer as off. The alert targets start at 1 because their panel's
    // switch is what turns them off.
    if (target == QLatin1String("iqama")) return range(0, 60);
    if (target == QLatin1String("pre") && slot == kJumuah) return range(1, 180);
    return range(1, 60);
}

void fillTimingPage(QWidget* screen, const QString& title, const QString& help, const QString& clearLabel,
                    std::function<void()> applyDefaults, std::function<void()> clearAll, QList<QWidget*> rows) {
    // The toolbar is put in front of the rows it acts on. It doesn't refresh them itself: its
    // actions change the settings, and the observer passed in as a row follows those.
    QList<QWidget*> children{new TimingToolbar(help, QCoreApplication::translate("TimingScreens", "الافتراضي"),
                                               clearLabel, std::move(applyDefaults), std::move(clearAll)),
                             gap(24)};
    children << rows;
    fillScreen(screen, title, children);
}

}  // namespace timing_screens

// ----- screens

SettingsBeforeAthanScreen::SettingsBeforeAthanScreen(NotificationPushNamed push, QWidget* parent) : QWidget(parent) {
    // The settings are captured by reference in the toolbar's actions and in the rows, so they
    // must outlive the screen. The true passed to beforeAfterRows picks the side before the adhan.
    setObjectName(QStringLiteral("settingsBeforeAthanScreen"));
    PrayerAlertSettings& s = alertSettings();
    timing_screens::fillTimingPage(
        this, QCoreApplication::translate("TimingScreens", "قبل الأذان"),
        QCoreApplication::translate(
            "TimingScreens", "المفتاح يفعّل التنبيه أو يوقفه. «الوقت» يحدد عدد الدقائق قبل الأذان (أو قبل الشروق / قبل "
                             "الجمعة) فقط عندما يكون مفعّلاً."),
        QCoreApplication::translate("TimingScreens", "إيقاف الكل"),
        [&s] { startDetached(s.applyCanonicalPreAdhanDefaults()); },
        [&s] { startDetached(s.clearAllPreAdhanTimings()); }, {beforeAfterRows(this, true, s, push)});
}

SettingsAfterAthanScreen::SettingsAfterAthanScreen(NotificationPushNamed push, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("settingsAfterAthanScreen"));
    // The actions here work on the iqamah alert timings. The iqama times have similarly named
    // functions, which belong to the screen below; mixing them up would change the time of the
    // iqama itself.
    PrayerAlertSettings& s = alertSettings();
    timing_screens::fillTimingPage(
        this, QCoreApplication::translate("TimingScreens", "بعد الأذان"),
        QCoreApplication::translate(
            "TimingScreens",
            "المفتاح يفعّل تذكير الإقامة أو يوقفه. يأتي التذكير عند وقت الإقامة نفسه الذي تعدّ له الرئيسية، "
            "وبعد الشروق بالدقائق التي تحددها."),
        QCoreApplication::translate("TimingScreens", "إيقاف الكل"),
        [&s] { startDetached(s.applyCanonicalIqamahDefaults()); }, [&s] { startDetached(s.clearAllIqamahTimings()); },
        {beforeAfterRows(this, false, s, push)});
}

SettingsIqamaTimeScreen::SettingsIqamaTimeScreen(NotificationPushNamed push, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("settingsIqamaTimeScreen"));
    PrayerAlertSettings& s = alertSettings();
    // Uses its own rows instead of beforeAfterRows, as a slot has one value here and no switch or
    // sound. Shurouq is left out because it has no iqama.
    auto* rows = new SettingsObserver([this, &s, push]() -> QWidget* {
        QList<QWidget*> items;
        // The helper captures by reference because it runs only while the column is being built.
        // The tap callback inside it runs later, so it lists its captures and copies the label,
        // slot and minutes.
        auto panel = [&](const QString& label, const QString& slot, int minutes) {
            auto* row = new SettingsRow(SettingsRowOptions{
                .title = label,
                .value = NotificationStatus::iqamaTimeValue(minutes),
                .onTap =
                    [this, push, label, slot, minutes] {
                        push(this, kTimingWheelRoute,
                             timing_screens::wheelArguments(
                                 QStringLiteral("iqama"), slot,
                                 QCoreApplication::translate("TimingScreens", "وقت إقامة %1").arg(label), minutes));
                    },
            });
            row->setObjectName(QStringLiteral("iqamaRow-") + slot);
            // The gap goes before every panel but the first, so the callers needn't know their
            // position in the list.
            if (!items.isEmpty()) items << gap(24);
            items << new NotificationPanel({row}, minutes > 0, QMargins(2, 4, 2, 4));
        };
        for (PrayerName p : {PrayerName::fajr, PrayerName::dhuhr})
            panel(prayerArabicName(p), prayerNameKey(p), s.iqamaTimeMinutesForPrayer(p));
        panel(QCoreApplication::translate("TimingScreens", "الجمعة"), kJumuah, s.iqamaTimeMinutesJumuah.value());
        for (PrayerName p : {PrayerName::asr, PrayerName::maghrib, PrayerName::isha})
            panel(prayerArabicName(p), prayerNameKey(p), s.iqamaTimeMinutesForPrayer(p));
        return column(items);
    });
    // A shorter list than in beforeAfterRows, because these rows show nothing but iqama times.
    rows->watch(s.iqamaTimeMinutesByPrayer)
        ->watch(s.iqamaTimeMinutesJumuah)
        ->watch(Registry::instance().find<AppearanceSettings>().useEasternNumerals);
    timing_screens::fillTimingPage(
        this, QCoreApplication::translate("TimingScreens", "وقت الإقامة"),
        QCoreApplication::translate(
            "TimingScreens",
            "كم دقيقة بين الأذان والإقامة في مسجدك. يُستخدم في عدّاد الرئيسية «بقي على الإقامة» بعد دخول وقت "
            "الصلاة، ويُذكر في إشعار الأذان، وعنده يأتي تذكير الإقامة."),
        QCoreApplication::translate("TimingScreens", "بدون إقامة"),
        [&s] { startDetached(s.applyCanonicalIqamaTimeDefaults()); }, [&s] { startDetached(s.clearAllIqamaTimes()); },
        {rows});
}
