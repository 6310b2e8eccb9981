/*
 * Pins down how a recitation passage changes and what its helpers return, with two widgets and a
 * countdown driven directly as well. The passage tests use made-up surah lengths instead of the
 * Quran's own, so expected ends can be worked out by hand. Most tests walk a table of inputs and
 * results. The test of the passage's rules and the field and countdown tests instead carry one
 * object from step to step, so their steps depend on order and moving one changes what the later
 * ones start from.
 */
#include "features/quran_audio/recitation_passage.h"

#include "features/quran_audio/current_surah_audio_panel.h"
#include "features/quran_audio/recitation_sheet_helpers.h"
#include "testing/fake_clock.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Surah s has 10·s ayahs, except surah 1 (7).
int countOf(int surah) { return surah == 1 ? 7 : 10 * surah; }
// Surah 2 thus ends at ayah 20 and surah 3 at 30, which is where the ends of 20 below come from.
const AyahCountOf kCounts = countOf;

using R = QuranAudioRange;

// The panel's download button: its action starts a download, which
// refreshes the panel, which sets the button a new action at once. The
// action that runs must outlive that: it still reads what it holds.
TEST(RecitationPanelButton, AnActionReplacedWhileItRunsRunsToItsEnd) {
    // Static because a local struct cannot use an automatic variable of the function around it.
    static int live = 0;
    struct Held {
        Held() { ++live; }
        // Copies count too, and declaring this constructor leaves the struct without an implicit
        // move, so a moved action is also counted as a copy.
        Held(const Held&) { ++live; }
        ~Held() { --live; }
    };
    DownloadSheetActionButton button(faSolid(0xF019), QStringLiteral("تحميل"), {});
    int heldWhenDone = -1;
    // The held object lives inside the action. If setAction destroyed the running action, the
    // count would already have dropped to 0 when the next statement reads it.
    button.setAction([&button, &heldWhenDone, held = Held()] {
        button.setAction([] {});
        heldWhenDone = live;
    });
    button.click();
    // At least one, not exactly one, because how many copies exist during the click is the
    // button's own affair.
    EXPECT_GE(heldWhenDone, 1) << "what the running action holds is gone";
    // Once the click returns, the replaced action must be gone as well; keeping it alive for the
    // run may not turn into a leak.
    EXPECT_EQ(live, 0);
}

TEST(RecitationPassage, SavedCountsSnapToTheOfferedOnes) {
    // A count between two offered ones goes up, not to the nearest: 7 becomes 10 although 5 is
    // closer. Above 10 it comes down to 10, and -1 passes through unchanged.
    const QList<std::pair<int, int>> cases{{1, 2}, {2, 2}, {4, 5}, {7, 10}, {10, 10}, {12, 10}, {50, 10}, {-1, -1}};
    for (const auto& [saved, snapped] : cases) EXPECT_EQ(snapRepeatCount(saved), snapped) << saved;
}

TEST(RecitationPassage, RangesBetweenTwoAyahsDropEmptyTailsAndReversedEnds) {
    struct Case {
        std::pair<int, int> start, end;
        QList<R> ranges;
    } cases[] = {
        {{2, 5}, {3, 4}, {R{2, 5, 20}, R{3, 1, 4}}},
        {{2, 5}, {2, 9}, {R{2, 5, 9}}},
        // Ends with the last ayah of a surah: no empty range for the next.
        {{2, 1}, previousAyah(3, 1, kCounts), {R{2, 1, 20}}},
        {{3, 1}, {2, 4}, {}},
        {{2, 9}, {2, 4}, {}},
    };
    // From 2:5 to 3:4 the first surah runs to its end, 20, and the next starts again at 1. An end
    // before the start gives an empty list, whether within a surah or across two.
    for (const Case& c : cases) EXPECT_EQ(rangesBetween(c.start, c.end, kCounts), c.ranges);
    EXPECT_EQ(previousAyah(3, 5, kCounts), std::make_pair(3, 4));
    EXPECT_EQ(previousAyah(3, 1, kCounts), std::make_pair(2, 20));
    // The very first ayah has nothing before it, so it is returned as it is.
    EXPECT_EQ(previousAyah(1, 1, kCounts), std::make_pair(1, 1));
}

TEST(RecitationPassage, EveryWayOfChangingThePassageKeepsItsRules) {
    RecitationPassage p;
    p.surahNum = 2;
    p.fromAyah = 5;
    p.toAyah = 20;
    EXPECT_EQ(p.effectiveRanges(), (QList{R{2, 5, 20}}));

    // A structured mode without a division plays nothing; the ayahs stay.
    p.setSegmentMode(QuranAudioSegmentMode::hizb);
    // The ayahs 5 to 20 are still stored, but they must not play while the chosen mode waits for
    // its division.
    EXPECT_TRUE(p.effectiveRanges().isEmpty());
    EXPECT_EQ(p.fromAyah, 5);
    p.applyResolvedSegment(QuranAudioSegmentMode::hizb, QStringLiteral("الحزب 3"), QStringLiteral("بداية"),
                           {R{2, 15, 20}, R{3, 1, 4}}, kCounts);
    EXPECT_EQ(p.effectiveRanges(), (QList{R{2, 15, 20}, R{3, 1, 4}}));
    EXPECT_EQ(std::make_tuple(p.surahNum, p.fromAyah, p.toAyah), std::make_tuple(2, 15, 20))
        << "across surahs the last row shows the first surah's end";
    // Another structured mode drops the division chosen before.
    p.setSegmentMode(QuranAudioSegmentMode::juz);
    EXPECT_TRUE(p.effectiveRanges().isEmpty());
    EXPECT_FALSE(p.segmentTitle);
    // An empty resolution changes nothing.
    p.applyResolvedSegment(QuranAudioSegmentMode::juz, QStringLiteral("x"), QStringLiteral("x"), {}, kCounts);
    EXPECT_EQ(p.segmentMode, QuranAudioSegmentMode::juz);

    // Stepping ends the division and pulls the other end along.
    p.nudgeAyah(+1, false, 20);
    // The row still holds 15 to 20 from the division, so leaving the structured mode continues
    // from what was shown.
    EXPECT_EQ(p.segmentMode, QuranAudioSegmentMode::ayahs);
    EXPECT_EQ(std::make_pair(p.fromAyah, p.toAyah), std::make_pair(15, 20)) << "plus at the last ayah stays";
    p.fromAyah = 19;
    p.toAyah = 19;
    p.nudgeAyah(+1, true, 20);
    // Raising the first ayah from 19 to 20 would pass the last one at 19, so the last follows.
    // Lowering the last pulls the first down in the same way.
    EXPECT_EQ(std::make_pair(p.fromAyah, p.toAyah), std::make_pair(20, 20));
    p.nudgeAyah(-1, false, 20);
    EXPECT_EQ(std::make_pair(p.fromAyah, p.toAyah), std::make_pair(19, 19));
    p.setTypedAyah(3, false);
    // The typed ayah wins and the other end gives way: 3 as the last ayah brings the first down
    // from 19, then 8 as the first lifts the last.
    EXPECT_EQ(std::make_pair(p.fromAyah, p.toAyah), std::make_pair(3, 3));
    p.setTypedAyah(8, true);
    EXPECT_EQ(std::make_pair(p.fromAyah, p.toAyah), std::make_pair(8, 8));

    // The page repeat, ended by anything that clears a segment.
    p.repeatPage({R{2, 250, 255}, R{3, 1, 2}});
    // The page's ranges are taken as given, without a surah length, so 250 to 255 stands although
    // surah 2 has only 20 ayahs here.
    EXPECT_EQ(p.effectiveRanges(), (QList{R{2, 250, 255}, R{3, 1, 2}}));
    EXPECT_EQ(std::make_tuple(p.surahNum, p.fromAyah, p.toAyah), std::make_tuple(2, 250, 255));
    p.clearResolvedSegment();
    EXPECT_TRUE(p.pageRanges.isEmpty());

    // Another surah keeps a range that fits and shortens one that does not.
    p.fromAyah = 5;
    p.toAyah = 20;
    p.pickSurah(1, 7);
    // The start 5 fits in seven ayahs and stays; only the end is cut, from 20 to 7.
    EXPECT_EQ(std::make_tuple(p.surahNum, p.fromAyah, p.toAyah), std::make_tuple(1, 5, 7));
    p.fromAyah = 9;
    p.pickSurah(1, 7);
    // Here the start 9 lies beyond the surah. Only the order of the two ends is required, not
    // which ayahs they become.
    EXPECT_LE(p.fromAyah, p.toAyah);
    p.moveToSurah(4, 40);
    // Unlike picking a surah, moving to one drops the old range and takes the whole surah.
    EXPECT_EQ(std::make_tuple(p.surahNum, p.fromAyah, p.toAyah), std::make_tuple(4, 1, 40));
}

TEST(RecitationPassage, PickerSearchFoldsMarksAlefsAndCase) {
    const QStringList fatiha{QStringLiteral("1"), QStringLiteral("١"), QStringLiteral("الفَاتِحة"),
                             QStringLiteral("Al-Fatiha")};
    // Both sides are folded, so marks in the name or in the query do not matter. Blanks and a lone
    // mark fold to nothing, and an empty query matches every entry.
    for (const char* query : {"الفاتحة", "فاتحة", "ٱلْفَاتِحَةِ", "الفاتحه", "al-FATIHA", "  ", "ً"})
        EXPECT_TRUE(matchesPickerQuery(QString::fromUtf8(query), fatiha)) << query;
    EXPECT_FALSE(matchesPickerQuery(QStringLiteral("بقرة"), fatiha));
    // Digits are not folded: Eastern matches only the written-out number.
    EXPECT_FALSE(matchesPickerQuery(QStringLiteral("١"), {QStringLiteral("1"), QStringLiteral("1")}));
    EXPECT_TRUE(matchesPickerQuery(QStringLiteral("1"), {QStringLiteral("21")}));
    // Hamza carriers become their plain letters, outer spaces go and inner runs shrink to one.
    EXPECT_EQ(pickerSearchText(QStringLiteral("  مُؤْمِنُونَ   ئ ")), QStringLiteral("مومنون ي"));
}

TEST(RecitationPassage, LabelsOfGapsMegabytesAndSheetHeights) {
    struct Gap {
        QuranRepeatGap gap;
        const char* label;
    } gaps[] = {{{0, false}, "بدون انتظار"}, {{1, false}, "ثانية واحدة"}, {{2, false}, "ثانيتان"},
                {{3, false}, "3 ثوانٍ"},      {{10, false}, "10 ثوانٍ"},    {{11, false}, "11 ثانية"},
                {{0, true}, "مثل الآية"}};
    // Arabic counts one and two with words of their own, 3 to 10 with the plural and 11 with the
    // singular. The last case builds its label from the name passed in.
    for (const Gap& g : gaps) EXPECT_EQ(repeatGapLabel(g.gap, QStringLiteral("الآية")), QString::fromUtf8(g.label));
    EXPECT_EQ(offeredRepeatGaps().size(), 11);
    // About 0.29 MB would round to 0, so the result is held at 1 or more. Otherwise halves round
    // up: 1.5 gives 2, and one byte under 10.5 gives 10.
    EXPECT_EQ(readerMegabytes(300'000), QStringLiteral("1"));
    EXPECT_EQ(readerMegabytes(1'572'864), QStringLiteral("2"));
    EXPECT_EQ(readerMegabytes(10 * 1048576 + 1048576 / 2 - 1), QStringLiteral("10"));
    EXPECT_EQ(adaptiveSheetHeightFactor(699.0, 1, 2, 3), 1);
    // Each limit belongs to the taller step, so 700 already takes the second factor.
    EXPECT_EQ(adaptiveSheetHeightFactor(700.0, 1, 2, 3), 2);
    EXPECT_EQ(adaptiveSheetHeightFactor(860.0, 1, 2, 3), 3);
}

TEST(RecitationPassage, TheTypedAyahFieldCommitsAcceptsAndRefuses) {
    std::optional<int> typed;
    std::optional<TypedAyahProblem> refused;
    // Starts at ayah 2 with 3 as the highest allowed.
    RangeAyahField field(
        2, 3, QStringLiteral("من آية"), [&](int a) { typed = a; }, [&](TypedAyahProblem p) { refused = p; });
    struct Case {
        QString text;
        std::optional<int> typed;
        std::optional<TypedAyahProblem> refused;
        QString shown;
    } cases[] = {
        {QStringLiteral("2"), std::nullopt, std::nullopt, QStringLiteral("2")},
        {QStringLiteral("٣"), 3, std::nullopt, QStringLiteral("3")},
        {QStringLiteral("۵"), std::nullopt, TypedAyahProblem::outOfRange, QStringLiteral("3")},
        {QStringLiteral("0"), std::nullopt, TypedAyahProblem::outOfRange, QStringLiteral("3")},
        {QString(), std::nullopt, std::nullopt, QStringLiteral("3")},
    };
    int current = 2;
    for (const Case& c : cases) {
        typed.reset();
        refused.reset();
        field.setText(c.text);
        field.commit();
        // Committing the current value reports nothing, and an empty field quietly returns to it.
        // A refused number also restores the last accepted ayah.
        EXPECT_EQ(typed, c.typed) << c.text.toStdString();
        EXPECT_EQ(refused, c.refused) << c.text.toStdString();
        EXPECT_EQ(field.text(), c.shown) << c.text.toStdString();
        if (typed) {
            current = *typed;
            // Hands the accepted ayah back as the owner would, so the later cases have 3 to fall
            // back to.
            field.setValue(current, 3);
        }
    }
    // Letters and a fourth character cannot be typed.
    field.setText(QString());
    QTest::keyClicks(&field, QStringLiteral("a1234"));
    EXPECT_EQ(field.text(), QStringLiteral("123"));
}

TEST(RecitationPassage, TheTalqeenCountdownRoundsUpAndStopsAtTheEnd) {
    FakeClock clock(QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
    QList<std::optional<int>> seen;
    TalqeenTurnCountdown countdown(clock.now().addMSecs(2300), [&](QWidget*, std::optional<int> s) { seen << s; });
    // The first value arrives during construction, before any tick: 2300 ms left rounds up to 3.
    EXPECT_EQ(seen.back(), 3);
    EXPECT_TRUE(countdown.ticking());
    // The time left goes 2000, 1000, 1, 0 ms, so a single remaining millisecond still shows 1.
    for (const auto& [advance, expected] : QList<std::pair<int, int>>{{300, 2}, {1000, 1}, {999, 1}, {1, 0}}) {
        clock.advanceMs(advance);
        // The fake clock moves only the time that is read; the tick itself needs real waiting,
        // with some slack beyond one interval.
        QTest::qWait(TalqeenTurnCountdown::kTickMs + 60);
        EXPECT_EQ(seen.back(), expected);
    }
    EXPECT_FALSE(countdown.ticking()) << "the first tick at the end stops it";
    countdown.setEndsAt(clock.now().addMSecs(-5));
    // An end already past shows 0 at once, never a negative number.
    EXPECT_EQ(seen.back(), 0);
    countdown.setEndsAt(std::nullopt);
    // No end at all is reported as no value, which stays distinct from a countdown that reached 0.
    EXPECT_EQ(seen.back(), std::nullopt);
    EXPECT_FALSE(countdown.ticking());
}

}  // namespace
