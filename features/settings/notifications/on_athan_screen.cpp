/*
 * Builds the page where the alert at adhan time and its voice are chosen for each prayer, for
 * shurouq and for Friday, with the first adhan of fajr and three general switches. Panels are
 * built from the current settings and are never updated in place: a tap writes to
 * PrayerAlertSettings in a detached task, the change reaches a SettingsObserver, and that observer
 * builds its widgets anew. Each observer must therefore watch the values its builder reads. Friday
 * has its own switch but takes its sound from dhuhr. The selected city decides how the first adhan
 * of fajr is offered.
 */
#include "features/settings/notifications/on_athan_screen.h"

#include "core/l10n/numerals.h"
#include "core/prayer/first_fajr.h"
#include "core/prayer/prayer_time_model.h"
#include "core/services/appearance_settings.h"
#include "core/services/registry.h"
#include "core/services/prayer_alert_settings.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/adhan/adhan_voice_store.h"
#include "core/startup/detached_task.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "ui/widgets/new_badge.h"
#include "ui/widgets/settings/settings_group.h"
#include "ui/widgets/settings/settings_observer.h"
#include "ui/widgets/settings/settings_row.h"
#include "features/settings/notifications/notification_panel.h"
#include "features/settings/notifications/prayer_sound_picker.h"

#include <QCoreApplication>
#include <QAbstractScrollArea>
#include <QLayout>
#include <QPointer>

using namespace notification_kit;

namespace {

// Gives null when no controller is registered, so callers must check the result before use.
PrayerTimesController* prayerController() {
    auto& registry = Registry::instance();
    return registry.isRegistered<PrayerTimesController>() ? &registry.find<PrayerTimesController>() : nullptr;
}

// Returns nothing both when there is no controller and when no city is selected. Callers cannot
// tell the two apart.
std::optional<QString> cityCode() {
    if (PrayerTimesController* c = prayerController())
        if (const auto& city = c->selectedCity.value()) return city->cityCode;
    return std::nullopt;
}

// Puts two hints on two lines and returns a lone hint as it is. With neither it returns an empty
// string and not nullopt, so a caller that wants "no hint" has to test for emptiness.
QString joinHint(const std::optional<QString>& a, const std::optional<QString>& b) {
    if (a && b) return *a + QLatin1Char('\n') + *b;
    return a ? *a : b.value_or(QString());
}

// Builds one slot's panel from the values of this moment. The callbacks keep a reference to the
// settings, which must outlive the panel. Shurouq has no adhan, so its sound is read from and
// saved to the pre-adhan sounds, while the other slots use the adhan sounds.
QWidget* atAdhanPanelForPrayer(QWidget* page, PrayerName prayer, PrayerAlertSettings& s, AdhanVoiceStore& voices) {
    const bool shurouq = prayer == PrayerName::shurouq;
    const QString name = prayerArabicName(prayer);
    PrayerTimingPanel::Options o;
    o.title = name;
    o.subtitle = shurouq ? QCoreApplication::translate("OnAthanScreen", "تنبيه عند دخول وقت الشروق (بدون أذان).")
                         : QCoreApplication::translate("OnAthanScreen", "التنبيه عند دخول وقت الصلاة.");
    o.enabled = s.prayerNotifEnabled(prayer);
    // The sound is set in both branches, which the dereferences of o.sound below depend on.
    o.sound = shurouq ? s.preAthanSoundForPrayer(PrayerName::shurouq) : s.adhanSoundForPrayer(prayer);
    std::optional<QString> hint;
    if (prayer == PrayerName::dhuhr)
        hint = QCoreApplication::translate("OnAthanScreen", "يوم الجمعة يُستخدم إعداد «الجمعة» أدناه.");
    // The hint about a voice still to be downloaded concerns adhan voices, so shurouq skips it.
    if (!shurouq) {
        // The joined text replaces the hint when there is something to show. For asr with an
        // installed voice both parts are missing, the result is empty and the hint stays unset.
        // For dhuhr with a voice not yet downloaded it has two lines.
        const QString joined = joinHint(hint, voiceNotHereHint(*o.sound, voices));
        if (!joined.isEmpty()) hint = joined;
    }
    o.hint = hint;
    o.onToggle = [&s, prayer](bool on) { startDetached(s.setPrayerNotifEnabled(prayer, on)); };
    // Copies the sound and the name into the callback, because the options object is local and is
    // gone by the time of a tap. The copy does not go stale in the list, as a changed sound builds
    // a new panel.
    o.onPickSound = [page, &s, prayer, shurouq, name, current = *o.sound] {
        PrayerSoundPickerRequest request;
        request.title = shurouq ? QCoreApplication::translate("OnAthanScreen", "صوت الشروق")
                                : QCoreApplication::translate("OnAthanScreen", "صوت %1").arg(name);
        request.subtitle =
            shurouq ? QCoreApplication::translate("OnAthanScreen", "اختر صوت تنبيه وقت الشروق.")
            : prayer == PrayerName::fajr
                ? QCoreApplication::translate("OnAthanScreen", "اختر أذان الفجر المستخدم عند تفعيل التثويب.")
                : QCoreApplication::translate("OnAthanScreen", "اختر المؤذن المستخدم لهذا التنبيه.");
        request.current = current;
        // Shurouq offers a fixed list of reminder sounds. The other slots also pass liveOptions, a
        // function that reads the list from the settings afresh at each call.
        if (shurouq) {
            request.options = AdhanSounds::reminderSoundsForPrayer(PrayerName::shurouq);
            request.onSelected = [&s](const AdhanSoundOption& option) {
                startDetached(s.setPreAthanSoundForPrayer(PrayerName::shurouq, option));
            };
        } else {
            request.options = s.adhanSoundOptionsForPrayer(prayer);
            request.liveOptions = [&s, prayer] { return s.adhanSoundOptionsForPrayer(prayer); };
            request.onSelected = [&s, prayer](const AdhanSoundOption& option) {
                startDetached(s.setAdhanSoundForPrayer(prayer, option));
            };
        }
        startDetached(showPrayerSoundPicker(page, std::move(request)));
    };
    auto* panel = new PrayerTimingPanel(o);
    // The key in the name keeps the panels apart when they are looked up by object name.
    panel->setObjectName(QStringLiteral("atAdhanPanel-") + prayerNameKey(prayer));
    return panel;
}

// Friday's panel mixes two sources: the switch is Friday's own, while the sound is dhuhr's, turned
// into its Friday form by jumuahAdhanSound().
QWidget* atAdhanPanelForJumuah(QWidget* page, PrayerAlertSettings& s, AdhanVoiceStore& voices) {
    PrayerTimingPanel::Options o;
    o.title = QCoreApplication::translate("OnAthanScreen", "الجمعة");
    o.subtitle = QCoreApplication::translate("OnAthanScreen", "التنبيه عند دخول وقت صلاة الجمعة.");
    const AdhanSoundOption dhuhr = s.adhanSoundForPrayer(PrayerName::dhuhr);
    // The first part is always given, so this hint is never empty. The download line is tested
    // against dhuhr's own option, not against the Friday form.
    o.hint = joinHint(QCoreApplication::translate("OnAthanScreen", "يُطبَّق يوم الجمعة عند أذان الظهر فقط."),
                      voiceNotHereHint(dhuhr, voices));
    o.enabled = s.notifJumuah.value();
    o.sound = AdhanSounds::jumuahAdhanSound(dhuhr);
    o.onToggle = [&s](bool on) { startDetached(s.setJumuahNotifEnabled(on)); };
    o.onPickSound = [page, &s, current = *o.sound] {
        // Gives each of dhuhr's options in its Friday form, so the entries are of the same kind as
        // the current sound. It captures just the settings, so the copy kept in the request still
        // works after this callback has returned.
        const auto fridayOptions = [&s] {
            QList<AdhanSoundOption> list;
            for (const auto& option : s.adhanSoundOptionsForPrayer(PrayerName::dhuhr))
                list.append(AdhanSounds::jumuahAdhanSound(option));
            return list;
        };
        PrayerSoundPickerRequest request;
        request.title = QCoreApplication::translate("OnAthanScreen", "صوت الجمعة");
        request.subtitle = QCoreApplication::translate("OnAthanScreen", "يُستخدم يوم الجمعة عند دخول وقت الظهر.");
        request.options = fridayOptions();
        request.current = current;
        request.liveOptions = fridayOptions;
        // Friday and dhuhr share one adhan sound.
        request.onSelected = [&s](const AdhanSoundOption& option) {
            startDetached(s.setAdhanSoundForPrayer(PrayerName::dhuhr, option));
        };
        startDetached(showPrayerSoundPicker(page, std::move(request)));
    };
    auto* panel = new PrayerTimingPanel(o);
    panel->setObjectName(QStringLiteral("atAdhanPanel-jumuah"));
    return panel;
}

// Builds the switch of the first adhan and, where the time before fajr can be chosen, a row with
// its minutes. It reads the city each time, so the group changes with it.
QWidget* firstFajrGroup(QWidget* page, PrayerAlertSettings& s) {
    const std::optional<QString> code = cityCode();
    // The city kind comes first because both the on state and the subtitle depend on it. With no
    // city selected, an empty code is passed on.
    const bool second = FirstFajr::isSecondFajrCity(code);
    const bool on = s.firstFajrEnabledFor(second);
    const int minutes = s.firstFajrMinutes.value();
    QList<QWidget*> rows;
    rows << new SettingsSwitchRow(SettingsSwitchRowOptions{
        .title = QCoreApplication::translate("OnAthanScreen", "الأذان الأول للفجر"),
        .subtitle =
            second ? QCoreApplication::translate(
                         "OnAthanScreen", "بصوت أذان الفجر، قبل الفجر الثاني الذي تعتمده الأوقاف في الشرق والجنوب.")
                   : QCoreApplication::translate("OnAthanScreen", "بصوت أذان الفجر، قبل الفجر بالمدة التي تختارها."),
        .value = on,
        .onChanged = [&s](bool v) { startDetached(s.setFirstFajrEnabled(v)); },
        .badge = NewBadge::tag(QStringLiteral("prayer.firstFajr")),
    });
    // The minutes row is left out while the switch is off. It is also left out in a second-fajr
    // city, where the subtitle ties the first adhan to the second fajr and not to a chosen length
    // of time.
    if (on && !second) {
        auto* row = new SettingsRow(SettingsRowOptions{
            .title = QCoreApplication::translate("OnAthanScreen", "قبل الفجر بـ"),
            .value = formatArabicMinutes(minutes),
            .onTap =
                [page, &s, minutes] {
                    // The values are passed as parameters and not captured. A coroutine copies its
                    // parameters into its own frame, whereas captures live in the lambda object,
                    // which is destroyed at the end of this statement while the sheet is still
                    // open. The QPointer turns null if the page is deleted.
                    startDetached([](QPointer<QWidget> page, PrayerAlertSettings& s, int minutes) -> QCoro::Task<void> {
                        const auto chosen = co_await pickFirstFajrMinutes(page, minutes);
                        // A dismissed sheet returns nothing, and the stored minutes stay as they
                        // were.
                        if (chosen) co_await s.setFirstFajrMinutes(*chosen);
                    }(page, s, minutes));
                },
        });
        row->setObjectName(QStringLiteral("firstFajrMinutesRow"));
        rows << row;
    }
    auto* group = new SettingsGroup(SettingsGroupOptions{.rows = rows});
    group->setObjectName(QStringLiteral("firstFajrGroup"));
    return group;
}

}  // namespace

std::optional<QString> voiceNotHereHint(const AdhanSoundOption& option, const AdhanVoiceStore& store) {
    // The hint appears when all three tests fail: the voice is one to download, it is not
    // installed and the store has no local entry for it. Built-in sounds leave at the first test.
    if (!option.isDownloadableVoice || store.isInstalled(option.id) || store.localFor(option.id)) return std::nullopt;
    return QCoreApplication::translate("OnAthanScreen",
                                       "لم يُنزَّل صوت هذا المؤذن بعد، ويُسمَع «حان الآن موعد الأذان» حتى يكتمل تنزيله.");
}

QCoro::Task<std::optional<int>> pickFirstFajrMinutes(QWidget* context, int minutes) {
    // Built before the wait: literals inside a coroutine's call break GCC 12.
    QString title = QCoreApplication::translate("OnAthanScreen", "الأذان الأول قبل الفجر بـ");
    // These are the lengths on offer. The current value is passed separately, as the sheet's
    // starting point.
    QList<int> values{10, 15, 20, 30, 45, 60};
    std::function<QString(int)> label = [](int m) { return formatArabicMinutes(m); };
    co_return co_await pickMinutesSheet(context, 0.58, std::move(title), std::move(values), minutes, std::move(label));
}

// Sets up two observers, one for the panels and one for the general switches, and hands both to
// the shared timing page. The settings and the voice store are captured by reference and must
// outlive this widget.
SettingsOnAthanScreen::SettingsOnAthanScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("settingsOnAthanScreen"));
    PrayerAlertSettings& s = Registry::instance().find<PrayerAlertSettings>();
    AdhanVoiceStore& voices = AdhanVoiceStore::instance();

    auto* list = new SettingsObserver([this, &s, &voices]() -> QWidget* {
        // The order is that of the day, with the first-fajr group next to fajr and Friday right
        // after dhuhr.
        QList<QWidget*> items;
        items << atAdhanPanelForPrayer(this, PrayerName::fajr, s, voices) << gap(24) << firstFajrGroup(this, s)
              << gap(24) << atAdhanPanelForPrayer(this, PrayerName::shurouq, s, voices) << gap(24)
              << atAdhanPanelForPrayer(this, PrayerName::dhuhr, s, voices) << gap(24)
              << atAdhanPanelForJumuah(this, s, voices);
        // The gap comes before each panel here, as the list above ends without one.
        for (PrayerName p : {PrayerName::asr, PrayerName::maghrib, PrayerName::isha})
            items << gap(24) << atAdhanPanelForPrayer(this, p, s, voices);
        return column(items);
    });
    // This list has to match what the builder reads, or the page would show old values. The voice
    // revision renews the download hints, and the digit setting renews the minutes of the first
    // adhan. A new dhuhr sound reaches the Friday panel through adhanSoundByPrayer.
    list->watch(voices.revision)
        ->watch(s.prayerAlertSwitches())
        ->watch(s.adhanSoundByPrayer)
        ->watch(s.preAthanSoundByPrayer)
        ->watch(s.fajrAdhanWithSubh)
        ->watch(s.firstFajrEnabled)
        ->watch(s.firstFajrMinutes)
        ->watch(Registry::instance().find<AppearanceSettings>().useEasternNumerals);
    // The city decides the shape of the first-fajr group. It is watched if the controller exists
    // when the page is built.
    if (PrayerTimesController* c = prayerController()) list->watch(c->selectedCity);

    // Kept apart from the panels so that a change of vibration or of the short adhan does not
    // rebuild them.
    auto* general = new SettingsObserver([&s]() -> QWidget* {
        auto row = [](const QString& title, const QString& subtitle, bool value, std::function<void(bool)> set) {
            return new SettingsSwitchRow(SettingsSwitchRowOptions{
                .title = title, .subtitle = subtitle, .value = value, .onChanged = std::move(set)});
        };
        return new SettingsGroup(SettingsGroupOptions{
            .topSpacing = 32,
            .rows = {row(QCoreApplication::translate("OnAthanScreen", "الاهتزاز"),
                         QCoreApplication::translate("OnAthanScreen", "اهتزاز عند وصول التنبيه."),
                         s.vibrationEnabled.value(), [&s](bool v) { startDetached(s.setVibrationEnabled(v)); }),
                     row(QCoreApplication::translate("OnAthanScreen", "تثويب الفجر"),
                         QCoreApplication::translate("OnAthanScreen", "الصلاة خير من النوم."),
                         s.fajrAdhanWithSubh.value(), [&s](bool v) { startDetached(s.setFajrAdhanWithSubh(v)); }),
                     row(QCoreApplication::translate("OnAthanScreen", "الأذان مختصرًا (التكبير فقط)"),
                         QCoreApplication::translate("OnAthanScreen", "يُسمَع التكبير في أول الأذان ثم يتوقف."),
                         s.adhanShort.value(), [&s](bool v) { startDetached(s.setAdhanShort(v)); })},
        });
    });
    // fajrAdhanWithSubh is watched by both observers: here for its own switch, and above for the
    // panels.
    general->watch(s.vibrationEnabled)->watch(s.fajrAdhanWithSubh)->watch(s.adhanShort);

    // The two callbacks restore the defaults and turn all alerts off. They just write to the
    // settings, and the page follows through the observers.
    timing_screens::fillTimingPage(
        this, QCoreApplication::translate("OnAthanScreen", "وقت الأذان"),
        QCoreApplication::translate(
            "OnAthanScreen",
            "المفتاح يفعّل التنبيه عند دخول الوقت أو يوقفه. «الصوت» يظهر فقط عندما يكون التنبيه مفعّلاً. يوم "
            "الجمعة يُستخدم صف «الجمعة» لأذان الظهر."),
        QCoreApplication::translate("OnAthanScreen", "إيقاف الكل"),
        [&s] { startDetached(s.applyCanonicalAtAdhanDefaults()); },
        [&s] { startDetached(s.clearAllAtAdhanNotifications()); }, {list, general});
}
