#include "app/test_support/assembled_app.h"
#include "app/test_support/recitation_server.h"
#include "features/quran_audio/local_quran_audio_cache_store.h"
#include "features/quran_audio/quran_audio_catalog_refresh.h"
#include "features/quran_audio/quran_audio_catalog_client.h"
#include "features/quran_audio/quran_audio_download_controller.h"
#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/quran_audio_now_playing.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/quran_audio_source_provider.h"
#include "features/quran_audio/recitation_failure.h"
#include "features/quran_audio/recitation_sheet_helpers.h"
#include "features/quran_audio/server_word_timing_repository.h"
#include "features/quran_audio/reciter_portraits.h"
#include "testing/await_task.h"
#include "testing/fixtures.h"
#include "testing/local_http_server.h"
#include "platform/audio/test_support/audio_test_support.h"
#include "platform/paths/app_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>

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
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return provider.recitationOrNull(QStringLiteral("self_e")).has_value(); }, 8000));
    EXPECT_EQ(provider.getSurahAudioUrl(QStringLiteral("talvorin_qaloon"), 2),
              QStringLiteral("https://audio.example/q/002.mp3"));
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
    EXPECT_TRUE(
        app.logged(QStringLiteral("[QuranAudio] catalogue: no update this launch — ") + quranAudioCatalogOffMessage()));
    // The built-in recitations are kept but not offered: none has a name
    // to be chosen by until a catalogue gives one.
    const auto& provider = Registry::instance().find<QuranAudioSourceProvider>();
    EXPECT_TRUE(provider.recitationOrNull(QStringLiteral("talvorin_qaloon")));
    EXPECT_TRUE(provider.recitationList().isEmpty());
}

// A listener presses play in the program as a user starts it: the service
// the start-up registered takes the surah's address from the catalogue the
// recitation server gave, streams the clip from it through the real player,
// keeps the resume point on disk while it plays and clears it at the end.
TEST(QuranAudioAppTest, APressedPlayStreamsTheSurahFromTheRecitationServerAndFollowsItsAyahs) {
    LocalHttpServer audio;
    LocalHttpServer& maker = audio;
    const QString folder = audio.url(QStringLiteral("/q/b/")).toString();
    audio.on(QStringLiteral("/api/v3/reciters"), 200,
             QStringLiteral(R"({"reciters":[{"id":118,"name":"قارئ","moshaf":[{"id":270,"name":"قالون عن نافع",)"
                            R"("server":"%1","surah_list":"1,2","timing_surahs":"1"}]}]})")
                 .arg(folder)
                 .toUtf8());
    audio.on(QStringLiteral("/q/b/001.mp3"), 200, audio_test::sineWav(8000, 1.6), {{"Content-Type", "audio/wav"}});
    // The catalogue says the recording's first surah is timed; the maker's
    // published timings put three ayahs over the clip.
    audio.on(QStringLiteral("/timings/talvorin_qaloon/001.json"), 200,
             R"({"reciter_id": "talvorin_qaloon", "surah": 1, "ayahs": [)"
             R"({"ayah": 1, "start_ms": 0, "end_ms": 500}, {"ayah": 2, "start_ms": 500, "end_ms": 1000},)"
             R"({"ayah": 3, "start_ms": 1000, "end_ms": 1600}]})");
    QString resumeFile;
    AssembledApp app({.preferences = [&](Preferences& prefs) {
        prefs.setString(QString::fromLatin1(kQuranAudioServerHostKey), maker.url(QString()).toString());
        prefs.setDouble(QStringLiteral("audio_playback_speed"), 1.25);
        // Left off last time 40 s into surah 2 of the reciter chosen then.
        prefs.setString(QString::fromLatin1(QuranAudioDownloadController::kReciterPreference),
                        QStringLiteral("talvorin_qaloon"));
        resumeFile = QDir(AppPaths::applicationSupport()).filePath(QString::fromLatin1(QuranResumePoint::kFileName));
        QDir().mkpath(AppPaths::applicationSupport());
        QFile file(resumeFile);
        file.open(QIODevice::WriteOnly);
        file.write(R"({"reciter_id":"talvorin_qaloon","surah":2,"position_ms":40000})");
    }});
    ASSERT_TRUE(app.untilHome());
    auto& registry = Registry::instance();
    ASSERT_TRUE(registry.isRegistered<QuranAudioService>());
    auto& service = registry.find<QuranAudioService>();
    EXPECT_EQ(&registry.find<RecitationAudioTarget>(), static_cast<RecitationAudioTarget*>(&service));
    EXPECT_EQ(registry.findShared<QuranAudioNowPlaying>(), service.nowPlaying());
    EXPECT_EQ(service.currentState().playbackSpeed, 1.25);
    ASSERT_TRUE(service.resumePoint().value());
    EXPECT_EQ(service.resumePoint().value()->surah, 2);
    EXPECT_EQ(service.resumeOffer(), (QuranResumeOffer{std::nullopt, std::chrono::milliseconds(40000), 2}));

    auto& provider = registry.find<QuranAudioSourceProvider>();
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            const Recitation r = provider.getRecitation(QStringLiteral("talvorin_qaloon"));
            return r.server == folder && r.hasAyahTimings();
        },
        8000));

    bool completed = false;
    QList<int> ayahsHeard;
    auto heard = service.state().subscribe([&](const QuranAudioPlaybackState& s) {
        if (s.status == QuranPlaybackStatus::completed) completed = true;
        if (s.status == QuranPlaybackStatus::playing && s.surahNumber == 1 && s.ayahNumber &&
            (ayahsHeard.isEmpty() || ayahsHeard.back() != *s.ayahNumber))
            ayahsHeard.append(*s.ayahNumber);
    });
    awaitTask(service.playSurah(1), 20000);
    EXPECT_EQ(service.currentState().status, QuranPlaybackStatus::playing);
    EXPECT_EQ(service.currentState().sourceKind, QuranAudioSourceKind::streamUrl);
    EXPECT_EQ(service.nowPlaying()->description()->title, QStringLiteral("سورة الفاتحة"));
    EXPECT_TRUE(service.holds(QStringLiteral("talvorin_qaloon"), 1));
    // The point moves to the surah being heard and is written down.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            const auto stored = QFile::exists(resumeFile) ? [&] {
            QFile f(resumeFile);
            f.open(QIODevice::ReadOnly);
            return QuranResumePoint::fromJsonText(f.readAll());
        }() : std::nullopt;
            return stored && stored->surah == 1;
        },
        8000));

    ASSERT_TRUE(AssembledApp::waitFor([&] { return completed; }, 15000));
    // The published ayah followed the timings as the clip played.
    EXPECT_EQ(ayahsHeard, (QList<int>{1, 2, 3}));
    EXPECT_FALSE(service.resumePoint().value());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !QFile::exists(resumeFile); }, 4000));
    bool fetched = false;
    for (const LocalHttpRequest& r : audio.requests()) fetched = fetched || r.path == QStringLiteral("/q/b/001.mp3");
    EXPECT_TRUE(fetched);
}

// Without a recitation server a play says why nothing plays.
TEST(QuranAudioAppTest, WithoutARecitationServerAPlaySaysSo) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    auto& service = Registry::instance().find<QuranAudioService>();
    QString message;
    try {
        awaitTask(service.playSurah(1), 8000);
    } catch (const QuranAudioException& e) {
        message = e.message();
    }
    EXPECT_EQ(message, recitationNoAddressMessage());
    EXPECT_EQ(service.currentState().status, QuranPlaybackStatus::error);
    EXPECT_EQ(service.currentState().errorMessage, recitationNoAddressMessage());
}

// Downloads left waiting when the program closed come back held after the
// real start-up; resumed, they are fetched from the recitation server into
// the documents folder, with the timings the server publishes.
TEST(QuranAudioAppTest, DownloadsLeftAtCloseComeBackHeldAndFinishWhenResumed) {
    LocalHttpServer audio;
    const QString folder = audio.url(QStringLiteral("/q/b/")).toString();
    audio.on(QStringLiteral("/api/v3/reciters"), 200,
             QStringLiteral(R"({"reciters":[{"id":118,"name":"قارئ","moshaf":[{"id":270,"name":"قالون عن نافع",)"
                            R"("server":"%1","surah_list":"1,2","timing_surahs":"1,2"}]}]})")
                 .arg(folder)
                 .toUtf8());
    const QByteArray clip = QByteArray("ID3") + QByteArray(9000, '\0');
    audio.on(QStringLiteral("/q/b/001.mp3"), 200, clip);
    audio.on(QStringLiteral("/q/b/002.mp3"), 200, clip + clip);
    audio.on(QStringLiteral("/timings/talvorin_qaloon/001.json"), 200,
             R"({"reciter_id": "talvorin_qaloon", "surah": 1, "ayahs": [{"ayah": 1, "start_ms": 0, "end_ms": 500}]})");
    QString queueFile;
    AssembledApp app({.preferences = [&](Preferences& prefs) {
        prefs.setString(QString::fromLatin1(kQuranAudioServerHostKey), audio.url(QString()).toString());
        prefs.setString(QString::fromLatin1(QuranAudioDownloadController::kReciterPreference),
                        QStringLiteral("talvorin_qaloon"));
        queueFile = AppPaths::documents() + QStringLiteral("/quran_audio/download_queue.json");
        QDir().mkpath(QFileInfo(queueFile).path());
        QFile file(queueFile);
        file.open(QIODevice::WriteOnly);
        file.write(R"([{"r":"talvorin_qaloon","s":2},{"r":"talvorin_qaloon","s":1}])");
    }});
    ASSERT_TRUE(app.untilHome());
    auto& registry = Registry::instance();
    ASSERT_TRUE(registry.isRegistered<QuranAudioDownloadController>());
    auto& downloads = registry.find<QuranAudioDownloadController>();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return downloads.pendingCount.value() == 2; }, 8000));
    EXPECT_TRUE(downloads.isPaused.value());
    EXPECT_EQ(downloads.pauseMessage.value(), QStringLiteral("تنزيلات لم تكتمل حين أُغلق التطبيق."));
    // The catalogue from the server names where the surahs are.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            return registry.find<QuranAudioSourceProvider>().getRecitation(QStringLiteral("talvorin_qaloon")).server ==
                       folder &&
                   !downloads.isRefreshingCatalog.value();
        },
        8000));
    EXPECT_FALSE(downloads.catalogUnavailable.value());

    downloads.resumeDownloads();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return downloads.pendingCount.value() == 0; }, 15000));
    auto& store = registry.find<LocalQuranAudioCacheStore>();
    EXPECT_EQ(QFileInfo(store.surahFile(QStringLiteral("talvorin_qaloon"), 1)).size(), clip.size());
    EXPECT_EQ(QFileInfo(store.surahFile(QStringLiteral("talvorin_qaloon"), 2)).size(), 2 * clip.size());
    const SurahDownloadState first = downloads.stateFor(1);
    EXPECT_EQ(first.status, SurahDownloadStatus::downloaded);
    EXPECT_EQ(first.timingStatus, TimingDownloadStatus::ready);
    EXPECT_TRUE(first.canPlayAyah());
    // No timings exist for surah 2: the audio stays, and the surah says why
    // it cannot be followed ayah by ayah.
    const SurahDownloadState second = downloads.stateFor(2);
    EXPECT_EQ(second.status, SurahDownloadStatus::downloaded);
    EXPECT_EQ(second.timingStatus, TimingDownloadStatus::failed);
    ASSERT_TRUE(second.message);
    EXPECT_TRUE(second.message->startsWith(QStringLiteral("تم تنزيل الصوت وتعذر تنزيل توقيتات الآيات: ")));
    EXPECT_FALSE(QFile::exists(queueFile));
}

// Without a recitation server the download commands say why nothing starts.
TEST(QuranAudioAppTest, WithoutARecitationServerADownloadSaysSo) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    auto& downloads = Registry::instance().find<QuranAudioDownloadController>();
    QString message;
    try {
        awaitTask(downloads.downloadSurah(1), 8000);
    } catch (const QuranAudioException& e) {
        message = e.message();
    }
    EXPECT_EQ(message, recitationNoAddressMessage());
    EXPECT_EQ(downloads.stateFor(1).message, message);
    EXPECT_EQ(downloads.pendingCount.value(), 0);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return downloads.catalogUnavailable.value(); }, 4000));
    EXPECT_EQ(downloads.catalogError.value(), quranAudioCatalogOffMessage());
}

// Two recitation servers: with the public one down, the maker's catalogue
// still comes in and the reciters list follows it, while the controller
// says the public catalogue could not be read.
TEST(QuranAudioAppTest, WithThePublicServerDownTheMakersCatalogueStillArrives) {
    LocalHttpServer publicServer, maker;
    publicServer.on(QStringLiteral("/api/v3/reciters"), 503, "busy");
    maker.on(QStringLiteral("/api/v3/reciters"), 200, fixture("reciters_envelope.json"));
    AssembledApp app({.preferences = [&](Preferences& prefs) {
        prefs.setString(QString::fromLatin1(kQuranAudioCatalogHostKey), publicServer.url(QString()).toString());
        prefs.setString(QString::fromLatin1(kQuranAudioServerHostKey), maker.url(QString()).toString());
    }});
    ASSERT_TRUE(app.untilHome());
    auto& downloads = Registry::instance().find<QuranAudioDownloadController>();
    const auto listed = [&](const QString& id) {
        for (const Recitation& r : downloads.recitations.value())
            if (r.id == id) return true;
        return false;
    };
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return listed(QStringLiteral("self_e")) && !downloads.isRefreshingCatalog.value(); }, 8000));
    EXPECT_FALSE(downloads.catalogUnavailable.value());
    // The listener is told in Arabic; what the server answered goes to the log.
    ASSERT_TRUE(downloads.catalogError.value());
    EXPECT_EQ(*downloads.catalogError.value(), quranAudioCatalogRefusedMessage(503));
    EXPECT_TRUE(app.logged(QStringLiteral("answered HTTP 503")));
    bool askedPublic = false;
    for (const LocalHttpRequest& r : publicServer.requests())
        askedPublic = askedPublic || r.path == QStringLiteral("/api/v3/reciters");
    EXPECT_TRUE(askedPublic);
}

// A catalogue server that answers with an error was reached: the reciters
// screen says the server refused, and nothing on it asks the listener to
// check the connection.
TEST(QuranAudioAppTest, ACatalogueServerThatRefusesIsNotBlamedOnTheConnection) {
    LocalHttpServer publicServer;
    publicServer.on(QStringLiteral("/api/v3/reciters"), 404, "gone");
    AssembledApp app({.windowSize = {1280, 800}, .preferences = [&](Preferences& prefs) {
                          prefs.setString(QString::fromLatin1(kQuranAudioCatalogHostKey),
                                          publicServer.url(QString()).toString());
                      }});
    ASSERT_TRUE(app.untilHome());
    auto& downloads = Registry::instance().find<QuranAudioDownloadController>();
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return downloads.catalogError.value() && !downloads.isRefreshingCatalog.value(); }, 8000));
    ASSERT_TRUE(app.router().push(QStringLiteral("/quran/reciters")));
    const QLabel* why = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            QWidget* page = app.router().currentPage();
            if (!page) return false;
            for (const QLabel* label : page->findChildren<QLabel*>())
                if (label->isVisible() && label->text() == quranAudioCatalogRefusedMessage(404)) why = label;
            return why != nullptr;
        },
        4000));
    for (const QLabel* label : app.router().currentPage()->findChildren<QLabel*>())
        EXPECT_FALSE(label->isVisible() && label->text().contains(QStringLiteral("تحقق من الاتصال")))
            << label->text().toStdString();
    app.keep(QStringLiteral("recitation"), QStringLiteral("catalogue_refused"));
}

// A page where the surah's file should be, whether the server calls it a
// page or audio: one sentence that it is not audio, ▶ back, one log line,
// and no retry of a file that can never play.
TEST(QuranAudioAppTest, ASurahThatIsNotAudioIsToldInOneSentence) {
    for (const QByteArray& type : {QByteArray("text/html; charset=utf-8"), QByteArray("audio/mpeg")}) {
        SCOPED_TRACE(type.toStdString());
        RecitationServer server;
        server.offerPageAsSurah(4, type);
        AssembledApp app(server.options());
        ASSERT_TRUE(app.untilHome());
        ASSERT_TRUE(recitationCatalogueArrived());
        auto& service = Registry::instance().find<QuranAudioService>();
        try {
            awaitTask(service.playSurah(4), 8000);
        } catch (const QuranAudioException&) {
            // Also said in the state, which is what the bars show.
        }
        ASSERT_TRUE(
            AssembledApp::waitFor([&] { return service.currentState().status == QuranPlaybackStatus::error; }, 8000));
        EXPECT_EQ(service.currentState().errorMessage, recitationNotAudioMessage());
        EXPECT_FALSE(service.currentState().reconnecting);
        AssembledApp::waitFor([] { return false; }, 1500);
        EXPECT_EQ(service.currentState().status, QuranPlaybackStatus::error);
        EXPECT_EQ(app.log().filter(QStringLiteral("not audio")).size(), 1) << app.log().join('\n').toStdString();
    }
}

// A surah whose stream is cut after 12,000 bytes with its whole length
// announced: where the server answers a range, playback goes on from
// where it was cut and the surah plays to its end; a server that cuts
// every answer and takes no range gets the failure said after the last
// delay. The spinner never stays.
TEST(QuranAudioAppTest, ASurahThatStopsShortIsResumedOrToldAfterTheLastDelay) {
    for (const bool rangesTaken : {true, false}) {
        SCOPED_TRACE(rangesTaken);
        RecitationServer server;
        const QList<int> lengths{1500, 1500, 1500, 1500};
        server.offerSurah(4, lengths);
        const QByteArray clip = audio_test::sineWav(8000, (4 * 1700 + 500) / 1000.0);
        int answered = 0;
        server.http.on(QStringLiteral("/q/b/004.mp3"), [&](const LocalHttpRequest& request) {
            LocalHttpResponse answer;
            if (rangesTaken) {
                answer = RecitationServer::audioAnswer(clip, request);
                if (request.method == "GET" && answered++ == 0) answer.dropAfterBodyBytes = 12000;
            } else {
                answer.headers = {{"Content-Type", "audio/wav"}};
                answer.body = clip;
                answer.dropAfterBodyBytes = 12000;
            }
            return answer;
        });
        AssembledApp app(server.options());
        ASSERT_TRUE(app.untilHome());
        ASSERT_TRUE(recitationCatalogueArrived());
        auto& service = Registry::instance().find<QuranAudioService>();
        // The program's schedule, shortened: six delays, then the failure.
        service.retryDelays = QList<std::chrono::milliseconds>(6, std::chrono::milliseconds(200));
        bool completed = false;
        auto watch = service.state().subscribe([&](const QuranAudioPlaybackState& s) {
            completed = completed || (s.status == QuranPlaybackStatus::completed && s.surahNumber == 4);
        });
        awaitTask(service.playSurah(4), 8000);
        const auto settled = [&] { return completed || service.currentState().status == QuranPlaybackStatus::error; };
        ASSERT_TRUE(AssembledApp::waitFor(settled, 40000))
            << quranPlaybackStatusText(service.currentState().status).toStdString();
        QStringList asked;
        for (const LocalHttpRequest& r : server.http.requests())
            if (r.path == QStringLiteral("/q/b/004.mp3") && r.method == "GET")
                asked << QString::fromLatin1(r.header("Range"));
        const std::string requests = asked.join(QStringLiteral(", ")).toStdString();
        EXPECT_GE(asked.size(), 2) << requests;
        if (rangesTaken) {
            EXPECT_TRUE(completed) << requests;
            EXPECT_FALSE(asked.filter(QStringLiteral("bytes=1")).isEmpty()) << requests;
        } else {
            EXPECT_EQ(service.currentState().status, QuranPlaybackStatus::error) << requests;
            EXPECT_TRUE(
                service.currentState().errorMessage.value_or(QString()).contains(QStringLiteral("سورة النساء")));
        }
        EXPECT_FALSE(service.currentState().reconnecting);
    }
}

// Continuing to listen with an each-ayah repeat saved: the point left in
// ayah 2 resumes as that repeat from ayah 2, not as the plain surah.
TEST(QuranAudioAppTest, AResumedSurahKeepsTheSavedEachAyahRepeat) {
    RecitationServer server;
    server.offerSurah(2, {1500, 1500, 1500});
    AssembledApp::Options options = server.options();
    options.preferences = [base = options.preferences](Preferences& prefs) {
        base(prefs);
        prefs.setInt(QStringLiteral("audio_repeat_count"), 3);
        QDir().mkpath(AppPaths::applicationSupport());
        QFile file(QDir(AppPaths::applicationSupport()).filePath(QString::fromLatin1(QuranResumePoint::kFileName)));
        file.open(QIODevice::WriteOnly);
        file.write(R"({"reciter_id":"talvorin_qaloon","surah":2,"ayah":2,"position_ms":2500})");
    };
    AssembledApp app(options);
    ASSERT_TRUE(app.untilHome());
    ASSERT_TRUE(recitationCatalogueArrived());
    auto& service = Registry::instance().find<QuranAudioService>();
    ASSERT_TRUE(service.resumeOffer());
    awaitTask(resumeOrPlaySurahAsSaved(service, 2), 8000);
    const QuranAudioPlaybackState s = service.currentState();
    EXPECT_EQ(s.status, QuranPlaybackStatus::playing);
    EXPECT_EQ(s.surahNumber, 2);
    EXPECT_EQ(s.ayahNumber, 2);
    EXPECT_EQ(s.repeatCount, 3);
    EXPECT_EQ(service.nowPlaying()->description()->title, QStringLiteral("سورة البقرة - من الآية 2"));
    awaitTask(service.stop());
}

}  // namespace
