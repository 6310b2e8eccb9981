/*
 * Holds the reader's zoom and follow settings in observables, backed by the preference store, and
 * formats a zoom for display.
 */
#include "features/quran_base/reflow/reflow_prefs.h"

#include "core/l10n/numerals.h"
#include "platform/prefs/tolerant_read.h"

#include <algorithm>
#include <cmath>

ReflowPrefs& ReflowPrefs::instance() {
    static ReflowPrefs prefs;
    return prefs;
}

void ReflowPrefs::load() {
    if (m_loaded) return;
    // Set before reading, so a failed read is not tried again.
    m_loaded = true;
    try {
        Preferences& store = Preferences::instance();
        // Clamped but not rounded: a stored 5.0 loads as 3.0.
        zoom.set(std::clamp(prefs::readDouble(store, QString::fromLatin1(kZoomKey)).value_or(1.0), kMinZoom, kMaxZoom));
        follow.set(prefs::readBool(store, QString::fromLatin1(kFollowKey)).value_or(true));
    } catch (const std::exception&) {
        // The defaults stand.
    }
}

void ReflowPrefs::set(double value) {
    // 1.26 becomes 1.3, while 1.05 becomes 1.0, the printed page.
    const double next = value < kOnAt ? 1.0 : std::round(value * 10) / 10;
    if (next == zoom.value()) return;
    // Observers hear of the change before it is saved, so a failed write still leaves it in force
    // for this run.
    zoom.set(next);
    try {
        Preferences::instance().setDouble(QString::fromLatin1(kZoomKey), next);
    } catch (const std::exception&) {}
}

void ReflowPrefs::step(int tenths) { set(std::clamp(zoom.value() + tenths / 10.0, kMinZoom, kMaxZoom)); }

void ReflowPrefs::setFollow(bool value) {
    follow.set(value);
    try {
        Preferences::instance().setBool(QString::fromLatin1(kFollowKey), value);
    } catch (const std::exception&) {}
}

void ReflowPrefs::resetForTesting() {
    m_loaded = false;
    zoom.set(1.0);
    follow.set(true);
}

QString ReflowStrings::size(double value) {
    return QStringLiteral("×") + formatNumerals(QString::number(value, 'f', 1));
}
