/*
 * Checks the value functions through tables that pair an input with its expected result, with the
 * boundary cases spelled out as rows. The checks inside the table loops print the row's input, so
 * a failure points to its row. Nothing here needs playback, a file or a running application.
 */
#include "features/quran_audio/quran_repeat.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace std::chrono_literals;
using std::chrono::microseconds;
using std::chrono::milliseconds;

namespace {

TEST(QuranRepeatValuesTest, GapCodesAndTalqeenPercentagesAreClampedNotRejected) {
    const struct {
        int code;
        QuranRepeatGap gap;
        // The pause expected after a unit of 4 s; rows with fromRecitation set must return just
        // that length.
        microseconds afterFourSeconds;
    } gaps[] = {
        {-1, {0, true}, 4000ms},  // as long as what was heard
        {-7, {0, true}, 4000ms}, {0, {0, false}, 0ms}, {61, {60, false}, 60s},
        {90, {60, false}, 60s},  {5, {5, false}, 5s},
    };
    // Both negative codes must come out as fromRecitation, and 61 and 90 must both come down to 60
    // s.
    for (const auto& g : gaps) {
        const QuranRepeatGap gap = QuranRepeatGap::fromCode(g.code);
        EXPECT_EQ(gap, g.gap) << g.code;
        EXPECT_EQ(gapAfter(gap, 4000ms), g.afterFourSeconds) << g.code;
        // The code need not survive, but the gap must: 90 becomes a gap of 60 s, and the code of
        // that gap has to lead back to the same gap.
        EXPECT_EQ(QuranRepeatGap::fromCode(gap.code()), gap) << g.code;
    }
    // The seconds are equal, so the hashes can differ only through the flag.
    EXPECT_NE(qHash(QuranRepeatGap{0, true}), qHash(QuranRepeatGap{0, false}));

    const struct {
        int percent;
        double factor;
        // The percentage read back after clamping, so 1 returns as 50 and -5 as 0.
        int back;
    } turns[] = {{0, 0.0, 0}, {-5, 0.0, 0}, {1, 0.5, 50}, {10, 0.5, 50}, {150, 1.5, 150}, {1000, 4.0, 400}};
    for (const auto& t : turns) {
        const QuranTalqeen talqeen = QuranTalqeen::fromPercent(t.percent);
        // Exact comparison works here because 0.5, 1.5 and 4.0 have exact binary forms.
        EXPECT_EQ(talqeen.factor, t.factor) << t.percent;
        EXPECT_EQ(talqeen.percent(), t.back) << t.percent;
        EXPECT_EQ(talqeen.isOn(), t.factor > 0) << t.percent;
    }
    // Whole heard milliseconds times the factor.
    EXPECT_EQ(QuranTalqeen{1.5}.turnAfter(microseconds(4000900)), 6000ms);
    EXPECT_EQ(QuranTalqeen{0.0}.turnAfter(4s), 0ms);
    const QuranTalqeen notANumber{std::nan("")};
    // A factor that is not a number must act as off instead of reaching the rounding.
    EXPECT_EQ(notANumber.turnAfter(4s), 0ms);
    EXPECT_FALSE(notANumber == notANumber);

    EXPECT_EQ(quranRepeatModeText(QuranRepeatMode::one), QStringLiteral("QuranRepeatMode.one"));
    EXPECT_EQ((QuranAudioRange{2, 255, 257}).toString(), QStringLiteral("QuranAudioRange(2:255-257)"));
}

TEST(QuranRepeatValuesTest, ATypedAyahIsReadInThreeDigitSetsWithinTheSurah) {
    using P = TypedAyahProblem;
    // "00001" fails on its length although its value is 1, while three digits with leading zeros
    // pass as 7. Blank text counts as no number, and 8 in a surah of 7 as out of range.
    const struct {
        QString text;
        int count;
        TypedAyahCheck check;
    } cases[] = {
        {QStringLiteral("٢٥٥"), 286, {255, std::nullopt}},
        {QStringLiteral("  ۷ "), 7, {7, std::nullopt}},
        {QStringLiteral("12"), 286, {12, std::nullopt}},
        {QString(), 7, {std::nullopt, P::notANumber}},
        {QStringLiteral("   "), 7, {std::nullopt, P::notANumber}},
        {QStringLiteral("12a"), 286, {std::nullopt, P::notANumber}},
        {QStringLiteral("1 2"), 286, {std::nullopt, P::notANumber}},
        {QStringLiteral("-3"), 286, {std::nullopt, P::notANumber}},
        {QStringLiteral("00001"), 286, {std::nullopt, P::outOfRange}},
        {QStringLiteral("0"), 286, {std::nullopt, P::outOfRange}},
        {QStringLiteral("8"), 7, {std::nullopt, P::outOfRange}},
        {QStringLiteral("٠٠٧"), 7, {7, std::nullopt}},
    };
    for (const auto& c : cases) EXPECT_EQ(checkTypedAyah(c.text, c.count), c.check) << c.text.toStdString();
    EXPECT_EQ(typedAyahProblemText(P::outOfRange), QStringLiteral("TypedAyahProblem.outOfRange"));
}

TEST(QuranRepeatValuesTest, APageIsRecitedFromTheAyahsThatBeginOnIt) {
    // The entries are out of order on purpose: 3:9 comes first and surah 2 is scattered, so the
    // result depends on the sort.
    QList<PageAyahEntry> page{{3, 9, 49}, {2, 283, 48}, {2, 285, 49}, {3, 1, 49}, {2, 284, 49}, {2, 286, 49}};
    for (int a = 2; a <= 8; ++a) page.append({3, a, a == 5 ? 48 : 49});  // 3:5 reads as bridged
    // 2:283 begins on page 48 and drops out, so the first passage starts at 284. Dropping 3:5 does
    // not split surah 3, since only its lowest and highest ayah matter.
    EXPECT_EQ(pageRecitationRanges(49, page), (QList<QuranAudioRange>{{2, 284, 286}, {3, 1, 9}}));

    // A page on which no ayah begins recites every ayah on it.
    const QList<PageAyahEntry> inside{{2, 282, 47}};
    EXPECT_EQ(pageRecitationRanges(48, inside), (QList<QuranAudioRange>{{2, 282, 282}}));
    // With no entries the fallback list is empty too, and no passage results.
    EXPECT_TRUE(pageRecitationRanges(1, {}).isEmpty());
}

TEST(QuranRepeatValuesTest, SwitchResultsAndTafsirIdsReadAsTheyShould) {
    // An empty message must leave out the colon as well.
    EXPECT_EQ((QuranReciterSwitch{QuranReciterSwitchOutcome::continued, {}}).toString(),
              QStringLiteral("QuranReciterSwitch(continued)"));
    EXPECT_EQ((QuranReciterSwitch{QuranReciterSwitchOutcome::kept, QStringLiteral("x")}).toString(),
              QStringLiteral("QuranReciterSwitch(kept: x)"));
    EXPECT_EQ(quranReciterSwitchOutcomeText(QuranReciterSwitchOutcome::fromSurahStart),
              QStringLiteral("QuranReciterSwitchOutcome.fromSurahStart"));
    EXPECT_TRUE(isTafsirVoiceId(QStringLiteral("tafsir_muyassar")));
    // The prefix counts only at the very start of the id.
    EXPECT_FALSE(isTafsirVoiceId(QStringLiteral("voice_tafsir_x")));
}

}  // namespace
