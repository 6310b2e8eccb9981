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

// Shows one of the maker's broadcast messages per launch, each at most once
// unless a push names it, and only in a launch no other notice has taken.
class BroadcastNotice : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kEtagKey = "broadcast_etag";
    static constexpr const char* kEtagQueryKey = "broadcast_etag_query";
    static constexpr const char* kBodyKey = "broadcast_cached_body";
    static constexpr const char* kSeenPrefix = "broadcast_seen_";
    static constexpr qint64 kCheckEveryMs = 6LL * 3600 * 1000;
    static constexpr int kQuietChecks = 225;
    // How long it waits, 50 ms at a time, while the update notice decides.
    static constexpr int kUpdateWaitChecks = 1800;

    struct Config {
        QString appKey = QLatin1String(kServerAppKey);
        QString platformKey = QStringLiteral("windows");
        std::function<std::optional<QString>()> apiBase;
        std::function<QCoro::Task<QString>()> installedVersion;
        std::function<bool(const QUrl&)> openUrl;
        // Opens a place in the program by its broadcast name; false for a
        // name it does not know.
        std::function<QCoro::Task<bool>(QWidget* context, QString route)> openRoute;
        std::function<WhatsNewTheme(const QWidget*)> theme;
        WhatsNewGate::Presenter presenter;
        std::function<bool()> quiet;
        // The broadcast id of the push that opened the program, if any.
        std::function<QCoro::Task<std::optional<std::optional<QString>>>()> openingPush;
        std::shared_ptr<NoticeLifecycle> lifecycle;
        std::shared_ptr<NetworkConnectivity> connectivity;
        HttpClient* http = nullptr;
        NoticeDelay delay = realNoticeDelay();
        Preferences* preferences = nullptr;
    };

    explicit BroadcastNotice(Config config);
    ~BroadcastNotice() override;

    QCoro::Task<void> start(QWidget* context);
    void prefetch();
    // True when a broadcast sheet was presented; false otherwise, also on
    // any error.
    QCoro::Task<bool> checkNow(bool asked = false, std::optional<QString> id = std::nullopt);
    // The broadcasts in server order; empty on failure.
    QCoro::Task<QList<BroadcastMessage>> fetch();
    QCoro::Task<void> handleResume();
    QCoro::Task<void> handleReconnect();

    static bool holdsThisLaunch();
    static bool presentedThisLaunch();
    // Whether another notice's sheet was shown in this launch.
    static bool othersShowed();
    static qreal sheetSize(const QWidget* context, const BroadcastMessage& message, bool hasButton);

    bool failed() const { return m_failed; }
    std::optional<QDateTime> lastChecked() const { return m_lastChecked; }

    static void resetLaunchForTesting();

private:
    struct Prefetch;

    QCoro::Task<bool> offer(QList<BroadcastMessage> list, bool asked, std::optional<QString> id);
    QCoro::Task<bool> offerNow(QList<BroadcastMessage> list, std::optional<QString> id);
    std::optional<BroadcastMessage> due(const QList<BroadcastMessage>& list, const std::optional<QString>& id);
    QCoro::Task<bool> launchTaken();
    QCoro::Task<void> present(BroadcastMessage message);
    bool isDue() const;
    void checked();
    Preferences& preferences() const;

    Config m_config;
    QPointer<QWidget> m_hostContext;
    bool m_started = false;
    bool m_startDone = false;
    bool m_checking = false;
    bool m_offering = false;
    bool m_launchTaken = false;
    std::optional<QDateTime> m_lastChecked;
    bool m_failed = false;
    std::shared_ptr<Prefetch> m_prefetched;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
