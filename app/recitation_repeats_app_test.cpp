// Repeats, passages and ayah steps in the program as a user starts it: the
// recitation service the start-up registered plays a clip from a local
// recitation server through the real player, and the ayah tray's
// recitation card steps through the ayahs it recites.

#include "app/test_support/assembled_app.h"
#include "app/test_support/recitation_server.h"
#include "app/test_support/mushaf_taps.h"

#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/tray/ayah_tray_cards.h"
#include "features/quran/tray/ayah_tray_host.h"
#include "features/quran/tray/tray_fa_button.h"
#include "features/quran/view/page/mushaf_page.h"
#include "features/quran_base/view/pictures/mushaf_vector_page.h"
#include "features/quran_base/view/regions/mushaf_ayah_hit_testing.h"
#include "features/quran_audio/quran_audio_catalog_refresh.h"
#include "features/quran_audio/quran_audio_now_playing.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/quran_audio_source_provider.h"
#include "features/quran_audio/recitation_audio_settings.h"
#include "features/quran/view/page/mushaf_ayah_actions.h"
#include "platform/audio/test_support/audio_test_support.h"
#include "testing/await_task.h"
#include "testing/local_http_server.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using S = QuranPlaybackStatus;

TEST(RecitationRepeatsApp, AnAyahRepeatsAPassageCompletesAndAStepMovesOnThroughTheRealPlayer) {
    RecitationServer server;
    // Ayahs at 200-1000, 1200-2000, 2200-3000 and 3200-4000 ms.
    server.offerSurah(1, {800, 800, 800, 800});
    AssembledApp app(server.options());
    ASSERT_TRUE(app.untilHome());
    ASSERT_TRUE(recitationCatalogueArrived());
    auto& service = Registry::instance().find<QuranAudioService>();

    // Ayah 2 twice, then the surah plays on into ayah 3.
    QList<int> remaining;
    bool heardAgain = false;
    std::chrono::milliseconds furthest{0};
    auto follow = service.state().subscribe([&](const QuranAudioPlaybackState& s) {
        if (s.repeatCount && (remaining.isEmpty() || remaining.back() != s.repeatRemaining))
            remaining.append(s.repeatRemaining);
        if (s.ayahNumber == 2) {
            if (s.position + 500ms < furthest) heardAgain = true;
            furthest = std::max(furthest, s.position);
        }
    });
    awaitTask(service.repeatAyah(1, 2, 2), 20000);
    EXPECT_EQ(service.currentState().ayahNumber, 2);
    EXPECT_EQ(service.nowPlaying()->description()->title, QStringLiteral("تكرار سورة الفاتحة - الآية 2"));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return service.currentState().ayahNumber == 3; }, 10000));
    EXPECT_TRUE(heardAgain);
    EXPECT_EQ(remaining, (QList<int>{1, 0}));
    EXPECT_EQ(service.currentState().repeatCount, 0);
    EXPECT_EQ(service.currentState().status, S::playing);

    // A passage of ayahs 1 and 2 ends at ayah 2 and stays completed while
    // the player settles paused.
    awaitTask(service.playAyahRange(1, 1, 2), 20000);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return service.currentState().status == S::completed; }, 10000));
    AssembledApp::pump(600);
    EXPECT_EQ(service.currentState().status, S::completed);
    EXPECT_EQ(service.currentState().position, 2000ms);

    // A step from ayah 1 lands on ayah 2's entry and plays on.
    awaitTask(service.playFromAyah(1, 1), 20000);
    EXPECT_TRUE(service.currentState().canStepForward);
    EXPECT_EQ(awaitTask(service.stepAyah(+1), 10000), (std::optional<std::pair<int, int>>{{2, 1}}));
    EXPECT_EQ(service.currentState().ayahNumber, 2);
    EXPECT_TRUE(service.currentState().canStepBack);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return service.player().isPlaying(); }, 5000));

    // Played from an ayah of a page, each ayah repeats as the recitation
    // options say.
    Registry::instance().find<RecitationAudioSettings>().setAudioRepeatCount(3);
    awaitTask(mushaf_ayah_actions::playFromVerse(&app.window(), 1, 2), 20000);
    EXPECT_EQ(service.currentState().ayahNumber, 2);
    EXPECT_EQ(service.currentState().repeatCount, 3);
}

MushafAyahRegionRef wholeAyahOf(MushafPage* page) {
    const QList<MushafAyahRegionRef>& ayahs = page->pageAyahs();
    int seen = 0;
    for (const MushafAyahRegionRef& a : ayahs)
        if (a->regions.size() == 1 && a->regions.first().page == page->inputs().page && seen++ >= ayahs.size() / 3)
            return a;
    return nullptr;
}

TEST(RecitationRepeatsApp, TheTrayRecitationCardStepsThroughTheAyahsBeingRecited) {
    RecitationServer server;
    AssembledApp app(server.options({480, 860}));
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    ASSERT_TRUE(recitationCatalogueArrived());
    app.router().push(QStringLiteral("/quran/mushaf"));
    MushafReaderScreen* screen = shownMushafScreen(app);
    ASSERT_TRUE(screen);
    if (screen->currentPage() != 50) awaitTask(screen->jumpToPage(50));
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            MushafPage* page = screen->page();
            return page && page->vectorPage()->baseSlot().verified() && !page->pageAyahs().isEmpty();
        },
        20000));
    AssembledApp::pump(50);
    MushafPage* page = screen->page();
    const MushafAyahRegionRef target = wholeAyahOf(page);
    ASSERT_TRUE(target);

    // The ayah and its neighbours last 3 s each, the others a moment.
    int ayahCount = 0;
    for (const SurahModel& m : Registry::instance().find<QuranController>().surahs.value())
        if (m.num == target->surah) ayahCount = m.ayahCount;
    ASSERT_GT(ayahCount, target->ayah + 2);
    QList<int> lengths;
    for (int a = 1; a <= ayahCount; ++a) lengths << (std::abs(a - target->ayah) <= 2 ? 3000 : 20);
    server.offerSurah(target->surah, lengths);

    QTest::mouseClick(page->body(), Qt::LeftButton, {}, mushafAyahPoint(page, target));
    AyahActionCarouselOverlay* tray = screen->trayHost()->tray();
    ASSERT_TRUE(tray && AssembledApp::waitFor([&] { return tray->landed(); }, 15000));
    AssembledApp::pump(100);
    QWidget* rail = tray->findChild<QWidget*>(QStringLiteral("tray-foot-rail"));
    ASSERT_TRUE(rail);
    TrayFaButton* railPlay = nullptr;
    for (TrayFaButton* b : rail->findChildren<TrayFaButton*>())
        if (b->accessibleName() == QStringLiteral("تشغيل من هذه الآية")) railPlay = b;
    ASSERT_TRUE(railPlay);
    QTest::mouseClick(railPlay, Qt::LeftButton);

    auto& service = Registry::instance().find<QuranAudioService>();
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            const auto& s = service.currentState();
            return s.status == S::playing && s.ayahNumber == target->ayah;
        },
        20000))
        << service.currentState().errorMessage.value_or(QString()).toStdString();
    const int audioPage = static_cast<int>(tray->cardTools().indexOf(TrayTool::audio)) + 1;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return tray->currentPage() == audioPage && !tray->carousel()->scrolling(); }, 5000));
    QWidget* card = tray->carousel()->pageWidget(audioPage);
    auto* forward = card->findChild<TrayFaButton*>(QStringLiteral("tray-audio-forward"));
    auto* back = card->findChild<TrayFaButton*>(QStringLiteral("tray-audio-back"));
    ASSERT_TRUE(forward && back);
    // The engine offers both steps now, and the card's buttons follow.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return forward->isEnabled() && back->isEnabled(); }, 3000));

    QTest::mouseClick(forward, Qt::LeftButton);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return service.currentState().ayahNumber == target->ayah + 1; }, 5000));
    EXPECT_EQ(service.currentState().status, S::playing);
    // The tray follows the recitation to the next ayah and builds its cards
    // anew there, still on the recitation card, which says that the ayah it
    // shows is the one recited.
    QPointer<QLabel> status;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            tray = screen->trayHost()->tray();
            if (!tray || tray->config().ayah != target->ayah + 1 || tray->carousel()->scrolling()) return false;
            QWidget* shown = tray->carousel()->pageWidget(audioPage);
            status = shown ? shown->findChild<QLabel*>(QStringLiteral("tray-audio-status")) : nullptr;
            return status && status->isVisible() && tray->currentPage() == audioPage &&
                   status->text() == QStringLiteral("قيد التشغيل");
        },
        5000))
        << "tray on " << (tray ? tray->config().ayah : -1) << " card " << (tray ? tray->currentPage() : -1) << " of "
        << target->ayah << ", recited " << service.currentState().ayahNumber.value_or(0) << ": "
        << (status ? status->text().toStdString() : std::string());

    // Paused where it stands, the card keeps both steps.
    awaitTask(service.pause(), 5000);
    const int pausedAt = service.currentState().ayahNumber.value_or(0);
    ASSERT_GT(pausedAt, target->ayah);

    struct Look {
        bool arabic;
        bool dark;
        QSize size;
        const char* name;
    };
    for (const Look& look : {Look{true, false, {480, 860}, "recitation_step_ar_light_480x860"},
                             Look{true, true, {480, 860}, "recitation_step_ar_dark_480x860"},
                             Look{true, false, {1440, 900}, "recitation_step_ar_light_1440x900"},
                             Look{true, true, {1440, 900}, "recitation_step_ar_dark_1440x900"}}) {
        app.chooseTheme(look.dark ? QStringLiteral("dark") : QStringLiteral("light"));
        app.resize(look.size.width(), look.size.height());
        AssembledApp::pump(200);
        app.keep(QStringLiteral("recitation_repeats"), QString::fromLatin1(look.name));
    }

    // Paused, a step back moves to the ayah before and stays paused.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            tray = screen->trayHost()->tray();
            back = nullptr;
            if (tray)
                for (TrayFaButton* b : tray->findChildren<TrayFaButton*>(QStringLiteral("tray-audio-back")))
                    if (b->isVisible()) back = b;
            return back && back->isEnabled();
        },
        5000))
        << "tray " << bool(screen->trayHost()->tray()) << " back " << bool(back) << " ayah "
        << service.currentState().ayahNumber.value_or(0) << " status " << int(service.currentState().status);
    QTest::mouseClick(back, Qt::LeftButton);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return service.currentState().ayahNumber == pausedAt - 1; }, 5000));
    EXPECT_EQ(service.currentState().status, S::paused);
    EXPECT_FALSE(service.player().isPlaying());

    // The card in English, paused after the step.
    app.chooseLanguage(QLocale(QLocale::English));
    for (const Look& look : {Look{false, false, {1440, 900}, "recitation_step_en_light_1440x900"},
                             Look{false, true, {480, 860}, "recitation_step_en_dark_480x860"}}) {
        app.chooseTheme(look.dark ? QStringLiteral("dark") : QStringLiteral("light"));
        app.resize(look.size.width(), look.size.height());
        AssembledApp::pump(200);
        app.keep(QStringLiteral("recitation_repeats"), QString::fromLatin1(look.name));
    }
}

// The surah's last ayah ends with the file: the real player says the file
// ended, and the repeat still runs as often as asked.
TEST(RecitationRepeatsApp, TheLastAyahOfASurahRepeatsAsOftenAsAsked) {
    RecitationServer server;
    // Six ayahs of 600 ms, the last at 4000-4600 ms, then half a second.
    server.offerSurah(114, QList<int>(6, 600));
    AssembledApp app(server.options());
    ASSERT_TRUE(app.untilHome());
    ASSERT_TRUE(recitationCatalogueArrived());
    auto& service = Registry::instance().find<QuranAudioService>();

    int recitals = 0;
    bool inLast = false;
    std::chrono::milliseconds last{0};
    auto follow = service.state().subscribe([&](const QuranAudioPlaybackState& s) {
        if (s.status != S::playing || s.ayahNumber != 6) return;
        // A recital begins where the position comes back to the ayah's start.
        if (!inLast || s.position + 300ms < last) ++recitals;
        inLast = true;
        last = s.position;
    });
    awaitTask(service.repeatAyah(114, 6, 3), 20000);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return service.currentState().status == S::completed; }, 20000))
        << "status " << int(service.currentState().status) << " after " << recitals << " recitals";
    EXPECT_EQ(recitals, 3);
    EXPECT_EQ(service.currentState().repeatCount, 0);
}

}  // namespace
