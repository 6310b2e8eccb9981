#include "ui/guide/guide_service.h"

#include "ui/guide/guide_overlay.h"
#include "ui/widgets/overlay_host.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <qcoro/qcorofuture.h>

#include <QAbstractScrollArea>
#include <QDebug>
#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QTimer>

#include <chrono>
#include <functional>
#include <utility>

namespace {

Preferences* g_preferences = nullptr;

Preferences& store() { return g_preferences ? *g_preferences : Preferences::instance(); }

// A wait and the call that ends it; calls after the first are ignored.
std::pair<std::function<void()>, QFuture<void>> finishOnce() {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    auto finished = std::make_shared<bool>(false);
    QFuture<void> future = promise->future();
    return {[promise, finished] {
                if (*finished) return;
                *finished = true;
                promise->finish();
            },
            future};
}

// An open sheet covers the controls the tour points at. Each is dismissed as
// a tap on its barrier would (topmost first), and the tour waits until it has
// gone, so the first spotlight falls on what the user actually sees.
QCoro::Task<void> closeSheets(OverlayHost* host) {
    QList<SheetRoute*> open;
    for (const OverlayEntryRef& entry : host->entries())
        if (auto* route = entry->isMounted() ? qobject_cast<SheetRoute*>(entry->widget()) : nullptr)
            open.prepend(route);
    if (open.isEmpty()) co_return;
    const auto once = finishOnce();
    const std::function<void()> finish = once.first;
    const QFuture<void> ended = once.second;
    auto left = std::make_shared<qsizetype>(open.size());
    for (SheetRoute* route : open) {
        QObject::connect(route, &QObject::destroyed, [left, finish] {
            if (--*left == 0) finish();
        });
        route->close();
    }
    // A sheet whose motion never ends must not keep the tour away for good.
    constexpr std::chrono::milliseconds kLongestClose{2000};
    QTimer::singleShot(kLongestClose, finish);
    co_await ended;
}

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
        return prefs::readInt(store(), seenKey(tour.id)).value_or(0) >= 1;
    } catch (const std::exception& e) {
        qDebug().noquote() << "[guide] cannot read" << seenKey(tour.id) << "—" << e.what();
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
    requested().set(std::nullopt);
    requested().set(id);
}

QCoro::Task<void> GuideService::show(QWidget* context, GuideTour tour) {
    if (running().value() || tour.steps.isEmpty() || !context) co_return;
    QPointer<OverlayHost> host = OverlayHost::of(context);
    if (!host) co_return;
    QPointer<QWidget> guard = context;
    // Held while the sheets close, so a second request does not start another.
    running().set(tour.id);
    co_await closeSheets(host);
    if (!guard || !host) {
        running().set(std::nullopt);
        co_return;
    }
    const auto once = finishOnce();
    const std::function<void()> finish = once.first;
    const QFuture<void> ended = once.second;
    auto entry = std::make_shared<OverlayEntryRef>();
    const GuideTour seen = tour;
    auto* overlay = new GuideOverlay(std::move(tour), [entry, seen, finish] {
        if (*entry) (*entry)->remove();
        running().set(std::nullopt);
        markSeen(seen);
        finish();
    });
    // A window that goes with the overlay still ends the wait.
    QObject::connect(overlay, &QObject::destroyed, [finish, ended] {
        if (!ended.isFinished()) GuideService::running().set(std::nullopt);
        finish();
    });
    *entry = host->insert(overlay);
    co_await ended;
}

QCoro::Task<void> GuideService::showOnce(QWidget* context, GuideTour tour) {
    if (running().value()) co_return;
    QPointer<QWidget> guard = context;
    if (hasSeen(tour) || !guard) co_return;
    co_await show(guard.data(), std::move(tour));
}
