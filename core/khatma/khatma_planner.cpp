#include "core/khatma/khatma_planner.h"

#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Weight sums over the range: at(k - from) is the weight of from..k-1.
class Prefix {
public:
    Prefix(const KhatmaAyahIndex& index, int from, int to) : m_from(from), m_sums(to - from + 2, 0) {
        const QList<int>& w = index.weights();
        for (int k = from; k <= to; ++k) m_sums[k - from + 1] = m_sums[k - from] + w.at(k);
    }
    // Weight of the ayahs a..b-1.
    qint64 between(int a, int b) const { return m_sums[b - m_from] - m_sums[a - m_from]; }
    qint64 total() const { return m_sums.back(); }

private:
    int m_from;
    std::vector<qint64> m_sums;
};

// Thumn starts at positions 0, size, 2 size, ... that lie after from and
// not after to.
QList<int> divisionCuts(const KhatmaAyahIndex& index, int size, int from, int to) {
    QList<int> cuts;
    const QList<int>& starts = index.thumnStarts();
    for (qsizetype p = 0; p < starts.size(); p += size) {
        const int s = starts.at(p);
        if (s > from && s <= to) cuts.append(s);
    }
    return cuts;
}

// A ward spans `amount` cuts; the last ward takes what is left.
QList<int> everyNthCut(const QList<int>& cuts, int amount, int from) {
    QList<int> starts{from};
    for (qsizetype p = amount - 1; p < cuts.size(); p += amount)
        if (cuts.at(p) > starts.last()) starts.append(cuts.at(p));
    return starts;
}

QList<int> byPages(const KhatmaAyahIndex& index, int amount, int from, int to) {
    const QList<int>& pages = index.pages();
    QList<int> starts{from};
    for (int k = from + 1; k <= to; ++k)
        if (pages.at(k) >= qint64(pages.at(starts.last())) + amount) starts.append(k);
    return starts;
}

QList<int> halfThumnCuts(const KhatmaAyahIndex& index, int from, int to) {
    const QList<int>& w = index.weights();
    QList<int> bounds{from};
    bounds.append(divisionCuts(index, 1, from, to));
    bounds.append(to + 1);
    QList<int> cuts;
    for (qsizetype s = 0; s + 1 < bounds.size(); ++s) {
        const int a = bounds.at(s);
        const int b = bounds.at(s + 1);  // one past the segment's last ayah
        if (s > 0) cuts.append(a);
        if (b - a < 2) continue;
        qint64 total = 0;
        for (int k = a; k < b; ++k) total += w.at(k);
        qint64 before = 0;
        for (int k = a; k < b - 1; ++k) {
            const qint64 through = before + w.at(k);
            if (2 * through >= total) {
                // The half point falls inside ayah k: the cut goes after it
                // when the point is at or past the ayah's middle.
                cuts.append((total - 2 * before >= 2 * through - total || k == a) ? k + 1 : k);
                break;
            }
            before = through;
        }
    }
    return cuts;
}

QList<int> evenCut(const KhatmaAyahIndex& index, int count, int from, int to, const Prefix& prefix) {
    const QList<int>& w = index.weights();
    const qint64 total = prefix.total();
    QList<int> starts{from};
    qint64 c = 0;
    for (int k = from; k <= to && starts.size() < count; ++k) {
        const qint64 d = c + w.at(k);
        while (starts.size() < count && qint64(count) * d >= qint64(starts.size()) * total) {
            const double x = double(starts.size()) * double(total) / double(count);
            int candidate = (x - double(c) >= double(d) - x) ? k + 1 : k;
            if (candidate <= starts.last()) candidate = starts.last() + 1;
            if (candidate > to) break;
            starts.append(candidate);
        }
        c = d;
    }
    while (starts.size() < count && starts.last() < to) starts.append(starts.last() + 1);
    return starts;
}

// Moves the cuts of an even cut onto division boundaries of `size` thumns.
QList<int> snapped(const KhatmaAyahIndex& index, const QList<int>& starts, int size, int from, int to,
                   const Prefix& prefix) {
    const QList<int> bounds = divisionCuts(index, size, from, to);
    const qsizetype cuts = starts.size() - 1;
    if (bounds.size() == cuts) {
        QList<int> result{from};
        result.append(bounds);
        return result;
    }
    if (bounds.size() < cuts) return starts;
    QList<int> result{from};
    for (qsizetype i = 1; i < starts.size(); ++i) {
        const qint64 want = prefix.between(from, starts.at(i));
        qsizetype best = 0;
        qint64 bestDistance = std::numeric_limits<qint64>::max();
        for (qsizetype j = 0; j < bounds.size(); ++j) {
            const qint64 distance = std::llabs(prefix.between(from, bounds.at(j)) - want);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = j;
            }
        }
        // On equal distance the earlier boundary stays.
        if (bounds.at(best) <= result.last()) return starts;
        result.append(bounds.at(best));
    }
    return result;
}

}  // namespace

std::optional<QList<int>> khatmaWholeSurahDivision(const KhatmaAyahIndex& index, int from, int to, int count,
                                                   bool splitLongSurahs) {
    if (count <= 1) return QList<int>{from};
    if (count > kKhatmaMaxSurahWards) return std::nullopt;
    const Prefix prefix(index, from, to);
    const double target = double(prefix.total()) / count;
    const QList<KhatmaAyah>& ayahs = index.ayahs();
    const QList<int>& thumns = index.thumnStarts();

    std::vector<int> points{from};
    std::vector<char> inner{0};
    qsizetype thumn = 0;
    for (int a = from; a <= to;) {
        int b = a;
        while (b + 1 <= to && ayahs.at(b + 1).surah == ayahs.at(a).surah) ++b;
        if (a > from) {
            points.push_back(a);
            inner.push_back(0);
        }
        if (splitLongSurahs && double(prefix.between(a, b + 1)) >= 1.5 * target) {
            while (thumn < thumns.size() && thumns.at(thumn) <= a) ++thumn;
            for (; thumn < thumns.size() && thumns.at(thumn) <= b; ++thumn) {
                points.push_back(thumns.at(thumn));
                inner.push_back(1);
            }
        }
        a = b + 1;
    }
    const int candidates = static_cast<int>(points.size()) - 1;
    if (candidates < count - 1) return std::nullopt;
    points.push_back(to + 1);
    inner.push_back(0);

    const int m = static_cast<int>(points.size());
    const double innerCost = 0.25 * target * target;
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Rows of cost and choice per ward count; row i holds points 0..m-1.
    std::vector<double> cost(size_t(count + 1) * m, inf);
    std::vector<int> choice(size_t(count + 1) * m, -1);
    cost[0] = 0;
    std::vector<qint64> at(m);
    for (int j = 0; j < m; ++j) at[j] = prefix.between(from, points[j]);
    for (int i = 1; i <= count; ++i) {
        // Ward i ends at j, which must leave a point for each later ward.
        const int lo = i;
        const int hi = (i == count) ? m - 1 : m - 1 - (count - i);
        const double* previous = &cost[size_t(i - 1) * m];
        double* row = &cost[size_t(i) * m];
        int* chosen = &choice[size_t(i) * m];
        for (int j = (i == count ? m - 1 : lo); j <= hi; ++j) {
            const double extra = inner[j] ? innerCost : 0.0;
            double best = inf;
            int bestK = -1;
            for (int k = i - 1; k < j; ++k) {
                if (previous[k] == inf) continue;
                const double gap = double(at[j] - at[k]) - target;
                const double c = previous[k] + gap * gap + extra;
                if (c < best) {
                    best = c;
                    bestK = k;
                }
            }
            row[j] = best;
            chosen[j] = bestK;
        }
    }
    if (cost[size_t(count) * m + (m - 1)] == inf) return std::nullopt;
    QList<int> starts(count);
    int j = m - 1;
    for (int i = count; i >= 1; --i) {
        const int k = choice[size_t(i) * m + j];
        starts[i - 1] = points[k];
        j = k;
    }
    return starts;
}

std::optional<QList<int>> khatmaCompanionsDivision(const KhatmaAyahIndex& index, int from, int to, int count) {
    if (index.size() == 0 || from != 0 || to != index.size() - 1 || count % 7 != 0) return std::nullopt;
    static constexpr std::array<int, 7> kFirstSurahs{1, 5, 10, 17, 26, 37, 50};
    std::array<int, 7> begins{};
    for (size_t p = 0; p < kFirstSurahs.size(); ++p) {
        const auto range = index.surahRange(kFirstSurahs[p]);
        if (!range) return std::nullopt;
        begins[p] = range->first;
        if (p > 0 && begins[p] <= begins[p - 1]) return std::nullopt;
    }
    if (begins[0] != from) return std::nullopt;
    QList<int> starts;
    for (size_t p = 0; p < begins.size(); ++p) {
        const int last = p + 1 < begins.size() ? begins[p + 1] - 1 : to;
        const auto part = khatmaWholeSurahDivision(index, begins[p], last, count / 7, false);
        if (!part) return std::nullopt;
        starts.append(*part);
    }
    return starts;
}

QList<int> planWards(const KhatmaAyahIndex& index, int amount, int from, int to, KhatmaUnit unit, KhatmaSnap snap) {
    if (from < 0 || to >= index.size() || to < from)
        throw std::invalid_argument("the range is not in the mushaf: " + std::to_string(from) + ".." +
                                    std::to_string(to));
    if (amount < 1) throw std::invalid_argument("amount must be at least 1");
    switch (unit) {
    case KhatmaUnit::ayah: {
        QList<int> starts;
        for (qint64 k = from; k <= to; k += amount) starts.append(int(k));
        return starts;
    }
    case KhatmaUnit::page:
        return byPages(index, amount, from, to);
    case KhatmaUnit::halfThumn:
        return everyNthCut(halfThumnCuts(index, from, to), amount, from);
    case KhatmaUnit::thumn:
        return everyNthCut(divisionCuts(index, 1, from, to), amount, from);
    case KhatmaUnit::rub:
        return everyNthCut(divisionCuts(index, 2, from, to), amount, from);
    case KhatmaUnit::hizb:
        return everyNthCut(divisionCuts(index, 8, from, to), amount, from);
    case KhatmaUnit::juz:
        return everyNthCut(divisionCuts(index, 16, from, to), amount, from);
    case KhatmaUnit::days:
        break;
    }
    const int count = std::min(amount, to - from + 1);
    if (snap == KhatmaSnap::sahaba)
        if (auto starts = khatmaCompanionsDivision(index, from, to, count)) return *starts;
    if (snap == KhatmaSnap::sahaba || snap == KhatmaSnap::surah)
        if (auto starts = khatmaWholeSurahDivision(index, from, to, count, true)) return *starts;
    const Prefix prefix(index, from, to);
    QList<int> starts = evenCut(index, count, from, to, prefix);
    if (const auto size = khatmaSnapSize(snap); size && starts.size() >= 2)
        return snapped(index, starts, *size, from, to, prefix);
    return starts;
}
