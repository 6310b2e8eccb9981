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
        double detail, line, body;
        std::optional<double> limit, height;
    };
    const Case cases[] = {
        {300, 20, 62, 500, 352},             // 100 − 50 missing, and 2
        {300, 20, 112, 500, std::nullopt},   // already shows five lines
        {300, 20, 62, 330, 330},             // grows only to the limit
        {300, 20, 62, 300.2, std::nullopt},  // at its limit already
        {300, 20, 62, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrayPaging::toolHeight(c.detail, c.line, c.body, c.limit), c.height) << c.body;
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
