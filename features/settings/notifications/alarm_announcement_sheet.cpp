/*
 * Builds the sheet that announces the full-screen fajr alarm and acts on its three buttons.
 * alarmAnnouncementBody() makes the content and presentAlarmAnnouncementSheet() shows it. The main
 * button starts enable() as a detached task, which asks for the right, closes the sheet and then
 * switches the alarm on, so that task can still be running after the sheet has gone. For this
 * reason the code holds the body and its window through QPointers.
 */
#include "features/settings/notifications/alarm_announcement_sheet.h"

#include "features/settings/notifications/alarm_supported_body.h"
#include "features/settings/notifications/notice_sheet_text.h"

#include "core/constants/prayer_name.h"
#include "core/navigation/navigator.h"
#include "core/notifications/alarm_service.h"
#include "core/services/prayer_alert_settings.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "platform/prefs/preferences.h"
#include "ui/theme/app_colors.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_handle.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Asks for the alarm right, records that it was asked, closes the sheet and
// says what came of it.
QCoro::Task<void> enable(QPointer<QWidget> body) {
    // The window is looked up before the first wait, because the body may be destroyed while the
    // permission question is open or once the sheet closes. The toast needs a widget that outlives
    // the sheet.
    QPointer<QWidget> window = body ? body->window() : nullptr;
    const QString answer = co_await AlarmService::requestPermission();
    // Stored whatever the answer was. toggleAlarm() reads the same key, so someone who was asked
    // here does not get the explainer again when flipping a switch in the alarm settings.
    Preferences::instance().setBool(QLatin1String(kPrayerAlarmAuthRequestedKey), true);
    if (body)
        if (SheetRoute* route = SheetRoute::of(body)) route->close();
    // Only this exact answer counts as granted; any other string leads to the message that the
    // right was not given, and leaves the alarm setting as it was.
    if (answer == QLatin1String("authorized")) {
        if (auto* alerts = Registry::instance().tryFind<PrayerAlertSettings>())
            co_await alerts->setPrayerAlarmEnabled(PrayerName::fajr, true);
        // Saving is another wait, during which the window may have closed, so the pointer is
        // tested after it.
        if (window)
            AppToast::show(
                window,
                QCoreApplication::translate("AlarmAnnouncementSheet", "منبّه الفجر") + u'\n' +
                    QCoreApplication::translate("AlarmAnnouncementSheet", "تم تفعيل منبّه الفجر بكامل الشاشة."),
                faSolid(0xF0F3));
    } else if (window) {
        AppToast::show(window,
                       QCoreApplication::translate("AlarmAnnouncementSheet", "منبّه الصلاة") + u'\n' +
                           QCoreApplication::translate("AlarmAnnouncementSheet",
                                                       "لم يتم منح الإذن. يمكنك السماح لاحقًا من الإعدادات."),
                       faSolid(0xF05A));
    }
}

}  // namespace

QWidget* alarmAnnouncementBody() {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("alarmAnnouncement"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 10, 20, 24);
    column->setSpacing(12);
    column->addWidget(new KitHandle(QStringLiteral("notice")), 0, Qt::AlignHCenter);
    auto* pill = noticeSheetText(QCoreApplication::translate("AlarmAnnouncementSheet", "جديد"), 11, QFont::Bold);
    pill->setObjectName(QStringLiteral("alarmAnnouncementNew"));
    setTextColour(pill, AppColors::gold());
    // The alignment keeps the label at the width of its text, at the side where reading starts,
    // instead of stretching it across the column.
    column->addWidget(pill, 0, Qt::AlignLeading);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(10);
    heading->addWidget(new FaIcon(faSolid(0xF0F3), 20, AppColors::gold()), 0, Qt::AlignVCenter);
    heading->addWidget(noticeSheetText(QCoreApplication::translate("AlarmAnnouncementSheet", "منبّه الفجر بكامل الشاشة"),
                                       20, QFont::Bold),
                       1);
    column->addLayout(heading);
    // The same two lines appear in showAlarmExplainer(), so a change to their wording shows in
    // both sheets.
    addAlarmBulletLines(column);
    auto* hint =
        noticeSheetText(QCoreApplication::translate("AlarmAnnouncementSheet",
                                                    "يمكنك ضبط مدة التأجيل والصوت وتفعيله لصلوات أخرى من الإعدادات."),
                        13, QFont::Normal);
    setTextColour(hint, AppColors::mutedText(body));
    column->addWidget(hint);
    auto* turnOn = new KitButton(QStringLiteral("sheetPrimary"),
                                 QCoreApplication::translate("AlarmAnnouncementSheet", "تفعيل منبّه الفجر"));
    turnOn->setObjectName(QStringLiteral("alarmAnnouncementEnable"));
    // With body as the context object, Qt drops the connection when the body is destroyed. The
    // QPointer is passed by value, so it lives in the coroutine's own frame and does not depend on
    // this lambda.
    QObject::connect(turnOn, &QAbstractButton::clicked, body,
                     [body] { startDetached(enable(QPointer<QWidget>(body))); });
    column->addWidget(turnOn);
    auto* pair = new QHBoxLayout;
    auto* later =
        new KitButton(QStringLiteral("sheetText"), QCoreApplication::translate("AlarmAnnouncementSheet", "لاحقًا"));
    later->setObjectName(QStringLiteral("alarmAnnouncementLater"));
    // Closes without storing the asked key, so the explainer can still come up later when an alarm
    // is switched on.
    QObject::connect(later, &QAbstractButton::clicked, body, [body] {
        if (SheetRoute* route = SheetRoute::of(body)) route->close();
    });
    auto* customise =
        new KitButton(QStringLiteral("sheetText"), QCoreApplication::translate("AlarmAnnouncementSheet", "تخصيص"));
    customise->setObjectName(QStringLiteral("alarmAnnouncementCustomise"));
    QObject::connect(customise, &QAbstractButton::clicked, body, [body] {
        // Taken before closing, since the body may not survive the close; the settings route is
        // then pushed from the window.
        QPointer<QWidget> window = body->window();
        if (SheetRoute* route = SheetRoute::of(body)) route->close();
        if (window) navigation::pushRoute(window, QStringLiteral("/settings/alarms"));
    });
    pair->addWidget(later, 1);
    pair->addWidget(customise, 1);
    column->addLayout(pair);
    column->addStretch();
    return body;
}

// The sheet's result is dropped because its buttons close it without a value. Completion therefore
// says nothing about the choice made, nor that enable() has finished saving.
QCoro::Task<void> presentAlarmAnnouncementSheet(QWidget* context) {
    AdaptiveSheetOptions options;
    options.builder = [](QWidget*) { return alarmAnnouncementBody(); };
    options.maxSize = 0.9;
    (void)co_await showAdaptiveSheet(context, 0.6, std::move(options));
}
