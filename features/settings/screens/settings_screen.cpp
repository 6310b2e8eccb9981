/*
 * Builds the main settings page: general settings, notifications, starting at sign-in, and the
 * rows about the app. Most rows show a short summary and hand a route to the push function given
 * to the constructor. The general and notification groups sit in SettingsObservers and are built
 * again when a watched value changes, while the last group is built once and only its unread mark
 * is refreshed, by a signal. The sign-in group keeps its own state: it asks the platform when
 * first shown, then shows a change at once and takes it back if the platform refuses.
 */
#include "features/settings/screens/settings_screen.h"

#include "core/constants/islamic_occasion_ids.h"
#include "core/l10n/app_language.h"
#include "core/l10n/numerals.h"
#include "core/notifications/reminders/dhikr_reminder_options.h"
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "core/services/prayer_alert_settings.h"
#include "core/services/reminder_settings.h"
#include "features/adhan/windows_desktop_bridge.h"
#include "core/startup/detached_task.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/settings/notifications/notification_panel.h"
#include "features/settings/notifications/notification_statuses.h"
#include "ui/theme/app_colors.h"
#include "ui/widgets/new_badge.h"
#include "ui/widgets/settings/settings_group.h"
#include "ui/widgets/settings/settings_observer.h"
#include "ui/widgets/settings/settings_page.h"
#include "ui/widgets/settings/settings_row.h"
#include "features/settings/screens/settings_appearance_screen.h"
#include "features/settings/notifications/settings_notifications_screen.h"
#include "features/settings/settings_summaries.h"
#include "features/support/app_support.h"
#include "features/support/support_controller.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>

#include <QPointer>
#include <QVBoxLayout>

namespace {

// The top byte is the alpha, and fromRgba() keeps it: 0xFF5B8DEF is opaque, while 0x005B8DEF would
// be fully transparent. A colour passed here needs its leading FF.
QColor tint(quint32 argb) { return QColor::fromRgba(argb); }

// Collects one number per entry of kAllPrayerNames, in that order. The result carries no names, so
// the position is the only link between a number and its prayer.
QList<int> sixPrayers(const std::function<int(PrayerName)>& minutes) {
    QList<int> out;
    for (PrayerName p : kAllPrayerNames) out.append(minutes(p));
    return out;
}

// The same over kFivePrayerNames, used for the iqama times.
QList<int> fivePrayers(const std::function<int(PrayerName)>& minutes) {
    QList<int> out;
    for (PrayerName p : kFivePrayerNames) out.append(minutes(p));
    return out;
}

}  // namespace

// Sits at the end of the support row and shows either a count of unread messages or the usual
// chevron. The count is fetched through `unread` at each refresh(), so the mark never stores it
// apart from the label's text.
SupportUnreadMark::SupportUnreadMark(std::function<int()> unread, QWidget* parent)
    : QWidget(parent), m_unread(std::move(unread)) {
    setObjectName(QStringLiteral("supportUnreadBadge"));
    // Mouse events pass through the mark and its children to the widget beneath, so a tap on the
    // count still reaches the row.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pill = new QLabel(this);
    m_pill->setObjectName(QStringLiteral("supportUnreadPill"));
    m_pill->setTextFormat(Qt::PlainText);
    m_pill->setAlignment(Qt::AlignCenter);
    QFont f = m_pill->font();
    f.setPixelSize(12);
    f.setWeight(QFont::ExtraBold);
    m_pill->setFont(f);
    // The radius of 10 is half the minimum height of 20, which gives a single digit round ends; a
    // longer count widens the pill, with 7 pixels of padding on each side.
    m_pill->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 10px; padding: 0 7px;")
                              .arg(AppColors::gold().name()));
    m_pill->setMinimumSize(20, 20);
    m_chevron = new SettingsRowChevron(true, this);
    layout->addWidget(m_pill, 0, Qt::AlignVCenter);
    layout->addWidget(m_chevron, 0, Qt::AlignVCenter);
    // Settles which of the two parts is hidden before the mark is first shown or asked.
    refresh();
}

// Picks the part to show from the current count. With 3 unread the pill reads 3 in the chosen
// digits, the chevron is hidden and the accessible name states the number; with 0 the chevron is
// left and the accessible name is cleared. A missing count function counts as 0, and a negative
// count is treated like 0.
void SupportUnreadMark::refresh() {
    const int unread = m_unread ? m_unread() : 0;
    m_pill->setText(formatNumerals(QString::number(unread)));
    setAccessibleName(unread > 0 ? QCoreApplication::translate("SettingsScreen", "رسائل غير مقروءة: %1").arg(unread)
                                 : QString());
    // setHidden rather than show(): before the row adopts the mark, showing
    // a part would make it a window of its own.
    m_pill->setHidden(unread <= 0);
    // The exact opposite of the pill's condition, so one of the two is hidden at any count, never
    // both or neither.
    m_chevron->setHidden(unread > 0);
}

// Asks isHidden() and not isVisible(): the latter is also false while a parent isn't on screen,
// whereas this reports the choice made by refresh().
bool SupportUnreadMark::showsCount() const { return !m_pill->isHidden(); }

// The text is set even while the pill is hidden, so with nothing unread this is a zero and not an
// empty string; showsCount() tells whether it can be seen.
QString SupportUnreadMark::countText() const { return m_pill->text(); }

// Wraps the two bridge calls as a pair of functions. LaunchAtSignInGroup knows the platform only
// through this pair, so it works with any other pair as well.
LaunchAtSignInPort LaunchAtSignInPort::desktopChannel() {
    return {[] { return WindowsDesktopBridge::launchAtSignIn(); },
            [](bool enabled) { return WindowsDesktopBridge::setLaunchAtSignIn(enabled); }};
}

// The layout has to exist before rebuild(), which adds the group to it. The state isn't known yet,
// so the first row is built off and disabled; the platform is asked later, from showEvent().
LaunchAtSignInGroup::LaunchAtSignInGroup(LaunchAtSignInPort port, QWidget* parent)
    : QWidget(parent), m_port(std::move(port)) {
    setObjectName(QStringLiteral("launchAtSignInGroup"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// Replaces the whole group with one built from m_state, so callers set m_state first. No value
// means unknown and gives a disabled switch in the off position; true or false gives an enabled
// switch in that position.
void LaunchAtSignInGroup::rebuild() {
    const bool known = m_state.has_value();
    auto* row = new SettingsSwitchRow(SettingsSwitchRowOptions{
#ifdef Q_OS_WIN
        .title = QCoreApplication::translate("SettingsScreen", "التشغيل مع بدء Windows"),
#else
        .title = QCoreApplication::translate("SettingsScreen", "التشغيل عند تسجيل الدخول"),
#endif
        .subtitle = QCoreApplication::translate("SettingsScreen", "يعمل في الخلفية ليرفع الأذان دون فتحه"),
        .value = m_state.value_or(false),
        .onChanged = [this](bool v) { startDetached(change(v)); },
        .icon = faSolid(0xF011),
        .tint = tint(0xFF5B8DEF),
        .enabled = known,
    });
    auto* group = new SettingsGroup(SettingsGroupOptions{
        .footer = QCoreApplication::translate(
            "SettingsScreen", "بعد إغلاق النافذة يبقى Sabelune في شريط المهام بجوار الساعة ليرفع الأذان في وقته. "
                              "للخروج منه تمامًا انقر أيقونته بالزر الأيمن."),
        .rows = {row},
    });
    // The old group is hidden at once, so that two groups don't show together until the event loop
    // deletes it. It can't be deleted right here, because change() may get to this point while the
    // old row's handler is still running, for instance when the port has no change function.
    if (m_group) {
        layout()->removeWidget(m_group);
        m_group->hide();
        m_group->deleteLater();
    }
    m_group = group;
    m_row = row;
    layout()->addWidget(group);
    // A widget added to a parent that is already visible doesn't appear with it at once, so it is
    // shown here. Before the first show nothing is needed, as children appear together with their
    // parent.
    if (isVisible()) group->show();
}

// Asks the platform once, on the first show. The page may be hidden and shown many times; after
// the first, m_state changes only through change().
void LaunchAtSignInGroup::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_asked) return;
    // Set before the request starts, so another show event during the wait doesn't send a second
    // one.
    m_asked = true;
    startDetached(ask());
}

// Fetches the current state and enables the switch when there is one. If the port has no query
// function, or the answer is empty, m_state stays without a value and the rebuilt row remains
// disabled.
QCoro::Task<void> LaunchAtSignInGroup::ask() {
    QPointer<LaunchAtSignInGroup> self(this);
    std::optional<bool> answer;
    if (m_port.query) answer = co_await m_port.query();
    // The group may have been destroyed during the await, so this comes before the first use of a
    // member.
    if (!self) co_return;
    m_state = answer;
    rebuild();
}

// Shows the new state first and asks the platform afterwards. Turning the switch on sets m_state
// to true and queues a rebuild; if the platform then answers false, m_state goes back to false and
// the row is built again in the off position.
QCoro::Task<void> LaunchAtSignInGroup::change(bool value) {
    QPointer<LaunchAtSignInGroup> self(this);
    // Set before the queued rebuild reads it. That call has this group as its context object, so
    // Qt drops it if the group is destroyed first.
    m_state = value;
    // The row that called us is replaced after this turn, not under its handler.
    QMetaObject::invokeMethod(
        this, [this] { rebuild(); }, Qt::QueuedConnection);
    // Starts as false, so a port without a change function counts as a refusal and the switch
    // returns to where it was.
    bool done = false;
    if (m_port.change) done = co_await m_port.change(value);
    // On success there is nothing left to do, since the queued rebuild draws the state set above.
    if (!self || done) co_return;
    // A switch reports only a flip, so the state before it was the opposite of `value`.
    m_state = !value;
    rebuild();
}

// The three settings objects are kept by reference and read by the group builders, so they must
// outlive the screen. They are bound in the initializer list, before the body calls the build
// methods that use them. `launch` is only passed on to the sign-in group.
SettingsScreen::SettingsScreen(SettingsPushNamed push, LaunchAtSignInPort launch, QWidget* parent)
    : QWidget(parent), m_settings(Registry::instance().find<ReminderSettings>()),
      m_appearance(Registry::instance().find<AppearanceSettings>()),
      m_alerts(Registry::instance().find<PrayerAlertSettings>()), m_push(std::move(push)) {
    setObjectName(QStringLiteral("settingsScreen"));
    QList<QWidget*> children;
    children << buildGeneralGroup() << notification_kit::gap(32) << buildNotificationsGroup();
    children << notification_kit::gap(32) << new LaunchAtSignInGroup(std::move(launch));
    children << notification_kit::gap(32) << buildAboutGroup();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new SettingsPage(QCoreApplication::translate("SettingsScreen", "الإعدادات"), children, 100, this));
}

// The one way out of this page for rows with a route. Without a push function such rows do
// nothing; otherwise the screen itself is passed along as the context.
void SettingsScreen::open(const QString& route) {
    if (m_push) m_push(this, route);
}

// Builds the rows for city, prayer times, language, date, appearance and home page, with a summary
// value on those that have one. The builder runs again on a watched change, so it reads its values
// inside the lambda.
QWidget* SettingsScreen::buildGeneralGroup() {
    auto* observer = new SettingsObserver([this]() -> QWidget* {
        // The controller may not be registered. The row then gets the summary for no city, an
        // unset automatic location and an empty method, instead of the page failing.
        auto* prayer = Registry::instance().tryFind<PrayerTimesController>();
        const QString city =
            prayer ? SettingsSummaries::cityValue(prayer->selectedCity.value(), prayer->isLocationAuto.value(),
                                                  prayer->calculationMethod.value())
                   : SettingsSummaries::cityValue(std::nullopt, false, QString());
        // Taken from the language screen's own title function, so that the row and the page it
        // opens carry the same words.
        const QString languageTitle = SettingsLanguageScreen::title(AppLanguage::notifier().value());
        // `route` is copied into the tap handler, because the tap comes long after this helper and
        // its parameters are gone.
        auto row = [this](QString title, FaGlyph icon, quint32 color, std::optional<QString> value, QString route) {
            return new SettingsRow(SettingsRowOptions{.title = std::move(title),
                                                      .icon = icon,
                                                      .tint = tint(color),
                                                      .value = std::move(value),
                                                      .onTap = [this, route] { open(route); }});
        };
        return new SettingsGroup(SettingsGroupOptions{
            .rows = {
                row(QCoreApplication::translate("SettingsScreen", "الموقع"), faSolid(0xF3C5), 0xFFE0563F, city,
                    QStringLiteral("/city-picker")),
                row(QCoreApplication::translate("SettingsScreen", "المواقيت"), faSolid(0xF017), 0xFFC5A059,
                    std::nullopt, QStringLiteral("/settings/prayer-times")),
                row(languageTitle, faSolid(0xF1AB), 0xFF2D8CF0,
                    m_appearance.useEasternNumerals.value() ? QStringLiteral("١٢٣٤") : QStringLiteral("1234"),
                    QStringLiteral("/settings/language")),
                row(QCoreApplication::translate("SettingsScreen", "التاريخ"), faSolid(0xF073), 0xFF12B5A5, std::nullopt,
                    QStringLiteral("/settings/date")),
                row(QCoreApplication::translate("SettingsScreen", "المظهر"), faSolid(0xF53F), 0xFF8B5CF6,
                    SettingsSummaries::themeModeLabel(m_appearance.themeMode.value(), m_appearance.isDarkThemeActive(),
                                                      m_appearance.darkOled.value()),
                    QStringLiteral("/settings/appearance")),
                row(QCoreApplication::translate("SettingsScreen", "الصفحة الرئيسية"), faSolid(0xF015), 0xFF3D9A5B,
                    std::nullopt, QStringLiteral("/settings/home-layout")),
            }});
    });
    // One entry for each value read by the builder: digits for the 1234 sample, theme and OLED
    // mode for the appearance summary, language for the title of the language row.
    observer->watch(m_appearance.useEasternNumerals)
        ->watch(m_appearance.themeMode)
        ->watch(m_appearance.darkOled)
        ->watch(AppLanguage::notifier());
    // The city summary depends on three values of the controller, so they are watched when there
    // is one; a null controller has nothing to watch.
    if (auto* prayer = Registry::instance().tryFind<PrayerTimesController>())
        observer->watch(prayer->selectedCity)->watch(prayer->isLocationAuto)->watch(prayer->calculationMethod);
    return observer;
}

// Builds the help, news, sharing, about and support rows without an observer. The texts and the
// support subtitle stay as they were when the page was made; the unread mark is the part that
// follows later changes.
QWidget* SettingsScreen::buildAboutGroup() {
    // The optional parameters exist for the support row, the one with a subtitle and a trailing
    // mark. It also passes no tint.
    auto row = [this](QString title, FaGlyph icon, std::optional<QColor> color, QString route,
                      std::optional<QString> subtitle = std::nullopt, QWidget* trailing = nullptr) {
        return new SettingsRow(SettingsRowOptions{.title = std::move(title),
                                                  .subtitle = std::move(subtitle),
                                                  .icon = icon,
                                                  .tint = color,
                                                  .trailing = trailing,
                                                  .onTap = [this, route] { open(route); }});
    };
    // Without a support server no message leaves and no reply comes: the
    // row says so instead of promising one, and a tap says it again.
    const bool support = AppSupport::available();
    // The support controller is made only once a conversation is; until
    // then there is nothing unread and the mark shows the chevron.
    auto* supportMark = new SupportUnreadMark([] { return AppSupport::unread(); });
    // With no controller there is no signal to follow, and the mark keeps what its constructor
    // set. The mark is also the context of the connection, so Qt disconnects the lambda when the
    // mark is destroyed and its raw pointer is never used after that.
    if (SupportController* controller = AppSupport::current())
        connect(controller, &SupportController::changed, supportMark, [supportMark] { supportMark->refresh(); });
    return new SettingsGroup(SettingsGroupOptions{
        .title = QCoreApplication::translate("SettingsScreen", "حول التطبيق"),
        .rows = {
            row(QCoreApplication::translate("SettingsScreen", "المساعدة"), faRegular(0xF059), tint(0xFF2D8CF0),
                QStringLiteral("/settings/help")),
            row(QCoreApplication::translate("SettingsScreen", "ما الجديد"), faSolid(0xF06B), tint(0xFFE0563F),
                kWhatsNewRoute),
            row(QCoreApplication::translate("SettingsScreen", "شارك التطبيق"), faSolid(0xF1E0), tint(0xFF3D9A5B),
                kShareRoute),
            row(QCoreApplication::translate("SettingsScreen", "حول التطبيق"), faSolid(0xF05A), tint(0xFF8B5CF6),
                QStringLiteral("/settings/about")),
            row(QCoreApplication::translate("SettingsScreen", "تواصل معنا"), faRegular(0xF086), std::nullopt,
                kSupportRoute,
                support
                    ? QCoreApplication::translate(
                          "SettingsScreen", "اكتب لنا من هنا، مع صور أو مقاطع أو رسالة صوتية، ويأتيك الرد في التطبيق.")
                    : AppSupport::notConfiguredText(),
                supportMark),
        }});
}

// Builds the master switch and a row for each kind of alert, its summary worked out from the
// current settings. Everything shown is computed again in each build, so no count is kept between
// builds.
QWidget* SettingsScreen::buildNotificationsGroup() {
    auto* observer = new SettingsObserver([this]() -> QWidget* {
        ReminderSettings& s = m_settings;
        // The master switch decides whether most rows below are enabled. Two rows pass true
        // instead: the notification hub and the iqama times, which can be opened while
        // notifications are off.
        const bool on = m_alerts.notificationsEnabled.value();
        auto row = [this](QString title, FaGlyph icon, quint32 color, QString value, bool enabled, QString route,
                          QWidget* badge = nullptr) {
            return new SettingsRow(SettingsRowOptions{.title = std::move(title),
                                                      .icon = icon,
                                                      .tint = tint(color),
                                                      .value = std::move(value),
                                                      .onTap = [this, route] { open(route); },
                                                      .enabled = enabled,
                                                      .badge = badge});
        };
        // Counts the reminders switched on among the known options: with three options of which
        // two are enabled, the summary receives 2.
        int reminders = 0;
        for (const auto& option : dhikrReminderOptions()) reminders += s.dhikrReminderEnabled(option.id) ? 1 : 0;
        // Five bare flags in a fixed order: before Fajr, before Dhuhr, after Dhuhr, after Maghrib,
        // after Isha. rawatibSummary() gets no names with them, so the order must stay in step
        // with what it expects.
        const QList<bool> rawatib = {s.rawatibFajrBeforeEnabled.value(), s.rawatibDhuhrBeforeEnabled.value(),
                                     s.rawatibDhuhrAfterEnabled.value(), s.rawatibMaghribAfterEnabled.value(),
                                     s.rawatibIshaAfterEnabled.value()};
        const auto& occasions = islamicOccasionIds();
        // Counts over the known occasions and not over the stored list, so an id that is no longer
        // known isn't counted and the number can't exceed the total. With a, b and c known and a,
        // b and x stored as disabled, the result is 2 out of 3.
        int occasionsOff = 0;
        for (const QString& id : occasions) occasionsOff += s.disabledOccasionIds.value().contains(id) ? 1 : 0;

        QList<QWidget*> rows;
        // The switch shows the setting as of this build. A tap hands the wanted value to a
        // coroutine, with the screen as the widget it may need; notificationsEnabled is watched,
        // so the setting and not the tap decides what the next build shows.
        rows << new SettingsSwitchRow(SettingsSwitchRowOptions{
            .title = QCoreApplication::translate("SettingsScreen", "تفعيل الإشعارات"),
            .value = on,
            .onChanged = [this](bool v) { startDetached(handleNotificationsMasterToggle(this, m_settings, v)); },
            .icon = faSolid(0xF0F3),
            .tint = tint(0xFFC5A059),
        });
        // The notification hub: every group of alerts on one page, each
        // with its state, besides the shortcuts to them below.
        rows << row(QCoreApplication::translate("SettingsScreen", "إعدادات الإشعارات"), faSolid(0xF0F3), 0xFF8B8578,
                    QString(), true, QStringLiteral("/settings/notifications"));
        // The Friday prayer has its own lead time, so it is passed beside the six and isn't part
        // of that list.
        rows << row(QCoreApplication::translate("SettingsScreen", "قبل الأذان"), faSolid(0xF252), 0xFFE0A030,
                    SettingsSummaries::alertCountSummary(
                        sixPrayers([this](PrayerName p) { return m_alerts.preAdhanMinutesForPrayer(p); }),
                        m_alerts.preAdhanMinutesForJumuah()),
                    on, QStringLiteral("/settings/notifications/before-athan"),
                    NewBadge::tag(QStringLiteral("prayer.preFajrMinutes")));
        rows << row(QCoreApplication::translate("SettingsScreen", "وقت الأذان"), faSolid(0xF0A1), 0xFFC5A059,
                    SettingsSummaries::onAthanSummary(m_alerts.activeAtAdhanSlotCount()), on,
                    QStringLiteral("/settings/notifications/on-athan"),
                    NewBadge::tag(QStringLiteral("prayer.firstFajr")));
        rows << row(QCoreApplication::translate("SettingsScreen", "بعد الأذان"), faSolid(0xF1DA), 0xFF2D8CF0,
                    NotificationStatus::afterAthanSummary(m_alerts), on,
                    QStringLiteral("/settings/notifications/after-athan"));
        // Uses the five-prayer list, unlike the row for alerts before the adhan.
        rows << row(QCoreApplication::translate("SettingsScreen", "وقت الإقامة"), faSolid(0xF2F2), 0xFF12B5A5,
                    SettingsSummaries::iqamaTimeSummary(
                        fivePrayers([this](PrayerName p) { return m_alerts.iqamaTimeMinutesForPrayer(p); })),
                    true, QStringLiteral("/settings/notifications/iqama-time"));
        rows << row(QCoreApplication::translate("SettingsScreen", "إشعارات أخرى"), faSolid(0xF185), 0xFFF97316,
                    SettingsSummaries::otherNotificationsSummary(s.morningAdhkarEnabled.value(),
                                                                 s.eveningAdhkarEnabled.value()),
                    on, QStringLiteral("/settings/notifications/other"));
        rows << row(QCoreApplication::translate("SettingsScreen", "تنبيهات الأذكار"), faSolid(0xF684), 0xFF3D9A5B,
                    SettingsSummaries::dhikrRemindersSummary(reminders), on,
                    QStringLiteral("/settings/notifications/adhkar"));
        rows << row(QCoreApplication::translate("SettingsScreen", "المناسبات الإسلامية"), faSolid(0xF699), 0xFF8B5CF6,
                    SettingsSummaries::occasionsSummary(s.occasionRemindersEnabled.value(), occasionsOff,
                                                        static_cast<int>(occasions.size())),
                    on, QStringLiteral("/settings/notifications/occasions"));
        rows << row(QCoreApplication::translate("SettingsScreen", "السنن الرواتب"), faSolid(0xF678), 0xFF6366F1,
                    SettingsSummaries::rawatibSummary(s.rawatibRemindersEnabled.value(), rawatib), on,
                    QStringLiteral("/settings/notifications/rawatib"));
        // The battery-saving row needs a platform that reports the exemption;
        // the status stays absent on the desktop.
        if (s.ignoringBatteryOptimizations.value() == std::optional<bool>(false)) {
            // Added only for a status known to be false. An absent status and true both compare
            // unequal to an optional holding false, whereas a plain truth test couldn't tell
            // absent from false.
            rows << new SettingsRow(SettingsRowOptions{
                .title = QCoreApplication::translate("SettingsScreen", "التشغيل في الخلفية"),
                .subtitle = QCoreApplication::translate(
                    "SettingsScreen", "اسمح للتطبيق بالعمل في الخلفية كي لا يوقف النظام الأذان توفيراً للبطارية."),
                .icon = faSolid(0xF240),
                .tint = tint(0xFFE0563F),
                .value = QCoreApplication::translate("SettingsScreen", "غير مسموح"),
                .onTap = [this] { startDetached(m_settings.requestBatteryOptimizationExemption()); },
            });
        }
        return new SettingsGroup(SettingsGroupOptions{.rows = rows});
    });
    // The `s` inside the builder is local to that lambda, so the watch list needs its own.
    ReminderSettings& s = m_settings;
    // Covers the settings that the rows read, some of them through grouped observables such as
    // alertLeadTimes(), and the digit style for the numbers in the summaries. A new row that reads
    // a value outside this list needs a watch() of its own, or its summary would stay old until
    // another value changed.
    observer->watch(m_alerts.notificationsEnabled)
        ->watch(m_alerts.alertLeadTimes())
        ->watch(m_alerts.iqamaTimeMinutesByPrayer)
        ->watch(m_alerts.iqamaTimeMinutesJumuah)
        ->watch(m_alerts.prayerAlertSwitches())
        ->watch(s.reminderChoices())
        ->watch(s.ignoringBatteryOptimizations)
        ->watch(m_appearance.useEasternNumerals);
    return observer;
}
