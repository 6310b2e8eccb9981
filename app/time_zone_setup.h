#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>

// The local zone of every zone-aware date computation: the platform's zone
// when it names one in time that the zone database knows, else
// "Africa/Tripoli", else UTC.
class TimeZoneSetup {
public:
    static constexpr int kProviderTimeoutMs = 5000;
    static constexpr const char* kFallbackZone = "Africa/Tripoli";

    // Yields the platform's zone name; it may be slow or fail.
    using ZoneNameProvider = std::function<QCoro::Task<QString>()>;

    static ZoneNameProvider platformProvider();

    // The zone id to use. A late answer is ignored; never throws.
    static QCoro::Task<QByteArray> resolve(ZoneNameProvider provider, int timeoutMs = kProviderTimeoutMs);

    // Makes `zoneId` the process's local zone.
    static void apply(const QByteArray& zoneId);
};
