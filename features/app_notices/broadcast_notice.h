#pragma once

#include "features/app_notices/server_notice.h"
#include "features/app_notices/server_notice_models.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// Shows one of the maker's broadcast messages per launch, each at most once
// unless a push names it, and only in a launch no other notice has taken.
class BroadcastNotice : public ServerNotice {
    Q_OBJECT

public:
    static constexpr const char* kEtagKey = "broadcast_etag";
    static constexpr const char* kEtagQueryKey = "broadcast_etag_query";
    static constexpr const char* kBodyKey = "broadcast_cached_body";
    static constexpr const char* kSeenPrefix = "broadcast_seen_";
    // How long it waits, 50 ms at a time, while the update notice decides.
    static constexpr int kUpdateWaitChecks = 1800;

    struct Config : ServerNoticeConfig {
        // Opens a place in the program by its broadcast name; false for a
        // name it does not know.
        std::function<QCoro::Task<bool>(QWidget* context, QString route)> openRoute;
        // The broadcast id of the push that opened the program, if any.
        std::function<QCoro::Task<std::optional<std::optional<QString>>>()> openingPush;
    };

    explicit BroadcastNotice(Config config);
    ~BroadcastNotice() override;

    // True when a broadcast sheet was presented; false otherwise, also on
    // any error.
    QCoro::Task<bool> checkNow(bool asked = false, std::optional<QString> id = std::nullopt);
    // The broadcasts in server order; empty on failure.
    QCoro::Task<QList<BroadcastMessage>> fetch();
    QCoro::Task<void> handleResume() override;
    QCoro::Task<void> handleReconnect() override;

    static bool holdsThisLaunch();
    static bool presentedThisLaunch();
    // Whether another notice's sheet was shown in this launch.
    static bool othersShowed();
    static qreal sheetSize(const QWidget* context, const BroadcastMessage& message, bool hasButton);

    static void resetLaunchForTesting();

private:
    static Launch& launch();
    static QList<BroadcastMessage> read(const std::optional<QByteArray>& answer);

    QCoro::Task<void> firstCheck() override;
    QCoro::Task<bool> offer(QList<BroadcastMessage> list, bool asked, std::optional<QString> id);
    QCoro::Task<bool> offerNow(QList<BroadcastMessage> list, std::optional<QString> id);
    std::optional<BroadcastMessage> due(const QList<BroadcastMessage>& list, const std::optional<QString>& id);
    QCoro::Task<bool> launchTaken();
    QCoro::Task<void> present(BroadcastMessage message);

    std::function<QCoro::Task<bool>(QWidget* context, QString route)> m_openRoute;
    std::function<QCoro::Task<std::optional<std::optional<QString>>>()> m_openingPush;
};
