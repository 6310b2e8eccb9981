#include "app/test_support/assembled_app.h"
#include "features/quran_audio/local_quran_audio_cache_store.h"
#include "features/quran_audio/quran_audio_catalog_refresh.h"
#include "features/quran_audio/quran_audio_source_provider.h"
#include "features/quran_audio/server_word_timing_repository.h"
#include "features/quran_audio/reciter_portraits.h"
#include "testing/await_task.h"
#include "testing/fixtures.h"
#include "testing/local_http_server.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

QByteArray fixture(const char* name) {
    return fixtures::readSource(QStringLiteral("features/quran_audio/test_fixtures/") + QLatin1String(name));
}

// The real start-up registers the recitation stack and refreshes the
// catalogue from the server the preferences name.
TEST(QuranAudioAppTest, StartUpLoadsTheCatalogueFromTheRecitationServerItIsGiven) {
    LocalHttpServer server;
    server.on(QStringLiteral("/api/v3/reciters"), 200, fixture("reciters_envelope.json"));
    server.on(QStringLiteral("/api/v3/ayat_timing/reads"), 200, fixture("timing_reads.json"));
    const QString host = server.url(QString()).toString();
    AssembledApp app({.preferences = [host](Preferences& prefs) {
        prefs.setString(QString::fromLatin1(kQuranAudioCatalogHostKey), host);
    }});
    ASSERT_TRUE(app.untilHome());
    auto& registry = Registry::instance();
    ASSERT_TRUE(registry.isRegistered<QuranAudioSourceProvider>());
    ASSERT_TRUE(registry.isRegistered<QuranAudioCacheStore>());
    auto& provider = registry.find<QuranAudioSourceProvider>();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return provider.recitationOrNull(QStringLiteral("self_e")).has_value(); }, 8000));
    EXPECT_EQ(provider.getSurahAudioUrl(QStringLiteral("talvorin_qaloon"), 2), QStringLiteral("https://audio.example/q/002.mp3"));
    EXPECT_EQ(provider.getRecitation(QStringLiteral("mesquell_qaloon")).timingReadId, 75);
    EXPECT_TRUE(registry.find<QuranAudioCatalogRefresh>().message.value().isEmpty());
    // The catalogue is kept in the documents folder for the next start.
    const QString stored = registry.find<LocalQuranAudioCacheStore>().root() + QStringLiteral("/catalog.json");
    ASSERT_TRUE(AssembledApp::waitFor([&] { return QFile::exists(stored); }, 4000));
}

// The registry's timing chain reaches the maker's published timings, and
// the maker's catalogue hands its portrait map to the portrait cache.
TEST(QuranAudioAppTest, TheRegisteredTimingChainAnswersFromTheMakersServer) {
    LocalHttpServer server;
    server.on(QStringLiteral("/api/v3/reciters"), 200, fixture("reciters_envelope.json"));
    server.on(QStringLiteral("/timings/talvorin_qaloon/002.json"), 200, fixture("timing_surah_002.json"));
    const QString host = server.url(QString()).toString();
    AssembledApp app({.preferences = [host](Preferences& prefs) {
        prefs.setString(QString::fromLatin1(kQuranAudioServerHostKey), host);
    }});
    ASSERT_TRUE(app.untilHome());
    auto& registry = Registry::instance();
    ASSERT_TRUE(registry.isRegistered<ServerWordTimingRepository>());
    auto& chain = registry.find<QuranAudioMetadataRepository>();
    const std::optional<SurahAyahTimings> timings = awaitTask(chain.getSurahTimings("talvorin_qaloon", 2), 8000);
    ASSERT_TRUE(timings);
    EXPECT_EQ(timings->ayahs.size(), 3);
    EXPECT_EQ(awaitTask(chain.getAyahTiming("talvorin_qaloon", 2, 2), 8000)->startMs(), 5200);
    // Nothing on the device, nothing shipped, nothing published: none.
    EXPECT_FALSE(awaitTask(chain.getSurahTimings("talvorin_qaloon", 3), 8000));

    ASSERT_TRUE(AssembledApp::waitFor([] { return ReciterPortraits::instance().withdrawn("withdrawn"); }, 8000));
    EXPECT_EQ(&registry.find<ReciterPortraits>(), &ReciterPortraits::instance());
}

TEST(QuranAudioAppTest, WithoutARecitationServerTheCatalogueSaysItIsOff) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    auto& refresh = Registry::instance().find<QuranAudioCatalogRefresh>();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !refresh.message.value().isEmpty(); }, 4000));
    EXPECT_EQ(refresh.message.value(), quranAudioCatalogOffMessage());
    EXPECT_TRUE(app.logged(QStringLiteral("[QuranAudio] catalogue: no update this launch — ") + quranAudioCatalogOffMessage()));
    // The built-in recitations are there, in their order.
    EXPECT_EQ(Registry::instance().find<QuranAudioSourceProvider>().recitationList().value(0).id,
              QStringLiteral("talvorin_qaloon"));
}

}  // namespace
