// The recited ayah lit on the printed page as a user meets it: a local
// recitation plays through the real player, and at each ayah the timings
// give, that ayah is the one the page lights, on the single page, on the
// continuous list and on either page of a spread; with the highlight
// setting off nothing is lit, and a stopped recitation leaves no light. A
// click on the light puts it out until the recitation moves on.

#include "app/test_support/assembled_app.h"
#include "app/test_support/mushaf_reader_app.h"
#include "app/test_support/mushaf_taps.h"
#include "app/test_support/recitation_server.h"

#include "features/quran/reader/reader_page_views.h"
#include "features/quran/tray/ayah_tray_host.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_base/reader_settings.h"
#include "testing/await_task.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

// Named: the app tests compile together, and their private helpers share names.
namespace recited_ayah_app {

using S = QuranPlaybackStatus;

constexpr int kAyahMs = 1500;
constexpr int kSilenceMs = 200;
constexpr int kMarginMs = 300;

QuranController& quran() { return Registry::instance().find<QuranController>(); }
QuranAudioService& service() { return Registry::instance().find<QuranAudioService>(); }

int ayahCountOf(int surah) {
    int count = 0;
    AssembledApp::waitFor(
        [&] {
            for (const SurahModel& s : quran().surahs.value())
                if (s.num == surah) count = s.ayahCount;
            return count > 0;
        },
        8000);
    return count;
}

// Every ayah of the surah kAyahMs long after kSilenceMs of silence, as the
// server's timings say.
int offerTimedSurah(RecitationServer& server, int surah) {
    const int ayahs = ayahCountOf(surah);
    if (ayahs > 0) server.offerSurah(surah, QList<int>(ayahs, kAyahMs));
    return ayahs;
}

// The program at home, with the catalogue in and more than three ayahs of
// `surah` offered with their timings.
bool homeWithTimedSurah(AssembledApp& app, RecitationServer& server, int surah) {
    return app.untilHome() && recitationCatalogueArrived() && offerTimedSurah(server, surah) > 3;
}

// Waits until the recitation stands well inside ayah `ayah` by the timings:
// its voice began and does not end yet, with a margin on either side.
bool recitingInsideAyah(int surah, int ayah) {
    const qint64 start = qint64(kSilenceMs) * ayah + qint64(kAyahMs) * (ayah - 1);
    return AssembledApp::waitFor(
        [&] {
            const QuranAudioPlaybackState& s = service().currentState();
            const qint64 at = s.position.count();
            return s.status == S::playing && s.surahNumber == surah && at >= start + kMarginMs &&
                   at <= start + kAyahMs - kMarginMs;
        },
        kAyahMs * (ayah + 4));
}

QString litOn(const MushafPage* page) {
    const MushafAyahRegionRef& lit = page->recitedLayer().lit();
    return lit ? QStringLiteral("%1:%2").arg(lit->surah).arg(lit->ayah) : QString();
}

// The ayah each page of the reader lights, "" for none, by page number.
QMap<int, QString> litPages(MushafReaderScreen* reader) {
    QMap<int, QString> lit;
    for (MushafPage* page : reader->view()->pages()) lit[page->inputs().page] = litOn(page);
    return lit;
}

// At ayah `ayah` of the timings, the pages its ink is on light it and no
// other page of the reader lights anything.
void expectLitAt(MushafReaderScreen* reader, int surah, int ayah) {
    SCOPED_TRACE(QStringLiteral("%1:%2").arg(surah).arg(ayah).toStdString());
    const MushafAyahRegionRef region = awaitTask(quran().ayahRegion(surah, ayah));
    ASSERT_TRUE(region);
    QSet<int> inked{region->page};
    for (const MushafPageRegion& part : region->regions) inked.insert(part.page);
    ASSERT_TRUE(recitingInsideAyah(surah, ayah));
    const QMap<int, QString> lit = litPages(reader);
    ASSERT_TRUE(lit.contains(region->startPage())) << "the ayah's page is in the reader";
    const QString expected = QStringLiteral("%1:%2").arg(surah).arg(ayah);
    for (auto it = lit.begin(); it != lit.end(); ++it)
        EXPECT_EQ(it.value().toStdString(), (inked.contains(it.key()) ? expected : QString()).toStdString())
            << "page " << it.key();
}

// The first ayah of the surah that opens on `page`.
int firstAyahOpeningOn(int surah, int page, int last) {
    for (int ayah = 1; ayah <= last; ++ayah) {
        const MushafAyahRegionRef region = awaitTask(quran().ayahRegion(surah, ayah));
        if (region && region->startPage() == page) return ayah;
    }
    return 0;
}

void expectNothingLit(MushafReaderScreen* reader) {
    for (const auto& [page, lit] : litPages(reader).asKeyValueRange())
        EXPECT_EQ(lit.toStdString(), "") << "page " << page;
}

MushafReaderScreen* readerOn(AssembledApp& app, int page) {
    MushafReaderScreen* reader = openMushafReader(app);
    if (!reader) return nullptr;
    awaitTask(reader->jumpToPage(page));
    AssembledApp::waitFor([&] { return mushafPageDrawn(reader->view()->pageShowing(page)); }, 20000);
    return reader;
}

void play(int surah) {
    awaitTask(service().playSurah(surah), 20000);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return service().currentState().status == S::playing; }, 10000));
}

TEST(RecitedAyahApp, TheSinglePageAndTheContinuousListLightTheAyahTheTimingsGive) {
    RecitationServer server;
    AssembledApp app(server.options({480, 860}));
    ASSERT_TRUE(homeWithTimedSurah(app, server, 114));
    ASSERT_GT(offerTimedSurah(server, 1), 3);
    MushafReaderScreen* reader = readerOn(app, 604);
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->layoutMode(), ReaderLayoutMode::single);

    play(114);
    for (int ayah : {1, 2, 3}) expectLitAt(reader, 114, ayah);
    app.keep(QStringLiteral("recited_ayah"), QStringLiteral("single_604_114_3_ar_light_480x860"));

    // With the setting off nothing is lit while the recitation goes on, and
    // on again the ayah being heard is lit.
    auto& settings = app.settings<ReaderSettings>();
    settings.setReaderAudioAyahHighlight(false);
    ASSERT_TRUE(recitingInsideAyah(114, 4));
    expectNothingLit(reader);
    EXPECT_FALSE(quran().recitedAyah.value());
    settings.setReaderAudioAyahHighlight(true);
    expectLitAt(reader, 114, 5);

    // A stopped recitation leaves no light.
    awaitTask(service().stop(), 8000);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return service().currentState().status == S::idle; }, 8000));
    expectNothingLit(reader);

    // The first page, from the reader on another page: the reader turns to
    // the recited ayah and lights it.
    awaitTask(reader->jumpToPage(300));
    play(1);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return reader->currentPage() == 1; }, 5000));
    expectLitAt(reader, 1, 2);
    expectLitAt(reader, 1, 3);
    app.keep(QStringLiteral("recited_ayah"), QStringLiteral("single_1_1_3_ar_light_480x860"));

    // The continuous list lights it too.
    settings.setReaderSinglePage(true);
    ASSERT_EQ(reader->layoutMode(), ReaderLayoutMode::continuous);
    AssembledApp::waitFor([&] { return mushafPageDrawn(reader->view()->pageShowing(1)); }, 20000);
    expectLitAt(reader, 1, 5);
    app.keep(QStringLiteral("recited_ayah"), QStringLiteral("continuous_1_1_5_ar_light_480x860"));
    awaitTask(service().stop(), 8000);
    settings.setReaderSinglePage(false);
}

TEST(RecitedAyahApp, EitherPageOfASpreadLightsTheAyahTheTimingsGive) {
    RecitationServer server;
    AssembledApp app(server.options({1440, 900}));
    ASSERT_TRUE(app.untilHome());
    ASSERT_TRUE(recitationCatalogueArrived());
    const int last = offerTimedSurah(server, 2);
    ASSERT_GT(last, 10);
    MushafReaderScreen* reader = readerOn(app, 2);
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->layoutMode(), ReaderLayoutMode::spread);

    // Al-Baqarah opens on page 2, the spread's left page, and runs on to
    // page 3, the right page of the next spread.
    const int onThree = firstAyahOpeningOn(2, 3, last);
    ASSERT_GT(onThree, 2);
    ASSERT_LT(onThree, 10);
    play(2);
    expectLitAt(reader, 2, 1);
    expectLitAt(reader, 2, 2);
    app.keep(QStringLiteral("recited_ayah"), QStringLiteral("spread_2_2_2_ar_light_1440x900"));
    expectLitAt(reader, 2, onThree);
    EXPECT_TRUE(reader->view()->pageShowing(3));
    app.keep(QStringLiteral("recited_ayah"), QStringLiteral("spread_3_2_%1_ar_light_1440x900").arg(onThree));
    awaitTask(service().stop(), 8000);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return service().currentState().status == S::idle; }, 8000));
    expectNothingLit(reader);
}

TEST(RecitedAyahApp, AClickOnTheLightPutsItOutUntilTheNextAyahAndOpensNoTray) {
    RecitationServer server;
    AssembledApp app(server.options({480, 860}));
    ASSERT_TRUE(homeWithTimedSurah(app, server, 114));
    MushafReaderScreen* reader = readerOn(app, 604);
    ASSERT_TRUE(reader);
    AyahTrayHost* host = reader->trayHost();
    ASSERT_TRUE(host);
    play(114);
    expectLitAt(reader, 114, 2);
    // Held on the ayah, so that the click lands while it is the one heard.
    awaitTask(service().pause(), 8000);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return service().currentState().status == S::paused; }, 5000));
    MushafPage* page = reader->view()->pageShowing(604);
    ASSERT_TRUE(page);
    const MushafAyahRegionRef two = page->recitedLayer().lit();
    ASSERT_TRUE(two);
    ASSERT_EQ(two->ayah, 2);
    AssembledApp::waitFor([&] { return page->recitedLayer().progress() >= 1.0; }, 2000);
    app.keep(QStringLiteral("recited_ayah"), QStringLiteral("tap_before_604_114_2_ar_light_480x860"));

    // While a passage is being picked, a click on the light ends it there.
    quran().rangeSelection.begin({114, 1});
    QTest::mouseClick(page->body(), Qt::LeftButton, {}, mushafAyahPoint(page, two));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return quran().rangeSelection.range().has_value(); },
                                      QApplication::doubleClickInterval() + 1000));
    EXPECT_EQ(*quran().rangeSelection.range(), (AyahRange{114, 1, 2}));
    EXPECT_EQ(litOn(page).toStdString(), "114:2");
    quran().rangeSelection.clear();
    AssembledApp::pump(100);

    QTest::mouseClick(page->body(), Qt::LeftButton, {}, mushafAyahPoint(page, two));
    // A click the page holds back for a double click lands a moment later.
    AssembledApp::pump(QApplication::doubleClickInterval() + 100);
    EXPECT_EQ(litOn(page).toStdString(), "");
    EXPECT_FALSE(host->tray()) << "the click on the light opens no tray";
    EXPECT_FALSE(quran().highlightedAyah.value());
    app.keep(QStringLiteral("recited_ayah"), QStringLiteral("tap_after_604_114_2_ar_light_480x860"));

    // Resumed on the same ayah it stays out; the next ayah is lit again.
    awaitTask(service().resume(), 8000);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return service().currentState().status == S::playing; }, 5000));
    EXPECT_EQ(litOn(page).toStdString(), "");
    expectLitAt(reader, 114, 3);

    // A click on an ayah that is not lit opens its tray as before.
    QTest::mouseClick(page->body(), Qt::LeftButton, {}, mushafAyahPoint(page, two));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return host->tray(); }, QApplication::doubleClickInterval() + 3000));
    EXPECT_EQ(host->tray()->config().ayah, 2);
    awaitTask(service().stop(), 8000);
}

}  // namespace recited_ayah_app
