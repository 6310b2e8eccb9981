/*
 * Runs the catalogue clients and the refresh against local HTTP servers with prepared answers, and
 * checks which requests go out, what lands in the table, what is stored and what the listener is
 * told. The client tests call loadCatalog directly; the refresh tests share a fixture whose hosts
 * map decides which servers are in use, so inserting an address under a key switches that server
 * on. awaitTask drives each coroutine to its end, so a failed load throws at that call. The
 * remaining tests cover the host preferences and the way a typed host becomes a base address.
 */
#include "features/quran_audio/quran_audio_catalog_client.h"
#include "features/quran_audio/quran_audio_catalog_refresh.h"
#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/quran_audio_metadata_repository.h"
#include "features/quran_audio/reciter_portraits.h"
#include "platform/assets/asset_bundle.h"
#include "platform/prefs/preferences.h"

#include "testing/await_task.h"
#include "testing/debug_capture.h"
#include "testing/fixtures.h"
#include "testing/local_http_server.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QJsonObject>
#include <QUrlQuery>

#include <functional>

namespace {

using namespace std::chrono_literals;

QByteArray fixture(const char* name) {
    return fixtures::readSource(QStringLiteral("features/quran_audio/test_fixtures/") + QLatin1String(name));
}

// Gives the text of a QuranAudioException; an exception of another type passes through and fails
// the test. The fallback is in Latin letters, so it cannot be mistaken for one of the Arabic
// messages.
QString failureOf(QCoro::Task<QuranAudioCatalog> task) {
    try {
        awaitTask(std::move(task), 10000);
    } catch (const QuranAudioException& e) {
        return e.message();
    }
    return QStringLiteral("no failure");
}

TEST(QuranAudioCatalogClientTest, ThePublicLoadReplacesTheQueryAndAsksForTheReadsAtOnce) {
    LocalHttpServer server;
    server.on(QStringLiteral("/api/v3/reciters"), 200, fixture("reciters_envelope.json"));
    server.on(QStringLiteral("/api/v3/ayat_timing/reads"), 200, fixture("timing_reads.json"));
    // The address already has a query, so the targets checked below show that it is replaced and
    // not extended: page=2 is gone and language=en has become ar.
    const Mp3QuranCatalogClient client(server.url(QStringLiteral("/api/v3/reciters?language=en&page=2")),
                                       server.url(QStringLiteral("/api/v3/ayat_timing/reads")), 2000ms);
    const QuranAudioCatalog catalog = awaitTask(client.loadCatalog(5));
    EXPECT_EQ(catalog.reciters.size(), 4);
    EXPECT_EQ(catalog.reads.size(), 3);
    QStringList targets;
    for (const LocalHttpRequest& r : server.requests()) targets << QString::fromLatin1(r.target);
    // The two requests are under way together and may arrive in either order, so the targets are
    // sorted before they are compared.
    targets.sort();
    EXPECT_EQ(targets, (QStringList{"/api/v3/ayat_timing/reads", "/api/v3/reciters?language=ar&rewaya=5"}));

    // The self-hosted client asks the same path on the same server, but has no reads address and
    // passes no rewaya: the reads stay empty and the last target ends at language=ar.
    const SelfHostedQuranCatalogClient maker(server.url(QStringLiteral("/api/v3/reciters")), 2000ms);
    EXPECT_TRUE(awaitTask(maker.loadCatalog()).reads.isEmpty());
    EXPECT_EQ(server.requests().last().target, QByteArray("/api/v3/reciters?language=ar"));
}

// The listener hears why in Arabic: the transport's own words and the
// service's name go to the log.
TEST(QuranAudioCatalogClientTest, FailuresCarryOneOfTheTwoMessagesInArabicWithoutTheTransportsWords) {
    LocalHttpServer server;
    server.on(QStringLiteral("/ok"), 200, fixture("reciters_envelope.json"));
    server.on(QStringLiteral("/missing"), 404, "no");
    server.on(QStringLiteral("/text"), 200, "<html>");
    // The byte E9 opens a three-byte sequence in UTF-8; with a quote right after it the body fails
    // in the decoder, before any JSON is parsed.
    server.on(QStringLiteral("/latin1"), 200, "{\"reads\": \"\xE9\"}");
    LocalHttpServer closed(LocalHttpServer::Mode::neverConnect);
    // The client is a temporary that is gone when this returns. The task goes on because
    // loadCatalog has read its members before its first suspension; a member read after a co_await
    // there would break these cases.
    const auto load = [&](const char* reciters, const char* reads) {
        std::optional<QUrl> readsUrl;
        if (reads) readsUrl = server.url(QString::fromLatin1(reads));
        return Mp3QuranCatalogClient(server.url(QString::fromLatin1(reciters)), readsUrl, 2000ms).loadCatalog();
    };
    const struct {
        const char* name;
        // A function and not a task: a task would start while the table is being built, so all the
        // loads would run at once and outside the scope of their own trace and capture.
        std::function<QCoro::Task<QuranAudioCatalog>()> load;
        QString told;
    } cases[] = {
        {"not found", [&] { return load("/missing", nullptr); }, quranAudioCatalogRefusedMessage(404)},
        {"not JSON", [&] { return load("/text", nullptr); }, quranAudioCatalogDamagedMessage()},
        {"reads not UTF-8", [&] { return load("/ok", "/latin1"); }, quranAudioCatalogDamagedMessage()},
        // The reads failing fails the whole load, although the reciters came.
        {"reads not found", [&] { return load("/ok", "/missing"); }, quranAudioCatalogRefusedMessage(404)},
        {"no answer",
         [&] { return Mp3QuranCatalogClient(closed.url(QStringLiteral("/x")), std::nullopt, 200ms).loadCatalog(); },
         quranAudioCatalogUnreachableMessage()},
    };
    // Finds transport or service wording that slipped into a message. The two messages about
    // insecure addresses contain http in Latin letters themselves, so they could not be listed in
    // this table.
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DebugCapture debug;
        const QString told = failureOf(c.load());
        EXPECT_EQ(told, c.told);
        EXPECT_FALSE(told.contains(latin)) << told.toStdString();
        // Only a server never reached may send the listener to the connection.
        EXPECT_EQ(told.contains(QStringLiteral("الاتصال")), c.told == quranAudioCatalogUnreachableMessage());
    }
}

// Two servers, a temporary store and a provider holding the built-in recordings, tied together by
// one refresh. The member order matters: store needs the path of documents, and refresh needs
// provider and store, and members are initialised in the order they are declared.
class QuranAudioCatalogRefreshTest : public ::testing::Test {
protected:
    LocalHttpServer publicServer;
    LocalHttpServer makerServer;
    TempDir documents;
    std::shared_ptr<QuranAudioSourceProvider> provider{QuranAudioSourceProvider::qaloonDefaults(nullptr)};
    std::shared_ptr<LocalQuranAudioCacheStore> store = std::make_shared<LocalQuranAudioCacheStore>(documents.path());
    // Empty at the start, so both servers are off until a test inserts an address under their key.
    QHash<QString, QString> hosts;

    // The lookup reads hosts on every call, so a test can change an address between two refreshes
    // of the same object.
    QuranAudioCatalogRefresh refresh{provider, store,
                                     [this](const char* key) { return hosts.value(QLatin1String(key)); }};
};

TEST_F(QuranAudioCatalogRefreshTest, BothServersFillTheTableAndTheStoredCatalogue) {
    publicServer.on(QStringLiteral("/api/v3/reciters"), 200, fixture("reciters_envelope.json"));
    publicServer.on(QStringLiteral("/api/v3/ayat_timing/reads"), 200, fixture("timing_reads.json"));
    makerServer.on(QStringLiteral("/api/v3/reciters"), 200, R"({
        "reciters": [{"id": 9, "name": "قارئ الخادم\u202e evil", "moshaf": [
            {"id": 1, "name": "قالون عن نافع", "server": "https://own.example/m/", "slug": "own_m"},
            {"id": 2, "name": "قالون عن نافع", "server": "https://own.example/n/", "slug": "has space"},
            {"id": 3, "name": "قالون عن نافع", "server": "file:///etc/", "slug": "local_files"}]}],
        "ranking": {"popular": ["own_m"]}})");
    // The bare server address is enough, since the refresh appends the API paths itself.
    hosts.insert(QLatin1String(kQuranAudioCatalogHostKey), publicServer.url(QString()).toString());
    hosts.insert(QLatin1String(kQuranAudioServerHostKey), makerServer.url(QString()).toString());

    DebugCapture debug;
    awaitTask(refresh.refresh(), 10000);
    EXPECT_TRUE(refresh.message.value().isEmpty());
    EXPECT_EQ(provider->getRecitation(QStringLiteral("mesquell_qaloon")).server,
              QStringLiteral("https://audio.example/q/a/"));
    EXPECT_EQ(provider->getRecitation(QStringLiteral("own_m")).source, kSelfHostedRecitationSource);
    // A name that would turn the text after it around is shown without the override.
    EXPECT_EQ(provider->getRecitation(QStringLiteral("own_m")).arabicName, QStringLiteral("قارئ الخادم evil"));
    EXPECT_FALSE(provider->recitationOrNull(QStringLiteral("has space")));
    EXPECT_FALSE(provider->recitationOrNull(QStringLiteral("local_files")));
    EXPECT_EQ(debug.count(QStringLiteral("[QuranAudio] recitation dropped")), 2);
    EXPECT_EQ(provider->ranking.popular, QStringList{QStringLiteral("own_m")});
    // value() gives a default entry when the list is too short, so a missing recording fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(provider->recitationList().value(2).id, QStringLiteral("own_m"));

    // What came is stored, and read back into a fresh table.
    auto later = std::shared_ptr<QuranAudioSourceProvider>(QuranAudioSourceProvider::qaloonDefaults(nullptr));
    // A second store on the same folder and a lookup that names no server: own_m is not built in,
    // so it can reach this table only from the stored file.
    QuranAudioCatalogRefresh nextRun(later, std::make_shared<LocalQuranAudioCacheStore>(documents.path()),
                                     [](const char*) { return QString(); });
    awaitTask(nextRun.loadSaved());
    EXPECT_EQ(later->getRecitation(QStringLiteral("own_m")).server, QStringLiteral("https://own.example/m/"));
    EXPECT_EQ(later->getRecitation(QStringLiteral("talvorin_qaloon")).timingReadId, 270);
}

// The catalogues shipped with the program come in before the stored one:
// the maker's over the public one by id, its ranking and its portraits (as
// the shipped map, which a server's map later overrides); a snapshot in a
// bad shape is skipped and one that is not JSON counts as missing.
TEST_F(QuranAudioCatalogRefreshTest, ShippedSnapshotsFillTheTableTheMakersOverThePublic) {
    TempDir bundleDir;
    const AssetBundle bundle(bundleDir.path());
    // Writes one snapshot under the bundle's catalogue folder; shipping the same name again
    // replaces it, which the end of this test relies on.
    const auto ship = [&](const char* file, const QByteArray& text) {
        bundleDir.write(QStringLiteral("assets/data/quran_audio/catalog/") + QLatin1String(file), text);
    };
    // Without a slug the id is built from the reciter's and the recording's numbers: reciter 9
    // with recording 5 gives mp3quran_9_5, and with recording 6 mp3quran_9_6.
    ship("mp3quran_reciters.json", R"({"reciters": [{"id": 9, "name": "قارئ عام", "moshaf": [
        {"id": 5, "name": "قالون عن نافع", "server": "https://pub.example/a/"},
        {"id": 6, "name": "قالون عن نافع", "server": "https://pub.example/b/"}]}]})");
    // This read names the folder without its closing slash, while the recording has one; the two
    // are still joined, so mp3quran_9_6 ends up with timing read 6.
    ship("mp3quran_timing_reads.json", R"([{"id": 6, "rewaya": "قالون عن نافع", "server": "https://pub.example/b"}])");
    // The maker's slugs collide on purpose: mp3quran_9_5 is also the id of the first public
    // recording, and talvorin_qaloon is one the program already knows. A null portrait marks that
    // recording's picture as withdrawn.
    ship("self_hosted_reciters.json", R"({"reciters": [{"id": 1, "name": "قارئ الصانع", "moshaf": [
        {"id": 2, "name": "قالون عن نافع", "server": "https://own.example/x/", "slug": "mp3quran_9_5"},
        {"id": 3, "name": "قالون عن نافع", "server": "https://own.example/t/", "slug": "talvorin_qaloon"}]}],
        "ranking": {"popular": ["talvorin_qaloon"]}, "portraits": {"mp3quran_9_5": null}})");
    ReciterPortraits portraits{[this] { return documents.path() + QStringLiteral("/portraits"); }};
    // A refresh of its own is needed here because the fixture's one was built without portraits;
    // both work on the same provider.
    QuranAudioCatalogRefresh shipped{provider, store, [](const char*) { return QString(); }, &portraits};
    awaitTask(shipped.loadShipped(&bundle));

    EXPECT_EQ(provider->getRecitation(QStringLiteral("mp3quran_9_5")).source, kSelfHostedRecitationSource);
    EXPECT_EQ(provider->getRecitation(QStringLiteral("mp3quran_9_6")).timingReadId, 6);
    // The maker's own recordings keep their built-in word timings.
    const Recitation own = provider->getRecitation(QStringLiteral("talvorin_qaloon"));
    EXPECT_EQ(own.server, QStringLiteral("https://own.example/t/"));
    EXPECT_TRUE(own.hasAyahTimings());
    EXPECT_EQ(provider->ranking.popular, QStringList{QStringLiteral("talvorin_qaloon")});
    EXPECT_TRUE(portraits.withdrawn(QStringLiteral("mp3quran_9_5")));
    // Applied as a server's map, which does not mention mp3quran_9_5, so the withdrawal ends.
    // Loading the shipped map once more must not bring it back.
    portraits.apply(ReciterPortraitMap{{QStringLiteral("other"), std::nullopt}});
    awaitTask(shipped.loadShipped(&bundle));
    EXPECT_FALSE(portraits.withdrawn(QStringLiteral("mp3quran_9_5")));

    const QList<Recitation> before = provider->allRecitations();
    // The first snapshot is not JSON and counts as missing, which is not logged as skipped; the
    // second parses, but its reciters are a number, and that fails the conversion. Hence one log
    // line, and no change to the table.
    ship("mp3quran_reciters.json", "not json");
    ship("self_hosted_reciters.json", R"({"reciters": 3})");
    DebugCapture debug;
    awaitTask(shipped.loadShipped(&bundle));
    EXPECT_EQ(provider->allRecitations(), before);
    EXPECT_EQ(debug.count(QStringLiteral("[QuranAudio] shipped catalogue skipped")), 1);
}

// The public service's own answer, trimmed to one Hafs and one Qalun
// reciter: every reading is asked for, the recordings are known by the
// reciters' names, the Qalun one is listed ahead and offers only its surahs.
TEST_F(QuranAudioCatalogRefreshTest, ThePublicServicesAnswerListsItsReadingsQalunFirstAndByName) {
    publicServer.on(QStringLiteral("/api/v3/reciters"), 200, fixture("public_reciters_v3.json"));
    publicServer.on(QStringLiteral("/api/v3/ayat_timing/reads"), 200, "[]");
    hosts.insert(QLatin1String(kQuranAudioCatalogHostKey), publicServer.url(QString()).toString());
    awaitTask(refresh.refresh(), 10000);
    QStringList targets;
    for (const LocalHttpRequest& r : publicServer.requests()) targets << QString::fromLatin1(r.target);
    targets.sort();
    // No rewaya appears in the target, because the refresh calls loadCatalog without one.
    EXPECT_EQ(targets, (QStringList{"/api/v3/ayat_timing/reads", "/api/v3/reciters?language=ar"}));

    // The built-in entry of this recording takes the catalogue's name and folder.
    const Recitation qalun = provider->getRecitation(QStringLiteral("mp3quran_212_212"));
    EXPECT_EQ(qalun.arabicName, QStringLiteral("قارئ برواية قالون"));
    EXPECT_EQ(qalun.riwayah, QStringLiteral("قالون عن نافع - مرتل"));
    EXPECT_EQ(provider->getSurahAudioUrl(qalun.id, 114),
              QStringLiteral("https://server10.public.example/qalun/114.mp3"));
    for (int surah : {1, 2, 114}) EXPECT_TRUE(qalun.hasSurah(surah)) << surah;
    // The surahs just outside the offered ones are the edge to watch: 3 follows 2 and 113 precedes
    // 114, and neither may be taken as part of a range.
    for (int surah : {3, 113}) EXPECT_FALSE(qalun.hasSurah(surah)) << surah;
    // A surah the recording lacks gives an exception and not an address.
    EXPECT_THROW(provider->getSurahAudioUrl(qalun.id, 3), QuranAudioException);

    const QList<Recitation> listed = provider->recitationList();
    // Stops the test here when the list is empty, because last() needs at least one entry.
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_EQ(listed.last().id, QStringLiteral("mp3quran_300_301"));
    EXPECT_EQ(listed.last().arabicName, QStringLiteral("قارئ برواية حفص"));
    // Surah numbers are padded to three digits in file names: 2 becomes 002.mp3, while 114 stays
    // 114.mp3.
    EXPECT_EQ(provider->getSurahAudioUrl(listed.last().id, 2),
              QStringLiteral("https://server8.public.example/hafs/002.mp3"));
    // Everything ahead of the last entry must be a Qalun recording, the built-in ones included, so
    // the Hafs one stands behind them all.
    for (const Recitation& r : listed.mid(0, listed.size() - 1))
        EXPECT_TRUE(r.riwayah.contains(QStringLiteral("قالون"))) << r.id.toStdString();
}

TEST(RecitationHostPreferenceTest, ThePublicServiceIsTheDefaultUntilTheUserEmptiesIt) {
    TempDir dir;
    Preferences prefs(dir.file(QStringLiteral("prefs.json")));
    // The instance points at a local object, so it has to be taken back before this test returns.
    Preferences::setInstance(&prefs);
    EXPECT_EQ(recitationHostPreference(kQuranAudioCatalogHostKey), QStringLiteral("https://mp3quran.net"));
    EXPECT_EQ(preferredMp3QuranTimingEndpoint(), QUrl(QStringLiteral("https://mp3quran.net/api/v3/ayat_timing")));
    // The maker's server has no default.
    EXPECT_EQ(recitationHostPreference(kQuranAudioServerHostKey), QString());
    EXPECT_FALSE(preferredTimingBase());

    // Spaces alone count as a host the user emptied, not as one never set, so the default does not
    // come back and the timing endpoint goes with it.
    prefs.setString(QString::fromLatin1(kQuranAudioCatalogHostKey), QStringLiteral("  "));
    EXPECT_EQ(recitationHostPreference(kQuranAudioCatalogHostKey), QString());
    EXPECT_FALSE(preferredMp3QuranTimingEndpoint());
    // prefs is destroyed when the test ends; without this line a later test would reach it through
    // a dangling pointer.
    Preferences::setInstance(nullptr);
}

TEST_F(QuranAudioCatalogRefreshTest, WithoutAServerTheRefreshSaysItIsOffAndTheTableStays) {
    const QList<Recitation> before = provider->allRecitations();
    // Written out instead of EXPECT_THROW so that the text of the exception can be compared with
    // what the refresh shows in message.
    try {
        awaitTask(refresh.refresh());
        ADD_FAILURE() << "the refresh did not fail";
    } catch (const QuranAudioException& e) {
        EXPECT_EQ(e.message(), quranAudioCatalogOffMessage());
    }
    EXPECT_EQ(refresh.message.value(), quranAudioCatalogOffMessage());
    EXPECT_EQ(provider->allRecitations(), before);

    // A host that is set but unusable fails before any request, and the message quotes it so that
    // the listener can see which address to correct.
    hosts.insert(QLatin1String(kQuranAudioCatalogHostKey), QStringLiteral("ftp://example/"));
    EXPECT_THROW(awaitTask(refresh.refresh()), QuranAudioException);
    EXPECT_TRUE(refresh.message.value().contains(QStringLiteral("ftp://example/")));

    // A public server that fails is reported; the table stays.
    publicServer.on(QStringLiteral("/api/v3/reciters"), 500, "down");
    hosts.insert(QLatin1String(kQuranAudioCatalogHostKey), publicServer.url(QString()).toString());
    EXPECT_THROW(awaitTask(refresh.refresh(), 10000), QuranAudioException);
    // No answer is set up for the reads path here, yet the message is certain: loadCatalog keeps
    // the reciters' failure ahead of that of the reads.
    EXPECT_EQ(refresh.message.value(), quranAudioCatalogRefusedMessage(500));
    EXPECT_EQ(provider->allRecitations(), before);
}

// A stored catalogue that does not read, with no server reachable: it is
// set aside, the table keeps what comes with the program, and the listener
// is told the stored list was damaged, not that the network failed.
TEST_F(QuranAudioCatalogRefreshTest, ADamagedStoredCatalogueIsSetAsideAndSaidSoOffline) {
    const QList<Recitation> shipped = provider->allRecitations();
    // The file is written by hand before the store has saved anything, so its folder may not exist
    // yet.
    QDir().mkpath(store->root());
    const QString stored = store->root() + QStringLiteral("/catalog.json");
    QFile file(stored);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Cut off inside a string, as a write that stopped midway would leave it; the parse fails
    // before the entries are looked at.
    file.write(R"({"version": 1, "recitations": [{"id": "half)");
    file.close();
    publicServer.on(QStringLiteral("/api/v3/reciters"), 500, "down");
    hosts.insert(QLatin1String(kQuranAudioCatalogHostKey), publicServer.url(QString()).toString());

    DebugCapture debug;
    // loadSaved has to run before the refresh: it notices the damage and remembers it for the
    // message checked below.
    awaitTask(refresh.loadSaved());
    EXPECT_FALSE(QFile::exists(stored));
    // The name of the moved file ends in the time of the move, so it is looked up by pattern.
    EXPECT_EQ(QDir(store->root()).entryList({QStringLiteral("catalog.json.damaged-*")}).size(), 1);
    EXPECT_EQ(debug.count(QStringLiteral("[QuranAudio] stored catalogue damaged")), 1);
    EXPECT_THROW(awaitTask(refresh.refresh(), 10000), QuranAudioException);
    // The server's 500 is what gets thrown, but the word about the stored list takes its place in
    // message.
    EXPECT_EQ(refresh.message.value(), quranAudioDamagedCatalogueMessage());
    EXPECT_EQ(provider->allRecitations(), shipped);

    // Once a server answers, the list it gives is stored and the word goes.
    publicServer.on(QStringLiteral("/api/v3/reciters"), 200, fixture("reciters_envelope.json"));
    publicServer.on(QStringLiteral("/api/v3/ayat_timing/reads"), 200, fixture("timing_reads.json"));
    awaitTask(refresh.refresh(), 10000);
    // The successful refresh also forgets the damage, so a later failure would be told by its own
    // cause.
    EXPECT_TRUE(refresh.message.value().isEmpty());
    EXPECT_TRUE(QFile::exists(stored));
}

// What a hostile or broken server can answer for the reciters list: each
// is refused with its reason, said to the listener, and the table and the
// stored catalogue stay as the last good answer left them.
TEST_F(QuranAudioCatalogRefreshTest, EveryFaultyAnswerIsRefusedAndTheLastGoodCatalogueStays) {
    publicServer.on(QStringLiteral("/api/v3/ayat_timing/reads"), 200, fixture("timing_reads.json"));
    publicServer.on(QStringLiteral("/api/v3/reciters"), 200, fixture("reciters_envelope.json"));
    hosts.insert(QLatin1String(kQuranAudioCatalogHostKey), publicServer.url(QString()).toString());
    // A good refresh comes first, so that the table and the store hold something a faulty answer
    // could spoil.
    awaitTask(refresh.refresh(), 10000);
    const QList<Recitation> before = provider->allRecitations();
    const QList<Recitation> stored = awaitTask(store->readCatalog());
    ASSERT_FALSE(stored.isEmpty());

    // A list of reciters just past the limit, valid JSON to its end.
    QByteArray huge = R"({"reciters": [)";
    // The loop stops at the first size above 4194304 bytes, so the answer passes the limit by less
    // than one entry.
    while (huge.size() <= kQuranAudioCatalogMaxBytes)
        huge +=
            R"({"id": 1, "name": "قارئ", "moshaf": [{"id": 5, "name": "قالون عن نافع", "server": "https://a.example/x/"}]},)";
    // Dropping the last comma takes one byte and the closing brackets add two, so the text ends as
    // valid JSON and is still past the limit: its size alone is what gets it refused.
    huge.chop(1);
    huge += "]}";
    LocalHttpResponse unannounced{200, {}, huge, false};
    // Sixteen chunks of 256 KiB make exactly 4 MiB, so it is the remainder after them that crosses
    // the limit.
    unannounced.chunkSize = 256 * 1024;
    LocalHttpResponse cut{200, {}, fixture("reciters_envelope.json")};
    // The connection ends after 40 bytes of the body. That is a transport failure, so the listener
    // is told the service was not reached, not that the list is damaged.
    cut.dropAfterBodyBytes = 40;
    const QString elsewhere = QStringLiteral("http://recitations.example");
    // A row with an empty host is served by publicServer with the given answer; a row with a host
    // uses that address instead, and its answer plays no part.
    const struct {
        const char* name;
        LocalHttpResponse answer;
        QString host;
        QString told;
    } cases[] = {
        {"too large, announced", {200, {}, huge}, {}, quranAudioCatalogTooLargeMessage()},
        {"too large, unannounced", unannounced, {}, quranAudioCatalogTooLargeMessage()},
        {"not JSON", {200, {}, "<html>busy</html>"}, {}, quranAudioCatalogDamagedMessage()},
        {"not UTF-8", {200, {}, "{\"reciters\": \"\xE9\"}"}, {}, quranAudioCatalogDamagedMessage()},
        {"cut midway", cut, {}, quranAudioCatalogUnreachableMessage()},
        {"sent to plain http elsewhere",
         {302, {{"Location", "http://recitations.example/api/v3/reciters"}}, {}},
         {},
         quranAudioInsecureRedirectMessage()},
        {"a plain http host", {}, elsewhere, quranAudioInsecureHostMessage(elsewhere)},
    };
    // The rows share one refresh, one table and one store, so a row that changed anything would
    // also show up in the rows after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        publicServer.on(QStringLiteral("/api/v3/reciters"), c.answer);
        hosts.insert(QLatin1String(kQuranAudioCatalogHostKey),
                     c.host.isEmpty() ? publicServer.url(QString()).toString() : c.host);
        // Counted before the refresh, so that the plain http row can show that no request reached
        // the server during it.
        const int asked = int(publicServer.requests().size());
        DebugCapture debug;
        EXPECT_THROW(awaitTask(refresh.refresh(), 10000), QuranAudioException);
        EXPECT_EQ(refresh.message.value(), c.told);
        EXPECT_EQ(provider->allRecitations(), before);
        // Read back from the store and not from the table, since a refused answer must leave the
        // file alone as well.
        EXPECT_EQ(awaitTask(store->readCatalog()), stored);
        if (!c.host.isEmpty()) {
            EXPECT_EQ(int(publicServer.requests().size()), asked);  // nothing was asked
            EXPECT_TRUE(debug.contains(QStringLiteral("plain http refused for recitations.example")));
        }
    }
}

TEST(RecitationServerBaseTest, HostsBecomeWebBaseAddresses) {
    EXPECT_EQ(recitationServerBase(QStringLiteral(" audio.example ")), QUrl(QStringLiteral("https://audio.example")));
    // Plain http is accepted for the loopback address, port and path kept, while the same scheme
    // with a public host is refused at the end of this test.
    EXPECT_EQ(recitationServerBase(QStringLiteral("http://127.0.0.1:8080/base")),
              QUrl(QStringLiteral("http://127.0.0.1:8080/base")));
    EXPECT_FALSE(recitationServerBase(QString()));
    EXPECT_FALSE(recitationServerBase(QStringLiteral("file:///etc")));
    EXPECT_FALSE(recitationServerBase(QStringLiteral("http://audio.example")));
}

}  // namespace
