/*
 * Shows the prayer alarm page once it is known whether the platform has such alarms. The
 * constructor puts up an empty titled page and starts ask(), which waits for the answer and passes
 * it to showBody(); that swaps the placeholder for the settings or for a notice. The layout holds
 * one page at a time, at index 0.
 */
#include "features/settings/notifications/alarm_screen.h"

#include "core/notifications/alarm_service.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/settings/settings_group.h"
#include "ui/widgets/settings/settings_page.h"
#include "ui/widgets/settings/settings_row.h"
#include "features/settings/notifications/alarm_supported_body.h"
#include "features/settings/notifications/notification_panel.h"

#include <QCoreApplication>
#include <QLayout>
#include <QPointer>
#include <QVBoxLayout>

// The empty question makes the other constructor fall back to AlarmService::isSupported().
SettingsAlarmScreen::SettingsAlarmScreen(QWidget* parent) : SettingsAlarmScreen({}, parent) {}

SettingsAlarmScreen::SettingsAlarmScreen(SupportQuestion isSupported, QWidget* parent)
    : QWidget(parent), m_isSupported(isSupported ? std::move(isSupported)
                                                 : SupportQuestion([] { return AlarmService::isSupported(); })) {
    setObjectName(QStringLiteral("settingsAlarmScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SettingsPage(QCoreApplication::translate("AlarmScreen", "منبّه الصلاة"), {}, 100));
    // Must stay last: a question that is answered without waiting runs showBody() at once, and
    // that needs the layout and its placeholder in place.
    startDetached(ask());
}

QCoro::Task<void> SettingsAlarmScreen::ask() {
    QPointer<SettingsAlarmScreen> alive(this);
    bool supported = false;
    try {
        supported = co_await m_isSupported();
    } catch (...) {
        supported = false;  // a failed question counts as no
    }
    // The screen may have been closed during the wait, so its members are touched only if it still
    // exists.
    if (alive) showBody(supported);
}

void SettingsAlarmScreen::showBody(bool supported) {
    m_answered = true;
    // takeAt() gives up the layout item but leaves the page widget a child of this screen. Both
    // have to be disposed of, or the old page would stay visible under the new one.
    QLayoutItem* old = layout()->takeAt(0);
    if (old) {
        if (old->widget()) old->widget()->deleteLater();
        delete old;
    }
    if (supported) {
        // The screen passes itself as the context on which the body later opens its sheets and
        // toasts.
        layout()->addWidget(alarmSupportedBody(this));
        return;
    }
    auto* group = new SettingsGroup(SettingsGroupOptions{
        .footer = QCoreApplication::translate(
            "AlarmScreen", "المنبّه بكامل الشاشة على شاشة القفل متاح على iPhone بنظام iOS 26 أو أحدث. على إصدارك "
                           "الحالي يُستخدم التنبيه الصوتي العادي للإشعارات بدلاً من ذلك."),
        .rows = {new SettingsRow(SettingsRowOptions{
            .title = QCoreApplication::translate("AlarmScreen", "غير مدعوم على هذا الجهاز"),
            .subtitle = QCoreApplication::translate("AlarmScreen", "يتطلب iOS 26 أو أحدث."),
            .icon = faSolid(0xF1F6),
            .tint = QColor(0xFF8E8E93),
        })},
    });
    group->setObjectName(QStringLiteral("alarmUnsupported"));
    layout()->addWidget(new SettingsPage(QCoreApplication::translate("AlarmScreen", "منبّه الصلاة"), {group}, 100));
}
