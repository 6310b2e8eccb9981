#include "core/notifications/alarm_announcement.h"

#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

QCoro::Task<void> maybeShowAlarmAnnouncement(Preferences& store, AlarmAnnouncementSteps steps) {
    const bool supported = co_await steps.isSupported();
    if (!supported) co_return;
    const QString key = QLatin1String(kAlarmAnnouncementShownKey);
    if (prefs::readBool(store, key).value_or(false) || !steps.mounted()) co_return;
    co_await steps.present();
    // However the sheet was closed: it is an announcement, not a question.
    store.setBool(key, true);
}
