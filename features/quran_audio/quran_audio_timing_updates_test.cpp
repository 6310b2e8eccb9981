/*
 * Checks the revision rules and the server check of QuranAudioTimingUpdates. The static helpers
 * are tried on tables of literal texts. The server tests then run the whole path against a local
 * HTTP server and a temporary folder: the index is fetched, its revisions are compared with the
 * stored and shipped ones, and newer files are downloaded, checked and stored. Results are read
 * from the answered ids, the generation counter, the files on disk and the requests the server
 * saw.
 */
#include "features/quran_audio/quran_audio_timing_updates.h"

#include "testing/await_task.h"
#include "testing/debug_capture.h"
#include "testing/fixtures.h"
#include "testing/local_http_server.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// A null pointer becomes no revision, so the tables below can write a missing one as nullptr.
std::optional<QString> rev(const char* text) {
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}

// A missing version counts as 0, and a missing stamp gives no revision at all. In the last two
// rows 600 spaces part the two fields: a late stamp brings a search of the whole text and keeps
// version 3, while an early stamp settles on 0 although version 4 follows.
TEST(TimingRevisionTest, ReadsTheStampFromTheHeadThenTheWholeText) {
    const QString filler(600, QLatin1Char(' '));
    const struct {
        QString text;
        std::optional<QString> revision;
    } cases[] = {
        {R"({"version": 1, "generated" : "2024-06-01", "surahs": {}})", "1/2024-06-01"},
        {R"({"generated":"x"})", "0/x"},
        {R"({"version":1,"surahs":{}})", std::nullopt},
        // The stamp only after the head: the whole text is searched.
        {R"({"version": 3,)" + filler + R"("generated": "late"})", "3/late"},
        // The stamp in the head, the version only after it.
        {R"({"generated": "x",)" + filler + R"("version": 4})", "0/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuranAudioTimingUpdates::revisionOf(c.text), c.revision) << c.text.left(40).toStdString();
}

TEST(TimingRevisionTest, OnlyFormatOneWithALaterStampIsNewer) {
    // The candidate must be of version 1, so "2/2025-01-01" loses despite its later stamp. An
    // older version loses to it whatever its stamp: "1/a" beats "0/z". A current text that does
    // not read as "number/stamp", such as "12" or "a/x", counts as none, but the same text as
    // candidate is refused.
    const struct {
        const char* candidate;
        const char* current;
        bool newer;
    } cases[] = {
        {"1/2024-06-01", "1/2024-05-30", true},
        {"1/2024-05-30", "1/2024-06-01", false},
        {"1/2024-06-01", "1/2024-06-01", false},
        {"2/2025-01-01", "1/2024-01-01", false},
        {"1/a", "0/z", true},
        {"1/a", nullptr, true},
        {"1/a", "/x", true},
        {"1/a", "a/x", true},
        {"1/a", "12", true},
        {"/x", nullptr, false},
        {"a/x", nullptr, false},
        {"12", nullptr, false},
        {nullptr, nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuranAudioTimingUpdates::isNewerRevision(rev(c.candidate), rev(c.current)), c.newer)
            << (c.candidate ? c.candidate : "none") << " vs " << (c.current ? c.current : "none");
    // With one side missing the other is taken; with both present the later stamp wins.
    EXPECT_EQ(QuranAudioTimingUpdates::newerRevision(std::nullopt, rev("1/a")), rev("1/a"));
    EXPECT_EQ(QuranAudioTimingUpdates::newerRevision(rev("1/b"), rev("1/a")), rev("1/b"));
    EXPECT_EQ(QuranAudioTimingUpdates::newerRevision(rev("1/b"), std::nullopt), rev("1/b"));
}

TEST(TimingRevisionTest, ADownloadChecksOutOnlyWhenItIsTheFileTheIndexNamed) {
    // Holds two edge cases that must pass: row [2,5,5] ends exactly where it starts, and surah 2
    // has no rows.
    const QByteArray good = R"({"version":1,"generated":"g","reciter_id":"r","surahs":{"1":[[1,0,5],[2,5,5]],"2":[]}})";
    EXPECT_TRUE(QuranAudioTimingUpdates::checksOut(good, "r", "1/g"));
    // The index is taken to have promised "1/g" for id "r". The first row passes the good body
    // under id "q"; the others keep the id and spoil the body. Surah 115 is refused even with an
    // empty list, since surahs run from 1 to 114.
    const struct {
        QByteArray body;
        const char* why;
        QString id = QStringLiteral("r");
    } bad[] = {
        {good, "another id", QStringLiteral("q")},
        {R"({"version":1,"generated":"h","reciter_id":"r","surahs":{"1":[[1,0,5]]}})", "another stamp"},
        {R"({"version":1,"generated":"g","reciter_id":"r","surahs":{"5":[[5,9000,8000]]}})", "ends before it starts"},
        {R"({"version":1,"generated":"g","reciter_id":"r","surahs":{}})", "no surahs"},
        {R"({"version":1,"generated":"g","reciter_id":"r","surahs":{"115":[]}})", "no such surah"},
        {R"({"version":1,"generated":"g","reciter_id":"r","surahs":{"1":[[1,0]]}})", "short row"},
        {R"({"version":1,"generated":"g","reciter_id":"r","surahs":{"1":[[1,"0",5]]}})", "text cell"},
        {"not json", "not JSON"},
    };
    for (const auto& c : bad) EXPECT_FALSE(QuranAudioTimingUpdates::checksOut(c.body, c.id, "1/g")) << c.why;
}

TEST(TimingUpdatesServerTest, StoresOnlyNewerCheckedFilesOfRecitationsOnTheDevice) {
    LocalHttpServer server;
    TempDir support;
    // Both lookups capture by reference, so the server and the folder are declared first and
    // outlive this object.
    QuranAudioTimingUpdates updates([&] { return std::optional<QString>(support.path()); },
                                    [&] { return std::optional<QUrl>(server.url(QStringLiteral("/timings"))); });
    server.on(QStringLiteral("/timings/index.json"), 200,
              fixtures::readSource(QStringLiteral("features/quran_audio/test_fixtures/timing_index.json")));
    const QByteArray fresh = R"({"version":1,"generated":"2024-06-01","reciter_id":"r_new","surahs":{"1":[[1,0,5]]}})";
    server.on(QStringLiteral("/timings/r_new/ayahs.json"), 200, fresh);
    // The body names another recitation than the path it is served from, so it must be refused
    // after the download.
    server.on(QStringLiteral("/timings/r_wrong_id/ayahs.json"), 200,
              R"({"version":1,"generated":"2024-06-01","reciter_id":"someone","surahs":{"1":[[1,0,5]]}})");
    // Gives every id the same shipped revision, two days older than the body served for r_new.
    const auto shipped = [](QString) -> QCoro::Task<std::optional<QString>> {
        co_return QStringLiteral("1/2024-05-30");
    };

    const QSet<QString> replaced =
        awaitTask(updates.checkServer(shipped, {"r_new", "r_wrong_id", "r_same", "r_no_revision", "r_absent"}));
    EXPECT_EQ(replaced, (QSet<QString>{"r_new"}));
    // One stored file raises the counter from 0 to 1, which tells timing caches to read again.
    EXPECT_EQ(updates.generation(), 1);
    EXPECT_EQ(support.read(QStringLiteral("r_new/ayahs.json")), fresh);
    // Read back from the stored file, not from the index or the shipped revision.
    EXPECT_EQ(*awaitTask(updates.revision("r_new")), QStringLiteral("1/2024-06-01"));
    EXPECT_FALSE(support.exists(QStringLiteral("r_wrong_id/ayahs.json")));
    // No partial file may stay beside the finished one.
    EXPECT_FALSE(support.exists(QStringLiteral("r_new/ayahs.json.part")));
    QStringList asked;
    for (const LocalHttpRequest& r : server.requests()) asked << r.path;
    // Not on the device, or not newer than the shipped file: never fetched.
    EXPECT_FALSE(asked.contains("/timings/r_elsewhere/ayahs.json"));
    EXPECT_FALSE(asked.contains("/timings/r_same/ayahs.json"));

    // A second check finds the stored file current.
    EXPECT_TRUE(awaitTask(updates.checkServer(shipped, {"r_new"})).isEmpty());
    // The shipped revision is still the older one here, so it is the stored file that stops a
    // second download; an unchanged counter keeps caches valid.
    EXPECT_EQ(updates.generation(), 1);
    // An unreachable index changes nothing.
    server.on(QStringLiteral("/timings/index.json"), 503, "down");
    EXPECT_TRUE(awaitTask(updates.checkServer(shipped, {"r_new"})).isEmpty());
    // Without a folder, both the read and the check answer empty instead of failing.
    QuranAudioTimingUpdates rootless([] { return std::optional<QString>(); },
                                     [&] { return std::optional<QUrl>(server.url(QStringLiteral("/timings"))); });
    EXPECT_FALSE(awaitTask(rootless.read("r_new")));
    EXPECT_TRUE(awaitTask(rootless.checkServer(shipped, {"r_new"})).isEmpty());
}

// No server named: nothing is asked and the log says why, once a run; a
// server that refuses changes nothing; one that answers brings the update.
TEST(TimingUpdatesServerTest, AsksOnlyANamedServerAndKeepsWhatItHadWhenItFails) {
    // One server serves all the cases, while the folder and the updates object are made anew in
    // each, so a file stored by one case cannot be found by the next.
    LocalHttpServer server;
    server.on(QStringLiteral("/timings/index.json"), 200, R"({"reciters":{"r1":{"revision":"1/2024-06-01"}}})");
    server.on(QStringLiteral("/timings/r1/ayahs.json"), 200,
              R"({"version":1,"generated":"2024-06-01","reciter_id":"r1","surahs":{"1":[[1,0,5]]}})");
    enum class Host { none, refusing, answering };
    const struct {
        const char* name;
        Host host;
        QSet<QString> replaced;
    } cases[] = {{"no host", Host::none, {}}, {"refusing", Host::refusing, {}}, {"answering", Host::answering, {"r1"}}};
    DebugCapture log;
    for (const auto& c : cases) {
        TempDir support;
        QuranAudioTimingUpdates updates([&] { return std::optional<QString>(support.path()); },
                                        [&]() -> std::optional<QUrl> {
                                            if (c.host == Host::none) return std::nullopt;
                                            // This address is not the test server, so a request
                                            // sent there cannot show up in its list.
                                            if (c.host == Host::refusing)
                                                return QUrl(QStringLiteral("http://127.0.0.1:9/timings"));
                                            return server.url(QStringLiteral("/timings"));
                                        });
        // The request list grows across cases, so only the difference within this case counts.
        const int before = int(server.requests().size());
        // The second run must answer empty in every case; for the answering server that is because
        // r1 was stored by the first. The empty function means no shipped revision is offered.
        for (int run = 0; run < 2; ++run)
            EXPECT_EQ(awaitTask(updates.checkServer({}, {"r1"})), run == 0 ? c.replaced : QSet<QString>{}) << c.name;
        EXPECT_EQ(support.exists(QStringLiteral("r1/ayahs.json")), !c.replaced.isEmpty()) << c.name;
        if (c.host != Host::answering) {
            EXPECT_EQ(int(server.requests().size()), before) << c.name;
        }
    }
    // The case without a host checks twice with one object, whose own flag holds the message back
    // the second time.
    EXPECT_EQ(log.count(QStringLiteral("timing updates: no recitation server named")), 1) << "once, not per check";
}

}  // namespace
