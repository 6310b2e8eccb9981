#pragma once

#include "features/app_notices/server_notice.h"
#include "features/app_notices/server_notice_models.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// Tells the user that the maker announced a newer version and offers its
// store page; also registers the installation with the maker's server. It
// checks at start, on a return to the foreground or a regained connection
// once the last good check is 6 hours old, and at once when asked by a push.
class UpdateNotice : public ServerNotice {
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
    static constexpr qint64 kResendAfterMs = 20LL * 3600 * 1000;

    struct Config : ServerNoticeConfig {
        // The maker's web site, tried after the announcement's own address.
        std::function<QString()> fallbackStoreUrl;
        std::function<QCoro::Task<std::optional<QString>>()> installId;
        std::function<QCoro::Task<std::optional<UpdatePushAddress>>()> pushAddress;
        // Whether the program was opened from an update push.
        std::function<QCoro::Task<bool>()> openingPush;
        std::function<QString()> deviceLanguage = &noticeDeviceLanguage;
    };

    explicit UpdateNotice(Config config);
    ~UpdateNotice() override;

    // True when the update sheet was presented.
    QCoro::Task<bool> checkNow(bool asked = false);
    QCoro::Task<std::optional<UpdateAnnouncement>> fetch();
    QCoro::Task<bool> registerDevice(std::optional<UpdatePushAddress> push = std::nullopt);
    QCoro::Task<void> handleResume() override;
    QCoro::Task<void> handleReconnect() override;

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

    bool deviceFailed() const { return m_deviceFailed; }
    bool presenting() const { return m_presenting; }

    // Tests: a fresh run.
    static void resetLaunchForTesting();

private:
    struct Pending {
        UpdateAnnouncement announcement;
        bool asked = false;
    };
    static Launch& launch();
    static std::optional<UpdateAnnouncement> read(const std::optional<QByteArray>& answer);

    QCoro::Task<void> firstCheck() override;
    bool deciding() const override;
    // Registers the installation without waiting; a failure is logged.
    void registerInBackground();
    QCoro::Task<bool> offer(UpdateAnnouncement announcement, bool asked);
    QCoro::Task<bool> offerNow(UpdateAnnouncement announcement, bool asked);
    QCoro::Task<bool> due(const UpdateAnnouncement& announcement, bool asked);
    QCoro::Task<void> present(UpdateAnnouncement announcement);
    void recordShow(const UpdateAnnouncement& announcement);
    void snoozeNow();
    void openStore(const UpdateAnnouncement& announcement);

    std::function<QString()> m_fallbackStoreUrl;
    std::function<QCoro::Task<std::optional<QString>>()> m_installId;
    std::function<QCoro::Task<std::optional<UpdatePushAddress>>()> m_pushAddress;
    std::function<QCoro::Task<bool>()> m_openingPush;
    std::function<QString()> m_deviceLanguage;
    bool m_askedWhileBusy = false;
    bool m_presenting = false;
    std::optional<Pending> m_pending;
    bool m_deviceFailed = false;
    std::optional<UpdatePushAddress> m_push;
    bool m_pushKnown = false;
};
