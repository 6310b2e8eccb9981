/*
 * Runs the sayings pack from end to end against a local HTTP server and a temporary folder, so
 * real files, requests and SQLite databases stand behind the checks. The fixture builds a small
 * database, compresses it and records every state the pack publishes; a test then sets the
 * server's answers, awaits a call and compares its result with the states, the log, the requests
 * and the files left in the folder. Answers set on the server stay until they are replaced, and
 * states and requests add up over a whole test, so the order of steps within a test matters.
 */
#include "data/study_json/sayings_pack.h"
#include "data/study_json/sayings_repository.h"
#include "data/study_json/test_support/study_json_fixtures.h"

#include "platform/compress/compression.h"
#include "platform/sqlite/sqlite_database.h"
#include "testing/await_task.h"
#include "testing/debug_capture.h"
#include "testing/fixtures.h"
#include "testing/local_http_server.h"
#include "testing/temp_dir.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Both paths are what the pack asks for when its base address is the server's root. The second one
// ends in the file name the catalogue gives, so it must agree with the default of catalogue().
const QString kCatalogPath = QStringLiteral("/divuvaveza/sayings/catalog.json");
const QString kPackPath = QStringLiteral("/divuvaveza/sayings/sayings-3.db.br");

// Members are destroyed in reverse order, and that order matters: the subscription goes before the
// list its callback appends to, and the pack goes before the server and the folder it works with.
struct SayingsPackFixture : ::testing::Test {
    TempDir work;
    LocalHttpServer server;
    QByteArray packBytes;
    std::unique_ptr<SayingsPack> pack;
    QList<SayingsPackState> states;
    Subscription subscription;

    SayingsPackFixture() {
        const QString db = work.file(QStringLiteral("built/sayings.db"));
        QDir().mkpath(work.file(QStringLiteral("built")));
        // A real database made from SQL, so that the pack's integrity and table checks pass. The
        // compressed bytes are both what the server sends and what the catalogue describes.
        fixtures::buildDatabaseFromFile(db, QString::fromLatin1(study_json_fixtures::kSayingsSql));
        QFile file(db);
        file.open(QIODevice::ReadOnly);
        packBytes = Compression::brotliEncode(file.readAll(), 5);
        SayingsPack::Timeouts timeouts{HttpTimeouts{2000ms, 2000ms, 2000ms, 2000ms},
                                       HttpTimeouts{2000ms, 2000ms, 2000ms, 0ms}};
        // The tests reach this folder in two ways, as "support/sayings" under the work folder and
        // through folder(), so the two must stay the same place.
        pack = std::make_unique<SayingsPack>(server.url(QStringLiteral("/")),
                                             work.file(QStringLiteral("support/sayings")), timeouts);
        // Subscribing does not deliver the current value: the list stays empty until the first
        // change, which the seeding test relies on when it counts exactly one state.
        subscription = pack->state().subscribe([this](const SayingsPackState& s) { states.append(s); });
    }

    // Size and digest belong to the compressed bytes as sent, not to the database inside. The
    // "sayings" count has no counterpart in SayingsPackInfo.
    QJsonObject catalogue(const QString& file = QStringLiteral("sayings-3.db.br")) const {
        return QJsonObject{
            {QStringLiteral("version"), 3},
            {QStringLiteral("file"), file},
            {QStringLiteral("bytes"), packBytes.size()},
            {QStringLiteral("sayings"), 3},
            {QStringLiteral("sha256"),
             QString::fromLatin1(QCryptographicHash::hash(packBytes, QCryptographicHash::Sha256).toHex())}};
    }

    // A response with an empty body gets the real pack, so a test can set only the chunk size or
    // the pauses. An error answer therefore needs some body text, or the pack's bytes would go out
    // with it. Calling this again replaces both earlier answers.
    void serve(const QJsonObject& catalogue, LocalHttpResponse packResponse = {}) {
        server.on(kCatalogPath, 200, QJsonDocument(catalogue).toJson());
        if (packResponse.body.isEmpty()) packResponse.body = packBytes;
        server.on(kPackPath, packResponse);
    }

    // Each comparison adds 0 or 1. The count runs from the start of the test and is not reset
    // between downloads.
    int requestsFor(const QString& path) const {
        int n = 0;
        for (const LocalHttpRequest& r : server.requests()) n += r.path == path;
        return n;
    }

    bool packFile(const QString& name) const { return QFile::exists(pack->folder() + QLatin1Char('/') + name); }
};

TEST_F(SayingsPackFixture, DownloadsVerifiesAndInstallsWithProgressUpToNineTenths) {
    LocalHttpResponse chunked;
    chunked.chunkSize = 4096;
    serve(catalogue(), chunked);
    EXPECT_TRUE(awaitTask(pack->download(), 10000));

    // At least the opening 0.0, the closing 0.9 and the final state, which is left out of the loop
    // because it carries no progress.
    ASSERT_GE(states.size(), 3);
    EXPECT_EQ(states.first().progress, 0.0);
    double last = 0;
    for (qsizetype i = 0; i + 1 < states.size(); ++i) {
        ASSERT_TRUE(states[i].progress.has_value());
        EXPECT_GE(*states[i].progress, last);
        EXPECT_LE(*states[i].progress, 0.9);
        last = *states[i].progress;
    }
    // Progress ends at 0.9; completion shows as the installed flag with progress cleared, not as
    // 1.0.
    EXPECT_DOUBLE_EQ(last, 0.9);
    EXPECT_TRUE(states.last().installed);
    EXPECT_FALSE(states.last().progress.has_value());
    EXPECT_FALSE(states.last().failed);

    EXPECT_TRUE(packFile(QStringLiteral("sayings.db")));
    EXPECT_FALSE(packFile(QStringLiteral("sayings.db.br.part")));
    EXPECT_FALSE(packFile(QStringLiteral("sayings.db.part")));
    EXPECT_EQ(QJsonDocument::fromJson(work.read(QStringLiteral("support/sayings/installed.json"))).object(),
              (QJsonObject{{QStringLiteral("version"), 3}}));
    // The kept copy equals the whole served object, including the count that SayingsPackInfo does
    // not hold, so it cannot be rebuilt from that struct.
    EXPECT_EQ(QJsonDocument::fromJson(work.read(QStringLiteral("support/sayings/catalog.json"))).object(), catalogue());

    SayingsRepository sayings(*pack);
    EXPECT_EQ(awaitTask(sayings.forAyah(10, 1)).size(), 3);
}

TEST_F(SayingsPackFixture, RefusesCatalogueFileNamesOutsideThePattern) {
    // In turn: a step out of the folder, a missing ".br", a subfolder, letters outside ASCII, a
    // trailing newline and an ending after ".br". The newline matters because "$" in a regular
    // expression also matches just before a final one.
    for (const QString& name :
         {QStringLiteral("../sayings.db.br"), QStringLiteral("sayings.db"), QStringLiteral("packs/sayings.br"),
          QStringLiteral("سجل.br"), QStringLiteral("sayings.br\n"), QStringLiteral("sayings.br.gz")}) {
        serve(catalogue(name));
        DebugCapture debug;
        EXPECT_FALSE(awaitTask(pack->download())) << name.toStdString();
        // A refused name counts as having no catalogue at all.
        EXPECT_TRUE(debug.contains(QStringLiteral("[SayingsPack] download failed: no catalogue")))
            << name.toStdString();
        EXPECT_TRUE(states.last().failed);
    }
    // Every request went to the catalogue, so none of the six names led to a request for a file.
    EXPECT_EQ(server.requests().size(), requestsFor(kCatalogPath));
}

TEST_F(SayingsPackFixture, ADownloadThatDoesNotMatchTheCatalogueKeepsTheInstalledPack) {
    serve(catalogue());
    ASSERT_TRUE(awaitTask(pack->download(), 10000));
    // Taken after a good install, so that each failing case below can be compared with it byte for
    // byte.
    const QByteArray installed = work.read(QStringLiteral("support/sayings/sayings.db"));

    struct Case {
        const char* what;
        QJsonObject catalogue;
        LocalHttpResponse response;
        const char* message;
        SayingsPackFailure failure;
    };
    QJsonObject wrongDigest = catalogue();
    // Has the 64 characters of a SHA-256 in hex, so the refusal comes from the comparison and not
    // from the form.
    wrongDigest[QStringLiteral("sha256")] = QString(64, QLatin1Char('0'));
    QJsonObject wrongSize = catalogue();
    // The file arrives whole but is one byte shorter than announced.
    wrongSize[QStringLiteral("bytes")] = packBytes.size() + 1;
    // Valid Brotli with a matching size and digest, so this case passes those checks and fails
    // only when the content is opened as a database.
    const QByteArray notADatabase = Compression::brotliEncode(QByteArray(8192, 'x'));
    QJsonObject garbage = catalogue();
    garbage[QStringLiteral("bytes")] = notADatabase.size();
    garbage[QStringLiteral("sha256")] =
        QString::fromLatin1(QCryptographicHash::hash(notADatabase, QCryptographicHash::Sha256).toHex());
    LocalHttpResponse garbageResponse;
    garbageResponse.body = notADatabase;
    LocalHttpResponse missing;
    missing.status = 404;
    missing.body = "gone";
    const Case cases[] = {
        {"digest", wrongDigest, {}, "digest", SayingsPackFailure::content},
        {"size", wrongSize, {}, "bytes", SayingsPackFailure::content},
        {"not a database", garbage, garbageResponse, "download failed", SayingsPackFailure::content},
        {"status", catalogue(), missing, "HTTP 404", SayingsPackFailure::server},
    };
    for (const Case& c : cases) {
        serve(c.catalogue, c.response);
        DebugCapture debug;
        EXPECT_FALSE(awaitTask(pack->download(), 10000)) << c.what;
        EXPECT_TRUE(debug.contains(QString::fromLatin1(c.message))) << c.what;
        // Installed and failed are both true here: a failed download says nothing against the pack
        // that is already in place.
        EXPECT_TRUE(states.last().installed) << c.what;
        EXPECT_TRUE(states.last().failed) << c.what;
        EXPECT_EQ(states.last().failure, c.failure) << c.what;
        EXPECT_FALSE(states.last().progress.has_value()) << c.what;
        EXPECT_EQ(work.read(QStringLiteral("support/sayings/sayings.db")), installed) << c.what;
        EXPECT_FALSE(packFile(QStringLiteral("sayings.db.br.part"))) << c.what;
        EXPECT_FALSE(packFile(QStringLiteral("sayings.db.part"))) << c.what;
    }
}

// The server's three states, and a catalogue that gives no digest: then the
// announced size and the pack's own checks (Brotli, tables) decide.
TEST_F(SayingsPackFixture, OnlyANamedServerIsAskedAndAMissingDigestIsNoRefusal) {
    const QByteArray notADatabase = Compression::brotliEncode(QByteArray(8192, 'x'));
    // With no argument the true size stays in the catalogue; 0 stands for a size that is not
    // given.
    const auto withoutDigest = [this](std::optional<qint64> bytes) {
        QJsonObject c = catalogue();
        c.remove(QStringLiteral("sha256"));
        if (bytes) c[QStringLiteral("bytes")] = *bytes;
        return c;
    };
    struct Case {
        const char* what;
        enum { none, refusing, answering } server;
        std::optional<QJsonObject> catalogue;  // none: the catalogue answers 404
        QByteArray body;
        bool installed;
        SayingsPackFailure failure;
    };
    // Each faulty body passes the checks before the one it aims at. The "not Brotli" body has
    // exactly the announced length, so only decompression can refuse it, and the "not the tables"
    // body decompresses well but is no database.
    const std::vector<Case> cases = {
        {"no server", Case::none, catalogue(), packBytes, false, SayingsPackFailure::none},
        {"refusing server", Case::refusing, catalogue(), packBytes, false, SayingsPackFailure::connection},
        {"no catalogue", Case::answering, std::nullopt, packBytes, false, SayingsPackFailure::server},
        {"with digest", Case::answering, catalogue(), packBytes, true, SayingsPackFailure::none},
        {"without digest", Case::answering, withoutDigest(std::nullopt), packBytes, true, SayingsPackFailure::none},
        {"without digest or size", Case::answering, withoutDigest(0), packBytes, true, SayingsPackFailure::none},
        {"without digest, wrong size", Case::answering, withoutDigest(packBytes.size() - 1), packBytes, false,
         SayingsPackFailure::content},
        {"without digest, not Brotli", Case::answering, withoutDigest(packBytes.size()),
         QByteArray(packBytes.size(), 'z'), false, SayingsPackFailure::content},
        {"without digest, not the tables", Case::answering, withoutDigest(notADatabase.size()), notADatabase, false,
         SayingsPackFailure::content},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder and server of its own for each case: a catalogue kept by an earlier case would
        // otherwise stand in for one that cannot be fetched, and an installed file would spoil the
        // existence check.
        TempDir folder;
        LocalHttpServer stand;
        if (c.catalogue) stand.on(kCatalogPath, 200, QJsonDocument(*c.catalogue).toJson());
        stand.on(kPackPath, 200, c.body);
        // Port 9 on this computer: nothing listens there.
        const QUrl base = c.server == Case::none       ? QUrl()
                          : c.server == Case::refusing ? QUrl(QStringLiteral("http://127.0.0.1:9/"))
                                                       : stand.url(QStringLiteral("/"));
        SayingsPack::Timeouts timeouts{HttpTimeouts{2000ms, 2000ms, 2000ms, 2000ms},
                                       HttpTimeouts{2000ms, 2000ms, 2000ms, 0ms}};
        SayingsPack subject(SayingsPack::ServerLookup([base] { return base; }), folder.path(), timeouts);
        EXPECT_EQ(subject.hasServer(), c.server != Case::none);
        QList<SayingsPackState> published;
        Subscription watch = subject.state().subscribe([&](const SayingsPackState& s) { published.append(s); });
        EXPECT_EQ(awaitTask(subject.download(), 20000), c.installed);
        EXPECT_EQ(QFile::exists(subject.databasePath()), c.installed);
        if (c.server == Case::none) {
            EXPECT_TRUE(stand.requests().isEmpty());
            EXPECT_TRUE(published.isEmpty()) << "nothing was asked, so nothing changed";
            continue;
        }
        ASSERT_FALSE(published.isEmpty());
        // Failed is the opposite of installed only because every case starts with an empty folder.
        EXPECT_EQ(published.last().failed, !c.installed);
        EXPECT_EQ(published.last().failure, c.failure);
    }
}

TEST_F(SayingsPackFixture, ACutDownloadResumesFromTheBytesHeldAndALongerOneIsStopped) {
    const qsizetype half = packBytes.size() / 2;
    server.on(kCatalogPath, 200, QJsonDocument(catalogue()).toJson());
    QList<QByteArray> ranges;
    // Answers the second half only to the exact range expected. For a pack of 1000 bytes, the
    // first answer breaks off after 500, the next request must say "bytes=500-", and it gets 206
    // with "bytes 500-999/1000". Any other request is cut at the half again, so resuming from a
    // wrong place cannot succeed.
    server.on(kPackPath, [&](const LocalHttpRequest& r) {
        ranges.append(r.header("range"));
        if (r.header("range") == "bytes=" + QByteArray::number(half) + "-")
            return LocalHttpResponse{206,
                                     {{"Content-Range", QStringLiteral("bytes %1-%2/%3")
                                                            .arg(half)
                                                            .arg(packBytes.size() - 1)
                                                            .arg(packBytes.size())
                                                            .toLatin1()}},
                                     packBytes.mid(half)};
        LocalHttpResponse first{200, {{"ETag", "\"3\""}}, packBytes};
        first.dropAfterBodyBytes = half;
        return first;
    });
    ASSERT_TRUE(awaitTask(pack->download(), 20000));
    // Exactly two requests: the first without a range, the second from the bytes already held.
    EXPECT_EQ(ranges, (QList<QByteArray>{QByteArray(), "bytes=" + QByteArray::number(half) + "-"}));
    EXPECT_TRUE(states.last().installed);
    const QByteArray installed = work.read(QStringLiteral("support/sayings/sayings.db"));

    // More than the catalogue announces is stopped there and never kept.
    LocalHttpResponse longer;
    // 4096 bytes more than the catalogue announces. The log must say "too large", which sets this
    // apart from a plain mismatch of size.
    longer.body = packBytes + QByteArray(4096, 'x');
    serve(catalogue(), longer);
    DebugCapture debug;
    EXPECT_FALSE(awaitTask(pack->download(), 10000));
    EXPECT_TRUE(debug.contains(QStringLiteral("too large"))) << debug.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(states.last().failed);
    EXPECT_EQ(work.read(QStringLiteral("support/sayings/sayings.db")), installed);
    EXPECT_FALSE(packFile(QStringLiteral("sayings.db.br.part")));
    EXPECT_FALSE(packFile(QStringLiteral("sayings.db.br")));
}

TEST_F(SayingsPackFixture, WithoutAnyKnownSizeProgressStaysAtZeroUntilInstalled) {
    QJsonObject sizeless = catalogue();
    // With no size in the catalogue and no Content-Length there is no total to divide by, so even
    // the closing 0.9 is not published.
    sizeless.remove(QStringLiteral("bytes"));
    LocalHttpResponse streamed;
    streamed.sendContentLength = false;
    streamed.chunkSize = 2048;
    serve(sizeless, streamed);
    EXPECT_TRUE(awaitTask(pack->download(), 10000));
    for (qsizetype i = 0; i + 1 < states.size(); ++i) EXPECT_EQ(states[i].progress, 0.0);
    EXPECT_TRUE(states.last().installed);
}

TEST_F(SayingsPackFixture, OfflineTheCachedCatalogueIsUsed) {
    EXPECT_FALSE(awaitTask(pack->info()).has_value());  // 404, nothing cached
    serve(catalogue());
    // This success also leaves the copy on disk that the next steps fall back on.
    ASSERT_TRUE(awaitTask(pack->info()).has_value());
    server.on(kCatalogPath, 503, "down");
    const auto cached = awaitTask(pack->info());
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(cached->version, 3);
    EXPECT_EQ(cached->bytes, packBytes.size());

    // A 200 answer that is not readable text is treated like a server that is down, and the kept
    // copy is used.
    server.on(kCatalogPath, 200, "\xff\xfe not text");
    EXPECT_TRUE(awaitTask(pack->info()).has_value());
    // This is valid JSON, but its version is a string. Such an answer counts as the server's own,
    // so the result is none, although a good copy was kept earlier.
    server.on(kCatalogPath, 200, R"({"version": "3", "file": "a.br"})");
    EXPECT_FALSE(awaitTask(pack->info()).has_value());
}

TEST_F(SayingsPackFixture, ASecondDownloadWhileOneRunsAnswersFalse) {
    LocalHttpResponse slow;
    // Small chunks with pauses keep the first download running while the second is asked for.
    slow.chunkSize = 1024;
    slow.pauseBetweenChunksMs = 5;
    serve(catalogue(), slow);
    // Starts the task without waiting for its end; the second call is refused while this one goes
    // on and still succeeds.
    testing_support::Running<bool> first(pack->download());
    EXPECT_FALSE(awaitTask(pack->download()));
    EXPECT_TRUE(first.wait(15000));
    EXPECT_EQ(requestsFor(kPackPath), 1);
}

TEST_F(SayingsPackFixture, RemovingKeepsTheCatalogueAndTheNextDownloadAsksAgain) {
    serve(catalogue());
    ASSERT_TRUE(awaitTask(pack->download(), 10000));
    // Reading first means that remove() has to deal with a database that was already opened.
    ASSERT_TRUE(awaitTask(SayingsRepository(*pack).forAyah(10, 1)).size() == 3);
    awaitTask(pack->remove());
    EXPECT_FALSE(states.last().installed);
    EXPECT_FALSE(packFile(QStringLiteral("sayings.db")));
    EXPECT_TRUE(packFile(QStringLiteral("catalog.json")));
    // This file outlives the removal, so its presence does not show that the pack is installed.
    EXPECT_TRUE(packFile(QStringLiteral("installed.json")));
    EXPECT_TRUE(awaitTask(SayingsRepository(*pack).forAyah(10, 1)).isEmpty());

    ASSERT_TRUE(awaitTask(pack->download(), 10000));
    // One request for each download: the kept catalogue does not spare the second one.
    EXPECT_EQ(requestsFor(kCatalogPath), 2);
}

TEST_F(SayingsPackFixture, IsInstalledSeedsTheStateOnce) {
    EXPECT_FALSE(awaitTask(pack->isInstalled()));
    ASSERT_EQ(states.size(), 1);
    EXPECT_FALSE(states.last().installed);
    // The same answer again publishes nothing; only the first call seeds the state.
    EXPECT_FALSE(awaitTask(pack->isInstalled()));
    EXPECT_EQ(states.size(), 1);
    // The file is put in place without download(), so the next call has to look at the disk again
    // and publish the change.
    QFile::copy(work.file(QStringLiteral("built/sayings.db")), pack->databasePath());
    EXPECT_TRUE(awaitTask(pack->isInstalled()));
    EXPECT_TRUE(states.last().installed);
}

// The downloaded file is read, never written: a write through the store's
// connection fails and the sayings stay as they came.
TEST_F(SayingsPackFixture, TheInstalledDatabaseIsOpenedReadOnly) {
    // QFile::copy creates no folders, so the pack's folder must exist by the time databasePath()
    // has answered. No installed.json is written here, and the database opens without it.
    QFile::copy(work.file(QStringLiteral("built/sayings.db")), pack->databasePath());
    const std::shared_ptr<SqliteDatabase> db = awaitTask(pack->database());
    ASSERT_TRUE(db);
    EXPECT_ANY_THROW(db->execute(QStringLiteral("DELETE FROM sayings")));
    EXPECT_EQ(awaitTask(SayingsRepository(*pack).forAyah(10, 1)).size(), 3);
}

TEST_F(SayingsPackFixture, ADatabaseThatCannotBeOpenedAnswersNoSayings) {
    // The file exists but has no SQLite header, so the failure comes on opening it. The repository
    // answers with an empty list and does not throw.
    work.write(QStringLiteral("support/sayings/sayings.db"), QByteArray(4096, 'z'));
    DebugCapture debug;
    EXPECT_TRUE(awaitTask(SayingsRepository(*pack).forAyah(10, 1)).isEmpty());
    // The tag is left open on purpose of matching: "[SayingsPack]" fits, and so does any other tag
    // with the same beginning.
    EXPECT_TRUE(debug.contains(QStringLiteral("[Sayings")));
}

}  // namespace
