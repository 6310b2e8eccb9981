#include "core/services/study_text_scale.h"

#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QDebug>

#include <array>
#include <cmath>

namespace {

constexpr std::array<double, 9> kLadder{0.86, 0.93, 1.0, 1.08, 1.16, 1.25, 1.33, 1.42, 1.5};

}  // namespace

Observable<double>& StudyTextScale::current() {
    static Observable<double> value{1.0};
    return value;
}

double StudyTextScale::snap(double value) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < kLadder.size(); ++i) {
        if (std::abs(kLadder[i] - value) < std::abs(kLadder[best] - value)) best = i;
    }
    return kLadder[best];
}

double StudyTextScale::fromTrayLevel(qint64 level) {
    return snap(1.0 + static_cast<double>(level) * 1.25 / 15.0);
}

double StudyTextScale::resolve(std::optional<double> scale, std::optional<qint64> trayLevel) {
    std::optional<double> best;
    if (scale) best = snap(*scale);
    if (trayLevel) {
        const double converted = fromTrayLevel(*trayLevel);
        if (!best || converted > *best) best = converted;
    }
    return best.value_or(1.0);
}

void StudyTextScale::load() {
    auto& store = Preferences::instance();
    const std::optional<double> scale = prefs::readDouble(store, QStringLiteral("tafsir_reader_font_scale"));
    const std::optional<qint64> level = prefs::readInt(store, QStringLiteral("ayah_tray_font_level"));
    current().set(resolve(scale, level));
}
