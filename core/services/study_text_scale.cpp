#include "core/services/study_text_scale.h"

#include "platform/prefs/preferences.h"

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
    auto& prefs = Preferences::instance();
    // A value stored with another type counts as not stored.
    const auto storedAs = [&](const QString& key, std::initializer_list<Preferences::Type> types) {
        const auto type = prefs.typeOf(key);
        if (!type) return false;
        for (auto t : types) {
            if (*type == t) return true;
        }
        qDebug().noquote() << QStringLiteral("[StudyTextScale] \"%1\" is stored with another type; ignored").arg(key);
        return false;
    };
    const QString scaleKey = QStringLiteral("tafsir_reader_font_scale");
    const QString levelKey = QStringLiteral("ayah_tray_font_level");
    std::optional<double> scale;
    std::optional<qint64> level;
    if (storedAs(scaleKey, {Preferences::Type::real, Preferences::Type::integer})) scale = prefs.getDouble(scaleKey);
    if (storedAs(levelKey, {Preferences::Type::integer})) level = prefs.getInt(levelKey);
    current().set(resolve(scale, level));
}
