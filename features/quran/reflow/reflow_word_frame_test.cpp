#include "features/quran/reflow/reflow_word_frame.h"

#include "core/services/registry.h"
#include "features/quran_audio/server_word_timing_repository.h"
#include "features/quran_audio/test_support/quran_audio_rig.h"
#include "features/quran_base/view/palettes/mushaf_palette.h"
#include "testing/await_task.h"
#include "testing/fixtures.h"
#include "testing/local_http_server.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

WordTiming timed(int ayah, int position, int startMs) {
    WordTiming w;
    w.ayah = ayah;
    w.position = position;
    w.start = std::chrono::milliseconds(startMs);
    w.end = std::chrono::milliseconds(startMs + 300);
    return w;
}

std::vector<std::pair<int, int>> places(const std::vector<WordTiming>& words) {
    std::vector<std::pair<int, int>> out;
    for (const WordTiming& w : words) out.emplace_back(w.ayah, w.position);
    return out;
}

TEST(RecitedWordsInOrder, SortsByStartAndDropsAWordTimedAheadOfItsPlace) {
    using P = std::vector<std::pair<int, int>>;
    struct Case {
        const char* name;
        std::vector<WordTiming> words;
        P kept;
    };
    const Case cases[] = {
        {"in order", {timed(1, 1, 0), timed(1, 2, 400), timed(1, 3, 800)}, P{{1, 1}, {1, 2}, {1, 3}}},
        {"given out of time order", {timed(1, 2, 400), timed(1, 1, 0), timed(1, 3, 800)}, P{{1, 1}, {1, 2}, {1, 3}}},
        {"one word ahead of its neighbours",
         {timed(1, 1, 0), timed(2, 5, 400), timed(1, 2, 800), timed(1, 3, 1200)},
         P{{1, 1}, {1, 2}, {1, 3}}},
        {"into the next ayah", {timed(1, 7, 0), timed(2, 1, 400), timed(2, 2, 800)}, P{{1, 7}, {2, 1}, {2, 2}}},
    };
    for (const Case& c : cases) EXPECT_EQ(places(recitedWordsInOrder(c.words)), c.kept) << c.name;
}

// Runs the glide at 60 frames a second from `from` for `seconds`.
double run(WordFrameGlide& glide, double from, double seconds) {
    double t = from;
    for (; t < from + seconds; t += 1.0 / 60) glide.tick(t);
    return t;
}

TEST(WordFrameGlide, ShowsInPlaceSlidesToANeighbourAndHopsElsewhere) {
    WordFrameGlide glide;
    glide.columnWidth = 800;
    const QRectF first(500, 100, 60, 40), next(420, 100, 60, 40), far(600, 300, 80, 40);
    const int row = 0, other = 1;

    // First word: in place, fading in over 160 ms.
    ASSERT_TRUE(glide.retarget(first, &row, false, false));
    EXPECT_EQ(*glide.current, first);
    EXPECT_EQ(glide.alpha, 0);
    double t = run(glide, 1.0 / 60, 0.1);
    EXPECT_GT(glide.alpha, 0.4);
    EXPECT_LT(glide.alpha, 1);
    t = run(glide, t, 0.2);
    EXPECT_EQ(glide.alpha, 1);
    EXPECT_FALSE(glide.retarget(first, &row, false, false)) << "the same target is no work";

    // The neighbour on the same row: a slide, never a fade.
    ASSERT_TRUE(glide.retarget(next, &row, false, true));
    EXPECT_FALSE(glide.pending);
    t = run(glide, t, 0.05);
    EXPECT_LT(glide.current->left(), first.left());
    EXPECT_GT(glide.current->left(), next.left());
    EXPECT_EQ(glide.alpha, 1);
    bool settled = false;
    for (int i = 0; i < 120 && !settled; ++i, t += 1.0 / 60) settled = !glide.tick(t);
    EXPECT_TRUE(settled);
    EXPECT_EQ(*glide.current, next);

    // Another row: fades out in place, reappears to the right and slides in.
    ASSERT_TRUE(glide.retarget(far, &other, false, true));
    ASSERT_TRUE(glide.pending);
    glide.tick(t);
    const double hop = t;
    run(glide, t + 1.0 / 60, 0.05);
    EXPECT_EQ(*glide.current, next);
    EXPECT_LT(glide.alpha, 1);
    t = run(glide, hop + 0.05, 0.06);
    EXPECT_TRUE(glide.landing);
    EXPECT_NEAR(glide.current->left(), far.left() + 0.35 * far.width() + 0.004 * 800, 30);
    settled = false;
    for (int i = 0; i < 180 && !settled; ++i, t += 1.0 / 60) settled = !glide.tick(t);
    EXPECT_TRUE(settled);
    EXPECT_EQ(*glide.current, far);
    EXPECT_EQ(glide.alpha, 1);

    // No word: fades out over 180 ms, then nothing.
    ASSERT_TRUE(glide.retarget(std::nullopt, nullptr, false, false));
    run(glide, t, 0.1);
    EXPECT_GT(glide.alpha, 0);
    run(glide, t + 0.1, 0.1);
    EXPECT_FALSE(glide.current);

    // A jump lands at full strength at once.
    ASSERT_TRUE(glide.retarget(first, &row, true, false));
    EXPECT_EQ(*glide.current, first);
    EXPECT_EQ(glide.alpha, 1);
}

TEST(WordGlowAlpha, StrongestGlowThatKeepsTheTextsContrast) {
    MushafPalette light = MushafPalettes::defaultLight();
    light.text = QColor(0, 0, 0);
    light.background = QColor(255, 255, 255);
    light.gold = QColor(0xF0, 0xE0, 0xC0);
    light.isDark = false;
    EXPECT_DOUBLE_EQ(wordGlowAlpha(light), 0.5);

    MushafPalette dark = light;
    dark.text = QColor(255, 255, 255);
    dark.background = QColor(0, 0, 0);
    dark.gold = QColor(0x30, 0x28, 0x18);
    dark.isDark = true;
    EXPECT_DOUBLE_EQ(wordGlowAlpha(dark), 0.55);

    // Text already near its page: no glow keeps it, the faintest is used.
    MushafPalette faint = light;
    faint.text = QColor(0x90, 0x90, 0x90);
    faint.gold = QColor(0x80, 0x60, 0x20);
    EXPECT_LT(wordGlowContrast(faint, 0.07), wordGlowContrastTarget(faint));
    EXPECT_DOUBLE_EQ(wordGlowAlpha(faint), 0.06);

    // In between, the fitted strength is the first that holds the contrast.
    const MushafPalette& shipped = MushafPalettes::defaultLight();
    const double a = wordGlowAlpha(shipped);
    if (a > 0.06 && a < 0.5) {
        EXPECT_GE(wordGlowContrast(shipped, a), wordGlowContrastTarget(shipped));
        EXPECT_LT(wordGlowContrast(shipped, a + 0.01), wordGlowContrastTarget(shipped));
    }
}

// A recitation with no word timings to be had (none on disk, no server to
// ask) is said to follow by ayah once in a run, however often the position
// moves and however many views listen; one whose server was asked is not,
// and one whose server answers shows its words.
TEST(RecitedWordListener, SaysOnceThatARecitationWithoutWordTimingsFollowsByAyah) {
    using quran_audio_rig::kTimed;
    enum class Host { none, refusing, answering };
    const struct {
        const char* name;
        Host host;
        int told;
        bool words;
    } cases[] = {{"no host", Host::none, 1, false},
                 {"refusing", Host::refusing, 0, false},
                 {"answering", Host::answering, 0, true}};
    for (const auto& c : cases) {
        RecitedWordListener::forgetToldRecitations();
        LocalHttpServer server;
        server.on(QStringLiteral("/timing-data-nemo/talvorin_qaloon/001.json"), 200,
                  fixtures::readSource(QStringLiteral("features/quran_audio/test_fixtures/timing_alignment_001.json")));
        quran_audio_rig::Rig rig;
        // The maker's catalogue gives the recitation its word-timing folder;
        // without a server it has none.
        if (c.host != Host::none) {
            Recitation timed = rig.provider->getRecitation(kTimed);
            timed.wordTimingSlug = kTimed;
            rig.provider->mergeRecitations({timed});
        }
        Registry::instance().clear();
        Registry::instance().put(
            std::make_shared<ServerWordTimingRepository>(rig.provider, [&]() -> std::optional<QUrl> {
                if (c.host == Host::none) return std::nullopt;
                if (c.host == Host::refusing) return QUrl(QStringLiteral("http://127.0.0.1:9/timing-data-nemo"));
                return server.url(QStringLiteral("/timing-data-nemo"));
            }));
        int told = 0;
        bool worded = false;
        const auto listen = [&] {
            return std::make_unique<RecitedWordListener>(
                *rig.service, [&](std::optional<MushafWordKey> key) { worded = worded || key.has_value(); },
                [](std::optional<RecitedAyah>) {}, [&] { ++told; });
        };
        auto first = listen();
        testing_support::awaitTask(rig.service->playSurah(1));
        for (int ms : {300, 600, 1200, 1400}) {
            rig.player->setPosition(std::chrono::milliseconds(ms));
            QTest::qWait(c.host == Host::none ? 20 : 150);
        }
        auto second = listen();
        rig.player->setPosition(std::chrono::milliseconds(1300));
        QTest::qWait(50);
        EXPECT_EQ(told, c.told) << c.name;
        EXPECT_EQ(worded, c.words) << c.name;
        first.reset();
        second.reset();
        Registry::instance().clear();
    }
}

}  // namespace
