/*
 * Runs the pack store against a real HTTP server on this computer and a temporary folder, and
 * checks both what the store reports and what it leaves on disk. The fixture's server hook counts
 * each request, then lets the test's `answer` replace the response; without one, the responses
 * registered by path apply. Tests usually register every surah, override one, run a download to
 * its end and then read files, counters and observables. Plain tests beside them check the id,
 * address, size and surah-shape rules without a server.
 */
#include "data/library/library_packs.h"
#include "platform/http/http_client.h"

#include "data/library/library_pack_check.h"
#include "platform/compress/compression.h"

#include "platform/base/errors.h"
#include "testing/assert_soon.h"
#include "testing/await_task.h"
#include "testing/fixtures.h"
#include "testing/local_http_server.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace {

using namespace std::chrono_literals;

// The path the store must ask for, in the tafsir kind only. A change of the server's layout has to
// be made here too, or every registered response misses.
QString surahPath(const QString& id, int surah) {
    return QStringLiteral("/divuvaveza/tafsir/%1/%2").arg(id, LibraryPacks::surahFileName(surah));
}

// A surah file as a pack carries it: one entry, Brotli-compressed JSON.
QByteArray surahBody(int surah, const QString& text = QStringLiteral("تفسير")) {
    // The surah number is part of the text, so surah 40 holds "تفسير 40" and a file stored under
    // the wrong number would not compare equal. `text` must hold no marker such as %1, because the
    // second arg() searches the result of the first.
    return Compression::brotliEncode(QStringLiteral(R"([[1, "%1 %2"]])").arg(text).arg(surah).toUtf8());
}

// Leaves the size at 0 and the digest empty, which means nothing is announced: a test that wants
// either check to bite sets the field itself.
LibraryPackInfo pack(const QString& id, LibraryPackKind kind = LibraryPackKind::tafsir) {
    LibraryPackInfo info;
    info.id = id;
    info.title = id;
    info.kind = kind;
    return info;
}

// Each test gets its own folder, server and store. The store is only a view of the folder, so
// tests may replace it midway and go on with the same packs on disk.
class LibraryPacksTest : public ::testing::Test {
protected:
    LibraryPacksTest() {
        remakePacks(3000ms);
        // Every surah of every pack answers 200 unless a test says otherwise.
        server.onRequest([this](const LocalHttpRequest& request) -> std::optional<LocalHttpResponse> {
            // Counted before `answer` is asked, so requests that end in an error or a cut
            // connection are in the count too.
            ++hits[request.path];
            if (answer) return answer(request);
            return std::nullopt;
        });
    }
    // The timeouts are long so that a busy machine never retries a sound
    // request; a test of a slow server shortens them first.
    void remakePacks(std::chrono::milliseconds timeout) {
        // A new store starts with revision 0, no recorded failures and no stop requests; only what
        // is on disk carries over from the one before.
        LibraryPacksOptions options;
        options.root = dir.path();
        // Hands the address over directly, so neither the environment variable nor the preference
        // of the machine running the tests is read.
        options.server = [this] { return server.url(QStringLiteral("/")); };
        // Keeps retries quick: the pauses after the first and second failed attempts are 5 ms and
        // 10 ms.
        options.retryDelayUnit = 5ms;
        options.surahTimeout = timeout;
        options.catalogTimeout = timeout;
        // Surah downloads are counted by attempt: the network layer may send
        // one request twice, which the server would count as two.
        options.clientFactory = [this](const HttpTimeouts& timeouts) {
            ++attempts;
            return std::make_unique<HttpClient>(timeouts);
        };
        packs = std::make_unique<LibraryPacks>(options);
    }
    // Registers all 114 surahs. Registering a path again replaces its response, which is how a
    // test turns a single surah into a 404 afterwards.
    void serveAll(const QString& id) {
        for (int s = 1; s <= 114; ++s) server.on(surahPath(id, s), 200, surahBody(s));
    }
    QString kindDir() const { return dir.file(QStringLiteral("tafsir")); }
    int surahHits(const QString& id) const {
        int n = 0;
        for (int s = 1; s <= 114; ++s) n += hits.value(surahPath(id, s));
        return n;
    }

    TempDir dir;
    LocalHttpServer server;
    // Requests seen by the server, by path. Tests that download more than once clear it between
    // runs.
    QHash<QString, int> hits;
    // Surah attempts, retries included, as counted by the client factory. Exact expectations use
    // this count; catalogue requests are not in it.
    int attempts = 0;
    // Looked up at every request, so a test can set, swap or clear it while the same store lives
    // on. Returning nullopt leaves that one request to the registered response.
    std::function<std::optional<LocalHttpResponse>(const LocalHttpRequest&)> answer;
    // Declared last so that it is destroyed first, while the server and folder it works with still
    // exist.
    std::unique_ptr<LibraryPacks> packs;
};

// The refused ids are those that could leave the folder, split a path or clash: "x.part" would be
// the folder in which pack "x" is being downloaded, and "%2e%2e" turns into ".." once an address
// is decoded. The trailing newline catches a pattern whose end anchor also matches before a final
// line break.
TEST(LibraryPackIdTest, OnlyPlainNamesAreTaken) {
    const struct {
        const char* id;
        bool valid;
    } cases[] = {{"baghawi", true}, {"A1_b-2", true}, {"9", true},     {"", false},    {"..", false},
                 {"../x", false},   {"a/b", false},   {"a\\b", false}, {"_x", false},  {"-x", false},
                 {"x.part", false}, {"x\n", false},   {"ب", false},    {"a b", false}, {"%2e%2e", false}};
    for (const auto& c : cases) EXPECT_EQ(isValidLibraryPackId(QString::fromUtf8(c.id)), c.valid) << c.id;
    // 64 is the longest id: one leading character and 63 more.
    EXPECT_TRUE(isValidLibraryPackId(QString(64, QLatin1Char('a'))));
    EXPECT_FALSE(isValidLibraryPackId(QString(65, QLatin1Char('a'))));
}

TEST(LibraryPackServerTest, OnlyHttpsOrThisComputer) {
    EXPECT_EQ(libraryPacksBaseUrlFor(QStringLiteral("https://packs.example")).host(), QStringLiteral("packs.example"));
    EXPECT_FALSE(libraryPacksBaseUrlFor(QStringLiteral("http://127.0.0.1:8080")).isEmpty());
    EXPECT_TRUE(libraryPacksBaseUrlFor(QStringLiteral("http://packs.example")).isEmpty());
    EXPECT_TRUE(libraryPacksBaseUrlFor(QStringLiteral("ftp://packs.example")).isEmpty());
    // A setting of blanks counts as no server at all.
    EXPECT_TRUE(libraryPacksBaseUrlFor(QStringLiteral("  ")).isEmpty());
}

TEST_F(LibraryPacksTest, CatalogDecodesEntriesAndKeepsTheListForOffline) {
    server.on(QStringLiteral("/divuvaveza/tafsir/catalog.json"), 200,
              fixtures::readSource(QStringLiteral("data/library/pack_catalog_fixture.json")));
    const QList<LibraryPackInfo> list = awaitTask(packs->catalog(LibraryPackKind::tafsir));
    ASSERT_EQ(list.size(), 3);  // the climbing id is refused
    EXPECT_EQ(list[0].title, QStringLiteral("معالم التنزيل"));
    EXPECT_EQ(list[0].deathYear, 516);
    EXPECT_TRUE(list[0].vocalised);
    EXPECT_EQ(list[0].bytes, 1572864);
    EXPECT_EQ(list[1].author, QStringLiteral("A. Translator"));
    EXPECT_FALSE(list[1].vocalised);  // only the JSON true counts
    EXPECT_EQ(list[2].title, QStringLiteral("no_title"));
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("tafsir/catalog.json"))));

    // Failures of every kind fall back to the list kept last time; a 200
    // that does not decode never replaces it.
    const QByteArray kept = dir.read(QStringLiteral("tafsir/catalog.json"));
    // The "404" and "slow" bodies are valid empty lists on purpose: a store that decoded the body
    // without looking at the status, or took it after the timeout, would end up with 0 packs
    // instead of 3.
    const struct {
        const char* name;
        LocalHttpResponse response;
    } failures[] = {{"404", {404, {}, "[]"}},
                    {"500", {500, {}, "oops"}},
                    {"undecodable 200", {200, {}, "[{\"id\": 3}"}},
                    {"dropped", {200, {}, QByteArray(200, '['), true, 0, 0, 0, 10}},
                    {"slow", {200, {}, "[]", true, 2000}}};
    for (const auto& f : failures) {
        // The slow answer waits 2000 ms, well past a 400 ms timeout. The store is new in each
        // round, so the three packs can only come from the copy on disk, not from memory.
        remakePacks(f.response.delayBeforeHeadersMs > 0 ? 400ms : 3000ms);
        answer = [&](const LocalHttpRequest&) { return std::optional<LocalHttpResponse>(f.response); };
        const QList<LibraryPackInfo> again = awaitTask(packs->catalog(LibraryPackKind::tafsir));
        EXPECT_EQ(again.size(), 3) << f.name;
        EXPECT_EQ(dir.read(QStringLiteral("tafsir/catalog.json")), kept) << f.name;
    }
}

TEST_F(LibraryPacksTest, CatalogWithoutServerOrCopyIsEmpty) {
    LibraryPacksOptions options;
    options.root = dir.path();
    options.server = [] { return QUrl(); };
    LibraryPacks offline(options);
    EXPECT_FALSE(offline.hasServer());
    EXPECT_TRUE(awaitTask(offline.catalog(LibraryPackKind::translation)).isEmpty());
    // Without a server a download gives false; it does not throw.
    EXPECT_FALSE(awaitTask(offline.download(pack(QStringLiteral("p")))));
    // Only the catalogue call above used the translation kind, so it made this folder although it
    // had nothing to store. The folder's name is the plural, unlike "tafsir".
    EXPECT_TRUE(QFileInfo(dir.file(QStringLiteral("translations"))).isDir());
}

TEST_F(LibraryPacksTest, DownloadInstallsAndMissingSurahStaysAbsent) {
    serveAll(QStringLiteral("p1"));
    // A 404 for one surah means the pack has none there. It does not fail the download, unlike the
    // 500 and 503 answers in the tests below.
    server.on(surahPath(QStringLiteral("p1"), 9), 404, "no");
    QList<double> fractions;
    auto sub = packs->progress.subscribe([&](const QMap<QString, double>& m) {
        // Maps without the pack are skipped, since value() would give 0 for it once the download
        // has ended and its entry is gone.
        if (m.contains(QStringLiteral("p1"))) fractions.append(m.value(QStringLiteral("p1")));
    });
    EXPECT_TRUE(awaitTask(packs->download(pack(QStringLiteral("p1"))), 20000));
    // The whole install raises the revision by one, not once per file.
    EXPECT_EQ(packs->revision.value(), 1);
    EXPECT_TRUE(packs->progress.value().isEmpty());
    // One value more than there are surahs, so the absent surah 9 must move the progress as well.
    ASSERT_EQ(fractions.size(), 115);
    EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
    const QString folder = packs->folderOf(LibraryPackKind::tafsir, QStringLiteral("p1"));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral(".part")));
    EXPECT_EQ(packs->surahBytes(folder, 8), surahBody(8));
    EXPECT_FALSE(packs->surahBytes(folder, 9).has_value());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 113);  // nothing half-written is left
    const QList<LibraryPackInfo> installed = packs->installed(LibraryPackKind::tafsir);
    ASSERT_EQ(installed.size(), 1);
    EXPECT_EQ(installed[0].id, QStringLiteral("p1"));
}

TEST_F(LibraryPacksTest, DroppedConnectionIsRetriedAndTheDownloadGoesOn) {
    serveAll(QStringLiteral("p"));
    int drops = 0;
    answer = [&](const LocalHttpRequest& r) -> std::optional<LocalHttpResponse> {
        // The counter moves only for surah 40, as the path is compared first. Requests 1 and 2 are
        // cut; request 3 makes it 3, which is over 2, and gets the registered file.
        if (r.path != surahPath(QStringLiteral("p"), 40) || ++drops > 2) return std::nullopt;
        return LocalHttpResponse{200, {}, QByteArray(100, 'x'), true, 0, 0, 0, 5};
    };
    EXPECT_TRUE(awaitTask(packs->download(pack(QStringLiteral("p"))), 20000));
    EXPECT_EQ(drops, 3);
    // The cut answers carried "x" bytes. Equality with the real body shows that none of them were
    // kept in front of it.
    EXPECT_EQ(packs->surahBytes(packs->folderOf(LibraryPackKind::tafsir, QStringLiteral("p")), 40), surahBody(40));
}

TEST_F(LibraryPacksTest, FailuresKeepThePartFolderAndTheNextDownloadResumes) {
    serveAll(QStringLiteral("p"));
    // The last number is how often surah 5 is tried: an error status ends the download at once,
    // while a cut connection or a timeout is tried three times.
    const struct {
        const char* name;
        LocalHttpResponse response;
        int requestsForSurah;
    } cases[] = {{"500", {500, {}, "down"}, 1},
                 {"dropped three times", {200, {}, QByteArray(100, 'x'), true, 0, 0, 0, 5}, 3},
                 {"slow three times", {200, {}, "late", true, 2000}, 3}};
    for (const auto& c : cases) {
        hits.clear();
        attempts = 0;
        // Clears the pack installed at the end of the previous round, along with any part folder,
        // so that each case starts from nothing.
        QDir(dir.file(QStringLiteral("tafsir"))).removeRecursively();
        answer = [&](const LocalHttpRequest& r) -> std::optional<LocalHttpResponse> {
            if (r.path == surahPath(QStringLiteral("p"), 5)) return c.response;
            return std::nullopt;
        };
        if (c.response.delayBeforeHeadersMs > 0) remakePacks(400ms);
        EXPECT_FALSE(awaitTask(packs->download(pack(QStringLiteral("p"))), 20000)) << c.name;
        // Long timeouts again for the resumed download, which runs in a new store: the part folder
        // is all it has to resume from.
        remakePacks(3000ms);
        // At least, not exactly, because the network layer may repeat a request by itself.
        EXPECT_GE(hits.value(surahPath(QStringLiteral("p"), 5)), c.requestsForSurah) << c.name;
        // Surahs 1 to 4 take one attempt each, then surah 5 takes its own: 5 in total after a 500,
        // 7 after three drops.
        EXPECT_EQ(attempts, 4 + c.requestsForSurah) << c.name;
        EXPECT_TRUE(packs->progress.value().isEmpty()) << c.name;
        EXPECT_TRUE(packs->installed(LibraryPackKind::tafsir).isEmpty()) << c.name;
        const QString part = dir.file(QStringLiteral("tafsir/p.part"));
        EXPECT_EQ(QDir(part).entryList(QDir::Files),
                  (QStringList{QStringLiteral("001.json.br"), QStringLiteral("002.json.br"),
                               QStringLiteral("003.json.br"), QStringLiteral("004.json.br")}))
            << c.name;

        answer = nullptr;
        hits.clear();
        attempts = 0;
        EXPECT_TRUE(awaitTask(packs->download(pack(QStringLiteral("p"))), 20000)) << c.name;
        EXPECT_EQ(hits.value(surahPath(QStringLiteral("p"), 1)), 0) << c.name;
        // 114 less the four files already in the part folder.
        EXPECT_EQ(attempts, 110) << c.name;
    }
}

// What a hostile or broken server can send for a pack that is already
// installed: each fails with its reason, and the installed copy stays as it
// was, untouched, listed, and the only thing on disk under that name.
TEST_F(LibraryPacksTest, EveryFaultyDownloadFailsWithItsReasonAndKeepsTheInstalledPack) {
    serveAll(QStringLiteral("p"));
    ASSERT_TRUE(awaitTask(packs->download(pack(QStringLiteral("p"))), 20000));
    const QString folder = packs->folderOf(LibraryPackKind::tafsir, QStringLiteral("p"));
    // The installed copy holds a different text from what the server sends below, so this one file
    // tells which copy is on disk.
    const QByteArray installedFirst = surahBody(1);
    const int revision = packs->revision.value();

    // Random bytes hardly compress, so about 300 KiB still travel after Brotli, far over the 10 +
    // 4096 bytes allowed for a pack announced at 10. The fixed seed makes every run send the same
    // bytes.
    QByteArray noise(300 * 1024, '\0');
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    qint64 served = 0;
    for (int s = 1; s <= 114; ++s) served += surahBody(s, QStringLiteral("جديد")).size();
    // Replaces the response of one surah and leaves the others alone. Both arguments are captured
    // by value, as the returned function is called long after this one has ended.
    const auto at = [](int surah, LocalHttpResponse r) {
        return [surah, r](const LocalHttpRequest& q) -> std::optional<LocalHttpResponse> {
            if (q.path == surahPath(QStringLiteral("p"), surah)) return r;
            return std::nullopt;
        };
    };
    // Every attempt at surah 3 breaks off after 4 bytes, so no number of retries within the limit
    // completes it.
    LocalHttpResponse cut{200, {}, surahBody(3, QStringLiteral("جديد")), true};
    cut.dropAfterBodyBytes = 4;
    // Sent in chunks without a length up front, so the store can only notice the excess by
    // counting the bytes as they arrive.
    LocalHttpResponse unannounced{200, {}, Compression::brotliEncode(noise), false};
    unannounced.chunkSize = 16 * 1024;
    // The attempt counts show when each fault is found. Excess size or a damaged file stops the
    // download at that surah; a total that is too small or a wrong digest shows only after all
    // 114. The digest case announces the exact size, so nothing but the digest can refuse it.
    // Being cut off is retried, hence 2 + 3, while a 503 or a refused redirect is not, hence 3.
    const struct {
        const char* name;
        std::function<std::optional<LocalHttpResponse>(const LocalHttpRequest&)> answer;
        qint64 announced;
        QString sha256;
        LibraryPackFailure failure;
        int requests;  // of all surahs, when the failure ends the download early
    } cases[] = {
        // Announced at 10 bytes, the pack grows past its margin at surah 2.
        {"larger than announced",
         at(2, {200, {}, Compression::brotliEncode(noise)}),
         10,
         {},
         LibraryPackFailure::tooLarge,
         2},
        {"larger than announced, unannounced length", at(2, unannounced), 10, {}, LibraryPackFailure::tooLarge, 2},
        {"smaller than announced", nullptr, served * 3, {}, LibraryPackFailure::mismatch, 114},
        {"wrong digest", nullptr, served, QString(64, QLatin1Char('a')), LibraryPackFailure::mismatch, 114},
        {"random bytes", at(3, {200, {}, noise.left(5000)}), 0, {}, LibraryPackFailure::damaged, 3},
        {"brotli that is not a surah",
         at(3, {200, {}, Compression::brotliEncode(R"({"not": "a surah"})")}),
         0,
         {},
         LibraryPackFailure::damaged,
         3},
        {"no entry at all",
         [](const LocalHttpRequest&) {
             // An empty array is a valid surah file with no entries, so no single file is refused
             // and the fault shows only in the sum over the whole pack.
             return std::optional<LocalHttpResponse>(LocalHttpResponse{200, {}, Compression::brotliEncode("[]")});
         },
         0,
         {},
         LibraryPackFailure::damaged,
         114},
        {"cut three times", at(3, cut), 0, {}, LibraryPackFailure::connection, 2 + 3},
        {"a server error", at(3, {503, {}, "busy"}), 0, {}, LibraryPackFailure::server, 3},
        {"sent to plain http elsewhere",
         at(3, {302, {{"Location", "http://packs.example/003.json.br"}}, {}}),
         0,
         {},
         LibraryPackFailure::insecure,
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Files left by the previous case would count as fetched and lower the number of attempts.
        QDir(folder + QStringLiteral(".part")).removeRecursively();
        for (int s = 1; s <= 114; ++s)
            server.on(surahPath(QStringLiteral("p"), s), 200, surahBody(s, QStringLiteral("جديد")));
        answer = c.answer;
        hits.clear();
        attempts = 0;
        LibraryPackInfo info = pack(QStringLiteral("p"));
        info.bytes = c.announced;
        info.sha256 = c.sha256;
        EXPECT_FALSE(awaitTask(packs->download(info), 20000));
        EXPECT_EQ(packs->lastFailure(QStringLiteral("p")), c.failure);
        EXPECT_EQ(attempts, c.requests);
        EXPECT_EQ(packs->surahBytes(folder, 1), installedFirst);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 114);
        ASSERT_EQ(packs->installed(LibraryPackKind::tafsir).size(), 1);
        // The revision must not move, as listeners would otherwise reload a set that has not
        // changed.
        EXPECT_EQ(packs->revision.value(), revision);
        EXPECT_TRUE(packs->progress.value().isEmpty());
        // A pack refused whole leaves nothing to resume from.
        if (c.failure == LibraryPackFailure::tooLarge || c.failure == LibraryPackFailure::mismatch) {
            EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral(".part")));
        }
    }

    // The same server put right: the new copy replaces the old one whole.
    answer = nullptr;
    LibraryPackInfo info = pack(QStringLiteral("p"));
    // Whatever the last case left in the part folder has this same new text, so a resumed download
    // still adds up to `served`.
    info.bytes = served;
    QList<QByteArray> files;
    for (int s = 1; s <= 114; ++s) files.append(surahBody(s, QStringLiteral("جديد")));
    QCryptographicHash digest(QCryptographicHash::Sha256);
    // The digest runs over the files' compressed bytes, joined in surah order; another order gives
    // another digest.
    for (const QByteArray& f : files) digest.addData(f);
    info.sha256 = QString::fromLatin1(digest.result().toHex()).toUpper();  // the catalogue's case does not matter
    // Only the digest is taken from the parsed entry, so that it passes through the catalogue's
    // reading as a served one would.
    info.sha256 =
        LibraryPackInfo::fromJson(QJsonObject{{"id", "p"}, {"sha256", info.sha256}}, LibraryPackKind::tafsir).sha256;
    EXPECT_TRUE(awaitTask(packs->download(info), 20000));
    EXPECT_EQ(packs->lastFailure(QStringLiteral("p")), LibraryPackFailure::none);
    EXPECT_EQ(packs->surahBytes(folder, 1), files[0]);
    // Hidden files are listed too, so a leftover temporary file under a dotted name would be
    // noticed.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 114);
}

// A file cut midway resumes from the bytes held where the server takes a
// range, and starts again from zero where it does not.
TEST_F(LibraryPacksTest, ACutFileResumesWhereTheServerAllowsIt) {
    serveAll(QStringLiteral("p"));
    const QByteArray whole = surahBody(40, QStringLiteral("نص أطول قليلًا ليقطع في وسطه"));
    // With a body of 61 bytes this is 30: the first answer stops after 30 bytes, the next request
    // asks for "bytes=30-", and the server sends the other 31 as "bytes 30-60/61".
    const qsizetype half = whole.size() / 2;
    for (const bool ranges : {true, false}) {
        SCOPED_TRACE(ranges ? "ranges" : "no ranges");
        // The second round needs the pack gone; in the first there is nothing to remove, which is
        // allowed.
        awaitTask(packs->remove(LibraryPackKind::tafsir, QStringLiteral("p")));
        QList<QByteArray> asked;
        answer = [&](const LocalHttpRequest& r) -> std::optional<LocalHttpResponse> {
            if (r.path != surahPath(QStringLiteral("p"), 40)) return std::nullopt;
            asked.append(r.header("range"));
            if (ranges && r.header("range") == "bytes=" + QByteArray::number(half) + "-")
                return LocalHttpResponse{
                    206,
                    {{"Content-Range",
                      QStringLiteral("bytes %1-%2/%3").arg(half).arg(whole.size() - 1).arg(whole.size()).toLatin1()}},
                    whole.mid(half)};
            LocalHttpResponse r200{200, {{"ETag", "\"v1\""}}, whole};
            // `asked` already holds the current request, so size 1 means the first one. Later
            // requests get the whole file.
            if (asked.size() == 1) r200.dropAfterBodyBytes = half;
            return r200;
        };
        ASSERT_TRUE(awaitTask(packs->download(pack(QStringLiteral("p"))), 20000));
        const QString folder = packs->folderOf(LibraryPackKind::tafsir, QStringLiteral("p"));
        // Without ranges the second answer is a complete 200, so the half already held must be
        // dropped; appending to it would give half a file too much.
        EXPECT_EQ(packs->surahBytes(folder, 40), whole);
        ASSERT_EQ(asked.size(), 2);
        // The range is asked for in both rounds, as only the answer's status, 206 or 200, tells
        // whether the server took it.
        EXPECT_EQ(asked[1], "bytes=" + QByteArray::number(half) + "-");
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 114);
    }
}

TEST(LibraryPackCheckTest, SizeLimitsFollowTheAnnouncedSizeUnderTheCap) {
    // The margin works both ways around the announced size. For 1,000,000 bytes it is 10,000, so
    // 1,010,000 passes, while 1,010,001 and 989,999, which is 10,001 short, do not.
    const struct {
        qint64 announced;
        qint64 total;
        bool matches;
    } cases[] = {
        {0, 1, true},  // nothing announced: any size under the cap
        {0, kLibraryPackMaxBytes, true},
        {0, kLibraryPackMaxBytes + 1, false},
        {10, 10, true},
        {10, 10 + 4096, true},  // the smallest margin
        {10, 10 + 4097, false},
        {1'000'000, 1'010'000, true},  // 1%
        {1'000'000, 1'010'001, false},
        {1'000'000, 989'999, false},                              // short of it as well
        {kLibraryPackMaxBytes, kLibraryPackMaxBytes + 1, false},  // never past the cap
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.announced << " announced, " << c.total << " received");
        EXPECT_EQ(libraryPackSizeMatches(c.announced, c.total), c.matches);
        // The limit used while bytes arrive obeys the cap as well, even for a pack announced at
        // exactly the cap, where a margin on top would pass it.
        EXPECT_LE(libraryPackByteLimit(c.announced), kLibraryPackMaxBytes);
    }
}

TEST(LibraryPackCheckTest, OnlyTheReadersShapeCountsAsASurahFile) {
    const auto entries = [](LibraryPackKind kind, const char* json) {
        return libraryPackSurahEntries(kind, Compression::brotliEncode(QByteArray(json)));
    };
    // None of the four rows makes the file damaged, yet only two count as entries: being accepted
    // and being counted are separate things.
    EXPECT_EQ(entries(LibraryPackKind::tafsir, R"([[1, "أ"], [2, "  "], [0, "مقدمة"], [3.0, "ب"]])"), 2);
    // A translation row may carry a third text. The same shape is among the refused ones for
    // tafsir below.
    EXPECT_EQ(entries(LibraryPackKind::translation, R"([[1, "a", "note"]])"), 1);
    EXPECT_EQ(entries(LibraryPackKind::tafsir, "[]"), 0);
    // Each of these breaks one rule: an array of rows, a whole number first, text after it, no
    // extra field. 287 is one more than the ayahs of the longest surah.
    for (const char* bad : {R"({"1": "x"})", R"([[1, "a", "b"]])", R"([["1", "a"]])", R"([[1, 2]])", R"([[287, "a"]])",
                            R"([[-1, "a"]])", R"([1, "a"])", R"([[1, "a"])", R"("text")"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(entries(LibraryPackKind::tafsir, bad), StateError);
    }
    // Bytes that are not Brotli throw another type than bad content does, so a caller that treats
    // both as damage has to catch both.
    EXPECT_THROW(libraryPackSurahEntries(LibraryPackKind::tafsir, QByteArray("[[1, \"a\"]]")), CompressionError);
    // The byte 0xFF never occurs in UTF-8. It has to be refused, not quietly turned into a
    // replacement character.
    EXPECT_THROW(entries(LibraryPackKind::tafsir, "[[1, \"\xff\"]]"), StateError);
}

TEST_F(LibraryPacksTest, StopEndsBeforeTheNextSurahAndSecondStartIsRefused) {
    serveAll(QStringLiteral("p"));
    answer = [&](const LocalHttpRequest& r) -> std::optional<LocalHttpResponse> {
        // The stop is asked for while surah 17 is being requested. That file is still finished and
        // kept, and surah 18 is never started.
        if (r.path == surahPath(QStringLiteral("p"), 17)) packs->cancel(QStringLiteral("p"));
        return std::nullopt;
    };
    testing_support::Running<bool> first(packs->download(pack(QStringLiteral("p"))));
    // The second start is refused only while the first is registered as running, so the test waits
    // for that. The refusal leaves the first download going.
    ASSERT_SOON(packs->isDownloading(QStringLiteral("p")));
    EXPECT_FALSE(awaitTask(packs->download(pack(QStringLiteral("p")))));
    EXPECT_FALSE(first.wait(20000));
    EXPECT_EQ(QDir(dir.file(QStringLiteral("tafsir/p.part"))).entryList(QDir::Files).size(), 17);
    answer = nullptr;
    hits.clear();
    // The same store is used, so this also shows that the earlier stop request does not outlive
    // the download it ended.
    EXPECT_TRUE(awaitTask(packs->download(pack(QStringLiteral("p"))), 20000));
    EXPECT_EQ(surahHits(QStringLiteral("p")), 114 - 17);
}

TEST_F(LibraryPacksTest, InstalledListKeepsOrderAndSurvivesDamage) {
    for (const char* id : {"a", "b"}) serveAll(QString::fromLatin1(id));
    for (const char* id : {"a", "b", "a"}) {
        LibraryPackInfo info = pack(QString::fromLatin1(id));
        info.title = QStringLiteral("عنوان ") + QString::fromLatin1(id);
        ASSERT_TRUE(awaitTask(packs->download(info), 20000));
    }
    QStringList ids;
    for (const auto& p : packs->installed(LibraryPackKind::tafsir)) ids.append(p.id);
    EXPECT_EQ(ids, (QStringList{QStringLiteral("b"), QStringLiteral("a")}));  // a reinstall goes last
    EXPECT_EQ(packs->revision.value(), 3);

    // A damaged list is rebuilt from the pack folders, titles from the kept catalogue.
    server.on(QStringLiteral("/divuvaveza/tafsir/catalog.json"), 200, R"([{"id": "a", "title": "من القائمة"}])");
    // Called only to leave a catalogue on disk, where the rebuild looks for titles.
    awaitTask(packs->catalog(LibraryPackKind::tafsir));
    dir.write(QStringLiteral("tafsir/installed.json"), "[{\"id\": ");
    const QList<LibraryPackInfo> rebuilt = packs->installed(LibraryPackKind::tafsir);
    ASSERT_EQ(rebuilt.size(), 2);
    // The order is now a, b although the installs ended as b, a: the order was known only to the
    // damaged list.
    EXPECT_EQ(rebuilt[0].title, QStringLiteral("من القائمة"));
    // The kept catalogue does not list "b", so its title falls back to the id; the title given at
    // its download was lost with the list.
    EXPECT_EQ(rebuilt[1].title, QStringLiteral("b"));

    // Removing a pack that is not installed still rewrites the list.
    awaitTask(packs->remove(LibraryPackKind::tafsir, QStringLiteral("zzz")));
    // The revision rises even when the removed pack was not there.
    EXPECT_EQ(packs->revision.value(), 4);
    EXPECT_EQ(QJsonDocument::fromJson(dir.read(QStringLiteral("tafsir/installed.json"))).array().size(), 2);
    awaitTask(packs->remove(LibraryPackKind::tafsir, QStringLiteral("a")));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("tafsir/a"))));
    ASSERT_EQ(packs->installed(LibraryPackKind::tafsir).size(), 1);
    EXPECT_EQ(packs->installed(LibraryPackKind::tafsir)[0].id, QStringLiteral("b"));
}

TEST_F(LibraryPacksTest, IdsNeverReachOutsideThePacksFolder) {
    // From the tafsir folder, "../elsewhere" leads exactly here, so a download or removal that
    // followed such an id would touch this file.
    const QString outside = dir.write(QStringLiteral("elsewhere/keep.txt"), "keep");
    // A bad id makes download() give false, while folderOf() and remove() throw.
    EXPECT_FALSE(awaitTask(packs->download(pack(QStringLiteral("../elsewhere")))));
    EXPECT_THROW(packs->folderOf(LibraryPackKind::tafsir, QStringLiteral("../elsewhere")), StateError);
    EXPECT_THROW(awaitTask(packs->remove(LibraryPackKind::tafsir, QStringLiteral(".."))), StateError);
    // A link planted under a pack's name is taken away, not followed.
    QDir().mkpath(kindDir());
    // The link points at the folder with keep.txt, so a recursive removal that went through it
    // would delete that file.
    ASSERT_TRUE(QFile::link(dir.file(QStringLiteral("elsewhere")), dir.file(QStringLiteral("tafsir/linked"))));
    awaitTask(packs->remove(LibraryPackKind::tafsir, QStringLiteral("linked")));
    EXPECT_TRUE(QFileInfo::exists(outside));
    // Asks about the link itself, since exists() follows a link and would report on its target.
    EXPECT_FALSE(QFileInfo(dir.file(QStringLiteral("tafsir/linked"))).isSymLink());
    // The bad id was turned away before anything was sent to the server.
    EXPECT_TRUE(server.requests().isEmpty());
}

}  // namespace
