/*
 * Checks the three free functions that choose the page to turn to and the ayah to light for a
 * recitation. Each test runs a table of plain values through recitationFollowPage,
 * mushafAyahOfRecording or recitedAyahOf, so no player, screen or event loop takes part.
 * SCOPED_TRACE marks the row at hand, so a failure inside a loop tells which case broke.
 */
#include "features/quran/reader/reader_recitation.h"

#include <gtest/gtest.h>

namespace {

// One row of the follow table. A nullopt `previous` means the earlier ayah's pages are unknown,
// which is not the same as a known set out of view: pages {5} against view {30} give no turn
// because the known {4} is out of view, while {10} against {4} with nullopt turns to 10.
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
        // The third member is true only for playing. Loading, buffering and paused still light
        // 114:6, but with false, so a paused recitation keeps its mark.
        EXPECT_EQ(lit, c.lit ? std::optional(RecitedAyah{114, 6, c.status == S::playing}) : std::nullopt);
        EXPECT_EQ(recitedAyahOf(state, false), std::nullopt) << "the setting off lights nothing";
        // Reset last because the checks above share this state. For the playing row this shows
        // that status alone lights nothing without an ayah number.
        state.ayahNumber.reset();
        EXPECT_EQ(recitedAyahOf(state, true), std::nullopt) << "a surah without ayah timings";
    }
}

// A Hafs recording counts al-Baqarah's opening letters as an ayah: its 2:6
// is the print's 2:5. A Qalun recording, or one of unknown riwaya, counts
// as the print does.
TEST(ReaderRecitationTest, AHafsRecordingsAyahIsLitAtTheMushafsNumber) {
    struct Case {
        const char* riwayah;
        int surah;
        int ayah;
        int mushaf;
    };
    // The first two rows show that the Hafs name matches with or without its suffix. The last
    // keeps 114:6 under the same riwaya, so the shift depends on the surah as well as on the
    // recording.
    const Case cases[] = {{"حفص عن عاصم - مرتل", 2, 6, 5},
                          {"حفص عن عاصم", 2, 2, 1},
                          {"قالون عن نافع", 2, 6, 6},
                          {"", 2, 6, 6},
                          {"حفص عن عاصم", 114, 6, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 %2:%3").arg(QString::fromUtf8(c.riwayah)).arg(c.surah).arg(c.ayah).toStdString());
        EXPECT_EQ(mushafAyahOfRecording(QString::fromUtf8(c.riwayah), c.surah, c.ayah), c.mushaf);
        QuranAudioPlaybackState state;
        state.status = QuranPlaybackStatus::playing;
        state.surahNumber = c.surah;
        state.ayahNumber = c.ayah;
        // The state goes in with the recording's number and must come out with the mushaf's: the
        // first row plays 2:6 and lights 2:5.
        EXPECT_EQ(recitedAyahOf(state, true, QString::fromUtf8(c.riwayah)), (RecitedAyah{c.surah, c.mushaf, true}));
    }
}

}  // namespace
