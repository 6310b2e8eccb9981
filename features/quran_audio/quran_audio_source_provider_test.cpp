/*
 * Checks how the source provider orders, filters and merges recitations, builds addresses and
 * chooses between disk and stream, together with the rules for outdated copies and the records
 * kept beside downloads. Most cases start from the built-in table, completed with made-up servers
 * and names, and put a table-driven store where the disk would be. The stream tests talk to a
 * local HTTP server, so the real probe runs against real redirects, silence and web pages.
 * Coroutines are run to their end through awaitTask.
 */
#include "features/quran_audio/quran_audio_source_provider.h"

#include "features/quran_audio/quran_audio_catalog.h"
#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/quran_audio_playback_state.h"
#include "features/quran_audio/recitation_failure.h"
#include "features/quran_audio/surah_audio_record.h"
#include "testing/await_task.h"
#include "testing/debug_capture.h"
#include "testing/fixtures.h"
#include "testing/local_http_server.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Answers from a table, as the disk would.
class TableCacheStore : public NoopQuranAudioCacheStore {
public:
    // Given out for whatever id and surah is asked, so a refusal in a test must come from the
    // provider's own checks and not from the store.
    std::optional<QString> path;
    std::optional<LocalSurahAudio> description;
    // Makes describeLocalSurah throw, to stand for a file that is there but cannot be read.
    bool failDescribe = false;

    QCoro::Task<std::optional<QString>> getLocalSurahPath(QString, int) override {
        const std::optional<QString> copy = path;
        co_return copy;
    }
    QCoro::Task<std::optional<LocalSurahAudio>> describeLocalSurah(QString, int) override {
        if (failDescribe) throw FileSystemError(QStringLiteral("cannot read file"));
        const std::optional<LocalSurahAudio> copy = description;
        co_return copy;
    }
};

// Has a name, a riwaya and an address, which is what the provider needs to accept and offer it.
// Tests then change only the field they are about.
Recitation recitation(const QString& id, const QString& name, const QString& server = QStringLiteral("https://h/q/")) {
    Recitation r;
    r.id = id;
    r.reciterId = id;
    r.server = server;
    r.arabicName = name;
    r.riwayah = QStringLiteral("قالون عن نافع");
    return r;
}

QStringList idsOf(const QList<Recitation>& list) {
    QStringList ids;
    for (const Recitation& r : list) ids << r.id;
    return ids;
}

// The built-in table with a server and a reciter's name for each entry, as
// a catalogue gives them.
std::unique_ptr<QuranAudioSourceProvider> builtInsWithServers(std::shared_ptr<QuranAudioCacheStore> store = {}) {
    // Each entry gets a name of its own, so matching by reciter's name cannot pair two built-in
    // entries by accident. A null store is replaced by the provider's constructor.
    QList<Recitation> list = QuranAudioSourceProvider::builtInQaloonRecitations();
    for (Recitation& r : list) {
        r.server = QStringLiteral("https://h/") + r.id + QLatin1Char('/');
        r.arabicName = QStringLiteral("قارئ ") + r.id;
    }
    // Their hosts are made up: the first contact is answered at once.
    return std::make_unique<QuranAudioSourceProvider>(
        std::move(store), list, [](QUrl) -> QCoro::Task<std::optional<QUrl>> { co_return std::nullopt; });
}

// The ids in table order, written out separately from the table so that a changed order there
// fails a test.
const QStringList kBuiltInIds{"talvorin_qaloon",  "mp3quran_201_199", "orrinda_qaloon",   "mp3quran_212_212",
                              "mp3quran_237_287", "mp3quran_265_280", "mp3quran_274_274", "mp3quran_275_275",
                              "mp3quran_279_291", "mp3quran_44_45",   "mesquell_qaloon"};

// Counts from 1, like the places in the table: entry(1) is talvorin_qaloon and entry(11) is
// mesquell_qaloon.
QString entry(int n) { return kBuiltInIds[n - 1]; }

// Compares the table order with the display order. Places 1 and 11 are pinned, 3 and 7 follow as
// the other preferred names, and place 10 goes last because its list of surahs makes it
// incomplete.
TEST(QuranAudioSourceProviderTest, TheBuiltInTableIsOrderedPreferredFirstAndIncompleteLast) {
    const auto provider = QuranAudioSourceProvider::qaloonDefaults(nullptr);
    EXPECT_EQ(idsOf(provider->allRecitations()), kBuiltInIds);
    // Until a catalogue names the reciters none is offered: a listener
    // would see only our ids.
    for (const Recitation& r : provider->allRecitations()) {
        EXPECT_FALSE(r.arabicName) << r.id.toStdString();
        EXPECT_FALSE(r.englishName) << r.id.toStdString();
    }
    EXPECT_TRUE(provider->recitationList().isEmpty());
    EXPECT_EQ(idsOf(builtInsWithServers()->recitationList()),
              (QStringList{entry(1), entry(11), entry(3), entry(7), entry(2), entry(4), entry(5), entry(6), entry(8),
                           entry(9), entry(10)}));
    EXPECT_TRUE(provider->getRecitation(entry(1)).hasAyahTimings());
    EXPECT_EQ(provider->getRecitation(entry(11)).timingReadId, 75);
    EXPECT_TRUE(provider->getRecitation(entry(10)).isIncomplete());
}

// Reads one stored answer of a catalogue service; the second envelope is left as an empty array.
QuranAudioCatalog catalogueFixture(const char* name) {
    const QJsonDocument doc =
        fixtures::loadJson(QStringLiteral("features/quran_audio/test_fixtures/") + QLatin1String(name));
    return quranAudioCatalogFromEnvelopes(doc.object(), QJsonValue(QJsonArray()));
}

// The built-ins with the public service's catalogue and the maker's, as a
// refresh merges them: what a listener may choose, with the maker's server
// named or not.
TEST(QuranAudioSourceProviderTest, OnlyNamedRecordingsOnNamedServersAreOfferedQalunFirst) {
    // The two catalogues differ in their source label. It is the label, not the address, that ties
    // the maker's rows to makerServerNamed.
    const QList<Recitation> publicRows = catalogueFixture("public_reciters_v3.json").toRecitations({}, "MP3Quran");
    const QList<Recitation> makerRows =
        catalogueFixture("reciters_envelope.json").toRecitations({}, kSelfHostedRecitationSource);
    QStringList publicIds, makerIds;
    for (const Recitation& r : publicRows) publicIds << r.id;
    for (const Recitation& r : makerRows) makerIds << r.id;
    // Has a name and a server but no riwaya, so it must be missing from every expected list below,
    // even though it is merged with the catalogues.
    Recitation unnamedRiwaya = recitation(QStringLiteral("no_riwaya"), QStringLiteral("قارئ بلا رواية"));
    unnamedRiwaya.riwayah.clear();

    // `offered` lists the ids expected in the display list, in no particular order.
    struct Case {
        const char* what;
        bool makerNamed;
        bool catalogues;
        QStringList offered;
    };
    const Case cases[] = {
        {"built-ins alone, maker unnamed", false, false, {}},
        {"built-ins alone, maker named", true, false, {}},
        {"catalogues, maker unnamed", false, true, publicIds},
        {"catalogues, maker named", true, true, publicIds + makerIds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto provider = QuranAudioSourceProvider::qaloonDefaults(nullptr);
        // The flag is captured by value, so the function does not depend on the loop's case
        // object.
        provider->makerServerNamed = [named = c.makerNamed] { return named; };
        // The maker's rows are merged first, so the order of merging alone does not bring the
        // Qalun recordings to the front.
        if (c.catalogues) provider->mergeRecitations(makerRows + publicRows + QList<Recitation>{unnamedRiwaya});
        const QList<Recitation> list = provider->recitationList();
        QStringList ids = idsOf(list);
        // Sorted on both sides because this comparison is about which ids are offered. The order
        // is checked by the loop below.
        std::sort(ids.begin(), ids.end());
        QStringList expected = c.offered;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ids, expected);
        // Turns true at the first recording of another reading; a Qalun one after that point
        // breaks the order.
        bool otherReadingSeen = false;
        for (const Recitation& r : list) {
            EXPECT_FALSE(r.arabicName.value_or(QString()).trimmed().isEmpty()) << r.id.toStdString();
            EXPECT_FALSE(r.riwayah.trimmed().isEmpty()) << r.id.toStdString();
            const bool qalun = r.riwayah.contains(QStringLiteral("قالون"));
            EXPECT_FALSE(qalun && otherReadingSeen) << "Qalun after another reading: " << r.id.toStdString();
            otherReadingSeen = otherReadingSeen || !qalun;
        }
    }
    // The first start's reciter is the public service's Qalun recording.
    EXPECT_TRUE(publicIds.contains(kDefaultQuranReciterId));
    // The same id has to be in the built-in table too, so that the default reciter can be found
    // before a catalogue has arrived.
    const Recitation fallback =
        *QuranAudioSourceProvider::qaloonDefaults(nullptr)->recitationOrNull(kDefaultQuranReciterId);
    EXPECT_TRUE(fallback.riwayah.contains(QStringLiteral("قالون")));
}

TEST(QuranAudioSourceProviderTest, TheRankingOrdersButThePinnedTwoStayInFront) {
    auto provider = builtInsWithServers();
    // The popular group comes first in the layout, but the pinned two are then taken out of it and
    // put ahead, which leaves entry 5 in third place.
    provider->ranking.popular = {entry(5)};
    EXPECT_EQ(idsOf(provider->recitationList()).mid(0, 3), (QStringList{entry(1), entry(11), entry(5)}));

    // A hidden pinned recitation hands its place to a complete visible one
    // of the same reciter.
    provider->ranking = {};
    // Hidden entries stay in the table, so the provider can still read the name of entry 11 and
    // look for another recording under it.
    provider->ranking.hidden = {entry(11)};
    Recitation twin = recitation(QStringLiteral("twin_full"), *provider->getRecitation(entry(11)).arabicName);
    Recitation part = recitation(QStringLiteral("twin_part"), *twin.arabicName);
    // Two listed surahs make this one incomplete. It is merged ahead of the full twin, so only the
    // completeness rule can keep it from the pinned place.
    part.availableSurahs = {1, 2};
    provider->mergeRecitations({part, twin});
    const QStringList order = idsOf(provider->recitationList());
    EXPECT_EQ(order.mid(0, 2), (QStringList{entry(1), QStringLiteral("twin_full")}));
    EXPECT_FALSE(order.contains(entry(11)));
    // Incomplete entries end the list in table order, so the new one comes after entry 10.
    EXPECT_EQ(order.last(), QStringLiteral("twin_part"));

    // The maker's recordings lead only while the ranking is empty.
    provider->ranking = {};
    Recitation maker = recitation(QStringLiteral("maker_1"), QStringLiteral("قارئ"));
    maker.source = kSelfHostedRecitationSource;
    // Without this the result would depend on whether a recitation server is named, and an entry
    // from the maker's source might not be offered at all.
    provider->makerServerNamed = [] { return true; };
    provider->mergeRecitations({maker});
    // The maker's group opens the layout, but the pinned two are moved ahead of it, so its first
    // entry stands at index 2.
    EXPECT_EQ(idsOf(provider->recitationList()).indexOf(QStringLiteral("maker_1")), 2);
}

// A twin is given only when the asked id is hidden, has no timings and shares its name with an
// offered recording that has them. The cases below break one condition at a time.
TEST(QuranAudioSourceProviderTest, OnlyAHiddenUntimedRecitationHasATimedTwin) {
    auto provider = builtInsWithServers();
    const QString name = *provider->getRecitation(entry(1)).arabicName;
    // The leading spaces show that names are compared in normalized form and not letter for
    // letter.
    Recitation untimed = recitation(QStringLiteral("old_murattal"), QStringLiteral("  ") + name);
    Recitation timedButHidden = recitation(QStringLiteral("old_timed"), name);
    timedButHidden.audioType = QuranAudioType::surahWithAyahTimestamps;
    timedButHidden.timingReadId = 1;
    provider->mergeRecitations({untimed, timedButHidden});
    EXPECT_FALSE(provider->timedTwinOf(QStringLiteral("old_murattal")));  // not hidden
    // old_timed is hidden as well, so it cannot be the answer for old_murattal although it has
    // timings and the same name; entry 1 is found in its place.
    provider->ranking.hidden = {QStringLiteral("old_murattal"), QStringLiteral("old_timed")};
    EXPECT_EQ(provider->timedTwinOf(QStringLiteral("old_murattal")), entry(1));
    EXPECT_FALSE(provider->timedTwinOf(QStringLiteral("old_timed")));  // already timed
    EXPECT_FALSE(provider->timedTwinOf(QStringLiteral("nobody")));
}

TEST(QuranAudioSourceProviderTest, NamesCompareWithoutMarksAndLetterVariants) {
    // Covers doubled and outer spaces, vowel marks, a tatweel and the folded letters in one
    // string.
    EXPECT_EQ(normalizeReciterName(QStringLiteral("  أَحْمَد  إبراهيمـة ٱلى ")), QStringLiteral("احمد ابراهيمه الي"));
    // The alif with madda becomes a bare alif and the two marks after it vanish, which leaves two
    // letters.
    EXPECT_EQ(normalizeReciterName(QStringLiteral("آ\u0670\u06D6ب")), QStringLiteral("اب"));
}

TEST(QuranAudioSourceProviderTest, SurahAddressesFollowThePatternAndTheServerFolder) {
    auto provider = builtInsWithServers();
    // The address ends without a slash, so resolving a file against it replaces the last part,
    // "folder". The explicit address for surah 3 is not touched by this.
    Recitation noSlash =
        recitation(QStringLiteral("no_slash"), QStringLiteral("ن"), QStringLiteral("https://h/q/folder"));
    noSlash.surahFiles = {{3, QStringLiteral("https://cdn/3.mp3")}};
    provider->mergeRecitations({noSlash});
    EXPECT_EQ(provider->getSurahAudioUrl(entry(1), 2), QStringLiteral("https://h/talvorin_qaloon/002.mp3"));
    EXPECT_EQ(provider->getSurahAudioUrl(entry(1), 114), QStringLiteral("https://h/talvorin_qaloon/114.mp3"));
    EXPECT_EQ(provider->getSurahAudioUrl(QStringLiteral("no_slash"), 2), QStringLiteral("https://h/q/002.mp3"));
    EXPECT_EQ(provider->getSurahAudioUrl(QStringLiteral("no_slash"), 3), QStringLiteral("https://cdn/3.mp3"));
    EXPECT_EQ(provider->getSurahAudioUrl(entry(10), 12), QStringLiteral("https://h/mp3quran_44_45/012.mp3"));

    // Turns a call into the text of its failure, so that wrong input can be compared by message. A
    // call that does not throw gives a fixed text that no case below expects.
    const auto message = [&](auto call) {
        try {
            call();
        } catch (const QuranAudioException& e) {
            return e.message();
        }
        return QStringLiteral("no failure");
    };
    // Surah 2 is not among those listed for entry 10, while surah 12, asked for above, is.
    EXPECT_EQ(message([&] { provider->getSurahAudioUrl(entry(10), 2); }),
              QStringLiteral("هذه التلاوة لا تتوفر لهذه السورة."));
    EXPECT_EQ(message([&] { provider->getSurahAudioUrl(entry(1), 115); }),
              QStringLiteral("Unsupported surah number: 115"));
    EXPECT_EQ(message([&] { provider->getSurahAudioUrl(QStringLiteral("nobody"), 1); }),
              QStringLiteral("Unsupported Quran reciter: nobody"));
    // The built-in count for surah 2 is 285, so 286 is the first ayah refused and 285 the last one
    // accepted.
    EXPECT_EQ(message([&] { provider->validateAyah(entry(1), 2, 286); }),
              QStringLiteral("Unsupported ayah 2:286 for talvorin_qaloon"));
    EXPECT_NO_THROW(provider->validateAyah(entry(1), 2, 285));
    EXPECT_NO_THROW(provider->validateAyah(entry(1), 3, 0));  // no count listed
    // Until a catalogue names its folder, a built-in entry cannot stream.
    const auto bare = QuranAudioSourceProvider::qaloonDefaults(nullptr);
    // Only the fact of a failure is checked here, not its wording.
    EXPECT_NE(message([&] { bare->getSurahAudioUrl(entry(1), 1); }), QStringLiteral("no failure"));
}

TEST(QuranAudioSourceProviderTest, MergesDropIdsThatAreNotFolderNamesAndAddressesThatAreNotWeb) {
    auto provider = builtInsWithServers();
    DebugCapture debug;
    Recitation pictured = recitation(QStringLiteral("ok_1"), QStringLiteral("ق"));
    pictured.imageUrl = QStringLiteral("file:///etc/passwd");
    // One web address and one file address in the same record: the record must survive with the
    // first alone.
    pictured.surahFiles = {{1, QStringLiteral("https://cdn/1.mp3")}, {2, QStringLiteral("file:///tmp/2.mp3")}};
    provider->mergeRecitations(
        {recitation(QStringLiteral("../escape"), QStringLiteral("ق")),
         recitation(QStringLiteral("a/b"), QStringLiteral("ق")),
         recitation(QStringLiteral("local"), QStringLiteral("ق"), QStringLiteral("file:///tmp/")), pictured});
    EXPECT_FALSE(provider->recitationOrNull(QStringLiteral("../escape")));
    EXPECT_FALSE(provider->recitationOrNull(QStringLiteral("a/b")));
    EXPECT_FALSE(provider->recitationOrNull(QStringLiteral("local")));
    // Three whole entries are refused, each with one line. The picture and the surah address
    // removed from the fourth are dropped without a line, so the count stays at 3.
    EXPECT_EQ(debug.count(QStringLiteral("[QuranAudio] recitation dropped")), 3);
    const Recitation kept = provider->getRecitation(QStringLiteral("ok_1"));
    EXPECT_FALSE(kept.imageUrl);
    EXPECT_EQ(kept.surahFiles.keys(), QList<int>{1});

    // Replacing keeps places; a saved copy keeps identities only a fresher
    // source had.
    Recitation fresh = provider->getRecitation(entry(3));
    fresh.surahAudio = {{1, {48, QStringLiteral("0f3ab2")}}};
    provider->mergeRecitations({fresh});
    Recitation saved = provider->getRecitation(entry(3));
    saved.surahAudio.clear();
    // A mark that tells the saved record apart, so the check below can see that it did replace the
    // fresh one.
    saved.riwayah = QStringLiteral("saved");
    provider->mergeSavedRecitations({saved});
    EXPECT_EQ(provider->getRecitation(entry(3)).riwayah, QStringLiteral("saved"));
    // Only the identities are carried over from the replaced record; its other fields come from
    // the saved one.
    EXPECT_EQ(provider->getRecitation(entry(3)).surahAudio, fresh.surahAudio);
    // Index 2 is the third place, where entry 3 began. Replacing a record does not move it to the
    // end.
    EXPECT_EQ(idsOf(provider->allRecitations()).indexOf(entry(3)), 2);

    // A replacement clears the built-in entries as well, so one id remains.
    provider->replaceRecitations({pictured});
    EXPECT_EQ(idsOf(provider->allRecitations()), QStringList{QStringLiteral("ok_1")});
}

// Walks through the whole decision. A copy that records what it was downloaded for is judged by
// that identity alone; without one the size decides, and then the hash, if both sides have it.
TEST(SurahAudioCopyTest, OneRuleTellsCurrentFromOutdatedCopies) {
    const SurahAudioIdentity wanted{100, QStringLiteral("abcdef")};
    // Same size as `wanted` but without a hash. The last case uses it to show that a recorded
    // identity must match as a whole, not just in size.
    const SurahAudioIdentity sizeOnly{100, std::nullopt};
    struct Case {
        const char* what;
        SurahAudioIdentity identity;
        std::optional<LocalSurahAudio> local;
        bool outdated;
    } cases[] = {
        {"no intact file", wanted, std::nullopt, false},
        {"same size, no recorded hash", wanted, LocalSurahAudio{100, std::nullopt, std::nullopt}, false},
        {"same size, same hash", wanted, LocalSurahAudio{100, QStringLiteral("abcdef"), std::nullopt}, false},
        {"same size, other hash", wanted, LocalSurahAudio{100, QStringLiteral("123456"), std::nullopt}, true},
        {"other size", wanted, LocalSurahAudio{99, QStringLiteral("abcdef"), std::nullopt}, true},
        {"catalogue knows no hash", sizeOnly, LocalSurahAudio{100, QStringLiteral("123456"), std::nullopt}, false},
        // Downloaded for this very identity: current even when the served
        // file's size differs from what the catalogue states.
        {"downloaded for it", wanted, LocalSurahAudio{104, QStringLiteral("999999"), wanted}, false},
        {"downloaded for another", wanted, LocalSurahAudio{104, std::nullopt, sizeOnly}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(isOutdatedSurahCopy(c.identity, c.local), c.outdated) << c.what;
}

TEST(QuranAudioSourceProviderTest, ACurrentDownloadWinsAndAnOutdatedOneIsOnlyAFallback) {
    auto store = std::make_shared<TableCacheStore>();
    auto provider = builtInsWithServers(store);
    Recitation withIdentity = provider->getRecitation(entry(1));
    // Surah 2 is expected to have 100 bytes and this hash. Without an identity the provider would
    // not ask the store for a description at all.
    withIdentity.surahAudio = {{2, {100, QStringLiteral("abcdef")}}};
    provider->mergeRecitations({withIdentity});
    store->path = QStringLiteral("/data/002.mp3");

    // The size fits and no hash is recorded, so nothing speaks against the copy and the file is
    // played.
    store->description = LocalSurahAudio{100, std::nullopt, std::nullopt};
    ResolvedSurahAudioSource current = awaitTask(provider->resolveSurahAudioSource(entry(1), 2));
    EXPECT_EQ(current.kind, QuranAudioSourceKind::localFile);
    EXPECT_EQ(current.uri, QUrl::fromLocalFile(QStringLiteral("/data/002.mp3")));
    EXPECT_EQ(current.info.localPath, QStringLiteral("/data/002.mp3"));
    EXPECT_FALSE(current.outdatedLocalPath);

    // The size still fits but the hash differs, which is enough to make the copy outdated and turn
    // the answer to the stream.
    store->description = LocalSurahAudio{100, QStringLiteral("123456"), std::nullopt};
    ResolvedSurahAudioSource outdated = awaitTask(provider->resolveSurahAudioSource(entry(1), 2));
    EXPECT_EQ(outdated.kind, QuranAudioSourceKind::streamUrl);
    EXPECT_EQ(outdated.uri, QUrl(QStringLiteral("https://h/talvorin_qaloon/002.mp3")));
    // The old file must not appear as the chosen local path. It is offered only through
    // outdatedLocalPath.
    EXPECT_FALSE(outdated.info.localPath);
    EXPECT_EQ(outdated.outdatedLocalPath, QStringLiteral("/data/002.mp3"));

    // A store that cannot answer counts the copy as current.
    store->failDescribe = true;
    EXPECT_FALSE(awaitTask(provider->isLocalSurahOutdated(entry(1), 2)));
    // A path of spaces is treated as no file, so the store's failing description is not reached
    // and the stream is chosen.
    store->path = QStringLiteral("  ");
    EXPECT_EQ(awaitTask(provider->resolveSurahAudioSource(entry(1), 2)).kind, QuranAudioSourceKind::streamUrl);
}

// The disk has to be enough by itself: the entry has no server, so building a remote address
// throws, and that must not spoil a file that is there.
TEST(QuranAudioSourceProviderTest, AFileOnDiskPlaysBeforeAnyServerIsKnown) {
    auto store = std::make_shared<TableCacheStore>();
    // The built-in entries as they start: no server, no catalogue.
    auto provider = QuranAudioSourceProvider::qaloonDefaults(store);
    ASSERT_TRUE(provider->getRecitation(entry(1)).server.isEmpty());

    store->path = QStringLiteral("/data/001.mp3");
    const ResolvedSurahAudioSource offline = awaitTask(provider->resolveSurahAudioSource(entry(1), 1));
    EXPECT_EQ(offline.kind, QuranAudioSourceKind::localFile);
    EXPECT_EQ(offline.uri, QUrl::fromLocalFile(QStringLiteral("/data/001.mp3")));
    // Left empty, since the address could not be built; a caller may not take it for granted on a
    // local source.
    EXPECT_TRUE(offline.info.remoteUrl.isEmpty());

    // Without the file there is nothing to play, and the reason is the
    // missing server, not a crash or an empty address.
    store->path.reset();
    EXPECT_THROW(awaitTask(provider->resolveSurahAudioSource(entry(1), 1)), QuranAudioException);
    // Nor does the disk answer for a surah or reciter that is not there.
    store->path = QStringLiteral("/data/115.mp3");
    // The store would return a path for both calls, so the failures show that the surah number and
    // the id are checked before the disk is asked.
    EXPECT_THROW(awaitTask(provider->resolveSurahAudioSource(entry(1), 115)), QuranAudioException);
    EXPECT_THROW(awaitTask(provider->resolveSurahAudioSource(QStringLiteral("nobody"), 1)), QuranAudioException);
}

TEST(QuranAudioSourceProviderTest, ExplicitSurahAddressesStreamThroughTheLearntRedirect) {
    LocalHttpServer server;
    // Three kinds of answer: a relative redirect on the same host, a redirect to an address that
    // is not a web address, and a plain answer with no redirect.
    server.on(QStringLiteral("/files/002.mp3"), 302, "", {{"Location", "/x/002.mp3"}});
    server.on(QStringLiteral("/files/003.mp3"), 302, "", {{"Location", "ftp://elsewhere/003.mp3"}});
    server.on(QStringLiteral("/files/004.mp3"), 200, "audio");

    EXPECT_EQ(awaitTask(QuranAudioSourceProvider::probeRedirect(server.url(QStringLiteral("/files/002.mp3")))),
              server.url(QStringLiteral("/x/002.mp3")));
    // None for two different reasons: the first target is refused, and the second answer is not a
    // redirect at all.
    EXPECT_FALSE(awaitTask(QuranAudioSourceProvider::probeRedirect(server.url(QStringLiteral("/files/003.mp3")))));
    EXPECT_FALSE(awaitTask(QuranAudioSourceProvider::probeRedirect(server.url(QStringLiteral("/files/004.mp3")))));
    for (const LocalHttpRequest& r : server.requests()) EXPECT_EQ(r.method, QByteArray("HEAD"));

    // The provider's probe is wrapped in a counter, so the test can tell a kept hop from a new
    // question to the server.
    int probes = 0;
    auto provider = std::make_unique<QuranAudioSourceProvider>(
        nullptr, QList<Recitation>{}, [&probes](QUrl uri) -> QCoro::Task<std::optional<QUrl>> {
            ++probes;
            co_return co_await QuranAudioSourceProvider::probeRedirect(uri);
        });
    Recitation r =
        recitation(QStringLiteral("explicit"), QStringLiteral("ق"), server.url(QStringLiteral("/folder/")).toString());
    // Only surah 2 has an address of its own. Surah 5, asked for below, is built from the folder
    // and the pattern.
    r.surahFiles = {{2, server.url(QStringLiteral("/files/002.mp3")).toString()}};
    provider->mergeRecitations({r});
    EXPECT_EQ(awaitTask(provider->resolveSurahAudioSource(QStringLiteral("explicit"), 2)).uri,
              server.url(QStringLiteral("/x/002.mp3")));
    // The second request gives the same target without asking the server, which the count of 1
    // proves.
    EXPECT_EQ(awaitTask(provider->resolveSurahAudioSource(QStringLiteral("explicit"), 2)).uri,
              server.url(QStringLiteral("/x/002.mp3")));
    EXPECT_EQ(probes, 1);
    provider->forgetStreamHop(QStringLiteral("explicit"), 2);
    // With the hop forgotten the address has to be probed again, and the count rises to 2.
    awaitTask(provider->resolveSurahAudioSource(QStringLiteral("explicit"), 2));
    EXPECT_EQ(probes, 2);
    // A pattern address is asked each time, and its hop is not kept.
    EXPECT_EQ(awaitTask(provider->resolveSurahAudioSource(QStringLiteral("explicit"), 5)).uri,
              server.url(QStringLiteral("/folder/005.mp3")));
    EXPECT_EQ(probes, 3);
}

// A stream whose host takes the connection and never answers is refused
// within a second, in words, for a pattern address as for an explicit one,
// instead of leaving the player to wait out its own limit in silence.
// A host that never answers, and one that answers with a web page where the
// surah should be: neither is handed to the player, each is told in its own
// sentence within a second.
TEST(QuranAudioSourceProviderTest, AStreamHostThatNeverAnswersOrAnswersNoAudioIsToldWithinASecond) {
    LocalHttpServer server;
    LocalHttpResponse silent;
    // Far longer than the probe's limits of 900 ms, so the probe must give up on its own.
    silent.delayBeforeHeadersMs = 30000;
    LocalHttpResponse page;
    page.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    page.body = "<html><body>not here</body></html>";
    server.on(QStringLiteral("/folder/001.mp3"), silent);
    server.on(QStringLiteral("/files/002.mp3"), silent);
    server.on(QStringLiteral("/folder/003.mp3"), page);
    server.on(QStringLiteral("/files/004.mp3"), page);
    // No probe is given, so the provider uses its real one, with its real limits.
    auto provider = std::make_unique<QuranAudioSourceProvider>(nullptr, QList<Recitation>{});
    Recitation r =
        recitation(QStringLiteral("silent"), QStringLiteral("ق"), server.url(QStringLiteral("/folder/")).toString());
    // Surahs 2 and 4 have explicit addresses, while 1 and 3 go through the folder and the pattern.
    // Each failure is thus met once by either way.
    r.surahFiles = {{2, server.url(QStringLiteral("/files/002.mp3")).toString()},
                    {4, server.url(QStringLiteral("/files/004.mp3")).toString()}};
    provider->mergeRecitations({r});
    const std::pair<int, QString> cases[] = {{1, recitationServerSilentMessage()},
                                             {2, recitationServerSilentMessage()},
                                             {3, recitationNotAudioMessage()},
                                             {4, recitationNotAudioMessage()}};
    for (const auto& [surah, told] : cases) {
        SCOPED_TRACE(surah);
        QElapsedTimer clock;
        clock.start();
        try {
            awaitTask(provider->resolveSurahAudioSource(QStringLiteral("silent"), surah), 5000);
            // Reaching this line means that an address came back and no exception was thrown,
            // which would pass the trouble on to the player.
            ADD_FAILURE() << "the stream was handed to the player";
        } catch (const QuranAudioException& e) {
            EXPECT_EQ(e.message(), told);
        }
        // Holds only while the probe's limit for waiting on headers stays below a second; raising
        // the 900 ms in probeRedirect to 1000 or more would fail the two silent cases.
        EXPECT_LT(clock.elapsed(), 1000);
    }
}

// Writes a record, reads it back and asks it about files of the right and the wrong size, then
// feeds it damaged input.
TEST(SurahAudioRecordTest, RecordsAndHashesDescribeTheFileTheyWereWrittenFor) {
    TempDir dir;
    const QByteArray audio = QByteArray("ID3") + QByteArray(20000, '\x11');
    const QString file = dir.write(QStringLiteral("002.mp3"), audio);
    const QString hash = awaitTask(surahAudioHash(file));
    // The hash is the first six hex digits of the file's MD5, worked out here independently of the
    // code under test.
    EXPECT_EQ(hash, QString::fromLatin1(QCryptographicHash::hash(audio, QCryptographicHash::Md5).toHex().left(6)));

    const SurahAudioRecord record{audio.size(), hash, SurahAudioIdentity{audio.size(), hash}};
    const QString recordFile = dir.file(QStringLiteral("002.audio.json"));
    awaitTask(record.write(recordFile));
    EXPECT_EQ(awaitTask(SurahAudioRecord::read(recordFile)), record);
    // The audio and its record are the only files, so whatever was used while writing has been
    // removed or renamed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);  // no temporary file left
    EXPECT_EQ(record.describe(audio.size()), (LocalSurahAudio{audio.size(), hash, record.forIdentity}));
    // One byte more means the record was written for another file. The real size is still
    // reported, but the hash and the identity are withheld, since they no longer describe it.
    EXPECT_EQ(record.describe(audio.size() + 1), (LocalSurahAudio{audio.size() + 1, std::nullopt, std::nullopt}));

    // A list in place of an object, a size of zero, a size given as text and broken JSON: each
    // reads as no record and does not throw.
    for (const char* bad : {"[]", "{\"bytes\": 0}", "{\"bytes\": \"5\"}", "not json"}) {
        dir.write(QStringLiteral("bad.json"), bad);
        EXPECT_FALSE(awaitTask(SurahAudioRecord::read(dir.file(QStringLiteral("bad.json"))))) << bad;
    }
    // Only the size is essential. 5.9 is cut to 5, while the unusable hash and identity are left
    // out without losing the record.
    const auto loose = SurahAudioRecord::fromJson(QJsonObject{{"bytes", 5.9}, {"md5", "ABC"}, {"for", "5:xyz1"}});
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->bytes, 5);
    EXPECT_FALSE(loose->md5);
    EXPECT_FALSE(loose->forIdentity);
    // A missing file gives no record either, so a caller need not check for it first.
    EXPECT_FALSE(awaitTask(SurahAudioRecord::read(dir.file(QStringLiteral("missing.json")))));
}

}  // namespace
