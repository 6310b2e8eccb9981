/*
 * Decides at launch whether release notes are due, waits for a quiet screen, records the installed
 * version as seen and opens the sheet. showIfNeeded runs that sequence, using the decision preload
 * made early or else asking pending; showArchive skips the decision and goes straight to present.
 * The outcome and the showing flag live in NoticeLaunch, where the static getters read them. The
 * context widget can die during a wait, so it is held in a QPointer and checked again afterwards.
 */
#include "features/whats_new/whats_new_gate.h"

#include "core/startup/detached_task.h"
#include "features/whats_new/whats_new_sheet.h"
#include "platform/base/clock.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QDebug>

// The result passed from the detached task to showIfNeeded. The other two fields are written
// before done settles, so they may be read only after waiting on it.
struct WhatsNewGate::Preload {
    OneShot<bool> done;
    std::optional<WhatsNewRelease> release;
    bool failed = false;
};

namespace {

// Exceptions become a flag because nobody awaits the detached task; finish then runs after a
// failure too and wakes a waiting showIfNeeded.
QCoro::Task<void> runPreload(WhatsNewGate* gate, std::function<void(bool, std::optional<WhatsNewRelease>)> finish) {
    std::optional<WhatsNewRelease> release;
    bool failed = false;
    try {
        release = co_await gate->pending();
    } catch (const std::exception& e) {
        failed = true;
        qDebug().noquote() << "[WhatsNew] early decision failed:" << e.what();
    } catch (...) {
        failed = true;
    }
    finish(failed, std::move(release));
}

QCoro::Task<void> presentThrough(WhatsNewGate::Presenter presenter, QPointer<QWidget> context,
                                 SmoothDraggableSheet::Builder builder) {
    if (!context) co_return;
    // Every argument is made before the wait: GCC 12 destroys temporaries
    // of a co_await expression twice.
    QCoro::Task<void> shown = presenter(context.data(), std::move(builder), WhatsNewGate::kSheetSize, true);
    co_await std::move(shown);
}

}  // namespace

WhatsNewGate::WhatsNewGate(Config config) : m_config(std::move(config)) {}
WhatsNewGate::~WhatsNewGate() = default;

Preferences& WhatsNewGate::preferences() const {
    return m_config.preferences ? *m_config.preferences : Preferences::instance();
}

QCoro::Task<WhatsNewCatalogue> WhatsNewGate::catalogue() {
    if (!m_catalogue) {
        QCoro::Task<WhatsNewCatalogue> loading = WhatsNewCatalogue::load(m_config.assetPath);
        WhatsNewCatalogue loaded = co_await std::move(loading);
        // Two callers can both be loading at once. The first to finish sets the catalogue and the
        // other's copy is dropped.
        if (!m_catalogue) m_catalogue = std::move(loaded);
    }
    co_return WhatsNewCatalogue(*m_catalogue);
}

std::optional<WhatsNewRelease> WhatsNewGate::decide(const WhatsNewCatalogue& catalogue, const QString& installed,
                                                    bool onboarded, const std::optional<QString>& seen) {
    if (!onboarded || installed.isEmpty()) return std::nullopt;
    std::optional<WhatsNewRelease> latest = catalogue.latestFor(installed);
    if (!latest) return std::nullopt;
    // A release shows when nothing was seen yet or when it is newer than the version seen: 2.0
    // shows after 1.9, but not after 2.0 or 2.1.
    if (!seen || seen->isEmpty() || compareWhatsNewVersions(latest->version, *seen) > 0) return latest;
    return std::nullopt;
}

QCoro::Task<std::optional<WhatsNewRelease>> WhatsNewGate::pending() {
    // The launch's own note comes before the stored preference, and a missing preference counts as
    // not onboarded.
    const std::optional<bool> noted = NoticeLaunch::instance().onboarded;
    const bool onboarded = noted ? *noted : prefs::readBool(preferences(), m_config.onboardingKey).value_or(false);
    const WhatsNewCatalogue loaded = co_await catalogue();
    QString installed;
    if (m_config.installedVersion) installed = co_await m_config.installedVersion();
    const std::optional<QString> seen = prefs::readString(preferences(), kSeenKey);
    co_return decide(loaded, installed, onboarded, seen);
}

void WhatsNewGate::preload() {
    auto preload = std::make_shared<Preload>();
    m_preload = preload;
    std::weak_ptr<Preload> weak = preload;
    // The gate lives for the process (the facade never deletes it).
    std::weak_ptr<bool> gateAlive = m_alive;
    startDetached(runPreload(this, [this, weak, gateAlive](bool failed, std::optional<WhatsNewRelease> release) {
        auto kept = weak.lock();
        if (!kept || !gateAlive.lock()) return;
        kept->failed = failed;
        kept->release = std::move(release);
        // A failed preload is dropped so that the next showIfNeeded decides afresh; one that
        // already took it sees the failed flag instead. Settling comes last because it releases
        // the waiter.
        if (failed && m_preload == kept) m_preload.reset();
        kept->done.settle(true);
    }));
}

void WhatsNewGate::settle(bool shown) {
    NoticeLaunch& launch = NoticeLaunch::instance();
    launch.whatsNewOutcome.settle(shown);
    if (!launch.whatsNewShown) launch.whatsNewShown = shown;
}

QCoro::Task<bool> WhatsNewGate::shownThisLaunch() { return NoticeLaunch::instance().whatsNewOutcome.wait(); }
std::optional<bool> WhatsNewGate::launchShown() { return NoticeLaunch::instance().whatsNewShown; }
bool WhatsNewGate::showing() { return NoticeLaunch::instance().whatsNewShowing; }

bool WhatsNewGate::quietNow(const QWidget* context) const {
    Observable<std::optional<QString>>* tour = m_config.tourRunning;
    return noticeScreenQuiet(context, [tour] { return !tour || !tour->value().has_value(); });
}

QCoro::Task<bool> WhatsNewGate::waitForQuiet(QPointer<QWidget> context) {
    // Only an unbroken run of quiet checks counts: quiet, busy, quiet leaves a streak of 1. False
    // means either that the time ran out or that the context is gone, so the caller checks the
    // context to tell them apart.
    const qint64 deadline = Clock::get().nowMs() + m_config.quietWaitMs;
    int streak = 0;
    while (Clock::get().nowMs() < deadline && context) {
        if (quietNow(context)) {
            if (++streak >= kQuietChecks) co_return true;
        } else {
            streak = 0;
        }
        co_await m_config.delay(kQuietIntervalMs);
    }
    co_return false;
}

QCoro::Task<bool> WhatsNewGate::showIfNeeded(QWidget* widget) {
    QPointer<QWidget> context(widget);
    NoticeLaunch& launch = NoticeLaunch::instance();
    if (launch.whatsNewShowing) co_return false;

    std::optional<WhatsNewRelease> release;
    // Taking the preload out means it serves one call only; later calls decide again.
    std::shared_ptr<Preload> preload = std::exchange(m_preload, nullptr);
    bool decided = false;
    if (preload) {
        co_await preload->done.wait();
        if (!preload->failed) {
            release = preload->release;
            // An early answer of no release is a decision too, and an empty release alone could
            // not be told from a preload that failed.
            decided = true;
        }
    }
    if (!decided) release = co_await pending();
    if (!release) {
        settle(false);
        co_return false;
    }
    if (!context) co_return false;

    if (!quietNow(context)) {
        QCoro::Task<bool> waiting = waitForQuiet(context);
        const bool quiet = co_await std::move(waiting);
        if (!quiet) {
            // When the context is gone the outcome stays open for a later call to settle.
            if (context) settle(false);
            co_return false;
        }
    }
    if (!context || launch.whatsNewShowing) co_return false;

    QString installed;
    if (m_config.installedVersion) installed = co_await m_config.installedVersion();
    try {
        // Seen before it shows: a sheet closed at once, or a program that
        // ends while it is open, counts as seen.
        preferences().setString(kSeenKey, installed);
    } catch (const std::exception& e) {
        qDebug().noquote() << "[WhatsNew] cannot store the seen version:" << e.what();
    }
    const WhatsNewCatalogue loaded = co_await catalogue();
    if (!context) co_return false;
    launch.whatsNewShowing = true;
    // Settled before the sheet opens, so those waiting on shownThisLaunch get their answer without
    // waiting for it to close.
    settle(true);
    QList<WhatsNewRelease> earlier = loaded.before(*release);
    QCoro::Task<void> presenting = present(context, release, std::move(earlier));
    try {
        co_await std::move(presenting);
    } catch (...) {
        // If the flag stayed up after a throw, later calls would return at their first check.
        launch.whatsNewShowing = false;
        throw;
    }
    launch.whatsNewShowing = false;
    co_return true;
}

QCoro::Task<void> WhatsNewGate::showArchive(QWidget* widget) {
    QPointer<QWidget> context(widget);
    const WhatsNewCatalogue loaded = co_await catalogue();
    if (!context) co_return;
    // Without a current release the whole catalogue goes in as the earlier ones. Neither the seen
    // version nor the launch outcome changes.
    QCoro::Task<void> presenting = present(context, std::nullopt, loaded.releases);
    co_await std::move(presenting);
}

QCoro::Task<void> WhatsNewGate::present(QPointer<QWidget> context, std::optional<WhatsNewRelease> release,
                                        QList<WhatsNewRelease> earlier) {
    auto themeFor = m_config.theme;
    SmoothDraggableSheet::Builder builder = [themeFor, release, earlier](QWidget* sheetContext,
                                                                         SheetScrollController* controller) {
        // The done callback is made before the sheet exists, so both share this slot, filled in
        // below. It empties itself when the sheet is destroyed, and a late done then does nothing.
        auto sheet = std::make_shared<QPointer<QWidget>>();
        auto done = [sheet] {
            if (*sheet) SmoothDraggableSheet::close(sheet->data());
        };
        const WhatsNewTheme theme = themeFor ? themeFor(sheetContext) : WhatsNewTheme::forContext(sheetContext);
        auto* body = new WhatsNewSheet(theme, release, earlier, done, controller, sheetContext);
        *sheet = body;
        return static_cast<QWidget*>(body);
    };
    Presenter presenter = m_config.presenter;
    // The lambda is no coroutine itself: it copies its captures into presentThrough's parameters,
    // which last through the wait even if the lambda does not.
    std::function<QCoro::Task<void>()> action = [presenter, context, builder]() {
        return presentThrough(presenter, context, builder);
    };
    QCoro::Task<void> held = NoticeSheets::hold<void>(action);
    co_await std::move(held);
}
