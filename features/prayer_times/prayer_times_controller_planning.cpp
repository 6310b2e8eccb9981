/*
 * Turns bursts of planning requests into few passes and pushes the home-screen data. A request
 * joins the open window; when that window ends, it starts the pass loop or asks the running loop
 * for another turn, and completes its waiters once the loop is done.
 */
#include "features/prayer_times/prayer_times_controller.h"
#include "platform/base/error_text.h"

#include "core/content/shared_task.h"
#include "core/services/registry.h"
#include "platform/base/errors.h"
#include "core/startup/detached_task.h"

#include <qcoro/qcorofuture.h>

#include <QDebug>
#include <QPointer>

#include <exception>
#include <utility>

// Requests at 0, 300 and 600 ms share one promise, and its window closes at 1000 ms, 400 ms after
// the last.
QCoro::Task<void> PrayerTimesController::rescheduleNotifications() {
    m_rescheduleTimer.start();  // restarting it extends the window
    if (!m_rescheduleWindow) {
        m_rescheduleWindow = std::make_shared<QPromise<void>>();
        m_rescheduleWindow->start();
    }
    QFuture<void> done = m_rescheduleWindow->future();
    co_await done;
}

void PrayerTimesController::endRescheduleWindow() {
    // Taken out of the member before the pass starts, so a request arriving during the pass opens
    // its own window instead of joining one whose pass may have read older data.
    auto window = std::exchange(m_rescheduleWindow, nullptr);
    if (window) startDetached(finishRescheduleWindow(std::move(window)));
}

void PrayerTimesController::endRescheduleWindowForTesting() {
    if (!m_rescheduleTimer.isActive()) return;
    m_rescheduleTimer.stop();
    endRescheduleWindow();
}

QCoro::Task<void> PrayerTimesController::finishRescheduleWindow(std::shared_ptr<QPromise<void>> window) {
    QPointer<PrayerTimesController> self(this);
    if (self) co_await runScheduleSerialized();
    window->finish();
}

QCoro::Task<void> PrayerTimesController::runScheduleSerialized() {
    if (m_scheduleInFlight) {
        m_planAgain = true;
    } else {
        QFuture<void> loop = shareTask(scheduleLoop());
        // A loop that ran to its end at once has nothing left to share.
        if (loop.isFinished()) co_return;
        // Stored only while the loop still waits: the loop clears this at its end, so a finished
        // one kept here would stay, and later requests would only set m_planAgain.
        m_scheduleInFlight = loop;
    }
    QFuture<void> running = *m_scheduleInFlight;
    co_await running;
}

// Passes never overlap: requests made while one runs fold into one more.
QCoro::Task<void> PrayerTimesController::scheduleLoop() {
    QPointer<PrayerTimesController> self(this);
    do {
        // Cleared before the pass, so that a request made during it is still seen by the loop
        // condition.
        m_planAgain = false;
        try {
            if (auto* pass = Registry::instance().tryFind<PrayerPlanningPass>()) {
                co_await pass->run(todayPrayers.value(), m_inAppPlan);
            }
        } catch (const std::exception& e) {
            if (self)
                qDebug().noquote() << QStringLiteral("[PrayerTimesController] reschedule failed: ") + errorText(e);
        } catch (...) {
            if (self) qDebug().noquote() << QStringLiteral("[PrayerTimesController] reschedule failed: unknown error");
        }
        if (!self) co_return;
        // Prayer silence has no effect on this platform.
    } while (m_planAgain);
    m_scheduleInFlight.reset();
}

QCoro::Task<void> PrayerTimesController::untilPlanningIdle() {
    QPointer<PrayerTimesController> self(this);
    co_await ready();
    // Tested again after each wait, because a new loop may have begun by the time this resumes.
    while (self && m_scheduleInFlight) {
        QFuture<void> running = *m_scheduleInFlight;
        co_await running;
    }
}

void PrayerTimesController::refreshWidgets() { m_widgetTimer.start(); }

// Needs the same three values as syncWidgetToWatch, but the push runs detached, so the caller does
// not learn when it ends.
void PrayerTimesController::updateWidget() {
    if (!todayPrayers.value() || !nextPrayer.value() || !selectedCity.value()) return;
    if (auto* push = Registry::instance().tryFind<PrayerWidgetPush>()) startDetached(push->push(*selectedCity.value()));
}

QCoro::Task<void> PrayerTimesController::syncWidgetToWatch() {
    if (!todayPrayers.value() || !nextPrayer.value() || !selectedCity.value()) co_return;
    if (auto* push = Registry::instance().tryFind<PrayerWidgetPush>()) co_await push->push(*selectedCity.value());
}
