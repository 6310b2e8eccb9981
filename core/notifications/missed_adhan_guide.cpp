/*
 * Decides whether a missed adhan leads to a sheet, and fetches the guide that the sheet shows. All
 * calls share one process-wide state: the signal, the cached guide and the showing flag. A check
 * spends the signal, waits for the guide, tests the interval against the stored time, and only
 * then presents.
 */
#include "core/notifications/missed_adhan_guide.h"

#include "core/startup/detached_task.h"
#include "core/whats_new/one_shot.h"
#include "platform/base/clock.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QDebug>

namespace {

struct GuideState {
    Observable<bool> missed{false};
    OemBackgroundGuide::Reader reader;
    OemBackgroundGuide::SettingsOpener opener;
    std::unique_ptr<OneShot<std::optional<OemGuide>>> cached;
    bool showing = false;
};

GuideState& state() {
    static GuideState s;
    return s;
}

// This build reads no maker's guide.
QCoro::Task<std::optional<OemGuide>> readGuide() { co_return std::nullopt; }

QCoro::Task<void> settleGuide(OneShot<std::optional<OemGuide>>* into, OemBackgroundGuide::Reader reader) {
    std::optional<OemGuide> guide;
    try {
        if (reader)
            guide = co_await reader();
        else
            guide = co_await readGuide();
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[oem-guide] reading failed: ") + QString::fromUtf8(e.what());
    }
    // Settling also after a failure matters: everyone waiting in guide() would otherwise wait for
    // ever. A failed read counts as no guide.
    into->settle(std::move(guide));
}

}  // namespace

Observable<bool>& OemBackgroundGuide::missedAdhan() { return state().missed; }

bool OemBackgroundGuide::sheetDue(std::optional<qint64> lastShownMs, qint64 nowMs, bool off) {
    if (off) return false;
    // With a last showing at 1,000 ms the sheet is due again from 259,201,000 ms. A last time
    // ahead of now gives a negative difference, which stays below the interval.
    return !lastShownMs || nowMs - *lastShownMs >= kIntervalMs;
}

QCoro::Task<std::optional<OemGuide>> OemBackgroundGuide::guide() {
    GuideState& s = state();
    // The cache is filled before the read starts, so a second caller during the read waits for the
    // same result instead of starting another. An empty result is kept too, without a retry.
    if (!s.cached) {
        s.cached = std::make_unique<OneShot<std::optional<OemGuide>>>();
        startDetached(settleGuide(s.cached.get(), s.reader));
    }
    co_return co_await s.cached->wait();
}

QCoro::Task<void> OemBackgroundGuide::openSettings(QString family) {
    // The opener is copied into the coroutine, so replacing the shared one during the wait leaves
    // this call intact.
    if (const SettingsOpener opener = state().opener) {
        try {
            co_await opener(family);
        } catch (const std::exception& e) {
            qDebug().noquote() << QStringLiteral("[oem-guide] settings failed: ") + QString::fromUtf8(e.what());
        }
        co_return;
    }
    qDebug().noquote() << QStringLiteral("[oem-guide] no maker's settings page on this desktop: ") + family;
}

bool OemBackgroundGuide::showing() { return state().showing; }

void OemBackgroundGuide::setShowing(bool on) { state().showing = on; }

void OemBackgroundGuide::resetForTesting(Reader reader, SettingsOpener opener) {
    GuideState& s = state();
    s.missed.set(false);
    s.reader = std::move(reader);
    s.opener = std::move(opener);
    s.cached.reset();
    s.showing = false;
}

QCoro::Task<void> maybeShowOemGuideAfterMissedAdhan(Preferences& store, std::function<bool()> mounted,
                                                    std::function<QCoro::Task<void>(const OemGuide&)> present) {
    // While a sheet is showing, a new signal stays raised for a later check. The store is used
    // again after the wait below, so the caller must keep it alive until the task ends.
    if (!OemBackgroundGuide::missedAdhan().value() || OemBackgroundGuide::showing()) co_return;
    // The signal is spent even when no sheet follows.
    OemBackgroundGuide::missedAdhan().set(false);
    const std::optional<OemGuide> guide = co_await OemBackgroundGuide::guide();
    if (!guide) co_return;
    const qint64 now = Clock::get().nowMs();
    const std::optional<qint64> last = prefs::readInt(store, QLatin1String(OemBackgroundGuide::kShownAtKey));
    const bool off = prefs::readBool(store, QLatin1String(OemBackgroundGuide::kOffKey)).value_or(false);
    if (!OemBackgroundGuide::sheetDue(last, now, off)) co_return;
    // Stored before asking whether the view is still there, so a vanished view also starts the
    // interval.
    store.setInt(QLatin1String(OemBackgroundGuide::kShownAtKey), now);
    if (!mounted || !mounted()) co_return;
    OemBackgroundGuide::setShowing(true);
    try {
        co_await present(*guide);
    } catch (...) {
        // A flag left on after a failure would block every later sheet.
        OemBackgroundGuide::setShowing(false);
        throw;
    }
    OemBackgroundGuide::setShowing(false);
}
