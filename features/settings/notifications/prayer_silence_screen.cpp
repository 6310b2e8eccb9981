/*
 * Builds the page that turns on silencing the phone at prayer times and sets the mode and the
 * minutes for each prayer. The main switch goes through toggle(), which stores "on" after a
 * positive access check and otherwise shows an explainer. Agreeing there sets m_pending, and the
 * next refresh() that finds access granted completes the request. refresh() runs when the page is
 * built and each time the application becomes active, and it keeps the answer in m_access. The
 * other values are written straight to the settings, whose changes rebuild the details.
 */
#include "features/settings/notifications/prayer_silence_screen.h"

#include "core/notifications/alarm_service.h"
#include "core/prayer/prayer_time_model.h"
#include "core/services/appearance_settings.h"
#include "core/services/registry.h"
#include "core/services/prayer_alert_settings.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/adaptive_button.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/settings/settings_group.h"
#include "ui/widgets/settings/settings_observer.h"
#include "ui/widgets/settings/settings_row.h"
#include "ui/widgets/settings/settings_text.h"
#include "features/settings/notifications/notification_panel.h"
#include "features/settings/notifications/notification_statuses.h"

#include <QCoreApplication>
#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QPointer>
#include <QVBoxLayout>

using namespace notification_kit;

namespace {

// Makes a row that shows the minutes and opens a sheet of choices on tap. The row stores nothing
// itself: the choice goes to onChanged, and the new value appears when the observer rebuilds the
// rows.
QWidget* minutesRow(QWidget* context, const QString& label, int minutes, std::function<void(int)> onChanged) {
    // A guarded pointer, as the context may be deleted while the sheet is awaited.
    QPointer<QWidget> self(context);
    auto* row = new SettingsRow(SettingsRowOptions{
        .title = label,
        .value = NotificationStatus::silenceMinutesLabel(minutes),
        .onTap =
            [self, label, minutes, onChanged] {
                // Everything the coroutine needs comes in as a parameter, because the lambda
                // object is gone once this statement ends, while the parameters live on in the
                // coroutine's frame.
                startDetached([](QPointer<QWidget> self, QString label, int minutes,
                                 std::function<void(int)> onChanged) -> QCoro::Task<void> {
                    // 0 is a real choice and means that the phone is not silenced for that prayer.
                    QList<int> values{0, 10, 15, 20, 30, 45, 60};
                    // The sheet uses the same function as the row, so a choice reads the same in
                    // both: 10 and 15 take different words for minutes, and 0 has its own text.
                    std::function<QString(int)> text = &NotificationStatus::silenceMinutesLabel;
                    const auto chosen =
                        co_await pickMinutesSheet(self, 0.62, label, std::move(values), minutes, std::move(text));
                    // Nothing happens when the sheet is dismissed. A chosen 0 still passes, since
                    // the test is whether there is a value and not whether it is above 0. Calling
                    // an empty std::function would throw, hence the second test.
                    if (chosen && onChanged) onChanged(*chosen);
                }(self, label, minutes, onChanged));
            },
    });
    // The five prayers and Friday share this name, so it finds the rows as a group but does not
    // tell them apart.
    row->setObjectName(QStringLiteral("silenceMinutesRow"));
    return row;
}

}  // namespace

QCoro::Task<void> PrayerSilenceService::openAccessSettings() { co_return; }

// Explains why the permission is needed and waits for the answer. There are three results: true,
// false, or nothing when the sheet closes without a bool.
QCoro::Task<std::optional<bool>> showAccessExplainer(QWidget* context) {
    AdaptiveSheetOptions options;
    options.builder = [](QWidget*) -> QWidget* {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("silenceExplainer"));
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(24, 8, 24, 20);
        // The colour is passed as a function of the widget and not as a fixed value.
        const auto centred = [](const QString& t, qreal size, int weight) {
            return new SettingsText(
                t, textStyle(size, weight), [](const QWidget* w) { return settingsTextColor(w); }, std::nullopt,
                Qt::AlignHCenter);
        };
        layout->addWidget(centred(QCoreApplication::translate("PrayerSilenceScreen", "إذن «عدم الإزعاج»"), 24, 900));
        layout->addSpacing(16);
        layout->addWidget(centred(
            QCoreApplication::translate("PrayerSilenceScreen",
                                        "لا يستطيع التطبيق إسكات الهاتف إلا بإذنك بالتحكم في «عدم الإزعاج». ستُفتح "
                                        "صفحة في إعدادات النظام: فعّل فيها «Sabelune» ثم ارجع إلى هنا."),
            14, 400));
        layout->addSpacing(24);
        addExplainerAnswers(layout, box, QCoreApplication::translate("PrayerSilenceScreen", "فتح الإعدادات"),
                            QStringLiteral("silenceOpenSettings"),
                            QCoreApplication::translate("PrayerSilenceScreen", "ليس الآن"),
                            QStringLiteral("silenceNotNow"));
        // Takes up the spare height, so the text and the answers stay together at the top.
        layout->addStretch(1);
        return box;
    };
    options.maxSize = 0.9;
    const QVariant value = co_await showAdaptiveSheet(context, 0.5, std::move(options));
    // The type is tested before the value is read, because toBool() on an empty QVariant gives
    // false and would make a dismissed sheet look like a refusal.
    if (value.metaType().id() != QMetaType::Bool) co_return std::nullopt;
    co_return value.toBool();
}

// Creates the two observers, places them on the page and starts the first access check. The
// settings come from the registry and are held by reference, so they must outlive the screen.
SettingsPrayerSilenceScreen::SettingsPrayerSilenceScreen(QWidget* parent)
    : QWidget(parent), m_settings(Registry::instance().find<PrayerAlertSettings>()) {
    setObjectName(QStringLiteral("settingsPrayerSilenceScreen"));
    PrayerAlertSettings& s = m_settings;
    // Kept in a member because toggle() has to rebuild the switch when the stored value has not
    // changed and the watch therefore stays quiet.
    auto* master = m_master = new SettingsObserver([this, &s]() -> QWidget* {
        return new SettingsGroup(SettingsGroupOptions{
            .footer = QCoreApplication::translate(
                "PrayerSilenceScreen",
                "يُسكت الهاتف عند الأذان للمدة التي تختارها لكل صلاة، ثم يعود إلى ما كان عليه. وإن غيّرت وضع الصوت بنفسك "
                "أثناءها بقي كما اخترت. وإن كان الهاتف صامتًا أو في وضع «عدم الإزعاج» عند الأذان فلا يغيّر شيئًا. "
                "ويتجدّد لأسبوع قادم كلما فتحت التطبيق."),
            .rows = {new SettingsSwitchRow(SettingsSwitchRowOptions{
                .title = QCoreApplication::translate("PrayerSilenceScreen", "إسكات الهاتف عند الصلاة"),
                .value = s.prayerSilenceEnabled.value(),
                .onChanged = [this](bool v) { startDetached(toggle(v)); },
                .icon = faSolid(0xF6A9),
            })},
        });
    });
    master->watch(s.prayerSilenceEnabled);

    // Builds all that lies below the main switch. While silencing is off it returns an empty
    // widget, as a builder has to return one.
    m_details = new SettingsObserver([this, &s]() -> QWidget* {
        if (!s.prayerSilenceEnabled.value()) return new QWidget;
        QList<QWidget*> items;
        // m_access has three states. Comparing with false shows the warning after a check has said
        // no. Testing for "not true" would also show it while the first check is still running.
        if (m_access == std::optional<bool>(false)) {
            items << gap(24)
                  << new SettingsGroup(SettingsGroupOptions{
                         .rows = {new SettingsRow(SettingsRowOptions{
                             .title = QCoreApplication::translate("PrayerSilenceScreen", "الإذن غير مفعّل"),
                             .subtitle = QCoreApplication::translate(
                                 "PrayerSilenceScreen",
                                 "لن يُسكت الهاتف حتى تسمح للتطبيق بالتحكم في «عدم الإزعاج». المس لفتح الإعدادات."),
                             .icon = faSolid(0xF071),
                             .tint = QColor::fromRgba(0xFFE0563F),
                             .onTap = [] { startDetached(PrayerSilenceService::openAccessSettings()); },
                         })}});
        }
        // Both rows get the same current value, and their options are false and true, so exactly
        // one of them is marked.
        const bool vibrate = s.prayerSilenceVibrate.value();
        const std::function<void(const bool&)> setMode = [&s](const bool& v) {
            startDetached(s.setPrayerSilenceVibrate(v));
        };
        items << gap(32)
              << new SettingsGroup(SettingsGroupOptions{
                     .title = QCoreApplication::translate("PrayerSilenceScreen", "الوضع"),
                     .rows = {new SettingsCheckRow<bool>(SettingsCheckRow<bool>::Options{
                                  .title = QCoreApplication::translate("PrayerSilenceScreen", "صامت"),
                                  .option = false,
                                  .current = vibrate,
                                  .onSelect = setMode}),
                              new SettingsCheckRow<bool>(SettingsCheckRow<bool>::Options{
                                  .title = QCoreApplication::translate("PrayerSilenceScreen", "اهتزاز"),
                                  .option = true,
                                  .current = vibrate,
                                  .onSelect = setMode})}});
        QList<QWidget*> rows;
        // A prayer without a stored entry shows 20 minutes. The callback captures the prayer by
        // value, since the loop variable is gone by the time of a tap.
        for (PrayerName p : kFivePrayerNames)
            rows << minutesRow(this, prayerArabicName(p), s.prayerSilenceMinutes.value().value(p, 20),
                               [&s, p](int v) { startDetached(s.setPrayerSilenceMinutes(p, v)); });
        // Friday has its own setting outside the map, so a change here leaves dhuhr's minutes
        // alone.
        rows << minutesRow(this, QCoreApplication::translate("PrayerSilenceScreen", "الجمعة"),
                           s.prayerSilenceJumuahMinutes.value(),
                           [&s](int v) { startDetached(s.setPrayerSilenceJumuahMinutes(v)); });
        items << gap(32)
              << new SettingsGroup(SettingsGroupOptions{
                     .title = QCoreApplication::translate("PrayerSilenceScreen", "المدة من الأذان"),
                     .footer =
                         QCoreApplication::translate("PrayerSilenceScreen", "ويوم الجمعة تُحسب مدة الظهر من «الجمعة»."),
                     .rows = rows});
        return column(items);
    });
    // These are the settings the details read. m_access is a plain member that cannot be watched,
    // so refresh() calls rebuild() itself. The digit setting is here because the rows contain
    // numbers.
    m_details->watch(s.prayerSilenceEnabled)
        ->watch(s.prayerSilenceVibrate)
        ->watch(s.prayerSilenceMinutes)
        ->watch(s.prayerSilenceJumuahMinutes)
        ->watch(Registry::instance().find<AppearanceSettings>().useEasternNumerals);

    fillScreen(this, QCoreApplication::translate("PrayerSilenceScreen", "إسكات الهاتف عند الصلاة"),
               {master, m_details});
    // Access may have changed in the system settings while the application was in the background,
    // so it is checked again on return. Passing this as the context ends the connection when the
    // screen is destroyed.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) startDetached(refresh());
    });
    // The constructor cannot wait for the answer. The details are first built with access unknown
    // and then again when the check finishes.
    startDetached(refresh());
}

// Renews m_access and the details, then completes a request to turn silencing on that was waiting
// for access.
QCoro::Task<void> SettingsPrayerSilenceScreen::refresh() {
    QPointer<SettingsPrayerSilenceScreen> alive(this);
    const bool granted = co_await AlarmService::isSupported();
    // The screen may have been closed during the wait. No member may be touched before this test.
    if (!alive) co_return;
    m_access = granted;
    m_details->rebuild();
    // Without a waiting request, granted access alone does not turn silencing on. If access is
    // still refused, the request stays for a later return to the application.
    if (granted && m_pending) {
        // Cleared before the wait, so that a second refresh() running meanwhile does not store the
        // value again.
        m_pending = false;
        co_await m_settings.setPrayerSilenceEnabled(true);
    }
}

// Handles a tap on the main switch. Turning off needs no access, while turning on asks anew at
// each tap and does not rely on m_access, which may be out of date.
QCoro::Task<void> SettingsPrayerSilenceScreen::toggle(bool value) {
    QPointer<SettingsPrayerSilenceScreen> alive(this);
    if (!value) {
        // Drops a waiting request too. Otherwise a user who agreed in the explainer and then
        // switched off would find silencing on after the next refresh().
        m_pending = false;
        co_await m_settings.setPrayerSilenceEnabled(false);
        co_return;
    }
    const bool granted = co_await AlarmService::isSupported();
    if (!alive) co_return;
    if (granted) {
        // Storing the value is enough here, as both observers watch it: the switch and the details
        // follow by themselves.
        co_await m_settings.setPrayerSilenceEnabled(true);
        co_return;
    }
    // The switch shows off again: it turns on only with the permission.
    startDetached([](QPointer<SettingsPrayerSilenceScreen> self) -> QCoro::Task<void> {
        // This part is not awaited, so toggle() goes on to reset the switch without waiting for
        // the answer. The guarded pointer is a parameter and stays valid in the coroutine's frame.
        if (!self) co_return;
        const auto answer = co_await showAccessExplainer(self);
        // The screen is tested again after the sheet, which can stay open for long. A refusal and
        // a dismissal both end here with nothing changed.
        if (self && answer == std::optional<bool>(true)) {
            // Set before the settings are opened, so that the refresh() on return already finds
            // the request.
            self->m_pending = true;
            co_await PrayerSilenceService::openAccessSettings();
        }
    }(alive));
    // The switch goes back to the stored value.
    if (alive) m_master->rebuild();
}
