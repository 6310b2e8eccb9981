#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>

// The local zone of every zone-aware date computation: the platform's zone
// when it names, in time, a zone the zone database can build, else
// "Africa/Tripoli", else UTC. While the program runs the platform's zone is
// followed, so a change of the computer's zone reaches every local date.
class TimeZoneSetup {
public:
    static constexpr int kProviderTimeoutMs = 5000;
    static constexpr int kFollowIntervalMs = 15000;
    static constexpr const char* kFallbackZone = "Africa/Tripoli";

    // Yields the platform's zone name; it may be slow or fail.
    using ZoneNameProvider = std::function<QCoro::Task<QString>()>;

    // The computer's zone: the TZ the program was started with, else the
    // system's zone setting (never the zone this class applied).
    static ZoneNameProvider platformProvider();

    // Whether a zone of that id can be built (an alias such as
    // "Asia/Calcutta" or "Etc/UTC" included).
    static bool usable(const QByteArray& zoneId);

    // The zone id to use. A late answer is ignored; never throws.
    static QCoro::Task<QByteArray> resolve(ZoneNameProvider provider, int timeoutMs = kProviderTimeoutMs);

    // Makes `zoneId` the process's local zone.
    static void apply(const QByteArray& zoneId);
    // The zone last applied; empty before the first apply.
    static QByteArray appliedZone();

    // Asks the provider every `intervalMs` and applies a usable answer that
    // differs from the applied zone; an unusable or late answer keeps the
    // zone in use. Replaces an earlier follower; an empty provider stops.
    static void follow(ZoneNameProvider provider, int intervalMs = kFollowIntervalMs,
                       int timeoutMs = kProviderTimeoutMs);
    static bool isFollowing();
};
