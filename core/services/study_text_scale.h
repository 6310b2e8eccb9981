#pragma once

#include "platform/base/observable.h"

#include <array>
#include <optional>

class Preferences;

// The one size factor of every study text (tafsir, i'rab, word meanings and
// the other study cards), on a fixed ladder of nine steps, stored as
// "tafsir_reader_font_scale". The tray's stepper, the study lists and the
// tafsir readers change it here and listen to current() to redraw.
// UI thread only.
class StudyTextScale {
public:
    static constexpr std::array<double, 9> kLadder{0.86, 0.93, 1.0, 1.08, 1.16, 1.25, 1.33, 1.42, 1.5};
    static constexpr double kMin = kLadder.front();
    static constexpr double kMax = kLadder.back();
    static constexpr const char* kScaleKey = "tafsir_reader_font_scale";
    // The ayah tray's older font level; only read, never removed.
    static constexpr const char* kTrayLevelKey = "ayah_tray_font_level";
    // Set once the user chose a size: from then on the stored scale is the
    // size, whatever the older level says.
    static constexpr const char* kChosenKey = "study_text_scale_chosen";

    // Always a ladder step; 1.0 until loaded.
    static Observable<double>& current();

    // The index of the step nearest to `value`; a tie goes to the lower step.
    static int indexOf(double value);
    static double snap(double value);
    // The older ayah-tray font level converted to a ladder step.
    static double fromTrayLevel(qint64 level);
    // The larger of the snapped scale and the converted tray level; 1.0
    // when neither is given.
    static double resolve(std::optional<double> scale, std::optional<qint64> trayLevel);
    // The step `steps` places from `from`'s step, kept on the ladder.
    static double stepped(int steps, double from);
    // The scale of the small labels around a study text (book names,
    // headings, chips): they follow the text at 60 % of its growth, so a
    // large text does not bring shouting labels with it.
    static constexpr double damped(double scale) { return (scale - 1) * 0.6 + 1; }

    // Sets current() from what is stored: the larger of the scale and the
    // tray level until the user has chosen a size, then the chosen scale.
    // A failing preferences store throws. `store` defaults to the process's.
    static void load(Preferences* store = nullptr);
    // Snaps `value`; a new step is published and stored as the user's
    // choice, the same step changes and writes nothing.
    static void set(double value, Preferences* store = nullptr);
};
