#include "core/khatma/khatma_planner.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <limits>
#include <stdexcept>

namespace {

// A made-up mushaf: surah s has counts[s - 1] ayahs; weights and pages come
// from the ayah's position; a thumn begins every `thumnEvery` ayahs.
struct Mushaf {
    QList<int> counts;
    std::function<int(int)> weight = [](int) { return 1; };
    std::function<int(int)> page = [](int i) { return i + 1; };
    int thumnEvery = 0;
    QList<int> thumnAt = {};  // used when thumnEvery is 0

    KhatmaAyahIndex build() const {
        QList<KhatmaAyah> ayahs;
        for (int s = 1; s <= counts.size(); ++s)
            for (int a = 1; a <= counts.at(s - 1); ++a) ayahs.append({s, a});
        QList<int> pages, weights;
        QList<KhatmaAyah> thumns;
        for (int i = 0; i < ayahs.size(); ++i) {
            pages.append(page(i));
            weights.append(weight(i));
            if (thumnEvery > 0 ? i % thumnEvery == 0 : thumnAt.contains(i)) thumns.append(ayahs.at(i));
        }
        return KhatmaAyahIndex(ayahs, pages, thumns, weights);
    }
};

Mushaf flat(int ayahs) { return Mushaf{{ayahs}}; }

// 114 surahs of uneven length and weight.
Mushaf wholeMushaf() {
    Mushaf m;
    for (int s = 1; s <= 114; ++s) m.counts.append(3 + (s * 7) % 11 + (s < 20 ? 30 : 0));
    m.weight = [](int i) { return 5 + (i * 13) % 17; };
    m.thumnEvery = 9;
    return m;
}

QList<int> surahFirsts(const KhatmaAyahIndex& index) {
    QList<int> firsts;
    for (int i = 0; i < index.size(); ++i)
        if (index[i].ayah == 1) firsts.append(i);
    return firsts;
}

}  // namespace

TEST(KhatmaAyahIndex, LetterWeightCountsArabicLettersOnly) {
    struct Case {
        const char16_t* text;
        int weight;
    };
    const Case cases[] = {
        {u"123 ()", 1},              // no letters at all
        {u"\u064E\u0651", 1},        // marks only
        {u"الله", 4},                // alef, lam, lam, heh
        {u"بـب", 3},                 // the tatweel is a letter
        {u"بَب", 2},                  // a fatha is not
        {u"\u0671\u06CC\u06D2", 3},  // alef wasla, farsi yeh, yeh barree
        {u"\u0620\u064B", 1},        // just outside the letter range on both sides
    };
    for (const Case& c : cases)
        EXPECT_EQ(KhatmaAyahIndex::letterWeight(QString::fromUtf16(c.text)), c.weight)
            << QString::fromUtf16(c.text).toStdString();
}

TEST(KhatmaAyahIndex, ConstructorChecksListsAndKeepsIncreasingThumnStarts) {
    const QList<KhatmaAyah> ayahs{{1, 1}, {1, 2}, {2, 1}, {2, 2}, {2, 3}};
    try {
        KhatmaAyahIndex(ayahs, {1}, {}, {1});
        FAIL() << "mismatched lists were taken";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "one weight per ayah");
    }
    try {
        KhatmaAyahIndex(ayahs, {1}, {}, {1, 1, 1, 1, 1});
        FAIL() << "a short page list was taken";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "one page per ayah");
    }
    // 9:9 is not in the index; 1:2 after 2:1 goes backwards; 2:1 repeats.
    const KhatmaAyahIndex index(ayahs, {1, 1, 2, 2, 3}, {{1, 1}, {9, 9}, {2, 1}, {1, 2}, {2, 1}, {2, 3}},
                                {1, 1, 1, 1, 1});
    EXPECT_EQ(index.thumnStarts(), (QList<int>{0, 2, 4}));
    EXPECT_EQ(index.indexOf({2, 2}), 3);
    EXPECT_EQ(index.indexOf({3, 1}), std::nullopt);
    EXPECT_EQ(index.surahRange(2), (KhatmaIndexRange{2, 4}));
    EXPECT_EQ(index.ayahCount(1), 2);
    EXPECT_EQ(index.ayahCount(3), 0);
    EXPECT_EQ(index.divisionCount(2), 2);
    EXPECT_EQ(index.divisionRange(2, 1), (KhatmaIndexRange{0, 3}));
    EXPECT_EQ(index.divisionRange(2, 2), (KhatmaIndexRange{4, 4}));
    EXPECT_EQ(index.divisionRange(2, 3), std::nullopt);
    EXPECT_EQ(index.divisionRange(1, 0), std::nullopt);
}

TEST(KhatmaAyahIndex, SurahRangeNeedsAyahOneAndStopsAtABreak) {
    // Surah 2 has no ayah 1 here; surah 3 comes back after surah 4.
    const KhatmaAyahIndex index({{1, 1}, {2, 2}, {3, 1}, {3, 2}, {4, 1}, {3, 3}}, {1, 1, 1, 1, 1, 1}, {},
                                {1, 1, 1, 1, 1, 1});
    EXPECT_EQ(index.surahRange(2), std::nullopt);
    EXPECT_EQ(index.surahRange(3), (KhatmaIndexRange{2, 3}));
}

TEST(KhatmaPlanner, WardsByAmount) {
    struct Case {
        const char* name;
        Mushaf mushaf;
        int amount, from, to;
        KhatmaUnit unit;
        QList<int> starts;
    };
    Mushaf pages{{5}};
    pages.page = [](int i) { return QList<int>{1, 1, 2, 3, 3}.at(i); };
    Mushaf thumns{{20}};
    thumns.thumnAt = {0, 3, 7, 10, 14, 18};
    const Case cases[] = {
        {"ayahs by 3", flat(10), 3, 0, 9, KhatmaUnit::ayah, {0, 3, 6, 9}},
        {"ayahs by 4 inside a range", flat(10), 4, 2, 8, KhatmaUnit::ayah, {2, 6}},
        {"pages by 2", pages, 2, 0, 4, KhatmaUnit::page, {0, 3}},
        {"pages by 1", pages, 1, 0, 4, KhatmaUnit::page, {0, 2, 3}},
        {"thumns by 1 skip the cut at from", thumns, 1, 3, 19, KhatmaUnit::thumn, {3, 7, 10, 14, 18}},
        {"thumns by 2", thumns, 2, 0, 19, KhatmaUnit::thumn, {0, 7, 14}},
        {"a cut past to is left out", thumns, 1, 0, 13, KhatmaUnit::thumn, {0, 3, 7, 10}},
        {"rubs are two thumns", thumns, 1, 0, 19, KhatmaUnit::rub, {0, 7, 14}},
        {"a hizb longer than the range is one ward", thumns, 1, 0, 19, KhatmaUnit::hizb, {0}},
        {"days over fewer ayahs give one ayah each", flat(4), 10, 0, 3, KhatmaUnit::days, {0, 1, 2, 3}},
        {"days balance equal weights", flat(10), 3, 0, 9, KhatmaUnit::days, {0, 3, 7}},
        {"one day is the whole range", flat(10), 1, 2, 9, KhatmaUnit::days, {2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(planWards(c.mushaf.build(), c.amount, c.from, c.to, c.unit), c.starts) << c.name;
}

TEST(KhatmaPlanner, DaysFollowTheWeights) {
    // One heavy ayah in the middle takes a ward of its own.
    Mushaf m = flat(9);
    m.weight = [](int i) { return i == 4 ? 40 : 1; };
    EXPECT_EQ(planWards(m.build(), 3, 0, 8, KhatmaUnit::days), (QList<int>{0, 4, 5}));
    // Targets that all fall inside the first ayah still give increasing starts.
    Mushaf front = flat(4);
    front.weight = [](int i) { return i == 0 ? 100 : 1; };
    EXPECT_EQ(planWards(front.build(), 4, 0, 3, KhatmaUnit::days), (QList<int>{0, 1, 2, 3}));
}

TEST(KhatmaPlanner, HalfThumnCutsByWeight) {
    Mushaf m{{12}};
    m.thumnAt = {0, 4, 8};
    // Thumn [0,4): 1,1,1,1, halved after ayah 1. Thumn [4,8): the last ayah
    // carries more than half, so no half cut. Thumn [8,12): 3,1,1,1 reaches
    // its half point at the end of its first ayah.
    m.weight = [](int i) { return QList<int>{1, 1, 1, 1, 1, 1, 1, 9, 3, 1, 1, 1}.at(i); };
    const KhatmaAyahIndex index = m.build();
    EXPECT_EQ(planWards(index, 1, 0, 11, KhatmaUnit::halfThumn), (QList<int>{0, 2, 4, 8, 9}));
    EXPECT_EQ(planWards(index, 2, 0, 11, KhatmaUnit::halfThumn), (QList<int>{0, 4, 9}));
    // Weights 1,2,4,1 (total 8): the half point 4 lies inside the third ayah,
    // before its middle (3 .. 7), so the cut goes before it.
    Mushaf inner{{4}};
    inner.thumnAt = {0};
    inner.weight = [](int i) { return QList<int>{1, 2, 4, 1}.at(i); };
    EXPECT_EQ(planWards(inner.build(), 1, 0, 3, KhatmaUnit::halfThumn), (QList<int>{0, 2}));
}

TEST(KhatmaPlanner, RejectsBadRangesAndAmounts) {
    const KhatmaAyahIndex index = flat(10).build();
    struct Case {
        int amount, from, to;
        const char* message;
    };
    const Case cases[] = {
        {1, -1, 5, "the range is not in the mushaf: -1..5"}, {1, 0, 10, "the range is not in the mushaf: 0..10"},
        {1, 6, 5, "the range is not in the mushaf: 6..5"},   {0, 0, 9, "amount must be at least 1"},
        {0, 0, 10, "the range is not in the mushaf: 0..10"},  // the range is checked first
    };
    for (const Case& c : cases) {
        try {
            planWards(index, c.amount, c.from, c.to, KhatmaUnit::days);
            ADD_FAILURE() << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(KhatmaPlanner, SnapsDayPlansToDivisions) {
    // 480 thumns of 10 ayahs, the first at the first ayah: 30 days snapped to
    // juz land exactly on the 30 juz starts.
    Mushaf m{{4800}};
    m.weight = [](int i) { return 1 + (i * 7) % 5; };
    m.thumnEvery = 10;
    const KhatmaAyahIndex index = m.build();
    QList<int> juz;
    for (int j = 0; j < 30; ++j) juz.append(j * 160);
    EXPECT_EQ(planWards(index, 30, 0, 4799, KhatmaUnit::days, KhatmaSnap::juz), juz);

    // Two juz starts inside a range cut three times: the weighted starts stand.
    const QList<int> unsnapped = planWards(index, 4, 100, 400, KhatmaUnit::days);
    EXPECT_EQ(planWards(index, 4, 100, 400, KhatmaUnit::days, KhatmaSnap::juz), unsnapped);

    // More thumn starts than cuts: each start moves to the nearest one.
    Mushaf even = flat(30);
    even.thumnAt = {0, 4, 8, 11, 19, 24};
    const KhatmaAyahIndex small = even.build();
    ASSERT_EQ(planWards(small, 3, 0, 29, KhatmaUnit::days), (QList<int>{0, 10, 20}));
    EXPECT_EQ(planWards(small, 3, 0, 29, KhatmaUnit::days, KhatmaSnap::thumn), (QList<int>{0, 11, 19}));
    // Two starts that would meet on one boundary abandon the snapping.
    Mushaf crowded = flat(30);
    crowded.thumnAt = {0, 5, 6, 7, 28};
    const QList<int> plain = planWards(crowded.build(), 4, 0, 29, KhatmaUnit::days);
    ASSERT_EQ(plain, (QList<int>{0, 8, 15, 23}));
    EXPECT_EQ(planWards(crowded.build(), 4, 0, 29, KhatmaUnit::days, KhatmaSnap::thumn), plain);
}

TEST(KhatmaPlanner, CompanionsDivision) {
    const KhatmaAyahIndex index = wholeMushaf().build();
    const int last = index.size() - 1;
    QList<int> parts;
    for (int s : {1, 5, 10, 17, 26, 37, 50}) parts.append(index.surahRange(s)->first);
    EXPECT_EQ(planWards(index, 7, 0, last, KhatmaUnit::days, KhatmaSnap::sahaba), parts);

    const QList<int> fourteen = planWards(index, 14, 0, last, KhatmaUnit::days, KhatmaSnap::sahaba);
    ASSERT_EQ(fourteen.size(), 14);
    const QList<int> firsts = surahFirsts(index);
    for (int w = 0; w < 14; ++w) {
        EXPECT_TRUE(firsts.contains(fourteen.at(w))) << "ward " << w << " does not start a surah";
        if (w % 2 == 0) {
            EXPECT_EQ(fourteen.at(w), parts.at(w / 2)) << "part " << w / 2;
        }
    }

    // Not a multiple of 7: the whole-surah division with long surahs split.
    EXPECT_EQ(planWards(index, 10, 0, last, KhatmaUnit::days, KhatmaSnap::sahaba),
              *khatmaWholeSurahDivision(index, 0, last, 10, true));
    // Not the whole mushaf: no companions' division either.
    EXPECT_EQ(khatmaCompanionsDivision(index, 1, last, 7), std::nullopt);
    EXPECT_EQ(khatmaCompanionsDivision(index, 0, last - 1, 7), std::nullopt);
    // A part cut into more than 60 wards cannot be balanced.
    EXPECT_EQ(khatmaCompanionsDivision(index, 0, last, 7 * 61), std::nullopt);
}

TEST(KhatmaPlanner, WholeSurahDivisionFallsBackToTheEvenCut) {
    const KhatmaAyahIndex index = wholeMushaf().build();
    const int last = index.size() - 1;
    EXPECT_EQ(khatmaWholeSurahDivision(index, 0, last, 61, true), std::nullopt);
    EXPECT_EQ(planWards(index, 61, 0, last, KhatmaUnit::days, KhatmaSnap::surah),
              planWards(index, 61, 0, last, KhatmaUnit::days, KhatmaSnap::none));
    // Three short surahs cannot make five wards without thumns inside them.
    const KhatmaAyahIndex three = Mushaf{{4, 4, 4}}.build();
    EXPECT_EQ(khatmaWholeSurahDivision(three, 0, 11, 5, true), std::nullopt);
    EXPECT_EQ(planWards(three, 5, 0, 11, KhatmaUnit::days, KhatmaSnap::surah).size(), 5);
}

TEST(KhatmaPlanner, WholeSurahDivisionFindsTheLeastCost) {
    // Every way of choosing the cuts is tried; the division must cost no more
    // than the best of them. Uneven surahs, two of them long enough to be cut at their thumns, under
    // a few weightings; each weighting makes other cuts the best ones.
    for (int seed : {3, 7, 11, 13}) {
        Mushaf m{{3, 9, 2, 24, 5, 4, 16, 2}};
        m.weight = [seed](int i) { return 2 + (i * seed) % 9; };
        m.thumnEvery = 3;
        const KhatmaAyahIndex index = m.build();
        const int from = 0, to = index.size() - 1;
        qint64 total = 0;
        for (int k = from; k <= to; ++k) total += index.weights().at(k);
        for (int count = 2; count <= 7; ++count) {
            const double t = double(total) / count;
            QList<int> candidates;
            QList<bool> inner;
            for (int s = 1; s <= 8; ++s) {
                const KhatmaIndexRange r = *index.surahRange(s);
                if (r.first > from) {
                    candidates.append(r.first);
                    inner.append(false);
                }
                qint64 w = 0;
                for (int k = r.first; k <= r.last; ++k) w += index.weights().at(k);
                if (w >= 1.5 * t)
                    for (int th : index.thumnStarts())
                        if (th > r.first && th <= r.last) {
                            candidates.append(th);
                            inner.append(true);
                        }
            }
            auto costOf = [&](const QList<int>& starts) {
                double cost = 0;
                for (int i = 0; i < starts.size(); ++i) {
                    const int end = i + 1 < starts.size() ? starts.at(i + 1) : to + 1;
                    qint64 w = 0;
                    for (int k = starts.at(i); k < end; ++k) w += index.weights().at(k);
                    cost += (w - t) * (w - t);
                    if (i + 1 < starts.size() && inner.at(candidates.indexOf(starts.at(i + 1)))) cost += 0.25 * t * t;
                }
                return cost;
            };
            double best = std::numeric_limits<double>::infinity();
            const int n = candidates.size();
            for (int mask = 0; mask < (1 << n); ++mask) {
                if (std::popcount(unsigned(mask)) != count - 1) continue;
                QList<int> starts{from};
                for (int b = 0; b < n; ++b)
                    if (mask & (1 << b)) starts.append(candidates.at(b));
                best = std::min(best, costOf(starts));
            }
            const auto got = khatmaWholeSurahDivision(index, from, to, count, true);
            ASSERT_TRUE(got) << count;
            ASSERT_EQ(got->size(), count);
            EXPECT_NEAR(costOf(*got), best, 1e-9) << count << " wards, weighting " << seed;
        }
    }
}
