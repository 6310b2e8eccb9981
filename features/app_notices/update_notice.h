#pragma once

#include "features/app_notices/notice_runtime.h"
#include "features/app_notices/server_notice_models.h"
#include "features/whats_new/whats_new_gate.h"
#include "features/whats_new/whats_new_theme.h"
#include "core/constants/server_app_key.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class HttpClient;
class NetworkConnectivity;
class Preferences;

// Tells the user that the maker announced a newer version and offers its
// store page; also registers the installation with the maker's server. It
// checks at start, on a return to the foreground or a regained connection
// once the last good check is 6 hours old, and at once when asked by a push.
class UpdateNotice : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kEtagKey = "update_etag";
    static constexpr const char* kEtagQueryKey = "update_etag_query";
    static constexpr const char* kBodyKey = "update_cached_body";
    static constexpr const char* kSeenPrefix = "update_seen_";
    static constexpr const char* kShownCountKey = "update_shown_count";
    static constexpr const char* kSnoozedAtKey = "update_snoozed_at";
    static constexpr const char* kDeviceSentKey = "update_device_sent";
    static constexpr const char* kDeviceSentAtKey = "update_device_sent_at";
    static constexpr int kMaxShows = 3;
    static constexpr qint64 kSnoozeMs = 72LL * 3600 * 1000;
    static constexpr qint64 kCheckEveryMs = 6LL * 3600 * 1000;
    static constexpr qint64 kResendAfterMs = 20LL * 3600 * 1000;
    static constexpr int kQuietChecks = 225;

    struct Config {
        QString appKey = QLatin1String(kServerAppKey);
        QString platformKey = QStringLiteral("windows");
        // The API base in force (a setting); none: no fetch, silently.
        std::function<std::optional<QString>()> apiBase;
        std::function<QCoro::Task<QString>()> installedVersion;
        // The maker's web site, tried after the announcement's own address.
        std::function<QString()> fallbackStoreUrl;
        // Opens an address outside the program; answers whether it did.
        std::function<bool(const QUrl&)> openUrl;
        std::function<WhatsNewTheme(const QWidget*)> theme;
        WhatsNewGate::Presenter presenter;
        // The notice's own quiet condition (no guided tour on screen).
        std::function<bool()> quiet;
        std::function<QCoro::Task<std::optional<QString>>()> installId;
        std::function<QCoro::Task<std::optional<UpdatePushAddress>>()> pushAddress;
        // Whether the program was opened from an update push.
        std::function<QCoro::Task<bool>()> openingPush;
        std::shared_ptr<NoticeLifecycle> lifecycle;
        std::shared_ptr<NetworkConnectivity> connectivity;
        std::function<QString()> deviceLanguage = &noticeDeviceLanguage;
        HttpClient* http = nullptr;
        NoticeDelay delay = realNoticeDelay();
        Preferences* preferences = nullptr;  // null: the process-wide store
    };

    explicit UpdateNotice(Config config);
    ~UpdateNotice() override;

    // Starts once; a later call only replaces the host context. Completes
    // when the first check has finished.
    QCoro::Task<void> start(QWidget* context);
    void prefetch();
    // True when the update sheet was presented.
    QCoro::Task<bool> checkNow(bool asked = false);
    QCoro::Task<std::optional<UpdateAnnouncement>> fetch();
    QCoro::Task<bool> registerDevice(std::optional<UpdatePushAddress> push = std::nullopt);
    QCoro::Task<void> handleResume();
    QCoro::Task<void> handleReconnect();

    static bool holdsThisLaunch();
    static bool presentedThisLaunch();
    static bool shouldShow(const UpdateAnnouncement& announcement, bool asked, std::optional<qint64> installedBuild,
                           const QString& installedVersion, const QDateTime& now, bool seen, int shownCount,
                           const std::optional<QDateTime>& snoozedAt);
    // The height of a sheet without items, as a part of the window's.
    static qreal plainSize(const QWidget* context, bool required);
    // The addresses a tap on "update now" tries, in order: the announced
    // one and the fallback, each only with a store or https scheme.
    static QList<QUrl> storeCandidates(const UpdateAnnouncement& announcement, const QString& fallback);

    bool failed() const { return m_failed; }
    bool deviceFailed() const { return m_deviceFailed; }
    bool presenting() const { return m_presenting; }
    std::optional<QDateTime> lastChecked() const { return m_lastChecked; }

    // Tests: a fresh run.
    static void resetLaunchForTesting();

private:
    struct Pending {
        UpdateAnnouncement announcement;
        bool asked = false;
    };
    struct Prefetch;

    QCoro::Task<bool> offer(UpdateAnnouncement announcement, bool asked);
    QCoro::Task<bool> offerNow(UpdateAnnouncement announcement, bool asked);
    QCoro::Task<bool> due(const UpdateAnnouncement& announcement, bool asked);
    QCoro::Task<void> present(UpdateAnnouncement announcement);
    void recordShow(const UpdateAnnouncement& announcement);
    void snoozeNow();
    void openStore(const UpdateAnnouncement& announcement);
    bool isDue() const;
    void checked();
    Preferences& preferences() const;

    Config m_config;
    QPointer<QWidget> m_hostContext;
    bool m_started = false;
    bool m_startDone = false;
    bool m_checking = false;
    bool m_offering = false;
    bool m_askedWhileBusy = false;
    bool m_presenting = false;
    bool m_launchTaken = false;
    std::optional<Pending> m_pending;
    std::optional<QDateTime> m_lastChecked;
    bool m_failed = false;
    bool m_deviceFailed = false;
    std::optional<UpdatePushAddress> m_pushAddress;
    bool m_pushKnown = false;
    std::shared_ptr<Prefetch> m_prefetched;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
