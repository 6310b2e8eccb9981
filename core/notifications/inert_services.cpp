/*
 * Passes a watch push and a home-screen tap on to whatever target is registered in the Registry,
 * and finishes quietly when there is none. The other calls drop their arguments and return. A tap
 * enters through the background callback, which forwards a present URI to the handler that reads
 * it.
 */
#include "core/notifications/inert_services.h"

#include "core/notifications/alarm_service.h"
#include "core/services/registry.h"

QCoro::Task<void> WidgetService::initialize() { co_return; }
QCoro::Task<void> WidgetService::updateLastRead() { co_return; }
QCoro::Task<void> WidgetService::updatePrayerSchedule(std::optional<QMap<QString, QMap<QString, QString>>>) {
    co_return;
}
QCoro::Task<void> WidgetService::pushDisplayPrefs() { co_return; }
QCoro::Task<void> WidgetService::syncKhatma() { co_return; }
QCoro::Task<void> WidgetService::applyLiveActivityPreference(bool) { co_return; }

QCoro::Task<void> WatchSyncService::pushFullSnapshot() {
    co_await syncPrayerIfReady();
    co_await WidgetService::initialize();
    co_await AlarmService::requestIgnoreBatteryOptimizations();
}

QCoro::Task<void> WatchSyncService::syncPrayerIfReady() {
    if (auto* prayer = Registry::instance().tryFind<PrayerWatchSync>()) co_await prayer->syncWidgetToWatch();
}

QCoro::Task<void> PrayerStatusBridge::setEnabled(bool) { co_return; }

QCoro::Task<void> homeWidgetBackgroundCallback(std::optional<QUrl> uri) {
    co_await WidgetService::initialize();
    if (uri) co_await handleHomeWidgetUri(*uri);
}

QCoro::Task<void> handleHomeWidgetUri(QUrl uri) {
    if (uri.host() != QStringLiteral("widget")) co_return;
    // The path begins with a slash, so "/tasbih_increment" would split into an empty first part
    // and never match if empty parts were kept. Segments after the first are ignored.
    const QStringList segments = uri.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString first = segments.isEmpty() ? QString() : segments.first();
    if (first != QStringLiteral("tasbih_increment")) co_return;
    if (auto* tasbih = Registry::instance().tryFind<WidgetTasbihTarget>()) {
        tasbih->incrementTasbih();
        co_await WidgetService::updateLastRead();
    }
}
