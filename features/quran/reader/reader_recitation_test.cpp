#include "features/quran/reader/reader_recitation.h"

#include <gtest/gtest.h>

namespace {

struct FollowCase {
    const char* name;
    QSet<int> ayahPages;
    QSet<int> inView;
    std::optional<QSet<int>> previous;
    int start;
    std::optional<int> target;
};

TEST(ReaderRecitationTest, TheReaderTurnsForANewAyahOnlyWhileTheUserStaysWithTheRecitation) {
    const FollowCase cases[] = {
        {"first ayah after a fresh follow turns", {10}, {4}, std::nullopt, 10, 10},
        {"an ayah already in view does not turn", {4}, {4}, QSet<int>{4}, 4, std::nullopt},
        {"an ayah over two pages counts when either is shown", {9, 10}, {10}, QSet<int>{9}, 9, std::nullopt},
        {"the next ayah on the next page turns", {5}, {4}, QSet<int>{4}, 5, 5},
        {"the user browsed away: no pull back", {5}, {30}, QSet<int>{4}, 5, std::nullopt},
        {"the facing page of a spread is in view", {6}, {5, 6}, QSet<int>{5}, 6, std::nullopt},
        {"a two-page ayah turns to where it starts", {11, 12}, {10}, QSet<int>{10}, 11, 11},
    };
    for (const FollowCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recitationFollowPage(c.ayahPages, c.inView, c.previous, c.start), c.target);
    }
}

TEST(ReaderRecitationTest, ThePagesLightTheStatesAyahUntilTheRecitationStopsEndsOrFails) {
    using S = QuranPlaybackStatus;
    struct Case {
        S status;
        bool lit;
    };
    const Case cases[] = {{S::loading, true},    {S::buffering, true}, {S::playing, true}, {S::paused, true},
                          {S::completed, false}, {S::idle, false},     {S::error, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.status));
        QuranAudioPlaybackState state;
        state.status = c.status;
        state.surahNumber = 114;
        state.ayahNumber = 6;
        const std::optional<RecitedAyah> lit = recitedAyahOf(state, true);
        EXPECT_EQ(lit, c.lit ? std::optional(RecitedAyah{114, 6, c.status == S::playing}) : std::nullopt);
        EXPECT_EQ(recitedAyahOf(state, false), std::nullopt) << "the setting off lights nothing";
        state.ayahNumber.reset();
        EXPECT_EQ(recitedAyahOf(state, true), std::nullopt) << "a surah without ayah timings";
    }
}

}  // namespace
