/*
 * Carries a server-fed notice through its coroutine steps: fetching an answer, running the first
 * check, waiting for a quiet screen and opening the sheet. A derived notice supplies firstCheck()
 * and the resume and reconnect handlers, which are ignored until start() has run. Flags on the
 * object and the shared Launch tell whether a notice is still deciding, so notices of one kind can
 * take account of each other. The object can be destroyed while a coroutine is suspended; a weak
 * pointer to m_alive, taken beforehand, then expires and tells that the members are gone.
 */
#include "features/app_notices/server_notice.h"

#include "core/startup/detached_task.h"
#include "platform/base/clock.h"
#include "platform/prefs/preferences.h"

#include <QDebug>

#include <algorithm>

// Shared by the notice and the detached fetch, so it outlives whichever lets go first. `answer` is
// written before `done` settles, so a waiter reads a finished value.
struct ServerNotice::Prefetch {
    OneShot<bool> done;
    std::optional<QByteArray> answer;
};

bool ServerNotice::Launch::held() const {
    if (presented) return true;
    return std::any_of(live.begin(), live.end(), [](const ServerNotice* n) { return n->deciding(); });
}

ServerNotice::ServerNotice(ServerNoticeConfig config, Launch& launch, Source source)
    : m_config(std::move(config)), m_launch(launch), m_source(std::move(source)) {
    watchNoticeTriggers(
        this, m_config.lifecycle.get(), m_config.connectivity.get(),
        [this] {
            // A return to the foreground before start() does nothing, so it can't run ahead of the
            // first check.
            if (m_started) startDetached(handleResume());
        },
        [this] {
            if (m_started) startDetached(handleReconnect());
        });
}

ServerNotice::~ServerNotice() {
    *m_alive = false;
    // Launch outlives the notice and held() calls through these pointers, so a destroyed notice
    // must not stay in the set.
    m_launch.live.remove(this);
}

Preferences& ServerNotice::preferences() const {
    return m_config.preferences ? *m_config.preferences : Preferences::instance();
}

bool ServerNotice::deciding() const { return !m_startDone || m_checking || m_offering; }

WhatsNewTheme ServerNotice::sheetTheme(const std::function<WhatsNewTheme(const QWidget*)>& theme,
                                       const QWidget* context) {
    return theme ? theme(context) : WhatsNewTheme::forContext(context);
}

void ServerNotice::checked() {
    m_lastChecked = Clock::get().now();
    // Runs for a body and for "no content" alike. A failed fetch doesn't get here, so it leaves
    // the time of the last good check as it was.
    m_failed = false;
}

bool ServerNotice::isDue() const {
    // Due if no check has succeeded yet, or from exactly six hours on: after a check at 08:00,
    // 13:59 is too early and 14:00 is due.
    return !m_lastChecked || m_lastChecked->msecsTo(Clock::get().now()) >= kCheckEveryMs;
}

QCoro::Task<std::optional<QByteArray>> ServerNotice::fetchAnswer() {
    const std::optional<QString> base = m_config.apiBase ? m_config.apiBase() : std::nullopt;
    // Without a server there is nothing to ask, and nothing is wrong.
    if (!base || base->isEmpty() || !m_config.http) co_return std::nullopt;
    std::weak_ptr<bool> alive = m_alive;
    NoticeFetchRequest request;
    request.apiBase = *base;
    request.path = m_source.path;
    request.appKey = m_config.appKey;
    request.platformKey = m_config.platformKey;
    if (m_config.installedVersion) request.installedVersion = co_await m_config.installedVersion();
    request.keys = m_source.keys;
    request.usable = m_source.usable;
    QCoro::Task<NoticeFetchOutcome> fetching = fetchServerNotice(*m_config.http, preferences(), std::move(request));
    const NoticeFetchOutcome outcome = co_await std::move(fetching);
    if (alive.expired()) co_return std::nullopt;
    switch (outcome.kind) {
    case NoticeFetchOutcome::Kind::answer:
        checked();
        co_return outcome.body;
    case NoticeFetchOutcome::Kind::noContent:
        checked();
        co_return std::nullopt;
    case NoticeFetchOutcome::Kind::failed:
        break;
    }
    // Only the failed case arrives here. The two good outcomes have returned, and a notice without
    // a server returned before touching the flag.
    m_failed = true;
    co_return std::nullopt;
}

void ServerNotice::prefetch() {
    if (m_started || m_prefetched) return;
    auto kept = std::make_shared<Prefetch>();
    m_prefetched = kept;
    // The lambda captures nothing because it is gone when prefetch() returns, while its coroutine
    // may still be suspended. Parameters are copied into the coroutine frame and stay valid.
    auto run = [](ServerNotice* self, std::shared_ptr<Prefetch> into, std::weak_ptr<bool> alive,
                  QString logName) -> QCoro::Task<void> {
        std::optional<QByteArray> answer;
        try {
            answer = co_await self->fetchAnswer();
        } catch (const std::exception& e) {
            qDebug().noquote() << logName + QStringLiteral(": no check this launch —") << e.what();
        }
        if (alive.expired()) co_return;
        into->answer = std::move(answer);
        // Settles after a caught exception too, with an empty answer, so that takeAnswer() doesn't
        // wait forever.
        into->done.settle(true);
    };
    startDetached(run(this, kept, m_alive, m_source.logName));
}

QCoro::Task<std::optional<QByteArray>> ServerNotice::takeAnswer() {
    // The exchange hands the early answer out once; later calls fetch afresh. `early` keeps the
    // Prefetch alive during the wait.
    if (std::shared_ptr<Prefetch> early = m_started ? std::exchange(m_prefetched, nullptr) : nullptr) {
        co_await early->done.wait();
        co_return early->answer;
    }
    QCoro::Task<std::optional<QByteArray>> fetching = fetchAnswer();
    co_return co_await std::move(fetching);
}

QCoro::Task<void> ServerNotice::start(QWidget* context) {
    m_hostContext = context;
    if (m_started) co_return;
    // Set before the first wait, so a second call made meanwhile returns above and can't run the
    // first check twice.
    m_started = true;
    m_launch.live.insert(this);
    std::weak_ptr<bool> alive = m_alive;
    try {
        co_await firstCheck();
    } catch (...) {
        // A failed first check must still end the start; otherwise deciding() would stay true and
        // Launch::held() with it.
        if (!alive.expired()) startDone();
        throw;
    }
    if (alive.expired()) co_return;
    startDone();
}

void ServerNotice::startDone() {
    m_prefetched.reset();
    m_startDone = true;
}

QCoro::Task<bool> ServerNotice::whileOffering(std::function<QCoro::Task<bool>()> offerNow) {
    std::weak_ptr<bool> alive = m_alive;
    // Raised before `offerNow` runs and lowered on both ways out, since a flag left standing would
    // keep deciding() true.
    m_offering = true;
    try {
        QCoro::Task<bool> offering = offerNow();
        const bool shown = co_await std::move(offering);
        if (!alive.expired()) m_offering = false;
        co_return shown;
    } catch (...) {
        if (!alive.expired()) m_offering = false;
        throw;
    }
}

QCoro::Task<bool> ServerNotice::quietScreen() {
    if (noticeScreenQuiet(m_hostContext, m_config.quiet)) co_return true;
    std::weak_ptr<bool> alive = m_alive;
    QCoro::Task<bool> waiting = waitForNoticeQuiet(m_hostContext, m_config.quiet, kQuietChecks, m_config.delay);
    const bool quiet = co_await std::move(waiting);
    co_return quiet && !alive.expired();
}

QCoro::Task<void> ServerNotice::presentSheet(SmoothDraggableSheet::Builder builder, qreal size, bool dismissible) {
    WhatsNewGate::Presenter presenter = m_config.presenter;
    QPointer<QWidget> context = m_hostContext;
    // Captures copies and a guarded pointer instead of `this`: the sheet may have to wait its
    // turn, and by then the notice or the host window may be gone. Without a window or a presenter
    // the turn ends with nothing shown.
    std::function<QCoro::Task<void>()> action = [presenter, context, builder, size,
                                                 dismissible]() -> QCoro::Task<void> {
        if (!context || !presenter) co_return;
        QCoro::Task<void> shown = presenter(context.data(), builder, size, dismissible);
        co_await std::move(shown);
    };
    QCoro::Task<void> held = NoticeSheets::hold<void>(action);
    co_await std::move(held);
}
