#include "core/khatma/khatma_kinds.h"

#include <array>

namespace {

constexpr std::array<const char*, 7> kScopeKeys{"quran", "juz", "hizb", "rub", "thumn", "surah", "ayahs"};
constexpr std::array<const char*, 8> kUnitKeys{"ayah", "page", "half_thumn", "thumn", "rub", "hizb", "juz", "days"};
constexpr std::array<const char*, 7> kSnapKeys{"none", "thumn", "rub", "hizb", "juz", "surah", "sahaba"};

template <std::size_t N>
std::optional<int> positionOf(const std::array<const char*, N>& keys, const QString& key) {
    for (std::size_t i = 0; i < N; ++i)
        if (key == QLatin1String(keys[i])) return static_cast<int>(i);
    return std::nullopt;
}

}  // namespace

QString khatmaKey(KhatmaScopeKind kind) { return QString::fromLatin1(kScopeKeys[static_cast<int>(kind)]); }
QString khatmaKey(KhatmaUnit unit) { return QString::fromLatin1(kUnitKeys[static_cast<int>(unit)]); }
QString khatmaKey(KhatmaSnap snap) { return QString::fromLatin1(kSnapKeys[static_cast<int>(snap)]); }

KhatmaScopeKind khatmaScopeKindFromKey(const QString& key) {
    const auto at = positionOf(kScopeKeys, key);
    return at ? static_cast<KhatmaScopeKind>(*at) : KhatmaScopeKind::quran;
}

std::optional<KhatmaUnit> khatmaUnitFromKey(const QString& key) {
    const auto at = positionOf(kUnitKeys, key);
    if (!at) return std::nullopt;
    return static_cast<KhatmaUnit>(*at);
}

KhatmaSnap khatmaSnapFromKey(const QString& key) {
    const auto at = positionOf(kSnapKeys, key);
    return at ? static_cast<KhatmaSnap>(*at) : KhatmaSnap::none;
}

std::optional<int> khatmaSnapSize(KhatmaSnap snap) {
    switch (snap) {
    case KhatmaSnap::thumn:
        return 1;
    case KhatmaSnap::rub:
        return 2;
    case KhatmaSnap::hizb:
        return 8;
    case KhatmaSnap::juz:
        return 16;
    default:
        return std::nullopt;
    }
}
