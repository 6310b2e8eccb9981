/*
 * Shows guide tours over a window one at a time and remembers in the preferences which were seen.
 * A request only publishes an id; showing starts with show or showOnce, which insert an overlay
 * and wait on a promise until it closes or is destroyed. The shared running value holds the
 * current tour's id and turns further calls away meanwhile.
 */
#include "core/guide/guide_service.h"

#include "core/guide/guide_overlay.h"
#include "core/widgets/overlay_host.h"
#include "platform/prefs/preferences.h"

#include <qcoro/qcorofuture.h>

#include <QDebug>
#include <QPointer>
#include <QPromise>

namespace {

// Null means the application's own preferences; the pointer is not owned here.
Preferences* g_preferences = nullptr;

Preferences& store() { return g_preferences ? *g_preferences : Preferences::instance(); }

}  // namespace

Observable<std::optional<QString>>& GuideService::running() {
    static Observable<std::optional<QString>> value;
    return value;
}

Observable<std::optional<QString>>& GuideService::requested() {
    static Observable<std::optional<QString>> value;
    return value;
}

void GuideService::setPreferences(Preferences* preferences) { g_preferences = preferences; }

bool GuideService::hasSeen(const GuideTour& tour) {
    try {
        return store().getInt(seenKey(tour.id)).value_or(0) >= 1;
    } catch (const std::exception& e) {
        qDebug().noquote() << "[guide] cannot read" << seenKey(tour.id) << "—" << e.what();
        // An unreadable mark counts as unseen, so the tour may appear again.
        return false;
    }
}

void GuideService::markSeen(const GuideTour& tour) {
    try {
        store().setInt(seenKey(tour.id), 1);
    } catch (const std::exception& e) {
        qDebug().noquote() << "[guide] cannot store" << seenKey(tour.id) << "—" << e.what();
    }
}

void GuideService::request(const QString& id) {
    // Clearing first makes a repeated request for the same id a change of value again.
    requested().set(std::nullopt);
    requested().set(id);
}

QCoro::Task<void> GuideService::show(QWidget* context, GuideTour tour) {
    if (running().value() || tour.steps.isEmpty() || !context) co_return;
    OverlayHost* host = OverlayHost::of(context);
    if (!host) co_return;
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    auto finished = std::make_shared<bool>(false);
    const auto finish = [promise, finished] {
        if (*finished) return;
        *finished = true;
        promise->finish();
    };
    // The close callback is built before insert returns the entry, so it shares this holder, which
    // is filled in afterwards.
    auto entry = std::make_shared<OverlayEntryRef>();
    const GuideTour seen = tour;
    auto* overlay = new GuideOverlay(std::move(tour), [entry, seen, finish] {
        if (*entry) (*entry)->remove();
        running().set(std::nullopt);
        markSeen(seen);
        finish();
    });
    // A window that goes with the overlay still ends the wait.
    QObject::connect(overlay, &QObject::destroyed, [finish, finished] {
        if (!*finished) GuideService::running().set(std::nullopt);
        finish();
    });
    running().set(seen.id);
    *entry = host->insert(overlay);
    co_await promise->future();
}

QCoro::Task<void> GuideService::showOnce(QWidget* context, GuideTour tour) {
    if (running().value()) co_return;
    QPointer<QWidget> guard = context;
    if (hasSeen(tour) || !guard) co_return;
    co_await show(guard.data(), std::move(tour));
}
