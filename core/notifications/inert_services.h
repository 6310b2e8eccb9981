#pragma once

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>

// Services of phone surfaces (home-screen panels, a watch, an ongoing
// prayer-status notice). Callers use them on every build; here each
// completes at once without effect.

class WidgetService {
public:
    static QCoro::Task<void> initialize();
    static QCoro::Task<void> updateLastRead();
    // The coming days' prayer times (date to slot to "HH:mm"), or none.
    static QCoro::Task<void> updatePrayerSchedule(std::optional<QMap<QString, QMap<QString, QString>>> schedule);
    static QCoro::Task<void> pushDisplayPrefs();
    static QCoro::Task<void> syncKhatma();
    static QCoro::Task<void> applyLiveActivityPreference(bool enabled);
};

// The prayer-times side of a watch push, registered by the prayer feature.
class PrayerWatchSync {
public:
    virtual ~PrayerWatchSync() = default;
    virtual QCoro::Task<void> syncWidgetToWatch() = 0;
};

class WatchSyncService {
public:
    static QCoro::Task<void> pushFullSnapshot();
    static QCoro::Task<void> syncPrayerIfReady();
};

class PrayerStatusBridge {
public:
    static QCoro::Task<void> setEnabled(bool enabled);
};

// What a tap on a home-screen panel's tasbih button reaches.
class WidgetTasbihTarget {
public:
    virtual ~WidgetTasbihTarget() = default;
    virtual void incrementTasbih() = 0;
};

// The background entry of a home-screen panel tap; nothing in this build
// calls it.
QCoro::Task<void> homeWidgetBackgroundCallback(std::optional<QUrl> uri);
QCoro::Task<void> handleHomeWidgetUri(QUrl uri);
