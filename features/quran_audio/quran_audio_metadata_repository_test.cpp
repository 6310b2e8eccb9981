/*
 * Tests the reading and lookup of ayah timings, then the repositories that supply them: the
 * downloaded file, the shipped assets with their updates, the two server sources and the fallback
 * chain. The early helpers build recitations, a provider and JSON objects, and the later tests
 * wrap them in temporary folders, a local HTTP server or scripted sources. Much of the checking is
 * about caching, so the order of steps inside a test matters: a lookup often runs first just to
 * fill a cache, and the next one shows whether a change was noticed. Request counters and
 * differing ayah numbers reveal which source or file gave an answer.
 */
#include "features/quran_audio/quran_audio_metadata_repository.h"

#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/quran_audio_timing_updates.h"
#include "platform/assets/asset_bundle.h"
#include "testing/await_task.h"
#include "testing/fixtures.h"
#include "testing/local_http_server.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QUrlQuery>

#include <cstdio>

namespace {

using std::chrono::milliseconds;

QByteArray fixture(const char* name) {
    return fixtures::readSource(QStringLiteral("features/quran_audio/test_fixtures/") + QLatin1String(name));
}

// Timing files where a test puts them.
class TimingPathStore : public NoopQuranAudioCacheStore {
public:
    // Read when the lookup runs, so a test can point it elsewhere between calls on the same
    // repository; reset, it stands for a recitation without downloaded timings.
    std::optional<QString> timingPath;
    QCoro::Task<std::optional<QString>> getLocalTimingPath(QString, int) override {
        const std::optional<QString> copy = timingPath;
        co_return copy;
    }
};

Recitation recitation(const QString& id, std::optional<qint64> readId = std::nullopt) {
    Recitation r;
    r.id = id;
    r.reciterId = id;
    r.server = QStringLiteral("https://h/") + id + QLatin1Char('/');
    r.audioType = QuranAudioType::surahWithAyahTimestamps;
    r.timingReadId = readId;
    // Surah 2 has three ayahs here, the limit that makes a request for ayah 4 fail in the file
    // source test.
    r.ayahCounts.insert(2, 3);
    return r;
}

// The default list holds one recitation, r1 with timing read 75; an id outside the list is unknown
// to the repositories built on this provider.
std::shared_ptr<QuranAudioSourceProvider> providerOf(std::shared_ptr<QuranAudioCacheStore> store,
                                                     QList<Recitation> list = {recitation(QStringLiteral("r1"), 75)}) {
    return std::make_shared<QuranAudioSourceProvider>(std::move(store), list);
}

// No timings and timings without ayahs both give an empty list, so tests that need to tell them
// apart check the optional itself.
QList<int> ayahNumbers(const std::optional<SurahAyahTimings>& timings) {
    QList<int> out;
    if (timings)
        for (const AyahTiming& t : timings->ayahs) out << t.ayah;
    return out;
}

// Text that does not parse gives an empty object and no error, so a malformed literal would look
// like one with missing members.
QJsonObject objectOf(const QByteArray& text) { return QJsonDocument::fromJson(text).object(); }

TEST(AyahTimingTest, JsonFormsReadTruncatedNumbersAndRejectMissingMembers) {
    const SurahAyahTimings s = SurahAyahTimings::fromJson(objectOf(fixture("timing_surah_002.json")));
    EXPECT_EQ(ayahNumbers(s), (QList<int>{1, 2, 3}));
    EXPECT_EQ(s.ayahs[1].end, milliseconds(11875));
    EXPECT_EQ(SurahAyahTimings::fromJson(s.toJson()), s);
    // A null "ayahs" member is read as an empty list, unlike the missing or wrongly typed members
    // in the loop below, which throw.
    EXPECT_TRUE(SurahAyahTimings::fromJson(objectOf(R"({"reciter_id":"r","surah":1,"ayahs":null})")).ayahs.isEmpty());
    EXPECT_EQ(s.timingForAyah(3)->start, milliseconds(11875));
    EXPECT_FALSE(s.timingForAyah(4));
    // Whole milliseconds are cut, not rounded.
    EXPECT_EQ((AyahTiming{1, std::chrono::microseconds(1'000'900), std::chrono::microseconds(1'999'999)}.startMs()),
              1000);
    // 1,999,999 microseconds are 1999.999 ms, which rounding would turn into 2000.
    EXPECT_EQ((AyahTiming{1, std::chrono::microseconds(0), std::chrono::microseconds(1'999'999)}.endMs()), 1999);

    for (const char* bad : {R"({"surah":1,"ayahs":[]})", R"({"reciter_id":"r","ayahs":[]})",
                            R"({"reciter_id":"r","surah":1,"ayahs":[{"ayah":1,"start_ms":0}]})",
                            R"({"reciter_id":"r","surah":1,"ayahs":[{"ayah":"1","start_ms":0,"end_ms":1}]})"})
        EXPECT_THROW(SurahAyahTimings::fromJson(objectOf(bad)), AppError) << bad;
}

TEST(AyahTimingTest, CompactFileKeepsGoodRowsAndFailsOnANonNumericCell) {
    // The reciter id comes from the caller, not from the file, hence the check for "me" further
    // down. Rows have the form [ayah, start, end] in milliseconds. A file without "surahs" gives
    // an empty result, while a text cell such as "0" fails the whole parse instead of dropping its
    // row.
    const QHash<int, SurahAyahTimings> surahs =
        parseCompactAyahTimings(objectOf(fixture("timing_compact_ayahs.json")), "me");
    EXPECT_EQ(QSet<int>(surahs.keyBegin(), surahs.keyEnd()), (QSet<int>{1, 2, 3}));
    // Stops the test here if the row is missing, because the next line indexes the list and must
    // not do so when it is empty.
    ASSERT_EQ(surahs[2].ayahs.size(), 1);
    EXPECT_EQ(surahs[2].ayahs[0], (AyahTiming{1, milliseconds(0), milliseconds(5200)}));
    EXPECT_EQ(surahs[3].ayahs[0], (AyahTiming{3, milliseconds(1000), milliseconds(2000)}));
    EXPECT_EQ(surahs[1].reciterId, QStringLiteral("me"));
    EXPECT_EQ(ayahNumbers(surahs[1]), (QList<int>{1, 2, 3}));
    EXPECT_TRUE(parseCompactAyahTimings(objectOf(R"({"version":1})"), "me").isEmpty());
    EXPECT_THROW(parseCompactAyahTimings(objectOf(R"({"surahs":{"1":[[1,"0",5]]}})"), "me"), AppError);
}

TEST(AyahTimingTest, PositionLookupFindsTheAyahSoundingNow) {
    const QList<AyahTiming> ayahs{{1, milliseconds(0), milliseconds(1000)},
                                  {2, milliseconds(1000), milliseconds(2500)},
                                  {3, milliseconds(3000), milliseconds(4000)}};
    // An ayah covers its start but not its end: 1000 is the end of the first and the start of the
    // second, so it gives index 1. Times in the gap from 2500 to 3000, before the first start or
    // from the last end onwards give -1. The result is a position in the list, not an ayah number.
    const struct {
        int ms;
        int index;
    } cases[] = {{-1, -1}, {0, 0}, {999, 0}, {1000, 1}, {2499, 1}, {2700, -1}, {3000, 2}, {3999, 2}, {4000, -1}};
    for (const auto& c : cases) EXPECT_EQ(ayahIndexAt(ayahs, milliseconds(c.ms)), c.index) << c.ms;
    EXPECT_EQ(ayahIndexAt({}, milliseconds(5)), -1);
}

// Timings of surah 2 for one ayah, written to the same length whatever the
// ayah, so that only the content tells one file from the other.
QByteArray oneAyah(int ayah) {
    // The equal length holds for one-digit ayahs; 10 would add a byte, and the size alone would
    // then give the change away.
    return QByteArrayLiteral(R"({"reciter_id":"r1","surah":2,"ayahs":[{"ayah":)") + QByteArray::number(ayah) +
           QByteArrayLiteral(R"(,"start_ms":0,"end_ms":1}]})");
}

// Opened for reading and writing because opening for writing alone would truncate the content just
// written. A failed assertion leaves only this helper, and the calling test goes on.
void setModified(const QString& path, const QDateTime& stamp) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
}

TEST(FileTimingSourceTest, ReadsTheDownloadedFileAgainOnlyWhenItChanges) {
    TempDir dir;
    auto store = std::make_shared<TimingPathStore>();
    const QString path = dir.write(QStringLiteral("002.json"), fixture("timing_surah_002.json"));
    store->timingPath = path;
    FileQuranAudioMetadataRepository source(providerOf(store));
    // An hour back puts the file well past the age at which its content is compared as well, so
    // the stamp alone decides whether it is read again.
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-3600);
    setModified(path, old);
    EXPECT_EQ(ayahNumbers(awaitTask(source.getSurahTimings("r1", 2))), (QList<int>{1, 2, 3}));

    // An old file whose time, size and identity are unchanged is not read
    // again; a change of any of them is seen.
    dir.write(QStringLiteral("002.json"), oneAyah(1));
    // The time is put back to the old value, so it is the size, smaller than the fixture's, that
    // shows the change.
    setModified(path, old);
    EXPECT_EQ(ayahNumbers(awaitTask(source.getSurahTimings("r1", 2))), (QList<int>{1}));
    dir.write(QStringLiteral("002.json"), oneAyah(2));
    setModified(path, old);
    // The file now holds ayah 2, but its time and size match the last read, so the cached ayah 1
    // is the expected answer. It proves that the file was not opened again.
    EXPECT_EQ(ayahNumbers(awaitTask(source.getSurahTimings("r1", 2))), (QList<int>{1})) << "read again unchanged";
    setModified(path, old.addSecs(5));
    EXPECT_EQ(ayahNumbers(awaitTask(source.getSurahTimings("r1", 2))), (QList<int>{2}));
    {
        // Replaced by rename: same size and time, another file.
        const QString next = dir.write(QStringLiteral("next.json"), oneAyah(3));
        setModified(next, old.addSecs(5));
        // The POSIX call replaces an existing target, which QFile::rename refuses to do. The moved
        // file keeps its own modification time.
        ASSERT_EQ(::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()), 0);
    }
    EXPECT_EQ(ayahNumbers(awaitTask(source.getSurahTimings("r1", 2))), (QList<int>{3}));

    // A rewrite of the same size within the tick of the last one is seen
    // from the content while the file is that young.
    const QDateTime tick = QDateTime::currentDateTimeUtc();
    dir.write(QStringLiteral("002.json"), oneAyah(4));
    setModified(path, tick);
    EXPECT_EQ(ayahNumbers(awaitTask(source.getSurahTimings("r1", 2))), (QList<int>{4}));
    dir.write(QStringLiteral("002.json"), oneAyah(5));
    // With the same tick set again, time and size equal those of the previous read; comparing
    // stamps alone would return ayah 4.
    setModified(path, tick);
    EXPECT_EQ(ayahNumbers(awaitTask(source.getSurahTimings("r1", 2))), (QList<int>{5}));

    dir.write(QStringLiteral("002.json"), "{not json");
    try {
        awaitTask(source.getSurahTimings("r1", 2));
        ADD_FAILURE() << "malformed timings were accepted";
    } catch (const QuranAudioException& e) {
        EXPECT_TRUE(
            QString::fromUtf8(e.what()).startsWith(QStringLiteral("Invalid Quran timing JSON at ") + path + ": "));
    }
    // An empty file counts as no timings, whereas the malformed text before it raises an error
    // that names the path.
    dir.write(QStringLiteral("002.json"), "");
    EXPECT_FALSE(awaitTask(source.getSurahTimings("r1", 2)));
    store->timingPath.reset();
    EXPECT_FALSE(awaitTask(source.getSurahTimings("r1", 2)));
    EXPECT_THROW(awaitTask(source.getSurahTimings("nobody", 2)), QuranAudioException);
    // The ayah is checked against the recitation's count for the surah.
    EXPECT_THROW(awaitTask(source.getAyahTiming("r1", 2, 4)), QuranAudioException);
}

// A shipped bundle with a per-surah asset for surah 2 and a compact file,
// and an update store in its own folder.
struct AssetWorld {
    // The order of these members matters: the folders come first because the bundle takes its path
    // from one, and the repository comes last because it holds plain pointers to the bundle and
    // the update store. Destruction runs the other way round, so the pointers outlive their user.
    TempDir bundleDir, supportDir;
    AssetBundle bundle{bundleDir.path()};
    // The lookup captures this object's address, so an AssetWorld must stay where it was built.
    // Having no server address, this store serves only what a test puts in its folder.
    QuranAudioTimingUpdates updates{[this] { return std::optional<QString>(supportDir.path()); },
                                    [] { return std::optional<QUrl>(); }};
    AssetQuranAudioMetadataRepository source{providerOf(std::make_shared<NoopQuranAudioCacheStore>()), &bundle,
                                             &updates};

    // The files are written after the repository has been built, so they can only be found by
    // reading at lookup time.
    AssetWorld() {
        bundleDir.write(QStringLiteral("assets/data/quran_audio/r1/002.json"), fixture("timing_surah_002.json"));
        bundleDir.write(QStringLiteral("assets/data/quran_audio/r1/ayahs.json"), fixture("timing_compact_ayahs.json"));
    }
    // Writes straight into the update folder without going through the update store, so a
    // repository that has already loaded the compact file is not told of the new one.
    void download(const QByteArray& text) { supportDir.write(QStringLiteral("r1/ayahs.json"), text); }
};

TEST(AssetTimingSourceTest, PrefersThePerSurahAssetThenTheNewerCompactFile) {
    AssetWorld w;
    // Surah 2 is in both shipped files, but the compact one has only ayah 1 for it, so three ayahs
    // prove that the per-surah asset was used. Surah 1 comes from the compact file and surah 9 is
    // in neither.
    EXPECT_EQ(ayahNumbers(awaitTask(w.source.getSurahTimings("r1", 2))), (QList<int>{1, 2, 3}));
    EXPECT_EQ(ayahNumbers(awaitTask(w.source.getSurahTimings("r1", 1))), (QList<int>{1, 2, 3}));
    EXPECT_FALSE(awaitTask(w.source.getSurahTimings("r1", 9)));
    // A revision joins the compact file's "version" and "generated" values with a slash.
    EXPECT_EQ(*awaitTask(w.source.shippedRevision("r1")), QStringLiteral("1/2024-05-30"));

    // An older download is not taken; a newer one is, but an answer given
    // stays until the update store says something new landed.
    AssetWorld older;
    // Only the download has surah 5, so finding it would mean that the file of 2024-01-01 had
    // replaced the shipped one of 2024-05-30.
    older.download(R"({"version":1,"generated":"2024-01-01","surahs":{"5":[[1,0,1]]}})");
    EXPECT_FALSE(awaitTask(older.source.getSurahTimings("r1", 5)));
    EXPECT_EQ(*awaitTask(older.source.bundledRevision("r1")), QStringLiteral("1/2024-05-30"));

    w.download(R"({"version":1,"generated":"2024-06-01","surahs":{"5":[[1,0,1]],"2":[[7,0,1]]}})");
    // Surah 5 was not asked for in this world before; what is cached is the whole compact file,
    // loaded for the earlier lookups.
    EXPECT_FALSE(awaitTask(w.source.getSurahTimings("r1", 5)));  // still the answer cached before
    AssetWorld newer;
    // Downloaded before the first lookup, so no cached compact file stands in its way. Ayah 7 of
    // surah 2 would show up below if the compact file won over the per-surah asset.
    newer.download(R"({"version":1,"generated":"2024-06-01","surahs":{"5":[[1,0,1]],"2":[[7,0,1]]}})");
    EXPECT_EQ(ayahNumbers(awaitTask(newer.source.getSurahTimings("r1", 5))), (QList<int>{1}));
    // The shipped per-surah file still wins over either compact file.
    EXPECT_EQ(ayahNumbers(awaitTask(newer.source.getSurahTimings("r1", 2))), (QList<int>{1, 2, 3}));
    EXPECT_EQ(*awaitTask(newer.source.bundledRevision("r1")), QStringLiteral("1/2024-06-01"));
}

TEST(AssetTimingSourceTest, ALandedUpdateMakesTheNextLookupReadTheCompactFileAgain) {
    LocalHttpServer server;
    AssetWorld w;
    // A second update store on the same folder, this time with a server, since the one inside
    // AssetWorld has none. The repository below must be given this store to notice what it
    // fetches.
    QuranAudioTimingUpdates updates([&] { return std::optional<QString>(w.supportDir.path()); },
                                    [&] { return std::optional<QUrl>(server.url(QStringLiteral("/timings"))); });
    AssetQuranAudioMetadataRepository source(providerOf(std::make_shared<NoopQuranAudioCacheStore>()), &w.bundle,
                                             &updates);
    // Loads and caches the shipped compact file, so the later answer for surah 5 can only come
    // from a cache that was dropped.
    EXPECT_FALSE(awaitTask(source.getSurahTimings("r1", 5)));

    const QByteArray newer =
        R"({"version":1,"generated":"2024-06-01","reciter_id":"r1","surahs":{"5":[[1,0,1],[2,1,3]]}})";
    // The revision listed here matches the "version" and "generated" values of the file served
    // next to it, and is newer than the shipped 1/2024-05-30.
    server.on(QStringLiteral("/timings/index.json"), 200, R"({"reciters":{"r1":{"revision":"1/2024-06-01"}}})");
    server.on(QStringLiteral("/timings/r1/ayahs.json"), 200, newer);
    const auto shipped = [&](QString id) { return source.shippedRevision(id); };
    EXPECT_EQ(awaitTask(updates.checkServer(shipped, {"r1"})), (QSet<QString>{"r1"}));
    EXPECT_EQ(updates.generation(), 1);
    EXPECT_EQ(ayahNumbers(awaitTask(source.getSurahTimings("r1", 5))), (QList<int>{1, 2}));
    // Nothing newer on the server: nothing stored, nothing stale.
    EXPECT_TRUE(awaitTask(updates.checkServer(shipped, {"r1"})).isEmpty());
    // The shipped revision passed in is still older than the server's, yet a file already
    // downloaded must not raise the generation again, as that would make the caches stale for
    // nothing.
    EXPECT_EQ(updates.generation(), 1);
}

TEST(PublishedTimingSourceTest, KeepsAnswersButAsksAgainAfterAnEmptyOne) {
    LocalHttpServer server;
    PublishedAyahTimingsRepository source([&] { return std::optional<QUrl>(server.url(QStringLiteral("/timings"))); });
    server.on(QStringLiteral("/timings/r1/002.json"), 200, fixture("timing_surah_002.json"));
    server.on(QStringLiteral("/timings/r1/003.json"), 200, R"({"reciter_id":"r1","surah":3,"ayahs":[]})");
    EXPECT_EQ(ayahNumbers(awaitTask(source.getSurahTimings("r1", 2))), (QList<int>{1, 2, 3}));
    EXPECT_EQ(awaitTask(source.getAyahTiming("r1", 2, 2))->start, milliseconds(5200));
    // Timings without ayahs are answered as none and are not kept, so the repeated question
    // reaches the server again.
    EXPECT_FALSE(awaitTask(source.getSurahTimings("r1", 3)));
    EXPECT_FALSE(awaitTask(source.getSurahTimings("r1", 3)));
    EXPECT_FALSE(awaitTask(source.getSurahTimings("r1", 4)));  // 404
    QStringList asked;
    for (const LocalHttpRequest& r : server.requests()) asked << r.path;
    // Two lookups in surah 2, one of them for a single ayah, cost one request, while the two for
    // surah 3 cost two. The 404 for surah 4 gives none instead of an error.
    EXPECT_EQ(asked, (QStringList{"/timings/r1/002.json", "/timings/r1/003.json", "/timings/r1/003.json",
                                  "/timings/r1/004.json"}));
}

TEST(Mp3QuranTimingSourceTest, DropsAyahZeroAndForgetsAFailedRequest) {
    LocalHttpServer server;
    int attempt = 0;
    server.on(QStringLiteral("/api/v3/ayat_timing"), [&](const LocalHttpRequest& request) {
        const QUrlQuery query(QUrl(QString::fromLatin1(request.target)).query());
        EXPECT_EQ(query.queryItemValue("surah"), QStringLiteral("2"));
        EXPECT_EQ(query.queryItemValue("read"), QStringLiteral("75"));
        // The first request fails and later ones succeed, so the second lookup can only give
        // timings if the failure was not cached.
        if (++attempt == 1) return LocalHttpResponse{500, {}, "busy"};
        return LocalHttpResponse{
            200, {}, R"([{"ayah":0,"start_time":0,"end_time":10},{"ayah":1,"start_time":0,"end_time":4100}])"};
    });
    Mp3QuranTimingRepository source(
        providerOf(std::make_shared<NoopQuranAudioCacheStore>(), {recitation("r1", 75), recitation("untimed")}),
        [&] { return std::optional<QUrl>(server.url(QStringLiteral("/api/v3/ayat_timing"))); });
    try {
        awaitTask(source.getSurahTimings("r1", 2));
        ADD_FAILURE() << "a failed request gave timings";
    } catch (const QuranAudioException& e) {
        EXPECT_STREQ(e.what(), "MP3Quran timing request failed: HTTP 500");
    }
    const std::optional<SurahAyahTimings> timings = awaitTask(source.getSurahTimings("r1", 2));
    ASSERT_EQ(ayahNumbers(timings), (QList<int>{1}));
    EXPECT_EQ(timings->ayahs[0].end, milliseconds(4100));
    EXPECT_EQ(ayahNumbers(awaitTask(source.getSurahTimings("r1", 2))), (QList<int>{1}));
    // Three lookups, two requests: the failed one, the one that succeeded, and none for the last,
    // which was answered from the cache.
    EXPECT_EQ(attempt, 2);
    EXPECT_FALSE(awaitTask(source.getSurahTimings("untimed", 2)));
    // A recitation without a timing read id gets no timings, and no request is sent for it.
    EXPECT_EQ(attempt, 2);
}

// A source that answers from a script and counts the questions.
class ScriptedSource : public QuranAudioMetadataRepository {
public:
    // "none" answers without a value, "empty" with timings that hold no ayahs, and "fail" throws;
    // the chain has to pass over all three.
    enum class Answer { none, empty, timings, fail };
    explicit ScriptedSource(Answer answer, int firstAyah = 1) : m_answer(answer), m_first(firstAyah) {}
    int asked = 0;
    QCoro::Task<std::optional<SurahAyahTimings>> getSurahTimings(QString id, int surah) override {
        // Counted before the script is followed, so a question that ends in an exception counts
        // too. Ayah questions go through this method and are counted as well.
        ++asked;
        if (m_answer == Answer::fail) throw QuranAudioException(QStringLiteral("down"));
        if (m_answer == Answer::none) co_return std::nullopt;
        SurahAyahTimings t{id, surah, {}};
        if (m_answer == Answer::timings) t.ayahs = {{m_first, milliseconds(0), milliseconds(10)}};
        co_return t;
    }
    QCoro::Task<std::optional<AyahTiming>> getAyahTiming(QString id, int surah, int ayah) override {
        const std::optional<SurahAyahTimings> t = co_await getSurahTimings(id, surah);
        co_return t ? t->timingForAyah(ayah) : std::nullopt;
    }

private:
    Answer m_answer;
    int m_first;
};

TEST(TimingChainTest, TakesTheFirstUsefulAnswerAndSkipsFailures) {
    using A = ScriptedSource::Answer;
    auto failing = std::make_shared<ScriptedSource>(A::fail);
    auto empty = std::make_shared<ScriptedSource>(A::empty);
    auto none = std::make_shared<ScriptedSource>(A::none);
    auto second = std::make_shared<ScriptedSource>(A::timings, 2);
    auto first = std::make_shared<ScriptedSource>(A::timings, 1);
    auto never = std::make_shared<ScriptedSource>(A::timings, 9);
    // The order is the point: three sources without a useful answer, then one that knows only ayah
    // 2, one that knows only ayah 1, and one that shows whether the chain went further than it had
    // to.
    FallbackQuranAudioMetadataRepository chain({failing, empty, none, second, first, never});

    const std::optional<SurahAyahTimings> timings = awaitTask(chain.getSurahTimings("r", 1));
    EXPECT_EQ(ayahNumbers(timings), (QList<int>{2}));
    EXPECT_EQ(never->asked, 0);
    // An ayah the first timed source lacks is looked for further down.
    EXPECT_EQ(awaitTask(chain.getAyahTiming("r", 1, 1))->ayah, 1);
    EXPECT_EQ(never->asked, 0);
    EXPECT_FALSE(awaitTask(chain.getAyahTiming("r", 1, 5)));
    // Neither ayah 2 nor ayah 1 is the wanted 5, so the search reaches the last source for the
    // first time; it has only ayah 9, and the answer is none.
    EXPECT_EQ(never->asked, 1);
    // When no source helps, the chain answers none and does not pass on the failure. The temporary
    // chain lives until the end of the full expression, and so through the wait.
    EXPECT_FALSE(awaitTask(FallbackQuranAudioMetadataRepository({failing, none}).getSurahTimings("r", 1)));
}

}  // namespace
