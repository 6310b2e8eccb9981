#pragma once

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <optional>

// The gateway to the full-screen prayer alarms of phone platforms. This
// desktop build has none: every operation gives its "unsupported" answer at
// once and no platform call is made.
class AlarmService {
public:
    static QCoro::Task<bool> isSupported();
    // The number of alarms the platform took; 0 where alarms are unsupported.
    static QCoro::Task<int> scheduleAlarms(QList<QVariantMap> records);
    static QCoro::Task<void> cancelAllPrayerAlarms();
    // "authorized", "denied", "notDetermined", or "unsupported".
    static QCoro::Task<QString> authorizationState();
    static QCoro::Task<void> requestIgnoreBatteryOptimizations();
    static QCoro::Task<std::optional<bool>> isIgnoringBatteryOptimizations();
    static QCoro::Task<void> initialize();
    static bool isInitialized();
    // A test process starts the program many times over; the flag is the
    // process's.
    static void resetForTesting();
    static QCoro::Task<QMap<QString, bool>> capabilities();
    static QCoro::Task<QString> requestPermission();
    static QCoro::Task<QString> requestAuthorization();

    // A random version-4 UUID in lower-case hexadecimal, 8-4-4-4-12.
    static QString newAlarmId();
    // An adhan alarm rings at least once; a count is never negative.
    static int effectiveAlarmRepeatCount(int count, bool soundIsAdhan);
};
