/*
 * Holds one process-wide text size to a fixed ladder of steps and carries it between the
 * preferences store and its observers. Numbers from outside pass through indexOf(), so load() and
 * set() publish ladder values. load() merges the stored scale with the older tray level, while
 * set() publishes the new step and then writes it together with the chosen mark that the next
 * load() reads.
 */
#include "core/services/study_text_scale.h"

#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <algorithm>
#include <cmath>

Observable<double>& StudyTextScale::current() {
    static Observable<double> value{1.0};
    return value;
}

int StudyTextScale::indexOf(double value) {
    int best = 0;
    for (int i = 1; i < int(kLadder.size()); ++i) {
        // The strict comparison keeps the earlier, lower step on a tie: 1.29 lies midway between
        // 1.25 and 1.33 and stays at 1.25.
        if (std::abs(kLadder[i] - value) < std::abs(kLadder[best] - value)) best = i;
    }
    return best;
}

double StudyTextScale::snap(double value) { return kLadder[indexOf(value)]; }

// Level 0 gives 1.0 and level 6 gives 1 + 6 * 1.25 / 15 = 1.5, the top step, where higher levels
// end too.
double StudyTextScale::fromTrayLevel(qint64 level) { return snap(1.0 + static_cast<double>(level) * 1.25 / 15.0); }

double StudyTextScale::resolve(std::optional<double> scale, std::optional<qint64> trayLevel) {
    std::optional<double> best;
    if (scale) best = snap(*scale);
    if (trayLevel) {
        const double converted = fromTrayLevel(*trayLevel);
        if (!best || converted > *best) best = converted;
    }
    return best.value_or(1.0);
}

double StudyTextScale::stepped(int steps, double from) {
    const int index = std::clamp(indexOf(from) + steps, 0, int(kLadder.size()) - 1);
    return kLadder[index];
}

void StudyTextScale::load(Preferences* store) {
    Preferences& prefs = store ? *store : Preferences::instance();
    const std::optional<double> scale = prefs::readDouble(prefs, QString::fromLatin1(kScaleKey));
    // The older level is never removed. Until the user chooses a size the
    // larger of the two is in force; after that the choice is, or a large
    // old level would undo every smaller size at each start.
    const bool chosen = scale && prefs::readBool(prefs, QString::fromLatin1(kChosenKey)).value_or(false);
    const std::optional<qint64> level =
        chosen ? std::nullopt : prefs::readInt(prefs, QString::fromLatin1(kTrayLevelKey));
    current().set(resolve(scale, level));
}

void StudyTextScale::set(double value, Preferences* store) {
    const double step = snap(value);
    if (step == current().value()) return;
    current().set(step);
    Preferences& prefs = store ? *store : Preferences::instance();
    prefs.setDouble(QString::fromLatin1(kScaleKey), step);
    prefs.setBool(QString::fromLatin1(kChosenKey), true);
}
