/*
 * Fixes the wording, the counts and the layout arithmetic of the tray's rows, along with the
 * selection of an ayah range. The row tests fill a TrayRowFacts by hand, build the rows and pass
 * them on to trayCompactRow, as the merged cells need. The layout tests use made-up word widths,
 * so their results depend on no font. The set of hidden tools is shared between tests, and the
 * test that changes it resets it before and after.
 */
#include "features/quran/tray/tray_rows.h"

#include "core/l10n/numerals.h"
#include "features/quran/tray/ayah_range_bar.h"

#include <gtest/gtest.h>

namespace {

using T = TrayTool;

// Without a settings store the counts are written in Western digits.
TEST(TrayRows, CountedNounsAgreeWithTheirNumber) {
    // The cases sit at the edges of the Arabic number rules: 1 and 2 are written as words, 3 to 10
    // take the plural, 11 to 99 the accusative singular, and whole hundreds the plain singular.
    // Above 100 the last two digits decide, so 103 goes like 3 and 111 like 11.
    const struct {
        const ArabicNoun* noun;
        qint64 n;
        const char* phrase;
    } cases[] = {
        {&StudyNouns::tafsir, 1, "تفسير واحد"},  {&StudyNouns::tafsir, 2, "تفسيران"},
        {&StudyNouns::tafsir, 3, "3 تفاسير"},    {&StudyNouns::tafsir, 11, "11 تفسيرًا"},
        {&StudyNouns::tafsir, 100, "100 تفسير"}, {&StudyNouns::word, 0, "0 كلمة"},
        {&StudyNouns::word, 10, "10 كلمات"},     {&StudyNouns::word, 99, "99 كلمةً"},
        {&StudyNouns::word, 102, "102 كلمة"},    {&StudyNouns::word, 103, "103 كلمات"},
        {&StudyNouns::word, 111, "111 كلمةً"},    {&StudyNouns::fatwa, 11, "11 فتوى"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.noun->count(c.n), QString::fromUtf8(c.phrase)) << c.n;
    EXPECT_EQ(StudyNouns::qiraatWords(1), QStringLiteral("خلاف في كلمة واحدة"));
    EXPECT_EQ(StudyNouns::qiraatWords(2), QStringLiteral("خلاف في كلمتين"));
    EXPECT_EQ(StudyNouns::qiraatWords(3), QStringLiteral("خلاف في 3 كلمات"));
    // The one true flag is taken out of the four and named as a clip, which leaves three benefits.
    EXPECT_EQ(StudyNouns::countWithTalks(StudyNouns::rhetoricalBenefit, {false, false, true, false}),
              QStringLiteral("3 فوائد بلاغية · مقطع واحد"));
    EXPECT_EQ(StudyNouns::countWithTalks(StudyNouns::reflection, {}), QString());
}

TEST(TrayRows, LeadingCountsReadBothDigitSetsOnlyBeforeASpace) {
    // "٣كلمات" lacks the space after its digit and " 3 x" does not begin with one, so both yield
    // nothing.
    const struct {
        const char* text;
        std::optional<int> count;
    } cases[] = {
        {"١٢ تفسيرًا", 12},         {"3 books", 3},     {"٣كلمات", std::nullopt},
        {"تفسيران", std::nullopt}, {"", std::nullopt}, {" 3 x", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(leadingCount(QString::fromUtf8(c.text)), c.count) << c.text;
}

TEST(TrayRows, SummariesLoadThenCountThenSayNothingIsThere) {
    TrayRowFacts f;
    f.tafsirBooks = 3;
    f.translationLoading = true;
    f.sarfBooks = {QStringLiteral("كتاب أ"), QStringLiteral("كتاب ب")};
    f.hasIrab = true;
    f.balaghaTalks = {false, false, false, true};
    f.qiraatWords = 2;
    // An empty `open` is enough here, as no row is tapped.
    const TrayRows rows = trayToolRows(f, {});
    // Rows exist for empty and loading tools as well, so the number does not depend on the facts.
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(rows.at(T::tafsir).subtitle, QStringLiteral("3 تفاسير"));
    // trayToolRows leaves `count` unset, so this badge is read from the head of the summary.
    EXPECT_EQ(rows.at(T::tafsir).badge(), 3);
    // Loading: the description, bright.
    EXPECT_EQ(rows.at(T::translation).subtitle, QStringLiteral("الترجمة إلى الإنجليزية"));
    EXPECT_FALSE(rows.at(T::translation).dimmed);
    EXPECT_EQ(rows.at(T::balagha).subtitle, QStringLiteral("3 فوائد بلاغية · مقطع واحد"));
    // Only the first number of the line counts; the clip after the separator is not added.
    EXPECT_EQ(rows.at(T::balagha).badge(), 3);
    EXPECT_EQ(rows.at(T::qiraat).subtitle, QStringLiteral("خلاف في كلمتين"));
    // This summary opens with a word, so there is no number for a badge even though two words
    // differ.
    EXPECT_FALSE(rows.at(T::qiraat).badge());
    // Loaded and empty: the fixed line, faded.
    EXPECT_EQ(rows.at(T::topics).subtitle, QStringLiteral("لا يوجد لهذه الآية"));
    EXPECT_TRUE(rows.at(T::topics).dimmed);
    // The sayings invite a download until they are installed.
    EXPECT_EQ(rows.at(T::sayings).subtitle, QStringLiteral("ما رُوي عن السلف في الآية · يُنزَّل مرة"));
    EXPECT_FALSE(rows.at(T::sayings).dimmed);
    // `rows` keeps what it was built from, so the changed flag shows only in a newly built map.
    // Installed with a count of 0, the sayings now fade.
    f.sayingsInstalled = true;
    EXPECT_TRUE(trayToolRows(f, {}).at(T::sayings).dimmed);
    EXPECT_FALSE(rows.at(T::audio).dimmed);

    // Irab with text and sarf with two books under one head.
    const auto irab = trayCompactRow(T::irab, rows, trayShownParts(T::irab), {});
    ASSERT_TRUE(irab);
    EXPECT_EQ(irab->title, QStringLiteral("الإعراب"));
    EXPECT_EQ(irab->subtitle, QStringLiteral("إعراب، إعراب كلمات الآية · مشكل الإعراب، كتاب أ · كتاب ب"));
    // Neither part's line starts with a number, so the sum is 0, and a count of 0 shows no badge.
    EXPECT_FALSE(irab->badge());
}

TEST(TrayRows, MergedCellsSumTheirFilledPartsAndFollowWhatTheUserHid) {
    // Hidden tools outlive a single test, so the expected parts hold only from a reset state.
    TrayTools::resetForTesting();
    TrayRowFacts f;
    f.ahkamTalks = {false, false, false};
    f.fatwas = 4;
    TrayRows rows = trayToolRows(f, {});
    // Starts as a different tool, so the check after the tap proves that the handler ran and
    // passed the head.
    TrayTool opened = T::tafsir;
    const auto ahkam = trayCompactRow(T::ahkam, rows, trayShownParts(T::ahkam), [&](TrayTool t) { opened = t; });
    ASSERT_TRUE(ahkam);
    // 3 benefits and 4 fatwas, each read back from the head of its part's summary.
    EXPECT_EQ(ahkam->count, 7);
    EXPECT_EQ(ahkam->subtitle, QStringLiteral("أحكام القرآن، 3 فوائد · الفتاوى، 4 فتاوى"));
    ahkam->onTap();
    EXPECT_EQ(opened, T::ahkam);

    // Every part empty: faded, with the first part's line.
    const auto words = trayCompactRow(T::wordMeanings, rows, trayShownParts(T::wordMeanings), {});
    ASSERT_TRUE(words);
    EXPECT_TRUE(words->dimmed);
    EXPECT_EQ(words->subtitle, QStringLiteral("لا يوجد لهذه الآية"));

    // Hiding changes what trayShownParts returns, not the rows already built, so the same map
    // serves the checks below.
    TrayTools::setShown(T::fatwas, false);
    TrayTools::setShown(T::nasekh, false);
    EXPECT_EQ(trayShownParts(T::ahkam), QList<TrayTool>{T::ahkam});
    TrayTools::setShown(T::ahkam, false);
    // With the last part hidden too, the head has nothing to show and the cell disappears rather
    // than fading.
    EXPECT_FALSE(trayCompactRow(T::ahkam, rows, trayShownParts(T::ahkam), {}));
    TrayTools::resetForTesting();
}

TEST(TrayRows, TheGridTakesEightColumnsOnlyWhenEveryWordFits) {
    const QStringList eight{"أ", "ب", "ج", "د", "ه", "و", "ز", "ح"};
    // Makes a measure that gives every word the same width, so the test can stand right at the
    // limit.
    const auto each = [](double w) { return [w](const QString&) { return w; }; };
    // (400 − 27.5) / 8 − 6 = 40.5625
    EXPECT_EQ(allToolsColumns(400, eight, each(40)), 8);
    EXPECT_EQ(allToolsColumns(400, eight, each(41)), 4);
    // Seven titles stay at four columns however wide the list is.
    EXPECT_EQ(allToolsColumns(2000, eight.mid(0, 7), each(1)), 4);
}

TEST(TrayRows, TheGridClampsTheTextToTheWidestWordAndCompactsWhenShort) {
    const QStringList eight{"أ", "ب", "ج", "د", "ه", "و", "ز", "ح"};
    // The long title is only in the full list, so it lowers the scale without touching the choice
    // of columns. At 400 and 1.5 the eight measure 30, under the limit of 40.5625; at 300 the
    // limit is 28.0625 and they no longer fit.
    const QStringList all = eight + QStringList{"كلمة طويلة"};
    // Every word of the eight 20 wide at scale 1 and growing with the
    // scale, the action cell's long word 40.
    const auto widthOf = [](const QString& w, double scale) { return (w.size() > 3 ? 40.0 : 20.0) * scale; };
    struct Case {
        double width;
        std::optional<double> height;
        double textScale;
        int columns;
        double scale;
        bool compact, label;
    };
    // In 400, eight columns: ((400 − 24 − 3.5) / 8 − 6) / 40 ≈ 1.0141 lets
    // the widest word fit; at 300 the eight no longer fit an eighth, and
    // four columns allow ((300 − 24 − 1.5) / 4 − 6) / 40 ≈ 1.5656.
    const double clamp8 = ((400 - 24 - 3.5) / 8 - 6) / 40;
    // The bounded heights stand at a limit or 1 below it, where 52 is the 34 and 18 kept free
    // beside the rows. At 244 regular cells still fit, 243 makes them compact, and 221 falls 1
    // short of compact rows with a label.
    const Case cases[] = {
        {400, std::nullopt, 1.0, 8, 1.0, false, true},
        {400, std::nullopt, 1.5, 8, clamp8, false, true},
        {300, std::nullopt, 1.5, 4, 1.5, false, true},
        // Two rows of four at 1.5: regular 51 + 45 = 96, compact 85.
        {300, 2 * 96 + 52.0, 1.5, 4, 1.5, false, true},
        {300, 2 * 96 + 51.0, 1.5, 4, 1.5, true, true},
        {300, 2 * 85 + 51.0, 1.5, 4, 1.5, true, false},
    };
    for (const Case& c : cases) {
        // Names the failing case; −1 stands for an unbounded height.
        SCOPED_TRACE(testing::Message() << c.width << " × " << c.height.value_or(-1) << " at " << c.textScale);
        const AllToolsGrid g = allToolsGrid(c.width, c.height, c.textScale, eight, all, widthOf);
        EXPECT_EQ(g.columns, c.columns);
        EXPECT_DOUBLE_EQ(g.scale, c.scale);
        EXPECT_EQ(g.compact, c.compact);
        EXPECT_EQ(g.label, c.label);
        // The 30 is two title lines at scale 1: 12.5 × 1.2 × 2. The heights follow the lowered
        // scale, not the text scale asked for.
        EXPECT_DOUBLE_EQ(g.regularCell, std::max(51 + c.scale * 30, 78.0));
        EXPECT_DOUBLE_EQ(g.compactCell, std::max(40 + c.scale * 30, 66.0));
    }
}

TEST(TrayRows, ACardTooLowForItsHeaderAndTwoCompactRowsIsShort) {
    // At 1.0: a header of 2 × 1.55 × 13.5 + 20 = 61.85 and compact cells of
    // 70; with the Hafs line 22.675 more. At 1.5: 82.775 and 85.
    struct Case {
        double height, scale;
        bool hafs, isShort;
    };
    // Each pair lies on either side of a limit: 231.85 plain, 254.525 with the Hafs line, and
    // 282.775 at 1.5.
    const Case cases[] = {
        {231.8, 1.0, false, true}, {231.9, 1.0, false, false}, {254.5, 1.0, true, true},
        {254.6, 1.0, true, false}, {282.7, 1.5, false, true},  {282.8, 1.5, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(allToolsCardShort(c.height, c.scale, c.hafs), c.isShort) << c.height << " at " << c.scale;
}

TEST(TrayRows, RailButtonsAndInsetsFollowTheTrayWidth) {
    EXPECT_EQ(trayRailButtonSize(359), 44);
    EXPECT_EQ(trayRailButtonSize(360), 46);
    EXPECT_EQ(trayRailButtonSize(390), 48);
    // Half of the free height is 3 here and is raised to the minimum of 4; the next case lands
    // exactly on the maximum of 12.
    EXPECT_EQ(trayRailSideInset(54, 48), 4);
    EXPECT_EQ(trayRailSideInset(68, 44), 12);
    EXPECT_EQ(trayRailSideInset(60, 48), 6);
}

TEST(TrayRows, MenusOpenBelowOrAboveTheirAnchorAndStayInside) {
    // The safe margins are zero throughout, so only the fixed 8s count. In the first case the
    // anchor's centre at 200 less half of 300 puts the menu at 50. At the right edge 385 − 150 =
    // 235 is pulled back to 92. In the last case both rooms are 364, and the tie does not affect
    // the height.
    const QSizeF tray(400, 800);
    // Room below: under the anchor, centred on it.
    EXPECT_EQ(trayMenuRect(QRectF(180, 100, 40, 40), tray, {}, 300, 120), QRectF(50, 148, 300, 120));
    // Near the foot with more room above: above it.
    EXPECT_EQ(trayMenuRect(QRectF(180, 740, 40, 40), tray, {}, 300, 120), QRectF(50, 612, 300, 120));
    // Near the right edge: kept 8 inside.
    EXPECT_EQ(trayMenuRect(QRectF(380, 100, 10, 10), tray, {}, 300, 120).right(), 392);
    // Taller than both rooms: limited to the larger one.
    EXPECT_EQ(trayMenuRect(QRectF(180, 380, 40, 40), tray, {}, 300, 2000).height(), 364);
}

TEST(TrayRows, TheHafsLineSaysWhereTheAyahStandsInTheOtherCount) {
    // The Hafs ayah covers one ayah of the mushaf, so the comparison of numbers decides; `split`
    // makes it cover two and leads to the "part of" wording.
    const auto single = [](int) { return QList<int>{1}; };
    const auto split = [](int) { return QList<int>{5, 6}; };
    EXPECT_EQ(hafsNumberLine(5, {6}, single), QStringLiteral("الآية 5 · 6 في مصحف حفص"));
    EXPECT_EQ(hafsNumberLine(5, {6, 7}, single), QStringLiteral("الآية 5 · 6 و7 في مصحف حفص"));
    EXPECT_EQ(hafsNumberLine(5, {6}, split), QStringLiteral("الآية 5 · جزء من الآية 6 في مصحف حفص"));
    EXPECT_FALSE(hafsNumberLine(5, {5}, single));
    EXPECT_FALSE(hafsNumberLine(5, {}, single));
}

TEST(AyahRangeSelection, PassagesStayInOneSurahAndClearingNothingIsQuiet) {
    AyahRangeSelection s;
    int notified = 0;
    const Subscription sub = s.changed.subscribe([&](const int&) { ++notified; });
    // Completing before begin() is refused, and clearing an empty selection tells subscribers
    // nothing.
    EXPECT_FALSE(s.complete({2, 5}));
    s.clear();
    EXPECT_EQ(notified, 0);
    s.begin({2, 7});
    EXPECT_TRUE(s.isArming());
    // An end in another surah is refused but leaves the selection armed, so a second try can still
    // succeed.
    EXPECT_FALSE(s.complete({3, 1}));
    EXPECT_TRUE(s.isArming());
    EXPECT_TRUE(s.complete({2, 5}));
    // The end came before the start, 7 and then 5, and the range is put in ascending order.
    EXPECT_EQ(s.range(), (AyahRange{2, 5, 7}));
    EXPECT_EQ(ayahRangeCountLine(*s.range()), QStringLiteral("3 آيات · 5–7"));
    // Beginning again drops the finished range at once, before the new one is completed.
    s.begin({2, 9});
    EXPECT_FALSE(s.range());
    // Start and end may be the same ayah, which makes a passage of one.
    EXPECT_TRUE(s.complete({2, 9}));
    EXPECT_EQ(ayahRangeCountLine(*s.range()), QStringLiteral("آية واحدة"));
    // Two begins and two accepted ends make four; the refused end in surah 3 adds none.
    EXPECT_EQ(notified, 4);
    s.clear();
    EXPECT_FALSE(s.isActive());
    EXPECT_EQ(notified, 5);
}

}  // namespace
