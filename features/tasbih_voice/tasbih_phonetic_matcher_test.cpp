/*
 * Checks the phrase keys, the counting over growing partials and the edit distance on its own. The
 * counting cases are a table of utterances, each fed in order to a single matcher, so the cursor
 * carries over between partials as it does in use. Separate tests cover reset() and the limits of
 * the distance function.
 */
#include "features/tasbih_voice/tasbih_phonetic_matcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(TasbihPhoneticKeysTest, EveryPhraseHasItsSkeletonAndOneEditOfTolerance) {
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"subhan_allah", "سبحنله"},
        {"alhamdulillah", "لحمدله"},
        {"la_ilaha_illa_allah", "للهلله"},
        {"allahu_akbar", "لهكبر"},
        {"astaghfirullah", "ستغفرله"},
        {"la_hawla_wa_la_quwwata", "لحولولقوتلبله"},
        {"salat_ala_muhammad", "لهمصلوعليمحمدن"},
        {"subhan_allah_wabihamdihi", "سبحنلهبحمد"},
    };
    // The size check fails when a phrase is added to the table without a line here.
    EXPECT_EQ(tasbihPhoneticKeyById().size(), qsizetype(expected.size()));
    for (const auto& [id, key] : expected) {
        const TasbihPhoneticMatcher matcher(QString::fromLatin1(id));
        EXPECT_EQ(matcher.key(), QString::fromUtf8(key)) << id;
        // The longest key has 14 letters, and 14 / 10 is 1; the shorter ones reach 1 through the
        // lower clamp.
        EXPECT_EQ(matcher.tolerance(), 1) << id;
    }
    EXPECT_EQ(TasbihPhoneticMatcher(QStringLiteral("no_such_phrase")).key(), QString());
}

// One utterance: the partials in order and the new matches each gives.
struct MatchCase {
    // Becomes part of the test's name, so it must be unique and hold only letters and digits.
    const char* name;
    const char* phrase;
    std::vector<std::pair<const char*, int>> partials;
};

class MatcherTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatcherTest, CountsOnlyNewMatchesPastTheCursor) {
    TasbihPhoneticMatcher matcher(QString::fromLatin1(GetParam().phrase));
    for (const auto& [skeleton, count] : GetParam().partials)
        EXPECT_EQ(matcher.accept(QString::fromUtf8(skeleton)), count) << skeleton;
}

// In the longer partial case the first match takes only five of six letters, as one may be
// missing, and leaves the cursor at 5. Eight letters then leave too few to scan, and with twelve
// the window from 5 to 12 matches with the leftover letter as its one edit. The noise case
// likewise matches from the second stray letter. An 11 letter text is refused before scanning
// because the 13 letter key needs at least 12.
INSTANTIATE_TEST_SUITE_P(Utterances, MatcherTest,
                         ::testing::Values(MatchCase{"TwoAtOnce", "subhan_allah", {{"سبحنلهسبحنله", 2}}},
                                           MatchCase{"LongerPartialCountsOnlyTheRest",
                                                     "subhan_allah",
                                                     {{"سبحنله", 1}, {"سبحنلهسب", 0}, {"سبحنلهسبحنله", 1}}},
                                           MatchCase{"OneLetterMissing", "allahu_akbar", {{"لهكب", 1}}},
                                           MatchCase{"TwoLettersMissing", "allahu_akbar", {{"لكب", 0}}},
                                           MatchCase{"OneLetterWrong", "astaghfirullah", {{"ستقفرله", 1}}},
                                           MatchCase{
                                               "ShortestWindowFirstLeavesTheRest", "allahu_akbar", {{"لهكبلهكبر", 2}}},
                                           MatchCase{"NoiseAroundTheMatch", "alhamdulillah", {{"ثثلحمدلهثث", 1}}},
                                           MatchCase{"TooShortToScan", "la_hawla_wa_la_quwwata", {{"لحولولقوتلب", 0}}},
                                           MatchCase{"UnknownPhraseNeverMatches", "no_such_phrase", {{"سبحنله", 0}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TasbihPhoneticMatcherTest, ResetStartsTheNextUtteranceFromItsFirstLetter) {
    TasbihPhoneticMatcher matcher(QStringLiteral("subhan_allah"));
    EXPECT_EQ(matcher.accept(QStringLiteral("سبحنله")), 1);
    // The same text again adds nothing, because the cursor already stands past its match.
    EXPECT_EQ(matcher.accept(QStringLiteral("سبحنله")), 0);
    matcher.reset();
    EXPECT_EQ(matcher.accept(QStringLiteral("سبحنله")), 1);
}

TEST(TasbihPhoneticMatcherTest, EditDistanceCountsUtf16UnitsAndStopsPastTheTolerance) {
    struct Case {
        const char* candidate;
        const char* key;
        int t;
        bool within;
    };
    // A pair two letters apart in length fails at once for t = 1, while two wrong letters at equal
    // length fail for 1 and pass for 2. The empty candidate needs one insertion per key letter, so
    // "ab" is just within 2.
    const Case cases[] = {
        {"لهكبر", "لهكبر", 1, true}, {"لهكر", "لهكبر", 1, true},  {"لهكبرر", "لهكبر", 1, true},
        {"لكر", "لهكبر", 1, false},  {"لهككر", "لهكبر", 1, true}, {"ههكبك", "لهكبر", 1, false},
        {"ههكبك", "لهكبر", 2, true}, {"abc", "abd", 0, false},    {"", "ab", 2, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tasbihWithinEdits(QString::fromUtf8(c.candidate), QString::fromUtf8(c.key), c.t), c.within)
            << c.candidate << " / " << c.key << " t=" << c.t;
    }
}

}  // namespace
