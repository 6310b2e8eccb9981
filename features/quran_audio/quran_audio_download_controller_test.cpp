/*
 * Runs the download controller against a real cache store in a temporary folder and a local HTTP
 * server, then compares what it publishes with the files, the stored queue and the requests the
 * server saw. The base fixture installs the preferences and the server routes; a test then calls
 * build or buildWith, which creates the provider and the controller from the fixture's current
 * members. Anything that feeds the controller's options, such as the timing source and its limit,
 * must therefore be set before that call. Two derived fixtures prepare a replaced recording and
 * shipped timings. Work that goes on after a call returns is awaited by polling the published
 * state.
 */
#include "features/quran_audio/quran_audio_download_controller.h"

#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/recitation_failure.h"
#include "features/quran_audio/surah_audio_record.h"
#include "platform/assets/asset_bundle.h"
#include "platform/audio/test_support/fake_audio_player.h"
#include "platform/base/teardown.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
#include "testing/assert_soon.h"
#include "testing/await_task.h"
#include "testing/local_http_server.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <qcoro/qcorotimer.h>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The tests' literal paths and JSON spell this id out as "rec", so a new value here has to be
// carried into them as well.
const QString kId = QStringLiteral("rec");

// Returns exactly the requested number of bytes, starting with the ID3 tag that marks an MP3. The
// tag is put in front of a full-size filling and the surplus cut off: mp3(9001) joins 3 and 9001
// bytes and keeps the first 9001.
QByteArray mp3(int size, char fill = '\0') { return (QByteArray("ID3") + QByteArray(size, fill)).left(size); }

// No timing source answers: the recitations here are untimed.
class NoTimings : public QuranAudioMetadataRepository {
public:
    QCoro::Task<std::optional<SurahAyahTimings>> getSurahTimings(QString, int) override { co_return std::nullopt; }
    QCoro::Task<std::optional<AyahTiming>> getAyahTiming(QString, int, int) override { co_return std::nullopt; }
};

// A timing source that never answers while the test runs; its wait ends
// with the test's services.
class StuckTimings : public NoTimings {
public:
    // Only the request for a whole surah hangs; the one for a single ayah is inherited and still
    // answers at once.
    QCoro::Task<std::optional<SurahAyahTimings>> getSurahTimings(QString, int) override {
        co_await pauseFor(std::chrono::hours(1));
        co_return std::nullopt;
    }
};

class QuranAudioDownloadControllerTest : public ::testing::Test {
protected:
    std::shared_ptr<QuranAudioMetadataRepository> timings = std::make_shared<NoTimings>();
    std::chrono::milliseconds timingLimit = std::chrono::seconds(25);
    // Declared before the preferences and the store, which take their paths from it when they are
    // constructed.
    TempDir documents;
    Preferences prefs{documents.file(QStringLiteral("prefs.json"))};
    LocalHttpServer server;
    std::shared_ptr<LocalQuranAudioCacheStore> store = std::make_shared<LocalQuranAudioCacheStore>(documents.path());
    std::shared_ptr<QuranAudioSourceProvider> provider;
    std::unique_ptr<QuranAudioDownloadController> controller;
    // Null unless a test creates one. The controller asks for it through a callback, so it can be
    // made after the controller.
    std::unique_ptr<QuranAudioService> player;

    void SetUp() override {
        Preferences::setInstance(&prefs);
        // Each surah has its own size, so a file's length shows which route it came from: surah 2
        // is served as /q/002.mp3 with 9002 bytes.
        for (int surah = 1; surah <= 9; ++surah)
            server.on(QStringLiteral("/q/%1.mp3").arg(surah, 3, 10, QLatin1Char('0')), 200, mp3(9000 + surah));
    }
    void TearDown() override {
        // A test ends at its last check, where the program would go on to
        // its next pass: the waiters a finished job settled resume in it.
        QCoreApplication::processEvents();
        // The controller goes first because its service callback hands out the player, which must
        // not be looked up once it is destroyed.
        controller.reset();
        player.reset();
        // A wait the controller gave up on (a timing source that never
        // answers) ends here, as at the program's end.
        Teardown::run({});
        // The preferences object is a member of this fixture, so the global pointer to it is
        // cleared before the member is destroyed.
        Preferences::setInstance(nullptr);
    }

    // The id also serves as the reciter id. The list of surahs, the audio identities and the audio
    // type keep their defaults, and tests that depend on them fill them in.
    Recitation recitation(const QString& id = kId) const {
        Recitation r;
        r.id = id;
        r.reciterId = id;
        r.server = server.url(QStringLiteral("/q/")).toString();
        return r;
    }

    // Selects the first recitation of the list, which therefore must not be empty. The long
    // default hold keeps the queue from resuming by itself in tests that do not ask for a short
    // one.
    void build(QList<Recitation> list, std::chrono::milliseconds holdDelay = std::chrono::seconds(30),
               std::chrono::milliseconds cancelWait = std::chrono::seconds(10)) {
        buildWith(std::make_shared<QuranAudioSourceProvider>(store, list), list.first().id, holdDelay, cancelWait);
    }
    void buildWith(std::shared_ptr<QuranAudioSourceProvider> table, const QString& selected,
                   std::chrono::milliseconds holdDelay = std::chrono::seconds(30),
                   std::chrono::milliseconds cancelWait = std::chrono::seconds(10)) {
        provider = std::move(table);
        QuranAudioDownloadController::Options options;
        // With no retry delays a failure shows at once instead of after a series of pauses.
        options.download.retryDelays = {};
        options.download.idleTimeout = std::chrono::seconds(5);
        options.holdDelay = holdDelay;
        options.cancelWaitLimit = cancelWait;
        // The player is looked up at each call rather than captured, so a player created after
        // this line is still found.
        options.service = [this] { return player.get(); };
        options.timingLimit = timingLimit;
        // A second build in the same test replaces the controller. The new one is constructed
        // before the old one is destroyed, because the assignment comes last.
        controller = std::make_unique<QuranAudioDownloadController>(store, timings, provider, nullptr, options);
        // Sets the published value directly instead of going through selectReciter, which would
        // store the choice and refuse an unknown id.
        controller->selectedReciterId.set(selected);
    }

    // Reads the stored queue as pairs of reciter and surah in file order, so an entry
    // {"r":"rec","s":4} becomes ("rec", 4). A file that cannot be opened gives an empty list, just
    // as an empty array does; tests that need the file gone check for it separately.
    QList<QPair<QString, int>> queueFile() const {
        QList<QPair<QString, int>> out;
        QFile f(store->root() + QStringLiteral("/download_queue.json"));
        if (!f.open(QIODevice::ReadOnly)) return out;
        for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).array())
            out.append({v[QStringLiteral("r")].toString(), v[QStringLiteral("s")].toInt()});
        return out;
    }
    QString surahFile(int surah) const { return store->surahFile(kId, surah); }

    // A transfer that takes two seconds, so that commands meet it running.
    std::shared_ptr<testing_support::Running<void>> startSlowDownload(int surah) {
        LocalHttpResponse slow;
        slow.body = mp3(20000);
        // 20000 bytes in pieces of 1000 make 20 pieces, and 20 pauses of 100 ms give the two
        // seconds.
        slow.chunkSize = 1000;
        slow.pauseBetweenChunksMs = 100;
        // Takes the place of the quick answer that SetUp registered for this surah.
        server.on(QStringLiteral("/q/%1.mp3").arg(surah, 3, 10, QLatin1Char('0')), slow);
        // The caller keeps the handle, sends its commands while the transfer runs, and waits on
        // the handle afterwards.
        return std::make_shared<testing_support::Running<void>>(controller->downloadSurah(surah));
    }
};

TEST_F(QuranAudioDownloadControllerTest, ADownloadedSurahLiesOnDiskAndIsPublishedAsDownloaded) {
    build({recitation()});
    QList<SurahDownloadStatus> seen;
    // Appends a status only when it differs from the last one, so the many progress updates during
    // the transfer count as a single "downloading".
    auto sub = controller->states.subscribe([&](const QMap<int, SurahDownloadState>& m) {
        if (m.contains(2) && (seen.isEmpty() || seen.last() != m[2].status)) seen.append(m[2].status);
    });
    awaitTask(controller->downloadSurah(2), 8000);
    EXPECT_EQ(QFile(surahFile(2)).size(), 9002);
    const SurahDownloadState s = controller->stateFor(2);
    EXPECT_EQ(s.status, SurahDownloadStatus::downloaded);
    EXPECT_EQ(s.health, SurahCacheHealth::valid);
    // The recitation is untimed, so the missing timings are neither a failure nor something still
    // to fetch.
    EXPECT_EQ(s.timingStatus, TimingDownloadStatus::notNeeded);
    EXPECT_DOUBLE_EQ(s.progress, 1);
    EXPECT_EQ(seen,
              (QList{SurahDownloadStatus::queued, SurahDownloadStatus::downloading, SurahDownloadStatus::downloaded}));
    EXPECT_EQ(controller->pendingCount.value(), 0);
    EXPECT_FALSE(controller->isDownloading.value());
    // An empty queue leaves no file behind.
    EXPECT_FALSE(QFile::exists(store->root() + QStringLiteral("/download_queue.json")));
    // The recording's record lets the next start rebuild the catalogue entry.
    ASSERT_SOON(QFile::exists(store->root() + QStringLiteral("/rec/recitation.json")));
}

TEST_F(QuranAudioDownloadControllerTest, SurahsAreQueuedOnceInOrderAndOnlyWhenTheRecitationHasThem) {
    Recitation r = recitation();
    // Surahs outside this list are dropped when a download is asked for, even though the server
    // would answer for them.
    r.availableSurahs = {2, 5, 7};
    build({r});
    controller->pauseDownloads();  // nothing queued: no effect
    EXPECT_FALSE(controller->isPaused.value());

    // The request is out of order, repeats 5 and includes 9, which the recitation lacks. What
    // remains is 2 and then 5.
    auto first = std::make_shared<testing_support::Running<void>>(controller->downloadSurahs({5, 2, 5, 9}));
    // Surah 2 runs, 5 waits; 9 is not in this recitation.
    EXPECT_EQ(queueFile(), (QList<QPair<QString, int>>{{kId, 2}, {kId, 5}}));
    EXPECT_TRUE(controller->isQueued(5));
    EXPECT_FALSE(controller->isQueued(9));
    EXPECT_EQ(controller->stateFor(5).status, SurahDownloadStatus::queued);
    // Asking for the waiting surah again brings it forward, no second job.
    auto again = std::make_shared<testing_support::Running<void>>(controller->downloadSurahs({7, 5}));
    // Surah 2 is already running and keeps its place, 5 is not entered twice, and 7 follows. The
    // pending count of 3 includes the running job.
    EXPECT_EQ(queueFile(), (QList<QPair<QString, int>>{{kId, 2}, {kId, 5}, {kId, 7}}));
    EXPECT_EQ(controller->pendingCount.value(), 3);
    first->wait(8000);
    again->wait(8000);
    for (int surah : {2, 5, 7}) EXPECT_EQ(controller->stateFor(surah).status, SurahDownloadStatus::downloaded) << surah;
    EXPECT_FALSE(QFile::exists(surahFile(9)));
    int requestsFor5 = 0;
    // Each comparison adds 0 or 1. A total of 1 shows that both callers waiting for surah 5 were
    // served by the same transfer.
    for (const LocalHttpRequest& req : server.requests()) requestsFor5 += req.path == QStringLiteral("/q/005.mp3");
    EXPECT_EQ(requestsFor5, 1);
}

TEST_F(QuranAudioDownloadControllerTest, ANetworkLossHoldsTheQueueAndTriesAgainByItself) {
    build({recitation()}, std::chrono::milliseconds(300));
    // The route's handler refers to this variable, so changing it later in the test changes what
    // the next request receives.
    bool networkUp = false;
    server.on(QStringLiteral("/q/003.mp3"), [&](const LocalHttpRequest&) {
        LocalHttpResponse resp;
        resp.body = mp3(9003);
        // The full 9003 bytes are announced but the connection closes after 10, which the
        // controller has to treat as a lost connection and not as a failed surah.
        if (!networkUp) resp.dropAfterBodyBytes = 10;
        return resp;
    });
    auto run = std::make_shared<testing_support::Running<void>>(controller->downloadSurah(3));
    // The waiter is released by the hold; the job stays first in the queue.
    run->wait(8000);
    EXPECT_TRUE(controller->isPaused.value());
    EXPECT_EQ(controller->pauseMessage.value(),
              QStringLiteral("انقطع الاتصال. يُستأنف التنزيل وحده حين يعود، أو اضغط «متابعة»."));
    EXPECT_EQ(controller->pendingCount.value(), 1);
    EXPECT_FALSE(controller->isDownloading.value());
    EXPECT_EQ(queueFile(), (QList<QPair<QString, int>>{{kId, 3}}));
    networkUp = true;
    // Nothing calls resumeDownloads here; the 300 ms hold runs out and the queue starts again on
    // its own.
    ASSERT_SOON_WITHIN(controller->stateFor(3).status == SurahDownloadStatus::downloaded, 8000);
    EXPECT_FALSE(controller->isPaused.value());
    EXPECT_EQ(QFile(surahFile(3)).size(), 9003);
}

TEST_F(QuranAudioDownloadControllerTest, APauseDuringANetworkHoldIsNotUndoneByTheHoldsTimer) {
    build({recitation()}, std::chrono::milliseconds(200));
    server.on(QStringLiteral("/q/003.mp3"), [](const LocalHttpRequest&) {
        LocalHttpResponse resp;
        resp.body = mp3(9003);
        resp.dropAfterBodyBytes = 10;
        return resp;
    });
    awaitTask(controller->downloadSurah(3), 8000);
    ASSERT_TRUE(controller->isPaused.value());
    // The queue is already held by the lost connection. The explicit pause takes over from it, and
    // the cleared message below tells the two apart.
    controller->pauseDownloads();
    EXPECT_EQ(controller->pauseMessage.value(), std::nullopt);
    const int before = int(server.requests().size());
    // Three times the 200 ms hold. If the hold's timer were still in force it would have resumed
    // by now and sent another request.
    QTest::qWait(600);
    EXPECT_TRUE(controller->isPaused.value());
    EXPECT_EQ(int(server.requests().size()), before);
    // Stop empties the queue and lifts the pause; the part file stays.
    controller->stopDownloads();
    EXPECT_FALSE(controller->isPaused.value());
    EXPECT_EQ(controller->pendingCount.value(), 0);
    EXPECT_TRUE(queueFile().isEmpty());
    EXPECT_TRUE(QFile::exists(surahFile(3) + QStringLiteral(".part")));
}

TEST_F(QuranAudioDownloadControllerTest, AQueueLeftAtCloseIsBackHeldAfterARestart) {
    build({recitation()});
    QFile f(store->root() + QStringLiteral("/download_queue.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Four entries shrink to two: "gone" is not a known recitation, and the second entry for surah
    // 4 is a duplicate. The order of the rest is kept.
    f.write(R"([{"r":"rec","s":4},{"r":"gone","s":1},{"r":"rec","s":6},{"r":"rec","s":4}])");
    f.close();
    // A fresh controller over the same store stands for the restart; only what is on disk carries
    // over.
    build({recitation()});
    awaitTask(controller->bootstrap(), 8000);
    EXPECT_EQ(controller->pendingCount.value(), 2);
    EXPECT_TRUE(controller->isPaused.value());
    EXPECT_EQ(controller->pauseMessage.value(), QStringLiteral("تنزيلات لم تكتمل حين أُغلق التطبيق."));
    EXPECT_EQ(queueFile(), (QList<QPair<QString, int>>{{kId, 4}, {kId, 6}}));
    // The restored queue waits for the user: no request goes out until resumeDownloads is called.
    EXPECT_TRUE(server.requests().isEmpty());
    ASSERT_SOON(controller->stateFor(6).status == SurahDownloadStatus::queued);
    controller->resumeDownloads();
    ASSERT_SOON_WITHIN(controller->stateFor(6).status == SurahDownloadStatus::downloaded, 8000);
    EXPECT_TRUE(QFile::exists(surahFile(4)));
}

TEST_F(QuranAudioDownloadControllerTest, FailuresArePublishedWithTheirMessage) {
    build({recitation()});
    server.on(QStringLiteral("/q/001.mp3"), 404, "missing");
    // The size and the status code are plausible, but the bytes do not begin like an MP3, so it is
    // the content check that refuses this answer.
    server.on(QStringLiteral("/q/002.mp3"), 200, QByteArray(9000, 'x'));
    // The call returns normally although both surahs fail. Such failures are published in the
    // state, and the first does not stop the second, unlike a lost connection, which holds the
    // whole queue.
    awaitTask(controller->downloadSurahs({1, 2}), 8000);
    const SurahDownloadState notFound = controller->stateFor(1);
    EXPECT_EQ(notFound.status, SurahDownloadStatus::failed);
    ASSERT_TRUE(notFound.message);
    // Only the beginning is compared, because the text goes on with a detail in brackets.
    EXPECT_TRUE(notFound.message->startsWith(QStringLiteral("تعذر تنزيل السورة من الخادم (")))
        << notFound.message->toStdString();
    EXPECT_TRUE(notFound.hasBrokenLocalAudio());
    const SurahDownloadState notMp3 = controller->stateFor(2);
    EXPECT_EQ(notMp3.status, SurahDownloadStatus::failed);
    EXPECT_EQ(notMp3.message, QStringLiteral("الملف المحمل ليس ملف MP3 صالحاً. أعد المحاولة."));
    EXPECT_FALSE(QFile::exists(surahFile(2)));
}

TEST_F(QuranAudioDownloadControllerTest, WithoutARecitationServerDownloadsSaySoAndQueueNothing) {
    // The built-in recitations know no server until a catalogue names one.
    buildWith(QuranAudioSourceProvider::qaloonDefaults(store), QuranAudioDownloadController::kDefaultReciterId);
    // Caught by hand instead of with EXPECT_THROW, because the message is compared too: the caller
    // and the published state must give the same one.
    try {
        awaitTask(controller->downloadSurah(1));
        FAIL() << "no error";
    } catch (const QuranAudioException& e) {
        EXPECT_EQ(e.message(), recitationNoAddressMessage());
        EXPECT_EQ(controller->stateFor(1).message, e.message());
    }
    EXPECT_THROW(awaitTask(controller->downloadAllSurahs()), QuranAudioException);
    EXPECT_EQ(controller->pendingCount.value(), 0);
    EXPECT_TRUE(queueFile().isEmpty());
}

TEST_F(QuranAudioDownloadControllerTest, DownloadAllQueuesWhatIsMissingOrOutdated) {
    Recitation r = recitation();
    r.availableSurahs = {1, 2, 3, 4};
    // Only surah 3 has an identity to be measured against. Surah 1 has none, so its copy on disk
    // counts as current whatever its size.
    r.surahAudio = {{3, SurahAudioIdentity{9003, std::nullopt}}};
    build({r});
    documents.write(QStringLiteral("quran_audio/rec/001.mp3"), mp3(9001));
    // Surah 3: an intact copy of an older recording (the record names another size).
    documents.write(QStringLiteral("quran_audio/rec/003.mp3"), mp3(8500));
    // The record matches the 8500 bytes on disk, so the copy is intact, while the catalogue names
    // 9003 bytes, so it is outdated.
    awaitTask(SurahAudioRecord{8500, std::nullopt, SurahAudioIdentity{8500, std::nullopt}}.write(
        store->surahRecordFile(kId, 3)));
    awaitTask(controller->refreshAll(), 8000);
    EXPECT_TRUE(controller->stateFor(3).outdatedCopy);
    EXPECT_FALSE(controller->stateFor(1).outdatedCopy);
    awaitTask(controller->downloadAllSurahs(), 8000);
    QStringList asked;
    for (const LocalHttpRequest& req : server.requests()) asked.append(req.path);
    // Surahs 2 and 4 are missing and 3 is outdated. Surah 1 is on disk and current, so it is not
    // requested.
    EXPECT_EQ(asked, (QStringList{"/q/002.mp3", "/q/003.mp3", "/q/004.mp3"}));
    EXPECT_EQ(QFile(surahFile(3)).size(), 9003);
    EXPECT_FALSE(controller->stateFor(3).outdatedCopy);
}

// A copy recorded as downloaded for the catalogue's current recording is
// current even when the catalogue's size differs; one whose record names an
// older recording is outdated.
TEST_F(QuranAudioDownloadControllerTest, OutdatedCopiesFollowTheRecordNotTheSizeAlone) {
    // The catalogue names 9100 bytes and the copy always has 9000, so the size disagrees in all
    // three cases and only the record can make the difference.
    const SurahAudioIdentity current{9100, QStringLiteral("abcdef")};
    const SurahAudioIdentity older{8800, QStringLiteral("123456")};
    struct Case {
        const char* what;
        std::optional<SurahAudioRecord> record;
        bool outdated;
    };
    const Case cases[] = {
        {"no record, other size", std::nullopt, true},
        {"recorded for the current recording", SurahAudioRecord{9000, std::nullopt, current}, false},
        {"recorded for an older recording", SurahAudioRecord{9000, QStringLiteral("123456"), older}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recitation r = recitation();
        r.surahAudio = {{1, current}};
        // Each case gets a new controller, so no state published for the case before it is carried
        // over.
        build({r});
        documents.write(QStringLiteral("quran_audio/rec/001.mp3"), mp3(9000));
        // Clears the record a previous case may have left, so that the case without one does not
        // depend on the order of the table.
        QFile::remove(store->surahRecordFile(kId, 1));
        if (c.record) awaitTask(c.record->write(store->surahRecordFile(kId, 1)));
        awaitTask(controller->refreshAll(), 8000);
        EXPECT_EQ(controller->stateFor(1).outdatedCopy, c.outdated);
        // An outdated copy still counts as downloaded; the two are reported separately.
        EXPECT_EQ(controller->stateFor(1).status, SurahDownloadStatus::downloaded);
    }
}

TEST_F(QuranAudioDownloadControllerTest, DeletingASurahRemovesItsFilesAfterItsTransferEnds) {
    build({recitation()});
    documents.write(QStringLiteral("quran_audio/rec/005.mp3"), mp3(9005));
    documents.write(QStringLiteral("quran_audio/rec/005.json"), "{}");
    documents.write(QStringLiteral("quran_audio/rec/005.words.json"), "{}");
    documents.write(QStringLiteral("quran_audio/rec/005.audio.json"), "{}");
    // Surah 5 is not queued, so this takes the short way through deleteSurah: no cancellation and
    // no waiting, just the files and the new state.
    awaitTask(controller->deleteSurah(5), 8000);
    for (const char* name : {"005.mp3", "005.json", "005.words.json", "005.audio.json"})
        EXPECT_FALSE(documents.exists(QStringLiteral("quran_audio/rec/") + QLatin1String(name))) << name;
    EXPECT_EQ(controller->stateFor(5).status, SurahDownloadStatus::notDownloaded);

    // A slow transfer: deleting waits for the cancelled transfer, then the
    // part file goes too.
    auto run = startSlowDownload(6);
    // Waits until the part file exists, so that the deletion really meets a running transfer and
    // not one still in the queue.
    ASSERT_SOON(QFile::exists(surahFile(6) + QStringLiteral(".part")));
    awaitTask(controller->deleteSurah(6), 8000);
    run->wait(8000);
    EXPECT_FALSE(QFile::exists(surahFile(6) + QStringLiteral(".part")));
    EXPECT_FALSE(QFile::exists(surahFile(6)));
    EXPECT_FALSE(controller->isQueued(6));
}

TEST_F(QuranAudioDownloadControllerTest, DeletingGivesUpWithAMessageWhenTheTransferDoesNotLetGo) {
    // With a limit of 0 ms the elapsed time has reached it at the first look, so deleteSurah
    // throws before its first sleep while the transfer is still current.
    build({recitation()}, std::chrono::seconds(30), std::chrono::milliseconds(0));
    auto run = startSlowDownload(6);
    ASSERT_SOON(QFile::exists(surahFile(6) + QStringLiteral(".part")));
    EXPECT_THROW(awaitTask(controller->deleteSurah(6), 8000), QuranAudioException);
    // The transfer was cancelled before the exception, so the waiter is released even though the
    // deletion gave up.
    run->wait(8000);
    // The cancelled transfer keeps its part so that a later download resumes.
    EXPECT_TRUE(QFile::exists(surahFile(6) + QStringLiteral(".part")));
    EXPECT_EQ(controller->stateFor(6).status, SurahDownloadStatus::paused);
}

TEST_F(QuranAudioDownloadControllerTest, SelectingAReciterStoresItAndRepublishesStates) {
    build({recitation(), recitation(QStringLiteral("other"))});
    documents.write(QStringLiteral("quran_audio/other/001.mp3"), mp3(9001));
    // An unknown reciter is refused, and the line below checks that the refusal leaves the
    // selection as it was.
    EXPECT_THROW(awaitTask(controller->selectReciter(QStringLiteral("nobody"))), std::exception);
    EXPECT_EQ(controller->selectedReciterId.value(), kId);
    awaitTask(controller->selectReciter(QStringLiteral("other"), false), 8000);
    EXPECT_EQ(prefs::readString(prefs, QStringLiteral("quran_reciter_id")), QStringLiteral("other"));
    // Only the folder of "other" holds surah 1, so this status shows that the states were read
    // again for the new reciter.
    EXPECT_EQ(controller->stateFor(1).status, SurahDownloadStatus::downloaded);
    // There is an entry for every surah of the Quran, including those not on disk.
    EXPECT_EQ(controller->states.value().size(), 114);
}

// An untimed recording that the catalogue hides behind a timed one of the
// same reciter.
class LeftoverRecordingsTest : public QuranAudioDownloadControllerTest {
protected:
    // Sets up one timed recitation and two untimed ones hidden behind it. The folder of "old"
    // holds a finished recording, while that of "part_only" holds just an unfinished one.
    void SetUp() override {
        QuranAudioDownloadControllerTest::SetUp();
        // Named with their riwaya, as a catalogue lists them.
        Recitation timed = recitation(QStringLiteral("timed"));
        timed.arabicName = QStringLiteral("قارئ");
        timed.riwayah = QStringLiteral("قالون عن نافع");
        timed.audioType = QuranAudioType::surahWithAyahTimestamps;
        timed.timingReadId = 1;
        Recitation old = recitation(QStringLiteral("old"));
        old.arabicName = QStringLiteral("قارئ");
        old.riwayah = timed.riwayah;
        // A copy of "old" under another id, so only the contents of their folders set the two
        // apart.
        Recitation partOnly = old;
        partOnly.id = partOnly.reciterId = QStringLiteral("part_only");
        auto table = std::make_shared<QuranAudioSourceProvider>(store, QList{timed, old, partOnly});
        table->ranking.hidden = {QStringLiteral("old"), QStringLiteral("part_only")};
        buildWith(table, QStringLiteral("timed"));
        documents.write(QStringLiteral("quran_audio/old/001.mp3"), mp3(9001));
        documents.write(QStringLiteral("quran_audio/old/001.json"), "{}");
        documents.write(QStringLiteral("quran_audio/part_only/001.mp3.part"), "abc");
    }
    // Spells out the preference key instead of using the controller's constant, so a changed key,
    // which would lose the users' stored answers, makes the tests fail.
    QStringList asked() {
        return prefs::readStringList(prefs, QStringLiteral("quran_audio_leftover_recordings_asked"))
            .value_or(QStringList());
    }
};

TEST_F(LeftoverRecordingsTest, AReplacedRecordingsFolderIsOfferedOnceAndKeptWhenAsked) {
    awaitTask(controller->findLeftoverRecordings());
    ASSERT_TRUE(controller->leftover.value());
    // The size offered is that of the folder, not of the audio alone: 9001 bytes of recording and
    // 2 bytes of "{}" make 9003.
    EXPECT_EQ(*controller->leftover.value(), (LeftoverRecordings{QStringLiteral("old"), QStringLiteral("قارئ"), 9003}));
    awaitTask(controller->keepLeftoverRecordings());
    EXPECT_FALSE(controller->leftover.value());
    EXPECT_EQ(asked(), QStringList{QStringLiteral("old")});
    EXPECT_TRUE(documents.exists(QStringLiteral("quran_audio/old/001.mp3")));
    // Asked once: the next search finds nothing else, since a folder of part
    // files alone holds no recording.
    awaitTask(controller->findLeftoverRecordings());
    EXPECT_FALSE(controller->leftover.value());
}

TEST_F(LeftoverRecordingsTest, DeletingTheOfferRemovesTheFolderAndTheSelectedOneIsNeverOffered) {
    // The selected recording is skipped although it has a timed twin and a finished file, and the
    // other candidate has only a part file, so no offer appears.
    controller->selectedReciterId.set(QStringLiteral("old"));
    awaitTask(controller->findLeftoverRecordings());
    EXPECT_FALSE(controller->leftover.value());
    controller->selectedReciterId.set(QStringLiteral("timed"));
    awaitTask(controller->findLeftoverRecordings());
    ASSERT_TRUE(controller->leftover.value());
    awaitTask(controller->deleteLeftoverRecordings());
    EXPECT_FALSE(controller->leftover.value());
    EXPECT_FALSE(documents.exists(QStringLiteral("quran_audio/old")));
    // The id is remembered after a deletion too, not only when the recordings are kept.
    EXPECT_EQ(asked(), QStringList{QStringLiteral("old")});
}

// At start, a stored choice of the untimed recording moves to its timed
// twin; without a catalogue server the catalogue says it is unavailable.
TEST_F(LeftoverRecordingsTest, TheStartRestoresTheChoiceThroughItsTimedTwin) {
    prefs.setString(QStringLiteral("quran_reciter_id"), QStringLiteral("old"));
    // The fixture has already selected "timed", the very result expected below. Moving the
    // selection away first makes sure that bootstrap is what brings it back.
    controller->selectedReciterId.set(QuranAudioDownloadController::kDefaultReciterId);
    awaitTask(controller->bootstrap(), 8000);
    ASSERT_SOON(controller->selectedReciterId.value() == QStringLiteral("timed"));
    // The stored choice is rewritten as well, so the next start finds the timed recitation
    // directly.
    EXPECT_EQ(prefs::readString(prefs, QStringLiteral("quran_reciter_id")), QStringLiteral("timed"));
    EXPECT_TRUE(controller->catalogUnavailable.value());
    EXPECT_TRUE(controller->catalogError.value());
    // The folder of the replaced recording is offered once the choice is in.
    ASSERT_SOON(controller->leftover.value().has_value());
    EXPECT_EQ(controller->leftover.value()->reciterId, QStringLiteral("old"));
}

// A copy of a recording the catalogue has replaced is fetched again in the
// background: it never enters the stored queue and stays playable meanwhile.
TEST_F(QuranAudioDownloadControllerTest, OutdatedCopiesAreFetchedAgainInTheBackground) {
    Recitation r = recitation();
    r.surahAudio = {{1, SurahAudioIdentity{9001, std::nullopt}}, {2, SurahAudioIdentity{9002, std::nullopt}}};
    build({r});
    documents.write(QStringLiteral("quran_audio/rec/001.mp3"), mp3(8500));
    awaitTask(SurahAudioRecord{8500, std::nullopt, SurahAudioIdentity{8500, std::nullopt}}.write(
        store->surahRecordFile(kId, 1)));
    // Surah 2 was downloaded for the current recording.
    documents.write(QStringLiteral("quran_audio/rec/002.mp3"), mp3(9002));
    awaitTask(SurahAudioRecord{9002, std::nullopt, SurahAudioIdentity{9002, std::nullopt}}.write(
        store->surahRecordFile(kId, 2)));
    // Returns when the check is done, not the downloads, which is why the state is polled from
    // here on.
    awaitTask(controller->refreshOutdatedDownloads(), 8000);
    // The job is counted as pending while the queue file stays empty. A restart in the middle of
    // it would therefore not bring it back as an unfinished download.
    ASSERT_SOON(controller->pendingCount.value() == 1);
    EXPECT_TRUE(controller->stateFor(1).outdatedCopy);
    EXPECT_TRUE(controller->stateFor(1).canPlaySurah());
    EXPECT_TRUE(queueFile().isEmpty());
    ASSERT_SOON(controller->pendingCount.value() == 0);
    // The size goes from 8500 to 9001, so the new recording has taken the old copy's place.
    EXPECT_EQ(QFile(surahFile(1)).size(), 9001);
    EXPECT_FALSE(controller->stateFor(1).outdatedCopy);
    QStringList fetched;
    for (const LocalHttpRequest& req : server.requests()) fetched.append(req.path);
    EXPECT_EQ(fetched, QStringList{QStringLiteral("/q/001.mp3")});
}

// Shipped timings for a timed recitation: surah 1 with two ayahs, surah 2
// with one.
class ShippedTimingsTest : public QuranAudioDownloadControllerTest {
protected:
    TempDir bundle;

    void SetUp() override {
        QuranAudioDownloadControllerTest::SetUp();
        bundle.write(
            QStringLiteral("assets/data/quran_audio/rec/ayahs.json"),
            R"({"version":1,"generated":"2024-05-30","surahs":{"1":[[1,0,1000],[2,1000,2000]],"2":[[1,0,500]]}})");
        // The bundle root is global and has to point here before the controller is built and asks
        // for timings.
        AssetBundle::setRootFolder(bundle.path());
        Recitation r = recitation();
        r.audioType = QuranAudioType::surahWithAyahTimestamps;
        r.timingReadId = 1;
        build({r});
    }
    void TearDown() override {
        QuranAudioDownloadControllerTest::TearDown();
        // Runs after the base teardown, so the root changes only once the controller is gone, and
        // before the bundle's temporary folder is destroyed.
        AssetBundle::setRootFolder(QString());
    }
    // Gives the ayah numbers from a stored timing file in order, enough to tell the shipped
    // timings of surah 1, {1, 2}, from the stale ones, {1}.
    QList<int> ayahsIn(const QString& relative) const {
        QList<int> out;
        const QJsonObject o = QJsonDocument::fromJson(documents.read(relative)).object();
        for (const AyahTiming& t : SurahAyahTimings::fromJson(o).ayahs) out.append(t.ayah);
        return out;
    }
};

TEST_F(ShippedTimingsTest, ReadingStatesWritesTheShippedTimingsBesideTheSurahs) {
    // No download is asked for: reading the states is enough to put the shipped timings on disk.
    awaitTask(controller->refreshAll(), 8000);
    EXPECT_EQ(ayahsIn(QStringLiteral("quran_audio/rec/001.json")), (QList<int>{1, 2}));
    EXPECT_EQ(controller->stateFor(2).timingStatus, TimingDownloadStatus::ready);
    // The shipped file covers surahs 1 and 2 only, so there is nothing to write for surah 3.
    EXPECT_EQ(controller->stateFor(3).timingStatus, TimingDownloadStatus::missing);
    // Without its audio the surah still plays only from the server.
    EXPECT_FALSE(controller->stateFor(1).canPlayAyah());
}

TEST_F(ShippedTimingsTest, ANewShippedRevisionRewritesOnlyTimingFilesThatDiffer) {
    // One ayah of three seconds where the shipped file has two ayahs, so the stored timings of
    // surah 1 are certain to differ.
    const SurahAyahTimings stale{kId, 1, {AyahTiming{1, std::chrono::microseconds(0), std::chrono::seconds(3)}}};
    documents.write(QStringLiteral("quran_audio/rec/001.json"), QJsonDocument(stale.toJson()).toJson());
    // The word file goes with the ayah timings beside it: it must disappear when those are
    // rewritten and stay when they are not.
    documents.write(QStringLiteral("quran_audio/rec/001.words.json"), "{}");
    awaitTask(controller->refreshAll(), 8000);  // seeds 002.json from the shipped file
    const QByteArray second = documents.read(QStringLiteral("quran_audio/rec/002.json"));
    documents.write(QStringLiteral("quran_audio/rec/002.words.json"), "{}");

    awaitTask(controller->reconcileBundledTimings(), 8000);
    EXPECT_EQ(ayahsIn(QStringLiteral("quran_audio/rec/001.json")), (QList<int>{1, 2}));
    EXPECT_FALSE(documents.exists(QStringLiteral("quran_audio/rec/001.words.json")));
    // Surah 2 already matched: neither its timings nor its word file change.
    EXPECT_EQ(documents.read(QStringLiteral("quran_audio/rec/002.json")), second);
    EXPECT_TRUE(documents.exists(QStringLiteral("quran_audio/rec/002.words.json")));
    // The revision joins the shipped file's version and its generation date with a slash. Storing
    // it is what lets the next call see that the work is done.
    EXPECT_EQ(awaitTask(store->readTimingRevision(kId)), QStringLiteral("1/2024-05-30"));

    // Reconciled once for this revision: a later edit is left alone.
    documents.write(QStringLiteral("quran_audio/rec/001.json"), QJsonDocument(stale.toJson()).toJson());
    awaitTask(controller->reconcileBundledTimings(), 8000);
    // The single stale ayah is still there, so the second call did not compare the files again for
    // a revision already recorded.
    EXPECT_EQ(ayahsIn(QStringLiteral("quran_audio/rec/001.json")), QList<int>{1});
}

// The audio is kept when no timings can be had, even from a source that
// never answers, and the job does not hold up the queue.
TEST_F(QuranAudioDownloadControllerTest, ASurahWithoutTimingsKeepsItsAudioAndSaysWhy) {
    // Both members are copied when the controller is built, so they are replaced before that call.
    timings = std::make_shared<StuckTimings>();
    // The source waits for an hour, so only this limit can end the job. Two surahs at 200 ms each
    // fit well within the eight seconds allowed below.
    timingLimit = std::chrono::milliseconds(200);
    Recitation r = recitation();
    r.audioType = QuranAudioType::surahWithAyahTimestamps;
    r.timingReadId = 1;
    build({r});
    awaitTask(controller->downloadSurahs({1, 2}), 8000);
    for (int surah : {1, 2}) {
        SCOPED_TRACE(surah);
        const SurahDownloadState s = controller->stateFor(surah);
        EXPECT_EQ(s.status, SurahDownloadStatus::downloaded);
        EXPECT_EQ(s.timingStatus, TimingDownloadStatus::failed);
        EXPECT_EQ(s.message, QStringLiteral("تم تنزيل الصوت وتعذر تنزيل توقيتات الآيات: لا تتوفر توقيتات هذه السورة."));
        EXPECT_TRUE(s.canPlaySurah());
        // The audio can be played as a whole, but single ayahs cannot be found in it without
        // timings.
        EXPECT_FALSE(s.canPlayAyah());
    }
    EXPECT_EQ(controller->pendingCount.value(), 0);
}

// The surah being played is never replaced under the player; deleting it
// stops the player first.
TEST_F(QuranAudioDownloadControllerTest, TheSurahBeingPlayedIsNotReplacedAndDeletingItStopsThePlayer) {
    Recitation r = recitation();
    r.surahAudio = {{1, SurahAudioIdentity{9001, std::nullopt}}};
    build({r});
    // Created after build because it shares the provider made there.
    player = std::make_unique<QuranAudioService>(std::make_shared<NoTimings>(), provider,
                                                 std::make_unique<FakeAudioPlayer>());
    awaitTask(player->setReciter(kId));
    // With 8500 bytes, no record and a catalogue size of 9001, this copy is outdated and would be
    // fetched again if the player did not hold it.
    documents.write(QStringLiteral("quran_audio/rec/001.mp3"), mp3(8500));
    awaitTask(player->playSurah(1), 8000);
    ASSERT_TRUE(player->holds(kId, 1));

    awaitTask(controller->refreshOutdatedDownloads(), 8000);
    ASSERT_SOON(controller->pendingCount.value() == 0);
    EXPECT_EQ(QFile(surahFile(1)).size(), 8500);
    // Only the stream's first contact asked the server; nothing was fetched.
    for (const LocalHttpRequest& request : server.requests()) EXPECT_EQ(request.method, QByteArray("HEAD"));
    // Leaving the surah alone is not reported as a failure; the user sees no message for a refresh
    // they did not ask for.
    EXPECT_EQ(controller->stateFor(1).message, std::nullopt);

    // Goes through the branch of deleteSurah that stops the player before it removes the files.
    awaitTask(controller->deleteSurah(1), 8000);
    EXPECT_FALSE(player->holds(kId, 1));
    EXPECT_FALSE(QFile::exists(surahFile(1)));
}

// Progress of a transfer reaches listeners at most once per 150 ms, with
// the bytes received so far.
TEST_F(QuranAudioDownloadControllerTest, TransferProgressIsPublishedAtAMeasuredPace) {
    build({recitation()});
    QList<qint64> received;
    auto sub = controller->states.subscribe([&](const QMap<int, SurahDownloadState>& m) {
        // Other surahs and the queued and finished states are left out, so the list holds one
        // value for each publication during the transfer.
        if (m.contains(6) && m[6].status == SurahDownloadStatus::downloading) received.append(m[6].receivedBytes);
    });
    QElapsedTimer clock;
    clock.start();
    startSlowDownload(6)->wait(10000);
    const qint64 elapsed = clock.elapsed();
    ASSERT_GE(received.size(), 2);
    // A run of 2000 ms allows 2000 / 150 = 13, plus 2, so 15 publications. The server sends 20
    // pieces in that time, so publishing at every piece would go over the bound.
    EXPECT_LE(received.size(), elapsed / 150 + 2) << "in " << elapsed << " ms";
    // Equal neighbours are accepted, but the count must not go backwards.
    EXPECT_TRUE(std::is_sorted(received.cbegin(), received.cend()));
    EXPECT_GT(received.last(), 0);
    EXPECT_EQ(controller->stateFor(6).status, SurahDownloadStatus::downloaded);
}

}  // namespace
