/*
 * Checks how word-timing files are parsed, how the server's index widens the table of covered
 * surahs, and how the repository chooses between a file on disk and the server. The parsing tests
 * feed fixture text or inline JSON straight to the parser. The repository tests build a WordWorld,
 * which joins an in-process HTTP server, a fake cache store and the repository under test, then
 * count the requests that reached the server. Coverage registered by one test stays registered for
 * the others, so the slugs used here are made up for these tests.
 */
#include "features/quran_audio/server_word_timing_repository.h"

#include "features/quran_audio/quran_audio_catalog.h"
#include "testing/await_task.h"
#include "testing/fixtures.h"
#include "testing/local_http_server.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QTest>

namespace {

using std::chrono::microseconds;

QByteArray fixture(const char* name) {
    return fixtures::readSource(QStringLiteral("features/quran_audio/test_fixtures/") + QLatin1String(name));
}

// Text that does not parse gives an empty object, so a typing slip in inline JSON shows up as
// missing members rather than as a parse error.
QJsonObject objectOf(const QByteArray& text) { return QJsonDocument::fromJson(text).object(); }

TEST(WordTimingParseTest, KeepsOnlyWellFormedWordsSortedByStartThenPosition) {
    const SurahWordAlignment a = parseSurahWordAlignment(objectOf(fixture("timing_alignment_001.json")));
    QStringList seen;
    for (const WordTiming& w : a.words) seen << QStringLiteral("%1:%2").arg(w.ayah).arg(w.position);
    EXPECT_EQ(seen, (QStringList{"1:1", "1:2", "2:1", "2:2", "2:3"}));
    EXPECT_EQ(a.words[0].word, QStringLiteral("opening"));
    EXPECT_EQ(a.words[4].word, QString());
    // 12.5 + 0.25 s and 12.5 + 0.9000004 s, to the nearest microsecond.
    EXPECT_EQ(a.words[2].start, microseconds(12'750'000));
    EXPECT_EQ(a.words[2].end, microseconds(13'400'000));
    ASSERT_EQ(a.ayahs.size(), 2);
    EXPECT_EQ(a.ayahs[0], (AyahTiming{1, microseconds(1'000'000), microseconds(3'000'000)}));
    // Ayah 2 starts with its first word at 12.75 s and ends with its last word at 14.5 s; the gap
    // after ayah 1 ends at 3 s belongs to neither.
    EXPECT_EQ(a.ayahs[1], (AyahTiming{2, microseconds(12'750'000), microseconds(14'500'000)}));
    // JSON carries whole milliseconds: 2'000'000 microseconds become 2000.
    EXPECT_EQ(a.words[1].toJson().value("start_ms").toInteger(), 2000);
}

TEST(WordTimingParseTest, WrongTypesInKeyMembersRejectTheWholeFile) {
    for (const char* bad :
         {R"({"surah":"1","segments":[]})", R"({"detected_surah":"1","segments":[]})",
          R"({"segments":[{"time_from":"0","words":[{"location":"1:1:1","start":0,"end":1}]}]})",
          R"({"segments":[{"time_from":0,"words":[{"location":"1:1:1","start":0,"end":1,"word":5}]}]})"}) {
        // The object parser throws, while the text parser turns the same failure into an empty
        // result, so callers holding raw text need no catch.
        EXPECT_THROW(parseSurahWordAlignment(objectOf(bad)), AppError) << bad;
        EXPECT_FALSE(parseSurahWordAlignmentText(bad)) << bad;
    }
    // "detected_surah" is read only without "surah".
    EXPECT_NO_THROW(parseSurahWordAlignment(objectOf(R"({"surah":1,"detected_surah":"x"})")));
    // Ayah 0 breaks the location rule, so the word is skipped without an error. That leaves no
    // words, which the text parser reports as no alignment.
    EXPECT_FALSE(parseSurahWordAlignmentText(
        R"({"segments":[{"time_from":0,"words":[{"location":"1:0:1","start":0,"end":1}]}]})"));
}

TEST(WordTimingParseTest, PositionLookupFindsTheWordSoundingNow) {
    const SurahWordAlignment a = parseSurahWordAlignment(objectOf(fixture("timing_alignment_001.json")));
    const struct {
        qint64 us;
        int index;
    } cases[] = {{999'999, -1},   {1'000'000, 0},  {2'000'000, 1},  {5'000'000, -1},
                 {12'750'000, 3}, {14'000'000, 4}, {14'500'000, -1}};
    // A word includes its start and excludes its end: 1'000'000 finds word 0, while 14'500'000,
    // the end of the last word, finds none. At 12'750'000 words 2 and 3 have both started, and the
    // later index wins. 5'000'000 falls in the pause between the ayahs.
    for (const auto& c : cases) EXPECT_EQ(a.wordIndexAt(microseconds(c.us)), c.index) << c.us;
}

TEST(WordTimingCoverageTest, TheServerIndexWidensButNeverNarrowsTheBuiltInTable) {
    EXPECT_TRUE(hasWordTimingFor("talvorin_qaloon", 114));
    EXPECT_TRUE(wordTimingSlugs().contains("orrinda_qaloon"));
    // Must run before the index is registered, because coverage is never taken away again.
    EXPECT_FALSE(hasWordTimingFor("cov_slug", 1));
    const int registered = registerServerWordTimingIndex(QJsonDocument::fromJson(R"({"reciters":{
        "cov_slug": {"surahs": [0, 1, 114, 115, "2", 3.7]},
        "talvorin_qaloon": {"surahs": [1]},
        "cov_nothing": {"surahs": [0, "x"]},
        "cov_text": "no"}})")
                                                             .object());
    // Counts slugs with at least one usable surah: cov_slug and talvorin_qaloon. cov_nothing lists
    // only 0 and a text, and cov_text is not an object.
    EXPECT_EQ(registered, 2);
    // 3.7 is cut down to surah 3, while 0 and 115 lie outside 1 to 114 and the text "2" is not
    // taken as a number.
    for (int s : {1, 3, 114}) EXPECT_TRUE(hasWordTimingFor("cov_slug", s)) << s;
    for (int s : {0, 2, 115}) EXPECT_FALSE(hasWordTimingFor("cov_slug", s)) << s;
    // The index listed only surah 1 for this slug, yet surah 2 from the built-in table still
    // counts.
    EXPECT_TRUE(hasWordTimingFor("talvorin_qaloon", 2));
    EXPECT_EQ(registerServerWordTimingIndex(QJsonValue(QStringLiteral("x"))), 0);
}

// The word file beside the audio, and what was saved there.
class WordFileStore : public NoopQuranAudioCacheStore {
public:
    std::optional<QString> wordPath;
    QStringList saved;
    // Gives the same path for every recitation and surah, so a test sets it to suit the one surah
    // it loads.
    QCoro::Task<std::optional<QString>> getLocalWordTimingPath(QString, int) override {
        const std::optional<QString> copy = wordPath;
        co_return copy;
    }
    QCoro::Task<void> saveWordTiming(QString, int, QString text) override {
        saved << text;
        co_return;
    }
};

// The members are declared in the order they are needed: the repository's initializer uses the
// store, so it comes last. The lambdas capture this, so a WordWorld must stay where it was built.
struct WordWorld {
    LocalHttpServer server;
    std::shared_ptr<WordFileStore> store = std::make_shared<WordFileStore>();
    // The word-timing server as named: the stand-in unless a test says otherwise.
    std::function<std::optional<QUrl>()> named = [this] {
        return std::optional<QUrl>(server.url(QStringLiteral("/timing-data-nemo")));
    };
    // The lambda looks up `named` on each call, so a test can swap the server after the repository
    // exists. "plain" has no slug and therefore nothing to ask the server for.
    ServerWordTimingRepository repository{
        std::make_shared<QuranAudioSourceProvider>(
            store, QList<Recitation>{recitationWithSlug("w1", "slug_w1"), recitationWithSlug("plain", std::nullopt)}),
        [this] { return named(); }};

    // Without this coverage the repository would not ask the server at all. Surah 3 is left out on
    // purpose for the tests of an uncovered surah.
    WordWorld() { registerServerWordTimingCoverage(QStringLiteral("slug_w1"), {1, 2}); }

    static Recitation recitationWithSlug(const QString& id, std::optional<QString> slug) {
        Recitation r;
        r.id = id;
        r.reciterId = id;
        r.server = QStringLiteral("https://h/") + id + QLatin1Char('/');
        r.wordTimingSlug = slug;
        return r;
    }
    int asked() const { return int(server.requests().size()); }
};

TEST(WordTimingRepositoryTest, AFetchedAlignmentIsKeptBesideTheAudioAndAnswersAyahSpans) {
    WordWorld w;
    TempDir dir;
    // An unreadable file on disk must not end the load; the repository goes on to the server.
    w.store->wordPath = dir.write(QStringLiteral("001.words.json"), "{corrupt");
    w.server.on(QStringLiteral("/timing-data-nemo/slug_w1/001.json"), 200, fixture("timing_alignment_001.json"));
    // Two callers at once share one request.
    testing_support::Running<std::optional<SurahWordAlignment>> one(w.repository.getAlignment("w1", 1));
    testing_support::Running<std::optional<SurahWordAlignment>> two(w.repository.getAlignment("w1", 1));
    ASSERT_TRUE(one.wait());
    ASSERT_TRUE(two.wait());
    EXPECT_EQ(w.asked(), 1);
    // The save may finish after the callers have their answer, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.store->saved.isEmpty(); }, 2000));
    // The server's text is stored as received, not written anew from the parsed words.
    EXPECT_EQ(w.store->saved, (QStringList{QString::fromUtf8(fixture("timing_alignment_001.json"))}));

    const std::optional<SurahAyahTimings> spans = awaitTask(w.repository.getSurahTimings("w1", 1));
    ASSERT_TRUE(spans);
    EXPECT_EQ(spans->ayahs.size(), 2);
    EXPECT_EQ(awaitTask(w.repository.getAyahTiming("w1", 1, 2))->start, microseconds(12'750'000));
    // Both ayah queries were answered from the alignment already loaded.
    EXPECT_EQ(w.asked(), 1);

    // A good file on disk is read without asking the server.
    w.repository.clearAlignments();
    // The remembered alignment had to be cleared first, or it would answer and the file would go
    // unread.
    w.store->wordPath = dir.write(QStringLiteral("001.words.json"), fixture("timing_alignment_001.json"));
    EXPECT_TRUE(awaitTask(w.repository.getAlignment("w1", 1)));
    EXPECT_EQ(w.asked(), 1);
}

TEST(WordTimingRepositoryTest, NoWordsNothingSavedAndTheNextCallAsksAgain) {
    WordWorld w;
    // The reply succeeds, but its only word sits in a segment marked basmala and gives no
    // alignment.
    w.server.on(
        QStringLiteral("/timing-data-nemo/slug_w1/002.json"), 200,
        R"({"segments":[{"time_from":0,"special_type":"basmala","words":[{"location":"2:1:1","start":0,"end":1}]}]})");
    EXPECT_FALSE(awaitTask(w.repository.getAlignment("w1", 2)));
    EXPECT_FALSE(awaitTask(w.repository.getSurahTimings("w1", 2)));
    // An empty result is not remembered, so the second call made a second request.
    EXPECT_EQ(w.asked(), 2);
    EXPECT_TRUE(w.store->saved.isEmpty());
    // Not covered, no slug, or not in the table: none, without a request.
    EXPECT_FALSE(awaitTask(w.repository.getAlignment("w1", 3)));
    EXPECT_FALSE(awaitTask(w.repository.getAlignment("plain", 1)));
    EXPECT_FALSE(awaitTask(w.repository.getAlignment("stranger", 1)));
    EXPECT_EQ(w.asked(), 2);
}

// No server named: only a file on disk gives words, nothing is asked, and
// the server could not answer (the reader then says it follows by ayah). A
// named server that refuses could answer later; one that answers does.
TEST(WordTimingRepositoryTest, TheServerIsAskedOnlyWhenNamed) {
    enum class Host { none, refusing, answering };
    // `words` is whether a load succeeds now; `couldAnswer` depends only on slug, coverage and a
    // named server, so a refused connection leaves it true.
    const struct {
        const char* name;
        Host host;
        bool words;
        bool couldAnswer;
    } cases[] = {{"no host", Host::none, false, false},
                 {"refusing", Host::refusing, false, true},
                 {"answering", Host::answering, true, true}};
    for (const auto& c : cases) {
        // A fresh world for each case starts the request count at zero.
        WordWorld w;
        w.server.on(QStringLiteral("/timing-data-nemo/slug_w1/001.json"), 200, fixture("timing_alignment_001.json"));
        if (c.host == Host::none) w.named = [] { return std::optional<QUrl>(); };
        if (c.host == Host::refusing) w.named = [] { return std::optional<QUrl>(QUrl("http://127.0.0.1:9/t")); };
        EXPECT_EQ(awaitTask(w.repository.getAlignment("w1", 1)).has_value(), c.words) << c.name;
        EXPECT_EQ(w.repository.serverCouldAnswer("w1", 1), c.couldAnswer) << c.name;
        // The refusing address is not the local test server, so its failed attempt is not counted
        // here.
        EXPECT_EQ(w.asked(), c.host == Host::answering ? 1 : 0) << c.name;
        // A recitation without a slug, or a surah its slug lacks, has no server to ask.
        EXPECT_FALSE(w.repository.serverCouldAnswer("plain", 1)) << c.name;
        EXPECT_FALSE(w.repository.serverCouldAnswer("w1", 3)) << c.name;
        if (c.host != Host::none) continue;
        TempDir dir;
        w.store->wordPath = dir.write(QStringLiteral("001.words.json"), fixture("timing_alignment_001.json"));
        // The earlier empty result was not kept, so the new file is found without clearing
        // anything.
        EXPECT_TRUE(awaitTask(w.repository.getAlignment("w1", 1))) << "a file on disk needs no server";
    }
}

}  // namespace
