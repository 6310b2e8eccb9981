#pragma once

#include "platform/base/observable.h"

#include <optional>

// The one size factor of every study text (tafsir and the study cards),
// on a fixed ladder of nine steps. UI thread only.
class StudyTextScale {
public:
    static Observable<double>& current();  // 1.0 until loaded

    // The ladder step nearest to `value` (a tie goes to the lower step).
    static double snap(double value);
    // The older ayah-tray font level converted to a ladder step.
    static double fromTrayLevel(qint64 level);
    // The larger of the stored scale and the converted tray level; 1.0
    // when neither is stored.
    static double resolve(std::optional<double> scale, std::optional<qint64> trayLevel);

    // Reads "tafsir_reader_font_scale" and the older "ayah_tray_font_level"
    // and sets current(). A failing preferences store throws.
    static void load();
};
