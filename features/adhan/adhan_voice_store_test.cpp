/*
 * Drives the voice store from outside, against a local HTTP server and a temporary folder, and
 * judges it by its return values, the files it leaves, the requests the server saw and the lines
 * it logged. The fixture points the program's static folders at the temporary root, shortens the
 * timeouts and builds one store per test. Most tests first script the server's answers, then call
 * refreshCatalog so that the voice is known, and only then download. Tests that reload or repeat
 * cases build further stores over the same folder, so what an earlier store wrote is the next
 * one's input.
 */
#include "features/adhan/adhan_voice_store.h"

#include "core/constants/adhan_sounds.h"
#include "platform/assets/asset_bundle.h"
#include "platform/paths/app_paths.h"
#include "testing/await_task.h"
#include "testing/debug_capture.h"
#include "testing/env_scope.h"
#include "testing/fake_clock.h"
#include "testing/local_http_server.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace std::chrono_literals;
using testing_support::Running;

namespace {

const QString kVoice = QStringLiteral("test_voice");
// The fixture's base path followed by the file name the test catalogue gives for kVoice; if either
// changes, this must change too, or the scripted answer is not the one requested.
const QString kAudioPath = QStringLiteral("/duviz/v1/test_voice/adhan.mp3");

// Repeatable bytes without a random source. 7 shares no factor with 251, so the pattern repeats
// only every 251 bytes. Byte 10 is 70, which the wrong-digest case below relies on being different
// from 'x' (120).
QByteArray audioBytes(int size = 1000) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7) % 251);
    return bytes;
}

// Lower-case hex, as toHex gives it; this is also the form expected in the index file.
QString digest(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A catalogue entry whose size and digest are both taken from `audio`, so serving other bytes than
// these makes the transfer fail its checks. The digest is written in upper case on purpose: a
// download must still match it, and the index must then hold it in lower case.
QJsonObject voiceJson(const QString& id, const QByteArray& audio, const QString& file) {
    return {{"id", id},
            {"name", "Test voice"},
            {"seconds", 120},
            {"audio", QJsonObject{{"file", file}, {"bytes", audio.size()}, {"sha256", digest(audio).toUpper()}}}};
}

QByteArray catalogBody(const QJsonArray& voices) {
    return QJsonDocument(QJsonObject{{"version", 1}, {"voices", voices}}).toJson();
}

// Counts exact path matches since the server started, so repeated and resent requests add up; a
// test that loops over cases has to subtract the count from before.
int requestsFor(const LocalHttpServer& server, const QString& path) {
    int n = 0;
    for (const auto& r : server.requests())
        if (r.path == path) ++n;
    return n;
}

// Shared ground for the tests that need files or a server. The options are copied into m_store at
// the end of SetUp, so a test that wants other settings changes a copy and builds its own store
// with it.
class AdhanVoiceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppPaths::setRoot(m_root.path());
        // Only the voices a test ships itself.
        AssetBundle::setRootFolder(m_root.path());
        // Replaces the default base address, which is read from the environment or the
        // preferences, so that the machine's own settings have no influence on these tests.
        m_options.baseUrl = m_server.url(QStringLiteral("/duviz/v1/"));
        m_options.catalogTimeout = 1000ms;
        // Scripted delays are chosen around these limits: 900 ms is too late for the 400 ms
        // limits, 1500 ms too late for the catalogue's 1000 ms, while 100 and 150 ms pass.
        m_options.responseTimeout = 400ms;
        m_options.chunkTimeout = 400ms;
        // Three tries then pause 20 ms and 40 ms, 60 ms in all, where the default unit would take
        // 2 s and 4 s.
        m_options.retryDelayUnit = 20ms;
        m_store = std::make_unique<AdhanVoiceStore>(m_options);
    }
    void TearDown() override {
        // The store goes first, while the folders and the server it uses are still in place. The
        // settings below it are static and would otherwise carry over into the next test.
        m_store.reset();
        AdhanSounds::setCatalogAdhanVoices({});
        AssetBundle::setRootFolder(QString());
        AppPaths::reset();
    }

    QString voicesFolder() const { return m_root.file(QStringLiteral("support/duviz_voices")); }

    // Serves a catalogue with the test voice and its audio.
    void serveVoice(const QByteArray& audio, LocalHttpResponse response = {}) {
        m_server.on(QStringLiteral("/duviz/v1/catalog.json"), 200,
                    catalogBody({voiceJson(kVoice, audio, QStringLiteral("test_voice/adhan.mp3"))}));
        // An empty body means "send the audio", so a caller can set only delays or chunk sizes.
        // The catalogue describes `audio` in either case, and an empty download cannot be scripted
        // through this helper.
        if (response.body.isEmpty()) response.body = audio;
        m_server.on(kAudioPath, response);
    }

    TempDir m_root;
    LocalHttpServer m_server;
    AdhanVoiceStoreOptions m_options;
    std::unique_ptr<AdhanVoiceStore> m_store;
};

// ----- loading

TEST_F(AdhanVoiceStoreTest, LoadWithoutAFolderCreatesItAndStaysEmpty) {
    awaitTask(m_store->load());
    EXPECT_TRUE(QFileInfo(voicesFolder()).isDir());
    EXPECT_TRUE(m_store->catalog().isEmpty());
    // With no catalogue file on disk nothing is set, so the revision does not move; the next test
    // shows that even an empty result counts as a set once a file is there.
    EXPECT_EQ(m_store->revision.value(), 0);
    EXPECT_FALSE(m_store->previewUri(kVoice));
}

TEST_F(AdhanVoiceStoreTest, LoadReadsTheCatalogueEvenWhenItGivesNothing) {
    // A version the store takes no voices from. load() still sets the empty result and raises the
    // revision, whereas refreshCatalog() refuses the same content and keeps what it had.
    m_root.write(QStringLiteral("support/duviz_voices/catalog.json"), R"({"version":2,"voices":[]})");
    awaitTask(m_store->load());
    EXPECT_TRUE(m_store->catalog().isEmpty());
    EXPECT_EQ(m_store->revision.value(), 1);

    const QByteArray audio = audioBytes();
    m_root.write(QStringLiteral("support/duviz_voices/catalog.json"),
                 catalogBody({voiceJson(kVoice, audio, QStringLiteral("test_voice/adhan.mp3"))}));
    // The first store has already loaded, so the rewritten file is read by a new one over the same
    // folder.
    AdhanVoiceStore second(m_options);
    awaitTask(second.load());
    ASSERT_EQ(second.catalog().size(), 1);
    // load() also hands the voices to the static sound list, which is why TearDown has to empty
    // it.
    ASSERT_EQ(AdhanSounds::catalogAdhanVoices().size(), 1);
    EXPECT_EQ(AdhanSounds::catalogAdhanVoices()[0].id, kVoice);
    EXPECT_EQ(second.previewUri(kVoice), m_server.url(kAudioPath));
}

// Each case is an index file and the ids that must survive it. An entry of the wrong shape, or
// whose file is missing or outside its own folder, is dropped alone and the reading goes on. A cut
// name that is neither text nor null ends the reading, but the entries before it stay: QJsonObject
// keeps its keys sorted, so a_voice and b_voice come before the faulty c_voice. In the last case
// a_voice is lost over its cut name although its audio is there.
TEST_F(AdhanVoiceStoreTest, LoadKeepsIndexEntriesWhoseAudioIsThere) {
    const QString sha = digest("x");
    const struct {
        const char* name;
        QByteArray index;
        QStringList installed;
    } cases[] = {
        {"a list", "[]", {}},
        {"syntax error", "{", {}},
        {"audio of another type, missing file, outside path",
         QStringLiteral(R"({"a_voice":{"audio":"a_voice/a.mp3","sha256":"%1"},"b_voice":{"audio":5,"sha256":"%1"},
             "c_voice":{"audio":"c_voice/missing.mp3","sha256":"%1"},"d_voice":{"audio":"../b_voice/b.mp3","sha256":"%1"}})")
             .arg(sha)
             .toUtf8(),
         {"a_voice"}},
        {"a cut of another type ends the reading",
         QStringLiteral(
             R"({"a_voice":{"audio":"a_voice/a.mp3","sha256":"%1"},"b_voice":{"audio":"b_voice/b.mp3","sha256":"%1","ios_cut":null},
             "c_voice":{"audio":"a_voice/a.mp3","sha256":"%1","ios_cut":7},"d_voice":{"audio":"a_voice/a.mp3","sha256":"%1"}})")
             .arg(sha)
             .toUtf8(),
         {"a_voice", "b_voice"}},
        {"names that leave their own folder",
         QStringLiteral(R"({"a_voice":{"audio":"a_voice/a.mp3","sha256":"%1","ios_cut":"../../x.caf"},
             "b_voice":{"audio":"../../../../etc/passwd","sha256":"%1"},"c_voice":{"audio":"b_voice/b.mp3","sha256":"%1"},
             "d_voice":{"audio":"d_voice/link.mp3","sha256":"%1"}})")
             .arg(sha)
             .toUtf8(),
         {}},
    };
    // Both files exist, so an entry that points at them from another voice's folder is refused for
    // its path and not because nothing is there.
    m_root.write(QStringLiteral("support/duviz_voices/a_voice/a.mp3"), "x");
    m_root.write(QStringLiteral("support/duviz_voices/b_voice/b.mp3"), "x");
    // A link inside a voice's folder that leads out of the voices folder.
    m_root.write(QStringLiteral("outside/secret.mp3"), "x");
    // QFile::link does not create the folder the link goes into.
    QDir().mkpath(voicesFolder() + "/d_voice");
    ASSERT_TRUE(QFile::link(m_root.file(QStringLiteral("outside/secret.mp3")), voicesFolder() + "/d_voice/link.mp3"));
    for (const auto& c : cases) {
        m_root.write(QStringLiteral("support/duviz_voices/installed.json"), c.index);
        // A new store for each case, so that no voice from the previous index is still in memory;
        // the audio files stay and only the index changes.
        AdhanVoiceStore store(m_options);
        awaitTask(store.load());
        QStringList installed;
        for (const QString id : {"a_voice", "b_voice", "c_voice", "d_voice"})
            if (store.isInstalled(id)) installed << id;
        EXPECT_EQ(installed, c.installed) << c.name;
        // localFor gives none for a voice that is not installed, and dereferencing that would be
        // undefined, so the path is compared only where the voice is there.
        if (store.isInstalled(QStringLiteral("a_voice"))) {
            EXPECT_EQ(store.localFor(QStringLiteral("a_voice"))->audioPath, voicesFolder() + "/a_voice/a.mp3");
        }
    }
}

// ----- voices shipped with the program

TEST_F(AdhanVoiceStoreTest, ShippedVoicesAreInstalledFromTheStartAndKeepTheirPlace) {
    const QByteArray audio = audioBytes(500);
    // Shipped voices name a bare file in the shipped folder, without the "<voice id>/" part that
    // downloaded ones have.
    QJsonObject fajr = voiceJson(QStringLiteral("shipped_fajr"), audio, QStringLiteral("fajr.ogg"));
    fajr.insert("kind", "fajr");
    QJsonObject main = voiceJson(QStringLiteral("shipped_main"), audio, QStringLiteral("main.ogg"));
    // Ties the two recordings together, which is what lets the fajr list further down offer
    // shipped_fajr in place of shipped_main.
    main.insert("fajr_variant", "shipped_fajr");
    // One reason for refusal per entry. short_file promises 499 + 2 = 501 bytes while main.ogg has
    // 500. climbs_out hides ".." behind percent signs: decoded, it names main.ogg one folder up.
    // in_a_folder names a file below the shipped folder instead of directly in it.
    const QJsonArray voices{
        main, fajr,
        // Wrong size, a file outside the folder, a file that is not there.
        voiceJson(QStringLiteral("short_file"), audioBytes(499) + "x" + "y", QStringLiteral("main.ogg")),
        voiceJson(QStringLiteral("climbs_out"), audio, QStringLiteral("%2e%2e/main.ogg")),
        voiceJson(QStringLiteral("in_a_folder"), audio, QStringLiteral("sub/main.ogg")),
        voiceJson(QStringLiteral("absent"), audio, QStringLiteral("absent.ogg"))};
    m_root.write(
        QStringLiteral("assets/audio/voices/installed.json"),
        QJsonDocument(QJsonObject{{"version", 1}, {"default_voice", "shipped_main"}, {"voices", voices}}).toJson());
    m_root.write(QStringLiteral("assets/audio/voices/main.ogg"), audio);
    m_root.write(QStringLiteral("assets/audio/voices/fajr.ogg"), audio);
    // This file and the one in "sub" exist with the right size and digest, so climbs_out and
    // in_a_folder can only be refused for their names.
    m_root.write(QStringLiteral("assets/audio/main.ogg"), audio);
    m_root.write(QStringLiteral("assets/audio/voices/sub/main.ogg"), audio);

    awaitTask(m_store->load());
    QStringList installed;
    for (const AdhanVoiceEntry& entry : m_store->shippedVoices()) installed << entry.info.id;
    // The order is that of the install list, main before fajr, and the four faulty entries do not
    // stop the good ones from being read.
    EXPECT_EQ(installed, (QStringList{"shipped_main", "shipped_fajr"}));
    EXPECT_EQ(m_store->localFor("shipped_main")->audioPath, m_root.file("assets/audio/voices/main.ogg"));
    EXPECT_EQ(m_store->stateFor("shipped_fajr"), AdhanVoiceState::installed);
    const std::optional<AdhanSoundOption> fallback = m_store->defaultVoice();
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->id, "shipped_main");
    EXPECT_EQ(fallback->filePath, m_root.file("assets/audio/voices/main.ogg"));

    // The sound lists offer them; for fajr the main voice's fajr version
    // stands in its place.
    const QList<AdhanVoiceInfo> listed = AdhanSounds::adhanVoices();
    // The list may hold further voices; only the first place is fixed, and it belongs to the first
    // shipped voice.
    ASSERT_GE(listed.size(), 2);
    EXPECT_EQ(listed[0].id, "shipped_main");
    QStringList fajrIds;
    for (const AdhanSoundOption& o : AdhanSounds::fajrAdhanSounds()) fajrIds << o.id;
    EXPECT_TRUE(fajrIds.contains("shipped_fajr"));
    EXPECT_FALSE(fajrIds.contains("shipped_main"));

    // Nothing is fetched for them, and a server's voice of the same id does
    // not replace the recording.
    m_server.on(QStringLiteral("/duviz/v1/catalog.json"), 200,
                catalogBody({voiceJson(QStringLiteral("shipped_main"), audio, QStringLiteral("x/other.mp3")),
                             voiceJson(kVoice, audio, QStringLiteral("test_voice/adhan.mp3"))}));
    // Comes before the refresh, because the check for an empty request list below would fail once
    // the catalogue had been fetched. The answer is true without a transfer, since the voice
    // counts as installed.
    EXPECT_TRUE(awaitTask(m_store->download("shipped_main")));
    EXPECT_TRUE(m_server.requests().isEmpty());
    ASSERT_TRUE(awaitTask(m_store->refreshCatalog()));
    // The server offered x/other.mp3 under this id; the shipped entry wins.
    EXPECT_EQ(m_store->entryFor("shipped_main")->audio.file, "main.ogg");
    // Two shipped voices and kVoice; the server's second shipped_main is dropped, not added.
    EXPECT_EQ(m_store->catalog().size(), 3);
}

TEST_F(AdhanVoiceStoreTest, WithoutAServerNothingIsTriedAndTheStateSaysSo) {
    AdhanVoiceStoreOptions options = m_options;
    options.baseUrl = QUrl();
    AdhanVoiceStore store(options);
    EXPECT_FALSE(store.hasServer());
    // Opened before the first call, so that the single notice is caught whichever call logs it.
    DebugCapture log;
    EXPECT_FALSE(awaitTask(store.refreshCatalog()));
    EXPECT_FALSE(awaitTask(store.download("adhan_1")));
    EXPECT_FALSE(awaitTask(store.ensureInstalled({"adhan_1", "adhan_2"})));
    EXPECT_EQ(store.stateFor("adhan_1"), AdhanVoiceState::noServer);
    // Three refused calls give one line, because the store remembers that it has said so. Giving
    // it an address and taking it away again rearms the notice, which brings the count to 2
    // further down.
    EXPECT_EQ(log.lines().filter(AdhanVoiceStore::kNoServerText).size(), 1) << log.lines().join('\n').toStdString();

    // Setting an address makes the voices downloadable; clearing it again
    // says so once more.
    store.setServerAddress("audio.example.org");
    EXPECT_TRUE(store.hasServer());
    // No catalogue has been read here, so a known id is called downloadable on the strength of the
    // address alone.
    EXPECT_EQ(store.stateFor("adhan_1"), AdhanVoiceState::downloadable);
    // Blanks count as no address.
    store.setServerAddress("  ");
    EXPECT_FALSE(awaitTask(store.refreshCatalog()));
    EXPECT_EQ(log.lines().filter(AdhanVoiceStore::kNoServerText).size(), 2);
    EXPECT_TRUE(m_server.requests().isEmpty());
}

// The server's text on the left, the resulting base address on the right, empty where it is
// refused. A bare host gets https, a port and a path are kept, and a trailing slash is not doubled
// when the voices path is added.
TEST(AdhanVoiceServerAddress, IsHttpsOrThisComputerBelowTheVoicesPath) {
    const struct {
        const char* server;
        const char* base;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"audio.example.org", "https://audio.example.org/duviz/v1/"},
        // Plain http to another computer is refused, not rewritten.
        {"http://audio.example.org/media", ""},
        {"http://127.0.0.1:8080/media", "http://127.0.0.1:8080/media/duviz/v1/"},
        {"https://audio.example.org:8443/", "https://audio.example.org:8443/duviz/v1/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(adhanVoiceBaseUrlFor(QString::fromUtf8(c.server)).toString(), QString::fromUtf8(c.base)) << c.server;
}

// The program's store follows the stored setting, which is empty on a new
// profile; a server named in the environment must survive that.
TEST(AdhanVoiceServerAddress, TheEnvironmentWinsOverAnEmptyStoredSetting) {
    // Set before the store is built, because the default options read the environment at
    // construction.
    EnvScope env("SABELUNE_AUDIO_SERVER_URL", "audio.example.org");
    Observable<QString> stored{QString()};
    AdhanVoiceStore store;
    // Both moments are covered: the empty value present when following starts, and a later change.
    // Neither may replace the address from the environment. `stored` is declared before the store
    // and so outlives the subscription the store holds.
    store.followServerAddress(stored);
    EXPECT_EQ(store.options().baseUrl.toString(), QStringLiteral("https://audio.example.org/duviz/v1/"));
    stored.set(QStringLiteral("other.example.org"));
    EXPECT_EQ(store.options().baseUrl.toString(), QStringLiteral("https://audio.example.org/duviz/v1/"));
}

// ----- the catalogue from the server

TEST_F(AdhanVoiceStoreTest, RefreshStoresAndSetsACatalogueWithVoices) {
    const QByteArray body = catalogBody({voiceJson(kVoice, audioBytes(), QStringLiteral("test_voice/adhan.mp3"))});
    m_server.on(QStringLiteral("/duviz/v1/catalog.json"), 200, body);
    EXPECT_TRUE(awaitTask(m_store->refreshCatalog()));
    EXPECT_EQ(m_store->revision.value(), 1);
    EXPECT_TRUE(m_store->entryFor(kVoice));
    // The body is kept byte for byte as received, not written out again from the parsed voices.
    EXPECT_EQ(m_root.read(QStringLiteral("support/duviz_voices/catalog.json")), body);
    // No partly written file stays beside the catalogue.
    EXPECT_FALSE(QFileInfo::exists(voicesFolder() + "/catalog.json.part"));
}

TEST_F(AdhanVoiceStoreTest, RefreshKeepsThePreviousCatalogueOnAnyFailure) {
    const QByteArray good = catalogBody({voiceJson(kVoice, audioBytes(), QStringLiteral("test_voice/adhan.mp3"))});
    m_server.on(QStringLiteral("/duviz/v1/catalog.json"), 200, good);
    // Sets the state that the cases below must leave alone; revision 1 comes from here.
    ASSERT_TRUE(awaitTask(m_store->refreshCatalog()));

    LocalHttpResponse slow;
    slow.body = good;
    // Beyond the catalogue limit of 1000 ms, so the body is never judged although it is a good
    // one.
    slow.delayBeforeHeadersMs = 1500;
    const struct {
        const char* name;
        LocalHttpResponse response;
        // Whether the failure is logged as a catalogue that could not be read. A refused status,
        // or a body that parses but gives no voice, fails quietly; broken text and a timeout are
        // logged. The status 500 case carries a good body, so it is the status alone that refuses
        // it.
        bool logged;
    } cases[] = {
        {"status 500", {500, {}, good}, false},
        {"version 2", {200, {}, R"({"version":2,"voices":[]})"}, false},
        {"no valid voice", {200, {}, catalogBody({QJsonObject{{"id", "Bad"}}})}, false},
        {"malformed UTF-8", {200, {}, QByteArray("{\"version\":1,\"voices\":[\"\xff\"]}")}, true},
        {"too slow", slow, true},
    };
    // The cases share one store on purpose: the revision must still be 1 after the last of them,
    // so no failure has set or cleared the catalogue.
    for (const auto& c : cases) {
        m_server.on(QStringLiteral("/duviz/v1/catalog.json"), c.response);
        DebugCapture log;
        EXPECT_FALSE(awaitTask(m_store->refreshCatalog(), 4000)) << c.name;
        EXPECT_EQ(log.contains("[AdhanVoiceStore] catalogue not read: "), c.logged) << c.name;
        EXPECT_EQ(m_store->revision.value(), 1) << c.name;
        EXPECT_TRUE(m_store->entryFor(kVoice)) << c.name;
        EXPECT_EQ(m_root.read(QStringLiteral("support/duviz_voices/catalog.json")), good) << c.name;
    }
}

// ----- downloads

TEST_F(AdhanVoiceStoreTest, DownloadInstallsAVerifiedVoice) {
    const QByteArray audio = audioBytes();
    serveVoice(audio);
    ASSERT_TRUE(awaitTask(m_store->refreshCatalog()));

    EXPECT_TRUE(awaitTask(m_store->download(kVoice)));
    EXPECT_TRUE(m_store->isInstalled(kVoice));
    // One step for the catalogue and one for the installed voice.
    EXPECT_EQ(m_store->revision.value(), 2);
    // A finished voice leaves the map instead of staying in it at 1.0.
    EXPECT_TRUE(m_store->progress.value().isEmpty());
    const auto local = m_store->localFor(kVoice);
    ASSERT_TRUE(local);
    EXPECT_EQ(local->audioPath, voicesFolder() + "/test_voice/adhan.mp3");
    EXPECT_EQ(m_root.read(QStringLiteral("support/duviz_voices/test_voice/adhan.mp3")), audio);
    EXPECT_FALSE(QFileInfo::exists(local->audioPath + ".part"));

    const QJsonObject index =
        QJsonDocument::fromJson(m_root.read(QStringLiteral("support/duviz_voices/installed.json"))).object();
    // The whole object is compared: the digest is in lower case although the catalogue gave it in
    // upper case, and cut names a voice does not have are left out, not written as null.
    EXPECT_EQ(index.value(kVoice).toObject(),
              (QJsonObject{{"audio", "test_voice/adhan.mp3"}, {"sha256", digest(audio)}}));

    // Installed: no further request, and a fresh store finds it on disk.
    EXPECT_TRUE(awaitTask(m_store->download(kVoice)));
    EXPECT_EQ(requestsFor(m_server, kAudioPath), 1);
    AdhanVoiceStore reloaded(m_options);
    awaitTask(reloaded.load());
    EXPECT_TRUE(reloaded.isInstalled(kVoice));
}

TEST_F(AdhanVoiceStoreTest, CallersOfOneVoiceShareOneTransfer) {
    const QByteArray audio = audioBytes();
    LocalHttpResponse response;
    // Keeps the first transfer under way long enough for the second call to find it.
    response.delayBeforeHeadersMs = 100;
    serveVoice(audio, response);
    ASSERT_TRUE(awaitTask(m_store->refreshCatalog()));

    Running<bool> first(m_store->download(kVoice));
    // Asked for before the first is waited on; afterwards the voice would be installed and nothing
    // would be left to share.
    Running<bool> second(m_store->download(kVoice));
    EXPECT_TRUE(first.wait());
    EXPECT_TRUE(second.wait());
    EXPECT_EQ(requestsFor(m_server, kAudioPath), 1);
}

TEST_F(AdhanVoiceStoreTest, ProgressFollowsTheBytesReceived) {
    const QByteArray audio = audioBytes(1000);
    LocalHttpResponse response;
    // 1000 bytes go out as 400, 400 and 200, so the totals are 400, 800 and 1000. The pauses keep
    // the pieces apart so that each is reported by itself, and 150 ms stays below the 400 ms limit
    // for a silent body.
    response.chunkSize = 400;
    response.pauseBetweenChunksMs = 150;
    serveVoice(audio, response);
    ASSERT_TRUE(awaitTask(m_store->refreshCatalog()));

    QList<double> seen;
    auto sub = m_store->progress.subscribe([&](const QMap<QString, double>& p) {
        // Clearing the entry at the end publishes a map without the voice, which would otherwise
        // be recorded as an extra 0.0.
        if (p.contains(kVoice)) seen << p.value(kVoice);
    });
    EXPECT_TRUE(awaitTask(m_store->download(kVoice)));
    // Starts with the 0.0 set before data arrives. Comparing doubles exactly works here because
    // 400 / 1000 rounds to the same double as the literal 0.4.
    EXPECT_EQ(seen, QList<double>({0.0, 0.4, 0.8, 1.0}));
    EXPECT_TRUE(m_store->progress.value().isEmpty());
}

TEST_F(AdhanVoiceStoreTest, AFaultyTransferIsTriedThreeTimesAndLeavesNothing) {
    const QByteArray audio = audioBytes();
    LocalHttpResponse truncated;
    truncated.body = audio.left(600);
    // Without an announced length the transport takes the early end for a complete answer, so only
    // the store's own size check can notice the missing 400 bytes. The dropped connection below is
    // reported by the transport instead.
    truncated.sendContentLength = false;
    LocalHttpResponse dropped;
    dropped.body = audio;
    dropped.dropAfterBodyBytes = 600;
    LocalHttpResponse wrongDigest;
    wrongDigest.body = audioBytes();
    // The size stays 1000 and one byte changes from 70 to 120, so the size check passes and the
    // digest has to catch it.
    wrongDigest.body[10] = 'x';
    LocalHttpResponse longer;
    longer.body = audio + "tail";
    LocalHttpResponse lateHeaders;
    lateHeaders.body = audio;
    lateHeaders.delayBeforeHeadersMs = 900;
    LocalHttpResponse stalled;
    stalled.body = audio;
    stalled.chunkSize = 500;
    // The first 500 bytes arrive in time and then nothing for 900 ms, so the limit between pieces
    // ends the try and not the one for the response.
    stalled.pauseBetweenChunksMs = 900;
    LocalHttpResponse missing;
    missing.status = 404;
    missing.body = "nope";

    const struct {
        const char* name;
        LocalHttpResponse response;
        // The start of the message expected in the log for each try. The longer body has 1004
        // bytes, but the text stops at "10", so the case does not depend on how many of the extra
        // bytes were counted when the store gave up.
        QString error;
    } cases[] = {
        {"truncated body", truncated, "test_voice/adhan.mp3: 600 bytes, expected 1000"},
        {"connection dropped", dropped, "request failed: "},
        {"wrong digest", wrongDigest, "test_voice/adhan.mp3: sha256 mismatch"},
        {"longer body", longer, "test_voice/adhan.mp3: 10"},
        {"no response in time", lateHeaders, "no response within 400 ms"},
        {"body stalls", stalled, "no data for 400 ms"},
        {"status 404", missing, "HTTP 404 (" + m_server.url(kAudioPath).toString() + ")"},
    };
    for (const auto& c : cases) {
        m_server.on(kAudioPath, c.response);
        m_server.on(QStringLiteral("/duviz/v1/catalog.json"), 200,
                    catalogBody({voiceJson(kVoice, audio, QStringLiteral("test_voice/adhan.mp3"))}));
        // A new store for each case, over the same folder; the checks at the end of the loop also
        // make sure that it starts without leftovers.
        AdhanVoiceStore store(m_options);
        ASSERT_TRUE(awaitTask(store.refreshCatalog()));
        // The server keeps counting through all cases, so only the difference belongs to this one.
        const int before = requestsFor(m_server, kAudioPath);
        DebugCapture log;
        // The slowest cases wait out 400 ms three times, plus 60 ms of pauses, well within the 10
        // s allowed.
        EXPECT_FALSE(awaitTask(store.download(kVoice), 10000)) << c.name;
        // Qt's transport may itself resend a request whose connection closed
        // early, so the server can see more requests than the store made;
        // the store's own attempts are counted from its log.
        EXPECT_GE(requestsFor(m_server, kAudioPath) - before, 3) << c.name;
        for (int attempt = 1; attempt <= 3; ++attempt)
            EXPECT_TRUE(
                log.contains(QStringLiteral("[AdhanVoiceStore] test_voice, try %1: %2").arg(attempt).arg(c.error)))
                << c.name << " " << log.lines().join('\n').toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("[AdhanVoiceStore] test_voice, try 4"))) << c.name;
        EXPECT_FALSE(store.isInstalled(kVoice)) << c.name;
        EXPECT_TRUE(store.progress.value().isEmpty()) << c.name;
        EXPECT_FALSE(QFileInfo::exists(voicesFolder() + "/test_voice/adhan.mp3.part")) << c.name;
        EXPECT_FALSE(QFileInfo::exists(voicesFolder() + "/test_voice/adhan.mp3")) << c.name;
        EXPECT_FALSE(QFileInfo::exists(voicesFolder() + "/installed.json")) << c.name;
    }
}

TEST_F(AdhanVoiceStoreTest, ASecondAttemptCanSucceed) {
    const QByteArray audio = audioBytes();
    LocalHttpResponse truncated;
    truncated.body = audio;
    truncated.dropAfterBodyBytes = 100;
    serveVoice(audio, truncated);
    ASSERT_TRUE(awaitTask(m_store->refreshCatalog()));
    Running<bool> download(m_store->download(kVoice));
    // The server heals before the pause after the first attempt ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor(m_server, kAudioPath) == 1; }, 3000));
    // Changes the answer for the next request while the download is still running.
    m_server.on(kAudioPath, 200, audio);
    EXPECT_TRUE(download.wait());
    // Equal to the whole audio, so the piece received by the failed try was not kept in front of
    // the second one.
    EXPECT_EQ(m_root.read(QStringLiteral("support/duviz_voices/test_voice/adhan.mp3")), audio);
}

// download() reads the catalogue once more before giving up on an id it does not know, as the
// voice may be new on the server. With the id still unknown there is nothing to fetch, so the
// three tries do not start.
TEST_F(AdhanVoiceStoreTest, AVoiceNoCatalogueNamesFailsAfterOneFreshRead) {
    serveVoice(audioBytes());
    EXPECT_FALSE(awaitTask(m_store->download(QStringLiteral("other_voice"))));
    EXPECT_EQ(requestsFor(m_server, QStringLiteral("/duviz/v1/catalog.json")), 1);
    EXPECT_EQ(requestsFor(m_server, kAudioPath), 0);
    // The fresh read set the catalogue.
    EXPECT_TRUE(m_store->entryFor(kVoice));
}

// A file name starting with two slashes, resolved against the base address, would replace the
// host. Such an entry is dropped when the catalogue is read, while the voice beside it is kept,
// and asking for it by id ends like any unknown voice, after one fresh read.
TEST_F(AdhanVoiceStoreTest, AnUnsafeCatalogueFileIsNeverFetched) {
    const QByteArray audio = audioBytes();
    m_server.on(QStringLiteral("/duviz/v1/catalog.json"), 200,
                catalogBody({voiceJson(QStringLiteral("escape"), audio, QStringLiteral("//evil.example/a.mp3")),
                             voiceJson(kVoice, audio, QStringLiteral("test_voice/adhan.mp3"))}));
    m_server.on(kAudioPath, 200, audio);
    ASSERT_TRUE(awaitTask(m_store->refreshCatalog()));
    EXPECT_FALSE(m_store->entryFor(QStringLiteral("escape")));
    EXPECT_FALSE(awaitTask(m_store->download(QStringLiteral("escape"))));
    EXPECT_EQ(m_server.requests().size(), 2);  // two catalogue reads, nothing else
}

TEST_F(AdhanVoiceStoreTest, EnsureInstalledSkipsDuplicatesUnknownAndRecentFailures) {
    // In place before the first failure, so that the failure's time and the later comparisons come
    // from the same clock. The hold-back is left at its default of 15 minutes.
    FakeClock clock;
    const QByteArray audio = audioBytes();
    const QString broken = QStringLiteral("broken_voice");
    m_server.on(QStringLiteral("/duviz/v1/catalog.json"), 200,
                catalogBody({voiceJson(kVoice, audio, QStringLiteral("test_voice/adhan.mp3")),
                             voiceJson(broken, audio, QStringLiteral("broken_voice/adhan.mp3"))}));
    m_server.on(kAudioPath, 200, audio);
    m_server.on(QStringLiteral("/duviz/v1/broken_voice/adhan.mp3"), 404, "");
    ASSERT_TRUE(awaitTask(m_store->refreshCatalog()));

    DebugCapture log;
    // True because kVoice succeeded, although broken failed. The repeated kVoice is already
    // installed by its second turn, and the unknown id is passed over without the fresh catalogue
    // read that download() would make.
    EXPECT_TRUE(awaitTask(m_store->ensureInstalled({kVoice, QStringLiteral("unknown_voice"), kVoice, broken}), 8000));
    EXPECT_EQ(requestsFor(m_server, kAudioPath), 1);
    EXPECT_EQ(requestsFor(m_server, QStringLiteral("/duviz/v1/broken_voice/adhan.mp3")), 3);
    EXPECT_EQ(requestsFor(m_server, QStringLiteral("/duviz/v1/catalog.json")), 1);

    // 10 minutes is inside the hold-back. kVoice is installed and broken is left out, so nothing
    // is tried and the answer is false.
    clock.advanceSecs(10 * 60);
    EXPECT_FALSE(awaitTask(m_store->ensureInstalled({kVoice, broken})));
    EXPECT_EQ(requestsFor(m_server, QStringLiteral("/duviz/v1/broken_voice/adhan.mp3")), 3);

    // 16 minutes since the failure, past the 15, so broken gets another three tries and its count
    // goes from 3 to 6.
    clock.advanceSecs(6 * 60);
    EXPECT_FALSE(awaitTask(m_store->ensureInstalled({broken}), 8000));
    EXPECT_EQ(requestsFor(m_server, QStringLiteral("/duviz/v1/broken_voice/adhan.mp3")), 6);
}

}  // namespace
