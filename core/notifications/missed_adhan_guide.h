#pragma once

#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Preferences;

// How to let the program run in the background on one maker's phones: the
// family of system settings it opens, the maker's name as shown and the
// steps in order.
struct OemGuide {
    QString family;
    QString brand;
    QStringList steps;
};

// After an adhan was missed because the system stopped the program in the
// background, a sheet explains how to allow it, at most once every 72 hours.
// The signal is raised only where a system does that; this desktop build
// holds no maker's guide, so the sheet never shows here.
class OemBackgroundGuide {
public:
    static constexpr char kShownAtKey[] = "oem_guide_sheet_shown_at";
    static constexpr char kOffKey[] = "oem_guide_sheet_off";
    static constexpr qint64 kIntervalMs = 259'200'000;

    using Reader = std::function<QCoro::Task<std::optional<OemGuide>>()>;
    using SettingsOpener = std::function<QCoro::Task<void>(const QString& family)>;

    // True once an adhan was missed; consumed by the next sheet check.
    static Observable<bool>& missedAdhan();
    // Whether the sheet may show again: never when the user switched it off,
    // not within 72 hours of the last time (a time ahead of now counts as
    // within).
    static bool sheetDue(std::optional<qint64> lastShownMs, qint64 nowMs, bool off);
    // The guide of this device, read once per process.
    static QCoro::Task<std::optional<OemGuide>> guide();
    // Opens the maker's page of the family; failures are the caller's to
    // ignore, and here no page exists.
    static QCoro::Task<void> openSettings(QString family);
    static bool showing();

    // Tests: another reader and opener (empty restores this build's), with
    // a fresh cache, signal and showing flag.
    static void resetForTesting(Reader reader = {}, SettingsOpener opener = {});

private:
    friend QCoro::Task<void> maybeShowOemGuideAfterMissedAdhan(Preferences&, std::function<bool()>,
                                                               std::function<QCoro::Task<void>(const OemGuide&)>);
    static void setShowing(bool on);
};

// Consumes a raised missed-adhan signal and, when a guide exists and the
// sheet is due, records the time and presents it while `mounted` holds.
QCoro::Task<void> maybeShowOemGuideAfterMissedAdhan(Preferences& store, std::function<bool()> mounted,
                                                    std::function<QCoro::Task<void>(const OemGuide&)> present);
