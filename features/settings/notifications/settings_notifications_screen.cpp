/*
 * Builds the main notifications page: a master switch, a banner shown while the system blocks
 * notifications, route cards with live status texts, and a strip that reports diagnostics. The
 * three variable sections are SettingsObserver builders that read the shared PrayerAlertSettings
 * and ReminderSettings objects, and each watches the values its content depends on. Turning the
 * switch on runs a coroutine that stores the choice, asks for system permission, refreshes the
 * known system status and reports a refusal in a toast. Code that resumes after an await goes
 * through guarded pointers, because the page may have been closed meanwhile.
 */
#include "features/settings/notifications/settings_notifications_screen.h"

#include "core/notifications/notification_service.h"
#include "core/notifications/permission_prompt.h"
#include "core/services/appearance_settings.h"
#include "core/services/registry.h"
#include "core/services/prayer_alert_settings.h"
#include "core/services/reminder_settings.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/app_toast.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/settings/settings_group.h"
#include "ui/widgets/settings/settings_observer.h"
#include "ui/widgets/settings/settings_page.h"
#include "ui/widgets/settings/settings_row.h"
#include "ui/widgets/settings/settings_text.h"
#include "features/settings/notifications/notification_panel.h"
#include "features/settings/notifications/notification_statuses.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

using namespace notification_kit;

namespace {

// Opaque ARGB value, read through QColor::fromRgba; the banner's icon, fill and border all derive
// from it.
constexpr quint32 kRed = 0xFFE0563F;

// Returns null when no service is registered, so callers must test the result before using it.
NotificationService* notificationService() {
    auto& registry = Registry::instance();
    return registry.isRegistered<NotificationService>() ? &registry.find<NotificationService>() : nullptr;
}

// One row of the card table. The status text is computed when the table is built, so a card shows
// a new status only after its observer rebuilds it.
struct RouteCard {
    QString title;
    QString description;
    QString status;
    QString route;
    FaGlyph icon;
    // True gives the icon a faded text colour instead of the gold accent; entries that leave it
    // out stay gold.
    bool neutral = false;
};

}  // namespace

// Both pointers are guarded because the widget or the store may be destroyed while the coroutine
// is suspended; each is tested again before use.
QCoro::Task<void> handleNotificationsMasterToggle(QWidget* context, ReminderSettings& controller, bool value) {
    QPointer<QWidget> alive(context);
    QPointer<ReminderSettings> store(&controller);
    auto& alerts = Registry::instance().find<PrayerAlertSettings>();
    // Switching off needs no permission, so it stores the value and ends without a prompt or
    // toast.
    if (!value) {
        co_await alerts.setNotificationsEnabled(false);
        co_return;
    }
    // The choice is stored before the permission prompt and is not undone by a refusal: the switch
    // stays on, and the toast explains why nothing will arrive.
    co_await alerts.setNotificationsEnabled(true);
    bool granted = false;
    // With no registered service, granted stays false and the user gets the same toast as after a
    // refusal.
    if (NotificationService* service = notificationService()) {
        try {
            granted = co_await service->requestPermissionsAndReport();
        } catch (...) {
            // A failed request counts as a refusal, so the status refresh and the toast below
            // still run.
            granted = false;
        }
    }
    // Runs after the prompt so that the status takes the user's answer into account; the blocked
    // banner is driven by that status.
    if (store) co_await store->refreshOsNotificationStatus();
    if (alive && !granted)
        AppToast::show(
            alive,
            QCoreApplication::translate("SettingsNotificationsScreen",
                                        "الإشعارات محجوبة من إعدادات النظام. اسمح بها من هناك ثم عد للتطبيق."),
            faRegular(0xF0F3));
}

QString NotificationsBlockedBanner::cannotOpenText() {
    return QCoreApplication::translate(
        "SettingsNotificationsScreen",
        "لا يستطيع البرنامج فتح إعدادات الإشعارات على هذا الحاسوب؛ اسمح بها من إعدادات سطح المكتب ثم عد للتطبيق.");
}

// The opener is optional: when it is empty, a tap calls openOsNotificationSettings instead. Either
// one reports by its return value whether the settings opened.
NotificationsBlockedBanner::NotificationsBlockedBanner(QWidget* parent, Opener open) : QWidget(parent) {
    setObjectName(QStringLiteral("notificationsBlockedBanner"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SettingsRow(SettingsRowOptions{
        .title = QCoreApplication::translate("SettingsNotificationsScreen", "الإشعارات محجوبة من النظام"),
        .subtitle = QCoreApplication::translate(
            "SettingsNotificationsScreen",
            "لن يصلك الأذان ولا التذكيرات حتى تسمح بالإشعارات. اضغط هنا للسماح بها ثم عد للتطبيق."),
        .icon = faSolid(0xF071),
        .tint = QColor::fromRgba(kRed),
        .onTap =
            [this, open = std::move(open)] {
                const bool opened = open ? open() : openOsNotificationSettings();
                // Without this toast a tap would seem to do nothing on a desktop where the
                // settings cannot be opened.
                if (!opened) AppToast::show(this, cannotOpenText(), faSolid(0xF071));
            },
    }));
}

void NotificationsBlockedBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset keeps the one-pixel border inside the widget: at a width of 100 the
    // path runs from 0.5 to 99.5, so the stroke covers 0 to 1 and 99 to 100 and is not cut off.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    const QColor red = QColor::fromRgba(kRed);
    p.fillPath(path, fadedBy(red, 0.10));
    p.setPen(QPen(fadedBy(red, 0.35), 1));
    // No brush has been set, so this draws just the outline over the fill made above.
    p.drawPath(path);
}

NotificationDiagnosticsStrip::NotificationDiagnosticsStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("notificationDiagnosticsStrip"));
    setFixedHeight(32);
}

// Only the left button starts the timer; the release handler measures the hold from here.
void NotificationDiagnosticsStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_pressed.start();
}

void NotificationDiagnosticsStrip::mouseReleaseEvent(QMouseEvent* event) {
    // A release counts only if a left press started the timer, which is invalidated after each use
    // so that one press cannot be counted twice.
    if (event->button() != Qt::LeftButton || !m_pressed.isValid()) return;
    // The hold is judged on release, in milliseconds: 620 opens the diagnostics, 300 does nothing,
    // and nothing appears while the button is still down.
    const bool longPress = m_pressed.elapsed() >= 500;
    m_pressed.invalidate();
    if (longPress) startDetached(showDiagnostics());
}

// The strip may be destroyed while the service gathers its text, so after the await only locals
// are used. The text is logged even if the strip is gone; the toast needs it alive.
QCoro::Task<void> NotificationDiagnosticsStrip::showDiagnostics() {
    QPointer<QWidget> alive(this);
    // This text stays in place, and is both logged and shown, when no service is registered.
    QString text = QStringLiteral("diagnostics failed: no notification service");
    if (NotificationService* service = notificationService()) text = co_await service->diagnostics();
    qDebug().noquote() << QStringLiteral("[notif] ") + text;
    if (alive) {
        AppToastOptions options;
        // The toast gets a longer stay and no line count because the diagnostics text is meant to
        // be read in full.
        options.duration = std::chrono::seconds(8);
        options.maxLines = std::nullopt;
        AppToast::show(alive, text, faSolid(0xF05A), options);
    }
}

SettingsNotificationsScreen::SettingsNotificationsScreen(SettingsPushNamed push, QWidget* parent)
    : QWidget(parent), m_settings(Registry::instance().find<ReminderSettings>()), m_push(std::move(push)) {
    setObjectName(QStringLiteral("settingsNotificationsScreen"));
    // The builders and tap handlers below run after this constructor has returned. They may
    // capture s and alerts by reference because both names refer to the registry's objects, not to
    // locals.
    ReminderSettings& s = m_settings;
    PrayerAlertSettings& alerts = Registry::instance().find<PrayerAlertSettings>();

    // The toggle handler receives the page as its context, not the switch row, because the row is
    // replaced whenever this builder runs again, which the toggle itself causes.
    auto* master = new SettingsObserver([this, &s, &alerts]() -> QWidget* {
        const bool on = alerts.notificationsEnabled.value();
        auto* row = new SettingsSwitchRow(SettingsSwitchRowOptions{
            .title = QCoreApplication::translate("SettingsNotificationsScreen", "تفعيل الإشعارات"),
            .subtitle = NotificationStatus::masterSummary(alerts),
            .value = on,
            .onChanged = [this, &s](bool v) { startDetached(handleNotificationsMasterToggle(this, s, v)); },
            .icon = faRegular(0xF0F3),
        });
        row->setObjectName(QStringLiteral("notificationsMasterRow"));
        return new NotificationPanel({row}, on, QMargins(2, 6, 2, 6));
    });
    // The per-prayer values and the numeral setting are watched for the sake of the summary
    // subtitle; a new input to that summary needs a watch here, or the text goes stale.
    master->watch(alerts.notificationsEnabled)
        ->watch(alerts.notifFajr)
        ->watch(alerts.notifDhuhr)
        ->watch(alerts.notifAsr)
        ->watch(alerts.notifMaghrib)
        ->watch(alerts.notifIsha)
        ->watch(alerts.notifShurouq)
        ->watch(alerts.notifJumuah)
        ->watch(Registry::instance().find<AppearanceSettings>().useEasternNumerals);

    auto* banner = new SettingsObserver([&s]() -> QWidget* {
        // The status has three states, and the banner needs a definite true. Both false and not
        // yet known give an empty widget.
        if (s.osNotificationsDenied.value() != std::optional<bool>(true)) return new QWidget;
        // The gap is built with the banner so that no blank space remains when the banner is
        // absent.
        return column({gap(16), new NotificationsBlockedBanner});
    });
    banner->watch(s.osNotificationsDenied);

    auto* cards = new SettingsObserver([this, &s, &alerts]() -> QWidget* {
        // While the master switch is off the cards still show their statuses, but their rows are
        // disabled.
        const bool on = alerts.notificationsEnabled.value();
        const QList<RouteCard> table{
            {QCoreApplication::translate("SettingsNotificationsScreen", "قبل الأذان"),
             QCoreApplication::translate("SettingsNotificationsScreen", "تنبيه اختياري قبل دخول وقت الصلاة."),
             NotificationStatus::beforeAthanSummary(alerts), QStringLiteral("/settings/notifications/before-athan"),
             faSolid(0xF056)},
            {QCoreApplication::translate("SettingsNotificationsScreen", "وقت الأذان"),
             QCoreApplication::translate("SettingsNotificationsScreen", "التحكم في تنبيه كل صلاة عند دخول وقتها."),
             NotificationStatus::onAthanSummary(alerts), QStringLiteral("/settings/notifications/on-athan"),
             faRegular(0xF017)},
            {QCoreApplication::translate("SettingsNotificationsScreen", "بعد الأذان"),
             QCoreApplication::translate("SettingsNotificationsScreen", "تذكير الإقامة بعد الأذان بعدد دقائق تختاره."),
             NotificationStatus::afterAthanSummary(alerts), QStringLiteral("/settings/notifications/after-athan"),
             faSolid(0xF055)},
            {QCoreApplication::translate("SettingsNotificationsScreen", "إشعارات أخرى"),
             QCoreApplication::translate("SettingsNotificationsScreen", "الأذكار، الصيام، وإشعارات مخصصة."),
             NotificationStatus::otherSummary(s), QStringLiteral("/settings/notifications/other"), faSolid(0xF141),
             true},
            {QCoreApplication::translate("SettingsNotificationsScreen", "تنبيهات الأذكار"),
             QCoreApplication::translate("SettingsNotificationsScreen", "تنبيهات متكررة لأذكار قصيرة تختارها."),
             NotificationStatus::dhikrRemindersSummary(s), QStringLiteral("/settings/notifications/adhkar"),
             faSolid(0xF5BB)},
            {QCoreApplication::translate("SettingsNotificationsScreen", "المناسبات الإسلامية"),
             QCoreApplication::translate("SettingsNotificationsScreen",
                                         "تذكير بالصيام والعيدين وعشر ذي الحجة وعرفة وعاشوراء."),
             NotificationStatus::occasionsSummary(s), QStringLiteral("/settings/notifications/occasions"),
             faSolid(0xF699)},
        };
        QList<QWidget*> items;
        for (const RouteCard& card : table) {
            // Gaps go between cards, not before the first: six cards give five gaps.
            if (!items.isEmpty()) items << gap(8);
            // The tap handler copies the route, since the table it comes from is gone once the
            // builder returns.
            auto* row = new SettingsRow(SettingsRowOptions{
                .title = card.title,
                .subtitle = card.description,
                .icon = card.icon,
                .tint = card.neutral ? std::optional<QColor>(fadedBy(settingsTextColor(nullptr), 0.55))
                                     : std::optional<QColor>(QColor::fromRgba(AppColors::kAccentGold)),
                .value = card.status,
                .onTap = [this, route = card.route] { m_push(this, route); },
                .enabled = on,
            });
            row->setObjectName(QStringLiteral("notificationRouteCard"));
            items << new NotificationPanel({row}, false, QMargins(2, 4, 2, 4));
        }
        // Shown only when the exemption is known to be missing; an unknown state adds no row.
        // Unlike the route cards, this row does not follow the master switch.
        if (s.ignoringBatteryOptimizations.value() == std::optional<bool>(false)) {
            items << gap(8)
                  << new NotificationPanel(
                         {new SettingsRow(SettingsRowOptions{
                             .title = QCoreApplication::translate("SettingsNotificationsScreen", "التشغيل في الخلفية"),
                             .subtitle = QCoreApplication::translate(
                                 "SettingsNotificationsScreen",
                                 "اسمح للتطبيق بالعمل في الخلفية كي لا يوقف النظام الأذان توفيراً للبطارية."),
                             .icon = faSolid(0xF242),
                             .value = QCoreApplication::translate("SettingsNotificationsScreen", "غير مسموح"),
                             .onTap = [&s] { startDetached(s.requestBatteryOptimizationExemption()); },
                         })},
                         false, QMargins(2, 4, 2, 4));
        }
        return column(items);
    });
    {
        // These watches cover what the card builder reads: the switch, the inputs of the status
        // texts, the battery state and the numeral style. A card with a new source needs its own
        // watch.
        cards->watch(alerts.notificationsEnabled)
            ->watch(alerts.alertLeadTimes())
            ->watch(alerts.prayerAlertSwitches())
            ->watch(s.reminderChoices())
            ->watch(s.ignoringBatteryOptimizations)
            ->watch(Registry::instance().find<AppearanceSettings>().useEasternNumerals);
    }

    // The order given here is the order on the page. The banner brings its own gap, so only the
    // cards need one listed.
    fillScreen(this, QCoreApplication::translate("SettingsNotificationsScreen", "الإشعارات"),
               {master, banner, gap(24), cards,
                new SettingsFooterText(QCoreApplication::translate(
                    "SettingsNotificationsScreen", "يتم استخدام هذه الإعدادات عند جدولة تنبيهات اليوم، وتستخدم "
                                                   "تنبيهات الأذكار صوت النظام.")),
                new NotificationDiagnosticsStrip});
}
