#include "features/quran/tray/tray_paging.h"

#include <gtest/gtest.h>

TEST(TrayPaging, TheAllToolsCardAsksForItsWholeListWithinTheLimit) {
    struct Case {
        double detail, overflow, limit, height;
    };
    const Case cases[] = {
        {300, 40, 500, 341},     // grows by what the list lacks, and a pixel
        {300, -60, 500, 240},    // shrinks to its content
        {300, 0.4, 500, 300.4},  // a fraction short needs no extra pixel
        {300, 400, 500, 500},    // never past the limit
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TrayPaging::allToolsHeight(c.detail, c.overflow, c.limit), c.height) << c.overflow;
}

TEST(TrayPaging, AToolCardGrowsToFiveLinesOfItsBodyWithinTheLimit) {
    struct Case {
        double detail;
        bool tafsir;
        double scale, body;
        std::optional<double> limit, height;
    };
    const Case cases[] = {
        {300, false, 1, 100, 500, 345.25},           // 131.25 − 88 missing, and 2
        {300, false, 1, 143.25, 500, std::nullopt},  // already shows five lines
        {300, false, 1.2, 100, 500, 371.5},          // a larger study text wants more
        {300, true, 1, 100, 500, 370.625},           // the tafsir's looser lines: 152.625 − 84
        {300, true, 1, 168.625, 500, std::nullopt},  // five tafsir lines within its padding
        {300, false, 1, 100, 330, 330},              // grows only to the limit
        {300, false, 1, 100, 300.2, std::nullopt},   // at its limit already
        {300, false, 1, 100, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> h =
            TrayPaging::toolHeight(c.detail, TrayPaging::bodyLine(c.tafsir, c.scale), c.body, c.limit);
        ASSERT_EQ(h.has_value(), c.height.has_value()) << c.body;
        if (h) {
            EXPECT_NEAR(*h, *c.height, 1e-9) << c.body;
        }
    }
}

TEST(TrayPaging, AFittedHeightIsKeptUntilTheCardFitsOrTheTrayForgets) {
    TrayPaging paging;
    struct Step {
        int page;
        std::optional<double> height;
        double detail;
        bool relayout;
        std::optional<double> kept;
    };
    const Step steps[] = {
        {0, 340, 300, true, 340},                     // asks for more
        {0, 340.3, 340, false, 340},                  // already there
        {2, 420, 300, true, 420},                     // another card's own height
        {0, std::nullopt, 340, true, std::nullopt},   // fits its room again
        {0, std::nullopt, 300, false, std::nullopt},  // nothing to drop
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.page << " " << s.height.value_or(-1));
        EXPECT_EQ(paging.fit(s.page, s.height, s.detail), s.relayout);
        EXPECT_EQ(paging.fittedFor(s.page), s.kept);
    }
    EXPECT_EQ(paging.fittedFor(2), 420);
    paging.forget();
    EXPECT_TRUE(paging.fitted().isEmpty());

    EXPECT_TRUE(paging.arrive(3));
    EXPECT_FALSE(paging.arrive(3));
    EXPECT_EQ(paging.current(), 3);
}
