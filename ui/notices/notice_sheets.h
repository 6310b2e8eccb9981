#pragma once

#include "core/whats_new/one_shot.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <functional>
#include <optional>
#include <type_traits>

// A wait of some milliseconds. The program sleeps on the event loop; tests
// hand in one that moves a fake clock.
using NoticeDelay = std::function<QCoro::Task<void>(int ms)>;
NoticeDelay realNoticeDelay();

// What the notices of one launch learn of each other. One copy per process.
struct NoticeLaunch {
    // Settled once: true when a what's-new sheet is presented this launch,
    // false when the gate decided not to show one.
    OneShot<bool> whatsNewOutcome;
    // The first settled outcome, read synchronously by later notices.
    std::optional<bool> whatsNewShown;
    // The what's-new gate is presenting a sheet.
    bool whatsNewShowing = false;
    // The onboarding flag the splash resolved for this launch.
    std::optional<bool> onboarded;

    static NoticeLaunch& instance();
    // Tests: a fresh launch.
    static void resetForTesting();
};

// The notice sheets of a launch: how many are open, and the wait until none
// is in the way.
class NoticeSheets {
public:
    static constexpr int kGateWaitMs = 5000;

    static Observable<int>& openCount();

    // Runs the presenting of a sheet while it counts as open; the count goes
    // back also when the action fails.
    template <typename T>
    static QCoro::Task<T> hold(std::function<QCoro::Task<T>()> action) {
        openCount().set(openCount().value() + 1);
        try {
            if constexpr (std::is_void_v<T>) {
                co_await action();
                openCount().set(openCount().value() - 1);
            } else {
                T result = co_await action();
                openCount().set(openCount().value() - 1);
                co_return result;
            }
        } catch (...) {
            openCount().set(openCount().value() - 1);
            throw;
        }
    }

    // Completes once the what's-new gate has settled (or 5 seconds have
    // passed) and no notice sheet is open.
    static QCoro::Task<void> whenClear(NoticeDelay delay = realNoticeDelay());
};

// Whether the screen of `context` is free for a notice: the window is shown
// and not minimised, the context's page is the one on top (no other page,
// sheet or dialog over it), and `extra` holds.
bool noticeScreenQuiet(const QWidget* context, const std::function<bool()>& extra);

// The sheet a notice presents: a draggable sheet of `size` of the height
// (also its largest size; the smallest is 0.5 or less), whose body the
// builder makes with the sheet's scroll controller. Completes when closed.
// Only dismissible sheets exist so far.
QCoro::Task<void> presentNoticeSheet(QWidget* context, SmoothDraggableSheet::Builder builder, qreal size);
AdaptiveSheetOptions noticeSheetOptions(SmoothDraggableSheet::Builder builder, qreal size);
