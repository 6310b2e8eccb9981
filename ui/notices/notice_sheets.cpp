/*
 * Keeps the notices of one launch out of each other's way. whenClear waits first for the
 * what's-new outcome or a time limit, then until the shared count of open sheets is zero.
 * noticeScreenQuiet answers at once whether a page is visible and uncovered. presentNoticeSheet
 * does not change the count itself, so a sheet is counted by presenting it inside hold.
 */
#include "ui/notices/notice_sheets.h"

#include "core/startup/detached_task.h"
#include "ui/widgets/overlay_host.h"
#include "platform/base/teardown.h"

#include <QApplication>
#include <QGuiApplication>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>

namespace {

// Both arguments are taken by value and live in the coroutine's frame, so the gate still exists
// when the delay ends after whenClear has moved on.
QCoro::Task<void> settleAfter(QCoro::Task<void> wait, std::shared_ptr<OneShot<bool>> gate) {
    co_await std::move(wait);
    gate->settle(false);
}

}  // namespace

NoticeDelay realNoticeDelay() {
    // Cut short by the program's end, which settles the gate as a timeout.
    return [](int ms) -> QCoro::Task<void> { (void)co_await pauseFor(std::chrono::milliseconds(ms)); };
}

// Allocated once and not deleted, so references to it stay valid while other statics are being
// destroyed.
NoticeLaunch& NoticeLaunch::instance() {
    static NoticeLaunch* launch = new NoticeLaunch;
    return *launch;
}

void NoticeLaunch::resetForTesting() {
    NoticeLaunch& launch = instance();
    launch.whatsNewOutcome = OneShot<bool>();
    launch.whatsNewShown.reset();
    launch.whatsNewShowing = false;
    launch.onboarded.reset();
    NoticeSheets::openCount().set(0);
}

Observable<int>& NoticeSheets::openCount() {
    static Observable<int> count(0);
    return count;
}

QCoro::Task<void> NoticeSheets::whenClear(NoticeDelay delay) {
    OneShot<bool>& outcome = NoticeLaunch::instance().whatsNewOutcome;
    if (!outcome.isSettled()) {
        // Whichever comes first: the gate settles, or the time runs out.
        auto gate = std::make_shared<OneShot<bool>>();
        // Captured raw because a shared pointer stored in the connection would keep the gate alive
        // for as long as the connection lasts.
        OneShot<bool>* raw = gate.get();
        QObject::connect(outcome.signal(), &OneShotSignal::settled, gate->signal(), [raw] { raw->settle(true); });
        startDetached(settleAfter(delay(kGateWaitMs), gate));
        co_await gate->wait();
    }
    // Tested again after each wake, since another sheet may have opened by then: a count going 1,
    // 0, 1 leads to a second wait.
    while (openCount().value() > 0) {
        OneShot<bool> clear;
        Subscription listening = openCount().subscribe([&clear](int count) {
            if (count == 0) clear.settle(true);
        });
        co_await clear.wait();
    }
}

bool noticeScreenQuiet(const QWidget* context, const std::function<bool()>& extra) {
    if (!context) return false;
    const QWidget* window = context->window();
    if (!window->isVisible() || window->isMinimized()) return false;
    const Qt::ApplicationState state = QGuiApplication::applicationState();
    if (state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden) return false;
    // The page of the context is the top one: a page pushed over it hides
    // it, and sheets and dialogs lie over it.
    if (!context->isVisible() || QApplication::activeModalWidget()) return false;
    if (const OverlayHost* host = OverlayHost::of(context)) {
        const auto& entries = host->entries();
        // Only a mounted sheet counts as covering the page; other overlay entries leave it quiet.
        const bool covered = std::any_of(entries.begin(), entries.end(), [](const OverlayEntryRef& entry) {
            return entry->isMounted() && qobject_cast<SheetRoute*>(entry->widget());
        });
        if (covered) return false;
    }
    return extra ? extra() : true;
}

AdaptiveSheetOptions noticeSheetOptions(SmoothDraggableSheet::Builder builder, qreal size) {
    AdaptiveSheetOptions options;
    options.scrollableBuilder = std::move(builder);
    // Keeps the smallest size from exceeding the largest: 0.9 gives a range of 0.5 to 0.9, while
    // 0.4 gives 0.4 for both.
    options.minSize = std::min<qreal>(size, 0.5);
    options.maxSize = size;
    options.snapSizes = std::nullopt;
    return options;
}

QCoro::Task<void> presentNoticeSheet(QWidget* context, SmoothDraggableSheet::Builder builder, qreal size) {
    AdaptiveSheetOptions options = noticeSheetOptions(std::move(builder), size);
    QCoro::Task<QVariant> shown = showAdaptiveSheet(context, size, std::move(options));
    co_await std::move(shown);
}
