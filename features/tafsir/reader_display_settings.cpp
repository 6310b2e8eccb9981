/*
 * Loads, saves and adjusts the text layout of the tafsir readers. The font scale goes through
 * StudyTextScale, while the line height and justify flag have their own preference keys. Changes
 * produce a new value through copyWith(), which brings the numbers back into range; nothing is
 * stored until save() is called.
 */
#include "features/tafsir/reader_display_settings.h"

#include "core/services/study_text_scale.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QtGlobal>

namespace {

// A value of 1.5 becomes 1.16 and 0.5 becomes 0.88.
double clampLineHeight(double value) {
    return qBound(ReaderDisplaySettings::kMinLineHeight, value, ReaderDisplaySettings::kMaxLineHeight);
}

}  // namespace

QCoro::Task<ReaderDisplaySettings> ReaderDisplaySettings::load(Preferences* store) {
    Preferences& prefs = store ? *store : Preferences::instance();
    ReaderDisplaySettings out;
    // Taken from the shared scale, not from the given store.
    out.fontScale = StudyTextScale::current().value();
    // A missing value counts as 1.0; a stored one outside the range is clamped on reading.
    out.lineHeightScale = clampLineHeight(prefs::readDouble(prefs, QLatin1String(kLineHeightKey)).value_or(1.0));
    out.justifyText = prefs::readBool(prefs, QLatin1String(kJustifyKey)).value_or(true);
    co_return out;
}

QCoro::Task<void> ReaderDisplaySettings::save(Preferences* store) const {
    Preferences& prefs = store ? *store : Preferences::instance();
    StudyTextScale::set(fontScale, &prefs);
    prefs.setDouble(QLatin1String(kLineHeightKey), lineHeightScale);
    prefs.setBool(QLatin1String(kJustifyKey), justifyText);
    co_return;
}

ReaderDisplaySettings ReaderDisplaySettings::copyWith(std::optional<double> font, std::optional<double> lineHeight,
                                                      std::optional<bool> justify) const {
    ReaderDisplaySettings out;
    // The current scale is snapped too when no new one is given, so a copy can differ from its
    // source even without arguments.
    out.fontScale = StudyTextScale::snap(font.value_or(fontScale));
    out.lineHeightScale = clampLineHeight(lineHeight.value_or(lineHeightScale));
    out.justifyText = justify.value_or(justifyText);
    return out;
}

ReaderDisplaySettings ReaderDisplaySettings::stepped(int steps) const {
    return copyWith(StudyTextScale::stepped(steps, fontScale));
}

// A scale that is not a number compares false both ways: neither control
// is offered.
bool ReaderDisplaySettings::canGrow() const { return fontScale < StudyTextScale::kMax - 0.001; }
// The 0.001 margin treats a scale within rounding error of the limit as having reached it.
bool ReaderDisplaySettings::canShrink() const { return fontScale > StudyTextScale::kMin + 0.001; }
