/*
 * Checks the tray's faces against tables of playback states, with the tray fixed on ayah 7 of
 * surah 2. The card is expected to react to any ayah of that surah, the rail button only to ayah 7
 * itself. The labels are compared as full Arabic text, so a changed wording must be changed here
 * too. The last test covers the length limit of the subtitle.
 */
#include "features/quran_audio/quran_audio_tray_faces.h"

#include <gtest/gtest.h>

namespace {

using S = QuranPlaybackStatus;

// Both step flags are off unless given, which is the case where the card falls back to its own
// defaults.
QuranAudioPlaybackState state(S status, std::optional<int> surah, std::optional<int> ayah, bool back = false,
                              bool forward = false) {
    QuranAudioPlaybackState s;
    s.status = status;
    s.surahNumber = surah;
    s.ayahNumber = ayah;
    s.canStepBack = back;
    s.canStepForward = forward;
    return s;
}

// The tray shows ayah 7 of surah 2 throughout.
TEST(RecitationCard, TheCardFollowsWhatTheEngineDoesWithThisSurah) {
    // The booleans follow the order of the checks below. "no step flags" expects both steps to be
    // offered but no seeking on hold, while "loading" expects the reverse although the engine
    // allows both steps. "paused elsewhere" differs from "paused here" only in the ayah, 5 instead
    // of 7, and that turns playsHere on.
    const struct {
        const char* what;
        QuranAudioPlaybackState s;
        const char* status;
        bool playing, busy, playsHere, back, forward, holds;
    } cases[] = {
        {"idle", state(S::idle, std::nullopt, std::nullopt), "اضغط للبدء من هذه الآية", false, false, true, true, true,
         false},
        {"this ayah", state(S::playing, 2, 7, true, true), "قيد التشغيل", true, false, false, true, true, true},
        {"another ayah", state(S::playing, 2, 5, true, false), "تُتلى الآن الآية 5", true, false, false, true, false,
         true},
        {"paused here", state(S::paused, 2, 7, true, true), "متوقف مؤقتاً", false, false, false, true, true, true},
        {"paused elsewhere", state(S::paused, 2, 5, true, true), "اضغط للبدء من هذه الآية", false, false, true, true,
         true, true},
        {"loading", state(S::loading, 2, 7, true, true), "اضغط للبدء من هذه الآية", false, true, false, false, false,
         true},
        {"buffering", state(S::buffering, 2, 7, true, false), "اضغط للبدء من هذه الآية", false, true, false, true,
         false, true},
        {"another surah", state(S::playing, 3, 7, true, true), "اضغط للبدء من هذه الآية", false, false, true, true,
         true, false},
        {"no step flags", state(S::playing, 2, 7), "قيد التشغيل", true, false, false, true, true, false},
        {"an error", state(S::error, 2, 7, true, true), "اضغط للبدء من هذه الآية", false, false, true, true, true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RecitationCardFace f = recitationCardFace(c.s, 2, 7);
        EXPECT_EQ(f.status, QString::fromUtf8(c.status));
        EXPECT_EQ(f.playing, c.playing);
        EXPECT_EQ(f.busy, c.busy);
        EXPECT_EQ(f.playsHere, c.playsHere);
        EXPECT_EQ(f.canStepBack, c.back);
        EXPECT_EQ(f.canStepForward, c.forward);
        EXPECT_EQ(f.holdSeeks, c.holds);
    }
}

TEST(RecitationCard, TheRailPlaySlotSpeaksOnlyForThisVeryAyah) {
    using A = TrayPlaySlotFace::Action;
    // Ayah 8 playing gives the same face as an idle engine: the button offers to start ayah 7.
    const struct {
        QuranAudioPlaybackState s;
        bool pause;
        const char* label;
        bool busy;
        A action;
    } cases[] = {
        {state(S::loading, 2, 7), false, "جارٍ التحميل", true, A::none},
        {state(S::buffering, 2, 7), false, "جارٍ التحميل", true, A::none},
        {state(S::playing, 2, 7), true, "إيقاف مؤقت", false, A::pauseResume},
        {state(S::paused, 2, 7), false, "متابعة التلاوة", false, A::pauseResume},
        {state(S::playing, 2, 8), false, "تشغيل من هذه الآية", false, A::playHere},
        {state(S::idle, std::nullopt, std::nullopt), false, "تشغيل من هذه الآية", false, A::playHere},
    };
    for (const auto& c : cases) {
        const TrayPlaySlotFace f = trayPlaySlotFace(c.s, 2, 7);
        EXPECT_EQ(f.pauseGlyph, c.pause) << c.label;
        EXPECT_EQ(f.label, QString::fromUtf8(c.label));
        EXPECT_EQ(f.busy, c.busy) << c.label;
        EXPECT_EQ(f.action, c.action) << c.label;
    }
}

TEST(RecitationCard, TheSubtitleCutsTheAyahAfterThirtyUnits) {
    // Each letter is one UTF-16 unit, so 30 stay whole and a 31st is replaced by the ellipsis.
    const QString thirty(30, QChar(0x0628));
    EXPECT_EQ(recitationCardSubtitle(thirty), thirty);
    EXPECT_EQ(recitationCardSubtitle(thirty + QChar(0x0629)), thirty + QStringLiteral("…"));
}

}  // namespace
