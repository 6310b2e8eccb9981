#pragma once

#include "core/khatma/khatma_ayah_index.h"
#include "core/khatma/khatma_kinds.h"

#include <QList>

#include <optional>

// Cuts the ayahs from..to (indices, both included) into wards and gives the
// first ayah index of every ward: starting with `from`, strictly increasing,
// within the range. `amount` is the size of a ward in `unit`, or the number
// of wards for days, which balance the wards by reading weight and place
// their boundaries by `snap`. Throws std::invalid_argument for a range
// outside the index or an amount below 1.
QList<int> planWards(const KhatmaAyahIndex& index, int amount, int from, int to, KhatmaUnit unit,
                     KhatmaSnap snap = KhatmaSnap::none);

// The largest number of wards the whole-surah division balances exactly.
inline constexpr int kKhatmaMaxSurahWards = 60;

// `count` wards whose boundaries fall on surah starts (and, when
// `splitLongSurahs`, on thumn starts inside surahs too long for one ward, at
// a price) with the least squared distance from equal weights. None when
// there are too few places to cut or more than 60 wards are asked.
std::optional<QList<int>> khatmaWholeSurahDivision(const KhatmaAyahIndex& index, int from, int to, int count,
                                                   bool splitLongSurahs);

// The companions' seven parts of the whole mushaf (from surahs 1, 5, 10, 17,
// 26, 37 and 50), each cut into count / 7 wards of whole surahs. None unless
// the range is the whole mushaf and count a multiple of 7.
std::optional<QList<int>> khatmaCompanionsDivision(const KhatmaAyahIndex& index, int from, int to, int count);
