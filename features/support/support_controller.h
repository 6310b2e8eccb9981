/*
 * Declares the object the support chat talks to. Callers start() it once, tell it through watch()
 * whether the chat is on screen, and read messages(), pending() and the other getters again when
 * changed() fires. The private half is one sending chain, from runPasses() down to uploadPieces(),
 * plus a push registration that runs beside it under its own flag.
 */
#pragma once

#include "data/support/ordered_json.h"
#include "data/support/support_records.h"
#include "core/constants/server_app_key.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

// Declarations are enough here, since the class uses these types only through shared pointers and
// references.
class NetworkConnectivity;
class SupportApi;
class SupportPush;
class SupportStore;
struct SupportPushToken;

// The two intervals are independent: refreshEvery is plain time, while retrySecond is multiplied
// by the result of retryDelaySeconds().
struct SupportControllerOptions {
    std::chrono::milliseconds refreshEvery{std::chrono::seconds(20)};
    // The length of one second of retry delay (shorter in tests).
    std::chrono::milliseconds retrySecond{std::chrono::seconds(1)};
};

// Runs the installation's support conversation: loads it, fetches new
// messages (periodically while the chat is shown), keeps the read mark and
// sends the outbox in the background, opening the thread with the first
// message, uploading files in resumable pieces and retrying transient
// failures after a growing delay. `changed` follows every visible change.
class SupportController : public QObject {
    Q_OBJECT
public:
    using MetadataProvider = std::function<QCoro::Task<OrderedJsonFields>()>;
    using Options = SupportControllerOptions;

    SupportController(std::shared_ptr<SupportApi> api, std::shared_ptr<SupportStore> store, SupportPush& push,
                      std::shared_ptr<NetworkConnectivity> connectivity, MetadataProvider metadata,
                      std::function<void()> beforeOpen = {}, Options options = {});
    ~SupportController() override;

    static constexpr const char* kApp = kServerAppKey;

    QCoro::Task<void> start();
    bool isStarted() const { return m_started; }
    QCoro::Task<void> refresh();
    void watch(bool showing);
    bool isWatching() const { return m_watching; }
    QCoro::Task<void> markRead();
    QCoro::Task<void> send(QString text, QList<SupportDraftFile> files);
    QCoro::Task<void> flush();
    QCoro::Task<void> retry(QString clientId);
    QCoro::Task<void> discard(QString clientId);
    QCoro::Task<QUrl> fileUrl(SupportAttachment attachment);
    QCoro::Task<QUrl> posterUrl(SupportAttachment attachment);
    QCoro::Task<void> registerPush(QString platform, bool sandbox, QString token);
    void dispose();

    QList<SupportMessage> messages() const;
    QList<OutboxMessage> pending() const;
    int unread() const;
    // True only for the one message the current pass is working on.
    bool isSending(const QString& clientId) const { return m_sending == clientId; }
    std::optional<double> progress(const QString& clientId) const;
    const std::optional<QString>& error() const { return m_error; }
    bool blocked() const;
    void setComposeDraft(std::optional<QString> draft) { m_composeDraft = std::move(draft); }
    std::optional<QString> takeComposeDraft();

    // Seconds before the next pass after the a-th transient failure in a row:
    // 5, 15, 45, 135, 405, then 600.
    static qint64 retryDelaySeconds(int attempts);
    // The delay of the retry now waiting, in seconds; none when none is.
    std::optional<qint64> scheduledRetrySeconds() const;

signals:
    void changed();

private:
    QCoro::Task<void> runPasses();
    QCoro::Task<void> flushOnce();
    QCoro::Task<void> sendOne(OutboxMessage message);
    QCoro::Task<void> uploadPieces(QString slotId, QUrl url, QString clientId, OutboxFile file, qint64 chunk,
                                   qint64 received, std::function<void(double)> report);
    QCoro::Task<OrderedJsonFields> safeMetadata();
    QCoro::Task<void> storeFile(QString clientId, int index, OutboxFile file);
    QCoro::Task<void> loadPushToken();
    QCoro::Task<void> askToNotify();
    QCoro::Task<void> sendPush();
    QCoro::Task<void> sendPushNow();
    void usePushToken(const SupportPushToken& token);
    bool replace(const QString& clientId, const std::function<OutboxMessage(const OutboxMessage&)>& change);
    bool isQueued(const QString& clientId) const;
    void scheduleRetry(int attempts);
    void setProgress(const QString& clientId, double value);
    void notify();
    void startFlushAndRefresh();
    QString newClientId() const;

    std::shared_ptr<SupportApi> m_api;
    std::shared_ptr<SupportStore> m_store;
    // Held by reference, not owned: it must outlive the controller.
    SupportPush& m_push;
    std::shared_ptr<NetworkConnectivity> m_connectivity;
    MetadataProvider m_metadata;
    // Called, if set, just before a new thread is opened.
    std::function<void()> m_beforeOpen;
    Options m_options;

    bool m_started = false;
    bool m_watching = false;
    bool m_askedToNotify = false;
    bool m_disposed = false;

    // m_passRunning admits one pass, m_again asks it for another round, and m_passError hands its
    // failure to waiting callers.
    bool m_passRunning = false;
    bool m_again = false;
    std::exception_ptr m_passError;

    QTimer m_retryTimer;
    // The delay last set; it has a meaning only while m_retryTimer is active.
    qint64 m_retrySeconds = 0;
    QTimer m_refreshTimer;
    // Kept so that dispose() can disconnect them before the object is destroyed.
    QList<QMetaObject::Connection> m_subscriptions;

    // Share of the upload done, from 0 to 1, by client id; the entry goes when the message is
    // posted or discarded.
    QHash<QString, double> m_progress;
    // Client id of the message being sent, empty between messages.
    QString m_sending;
    std::optional<QString> m_error;
    std::optional<QString> m_composeDraft;
    // Highest number the server has confirmed as read; it is not stored, so it begins at 0 in each
    // run.
    qint64 m_lastReadSent = 0;

    // The last token reported, kept so that it can be registered once a thread exists.
    std::optional<QString> m_pushPlatform;
    std::optional<QString> m_pushToken;
    bool m_pushSandbox = false;
    bool m_pushRunning = false;
    bool m_pushAgain = false;

signals:
    // For coroutines waiting inside the class, unlike changed(), which is for the outside.
    void passEnded();
    void pushEnded();
};
