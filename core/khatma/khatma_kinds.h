#pragma once

#include <QString>

#include <optional>

// The kinds a reading plan is described by, each stored under a fixed key.
// The order of the values is fixed: screens pick labels by position.

enum class KhatmaScopeKind { quran, juz, hizb, rub, thumn, surah, ayahs };
enum class KhatmaUnit { ayah, page, halfThumn, thumn, rub, hizb, juz, days };
enum class KhatmaSnap { none, thumn, rub, hizb, juz, surah, sahaba };

QString khatmaKey(KhatmaScopeKind kind);
QString khatmaKey(KhatmaUnit unit);
QString khatmaKey(KhatmaSnap snap);

// Unknown or missing keys: the whole Quran.
KhatmaScopeKind khatmaScopeKindFromKey(const QString& key);
// Unknown or missing keys: no unit (plans of the old page kind have none).
std::optional<KhatmaUnit> khatmaUnitFromKey(const QString& key);
// Unknown or missing keys: no snapping.
KhatmaSnap khatmaSnapFromKey(const QString& key);

// The length, in thumns, of the division a day plan snaps to; none for the
// rules that snap to surahs or not at all.
std::optional<int> khatmaSnapSize(KhatmaSnap snap);
