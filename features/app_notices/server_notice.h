#pragma once

#include "core/constants/server_app_key.h"
#include "platform/base/platform_key.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/app_notices/notice_runtime.h"
#include "features/whats_new/whats_new_gate.h"
#include "features/whats_new/whats_new_theme.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class HttpClient;
class NetworkConnectivity;
class Preferences;

// What a notice fed by the maker's server is given.
struct ServerNoticeConfig {
    QString appKey = QLatin1String(kServerAppKey);
    QString platformKey = ::platformKey();
    // The API base in force (a setting); none: no fetch, silently.
    std::function<std::optional<QString>()> apiBase;
    std::function<QCoro::Task<QString>()> installedVersion;
    // Opens an address outside the program; answers whether it did.
    std::function<bool(const QUrl&)> openUrl;
    std::function<WhatsNewTheme(const QWidget*)> theme;
    WhatsNewGate::Presenter presenter;
    // The notice's own quiet condition (no guided tour on screen).
    std::function<bool()> quiet;
    std::shared_ptr<NoticeLifecycle> lifecycle;
    std::shared_ptr<NetworkConnectivity> connectivity;
    HttpClient* http = nullptr;
    NoticeDelay delay = realNoticeDelay();
    Preferences* preferences = nullptr;  // null: the process-wide store
};

// What the update notice and the broadcasts have in common: the conditional
// fetch of their server answer and the time of the last good check, the
// early fetch while the program starts that the first check takes over, a
// start that runs once, new checks on a return to the foreground or a
// regained connection, the wait for a quiet screen, and the opening of their
// sheet in turn with the other notice sheets.
class ServerNotice : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kCheckEveryMs = 6LL * 3600 * 1000;
    static constexpr int kQuietChecks = 225;

    ~ServerNotice() override;

    // Starts once; a later call only replaces the host context. Completes
    // when the first check has finished.
    QCoro::Task<void> start(QWidget* context);
    // Fetches the answer before the start, for the first check to take.
    void prefetch();
    virtual QCoro::Task<void> handleResume() = 0;
    virtual QCoro::Task<void> handleReconnect() = 0;

    bool failed() const { return m_failed; }
    std::optional<QDateTime> lastChecked() const { return m_lastChecked; }

protected:
    // The notices of one kind alive in this process, and whether one of
    // them presented its sheet in this launch.
    struct Launch {
        QSet<ServerNotice*> live;
        bool presented = false;

        // Whether the sheet of this kind was presented, or one of its
        // notices still decides about it.
        bool held() const;
    };
    // Where a notice's answer comes from and where it is kept.
    struct Source {
        QString path;  // "/v1/..."
        NoticeCacheKeys keys;
        // Whether a 200 body can be used; none: every body can.
        std::function<bool(const QByteArray&)> usable;
        // The notice's name in the log.
        QString logName;
    };

    ServerNotice(ServerNoticeConfig config, Launch& launch, Source source);

    // The first check of a started notice.
    virtual QCoro::Task<void> firstCheck() = 0;
    // Whether this notice still decides about its sheet: it has not
    // finished starting, or it checks or offers.
    virtual bool deciding() const;

    // The body of the server's answer; none when there is no server, the
    // server has nothing to show, or the fetch failed (which failed() then
    // tells).
    QCoro::Task<std::optional<QByteArray>> fetchAnswer();
    // The answer fetched early when a started notice has one, else a fresh
    // one.
    QCoro::Task<std::optional<QByteArray>> takeAnswer();
    bool isDue() const;
    // Runs `offerNow` while the notice offers, and answers whether it
    // presented its sheet.
    QCoro::Task<bool> whileOffering(std::function<QCoro::Task<bool>()> offerNow);
    // Whether the screen is quiet, at once or after a wait; false also when
    // the notice goes in the meantime.
    QCoro::Task<bool> quietScreen();
    // Opens the sheet `builder` makes, at `size` of the host window, through
    // the presenter and in turn with the other notice sheets. Completes when
    // it has closed.
    QCoro::Task<void> presentSheet(SmoothDraggableSheet::Builder builder, qreal size, bool dismissible);
    // The theme `theme` gives for `context`; without one, the theme for the
    // context's brightness.
    static WhatsNewTheme sheetTheme(const std::function<WhatsNewTheme(const QWidget*)>& theme, const QWidget* context);
    Preferences& preferences() const;

    ServerNoticeConfig m_config;
    QPointer<QWidget> m_hostContext;
    bool m_started = false;
    bool m_checking = false;
    bool m_offering = false;
    bool m_launchTaken = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

private:
    struct Prefetch;

    void checked();
    void startDone();

    Launch& m_launch;
    Source m_source;
    bool m_startDone = false;
    std::optional<QDateTime> m_lastChecked;
    bool m_failed = false;
    std::shared_ptr<Prefetch> m_prefetched;
};
