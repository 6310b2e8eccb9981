/*
 * Drives ResumableDownload against a local HTTP server and a temporary directory, and judges it by
 * the requests the server saw, the bytes left on disk, the progress reported and the failure
 * thrown. A typical test plants the files of an interrupted run, scripts the server's answers,
 * builds a download and runs it to its end through awaitTask or failureOf. Planted files must be
 * on disk before run() starts, because the first request depends on them. The server's request
 * list grows over a whole test, so later downloads in the same test are found at later indexes.
 */
#include "platform/http/resumable_download.h"

#include "platform/http/http_client.h"

#include "testing/await_task.h"
#include "testing/local_http_server.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using testing_support::Running;

// Ten distinct bytes, so an offset in a range header is also an index here: "bytes 4-9/10" covers
// "EFGHIJ", and a lost, doubled or misplaced byte shows in the comparison.
const QByteArray kWhole = "ABCDEFGHIJ";

// The member order matters: target is built from dir, part from target and url from server, and
// members are initialised in the order they are declared. GoogleTest makes a new fixture for each
// test, so no files, requests or progress carry over.
class ResumableDownloadTest : public ::testing::Test {
protected:
    LocalHttpServer server;
    TempDir dir;
    QString target = dir.file(QStringLiteral("002.mp3"));
    QString part = target + QStringLiteral(".part");
    QUrl url = server.url(QStringLiteral("/s/002.mp3"));
    // Every progress call in order: the first entry shows where the run began counting, the last
    // where it ended.
    std::vector<std::pair<qint64, std::optional<qint64>>> progress;
    // The validator's verdict, read when the validator runs rather than when the download is
    // built.
    bool accept = true;

    // Builds a new object for each run, since one serves a single run(). Both callbacks capture
    // the fixture, so the download must not outlive it. The validator is a coroutine that reaches
    // the fixture through its lambda object, which therefore has to stay alive until its task
    // ends.
    std::unique_ptr<ResumableDownload> download(ResumableDownload::Options options = quick()) {
        return std::make_unique<ResumableDownload>(
            url, part, target,
            [this](qint64 received, std::optional<qint64> total) { progress.emplace_back(received, total); },
            [this](QString) -> QCoro::Task<bool> { co_return accept; }, std::move(options));
    }

    // Pauses short enough for a test; limits short enough to see a stall yet
    // long enough that a loaded machine's slow answer is not taken for one.
    static ResumableDownload::Options quick() {
        ResumableDownload::Options o;
        // Four pauses allow five attempts: the first one and one after each pause.
        o.retryDelays = {1ms, 1ms, 1ms, 1ms};
        o.idleTimeout = 1500ms;
        o.stageTimeout = 5000ms;
        return o;
    }

    // Leaves what an interrupted run would: the part and its meta file, under the names that
    // `part` and metaPath() give. The length of `held` becomes the resume offset, so "ABCD" leads
    // to "bytes=4-".
    void leavePart(const QByteArray& held, QJsonObject meta) {
        dir.write(QStringLiteral("002.mp3.part"), held);
        dir.write(QStringLiteral("002.mp3.part.meta"), QJsonDocument(meta).toJson());
    }

    // The quotes belong to the ETag value and must come back unchanged in If-Range. The total can
    // be passed as a number, as text or as null, to cover the forms a meta file may hold.
    QJsonObject metaFor(const QUrl& address, QJsonValue total = QJsonValue(10)) {
        return {{"url", address.toString()}, {"etag", "\"v1\""}, {"lastModified", QJsonValue()}, {"total", total}};
    }

    // Runs the download and hands back its failure for inspection. Only DownloadFailure is caught,
    // so a DownloadCancelled or any other exception leaves the helper and fails the test.
    DownloadFailure failureOf(ResumableDownload& d) {
        try {
            awaitTask(d.run(), 10000);
        } catch (const DownloadFailure& f) {
            return f;
        }
        // ADD_FAILURE marks the test as failed but does not leave the function, so a value still
        // has to be returned.
        ADD_FAILURE() << "the download did not fail";
        return DownloadFailure(DownloadFailureKind::invalid, QString());
    }

    QByteArray targetBytes() const { return dir.read(QStringLiteral("002.mp3")); }
    // True if either file remains, so expecting false demands that both are gone.
    bool leftovers() const { return QFile::exists(part) || QFile::exists(part + QStringLiteral(".meta")); }
};

LocalHttpResponse answer(int status, QByteArray body, QList<QPair<QByteArray, QByteArray>> headers = {}) {
    LocalHttpResponse r;
    r.status = status;
    r.body = std::move(body);
    r.headers = std::move(headers);
    return r;
}

TEST_F(ResumableDownloadTest, A206AnswerAppendsToThePartFileAndTheWholeFileMovesIntoPlace) {
    leavePart("ABCD", metaFor(url));
    server.on(url.path(), [](const LocalHttpRequest& r) {
        // A wrong request gets a 400, which ends the run with an exception instead of letting it
        // pass with the right bytes.
        if (r.header("range") != "bytes=4-" || r.header("if-range") != "\"v1\"") return answer(400, "unexpected");
        return answer(206, "EFGHIJ", {{"Content-Range", "bytes 4-9/10"}, {"ETag", "\"v1\""}});
    });
    auto d = download();
    awaitTask(d->run());
    EXPECT_EQ(targetBytes(), kWhole);
    EXPECT_FALSE(leftovers());
    ASSERT_FALSE(progress.empty());
    // The four held bytes are counted before any new ones, with the total of 10 already known.
    EXPECT_EQ(progress.front(), (std::pair<qint64, std::optional<qint64>>{4, 10}));
    EXPECT_EQ(progress.back(), (std::pair<qint64, std::optional<qint64>>{10, 10}));
}

TEST_F(ResumableDownloadTest, A200AnswerToAResumedRequestStartsTheFileAgain) {
    // Bytes that differ from the real file: had the 200 body been appended, the target would read
    // "XXXXABCDEFGHIJ".
    leavePart("XXXX", metaFor(url));
    server.on(url.path(), answer(200, kWhole, {{"ETag", "\"v2\""}}));
    auto d = download();
    awaitTask(d->run());
    EXPECT_EQ(targetBytes(), kWhole);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].header("range"), QByteArray("bytes=4-"));
    // Counting begins at 0, so the four dropped bytes are never reported as received.
    EXPECT_EQ(progress.front().first, 0);
}

TEST_F(ResumableDownloadTest, RefusedRangesFinishAWholePartOrRestartFromZero) {
    // The part already holds the announced total (kept as text).
    leavePart(kWhole, metaFor(url, QStringLiteral("10")));
    // Ten bytes held against a total of 10 leave nothing to ask for, so the refused range
    // completes the file after a single request.
    server.on(url.path(), answer(416, "no"));
    auto whole = download();
    awaitTask(whole->run());
    EXPECT_EQ(targetBytes(), kWhole);
    EXPECT_EQ(server.requests().size(), 1);

    // Without this, the target from the first half could satisfy the comparison below.
    QFile::remove(target);
    // Four bytes held against a total of 12 are incomplete, so here a 416 has to lead to a second
    // request without a range.
    leavePart("ABCD", metaFor(url, QStringLiteral("12")));
    server.on(url.path(), [](const LocalHttpRequest& r) {
        return r.header("range").isEmpty() ? answer(200, kWhole) : answer(416, "no");
    });
    auto restart = download();
    awaitTask(restart->run());
    EXPECT_EQ(targetBytes(), kWhole);
    // One request from the first half, then the refused one and the restart; index 2 is the
    // restart.
    ASSERT_EQ(server.requests().size(), 3);
    EXPECT_TRUE(server.requests()[2].header("range").isEmpty());
}

TEST_F(ResumableDownloadTest, ADroppedConnectionAndAStalledBodyBothResumeFromTheBytesHeld) {
    int calls = 0;
    server.on(url.path(), [&calls](const LocalHttpRequest& r) {
        ++calls;
        if (calls == 1) {  // closes after 3 of 10 bytes
            LocalHttpResponse cut = answer(200, kWhole, {{"ETag", "\"v1\""}});
            cut.dropAfterBodyBytes = 3;
            return cut;
        }
        if (calls == 2) {  // sends 2 more, then goes silent
            LocalHttpResponse stall =
                answer(206, kWhole.mid(3), {{"Content-Range", "bytes 3-9/10"}, {"ETag", "\"v1\""}});
            // The first chunk is "DE", which brings the held bytes from 3 to 5, hence "bytes=5-"
            // in the third request. The 20 s pause far exceeds the 1.5 s idle timeout, so the
            // stall is ended by that timeout and not by more data.
            stall.chunkSize = 2;
            stall.pauseBetweenChunksMs = 20000;
            return r.header("range") == "bytes=3-" ? stall : answer(400, "unexpected");
        }
        if (r.header("range") != "bytes=5-" || r.header("if-range") != "\"v1\"") return answer(400, "unexpected");
        return answer(206, kWhole.mid(5), {{"Content-Range", "bytes 5-9/10"}});
    });
    auto d = download();
    awaitTask(d->run(), 10000);
    EXPECT_EQ(targetBytes(), kWhole);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(leftovers());
}

// A 404 is not retried, unlike a 503, and the held bytes survive the failure for a later run.
TEST_F(ResumableDownloadTest, ClientRefusalsFailAtOnceAndKeepThePart) {
    leavePart("ABCD", metaFor(url));
    server.on(url.path(), answer(404, "missing"));
    auto d = download();
    const DownloadFailure f = failureOf(*d);
    EXPECT_EQ(f.kind(), DownloadFailureKind::server);
    EXPECT_EQ(f.message(), QStringLiteral("HTTP 404"));
    EXPECT_EQ(f.toString(), QStringLiteral("DownloadFailure(server, HTTP 404)"));
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(dir.read(QStringLiteral("002.mp3.part")), QByteArray("ABCD"));
}

TEST_F(ResumableDownloadTest, AFileBeyondItsLimitStopsThereAndIsNotKeptOrTriedAgain) {
    LocalHttpResponse unannounced = answer(200, QByteArray(4000, 'x'));
    // With no length announced, the excess can only be noticed by counting the bytes as they
    // arrive.
    unannounced.sendContentLength = false;
    unannounced.chunkSize = 500;
    const struct {
        const char* name;
        LocalHttpResponse response;
        QByteArray held;
    } cases[] = {
        {"announced", answer(200, QByteArray(4000, 'x')), {}},
        {"unannounced", unannounced, {}},
        // The rest of a resumed file fits the limit only without what is held.
        {"resumed", answer(206, QByteArray(800, 'x'), {{"Content-Range", "bytes 400-1199/1200"}}),
         QByteArray(400, 'x')},
        {"resumed without a total",
         [] {
             // Neither a range nor a length is given, so the limit is passed only when the 400
             // held bytes are counted together with the arriving ones: 400 + 800 is more than
             // 1000.
             LocalHttpResponse r = answer(206, QByteArray(800, 'x'));
             r.sendContentLength = false;
             return r;
         }(),
         QByteArray(400, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what a failed earlier case may have left, which would turn this one into a
        // resume.
        QFile::remove(part);
        QFile::remove(part + QStringLiteral(".meta"));
        // The null total keeps the meta file from giving the size away, so the answer alone must
        // reveal it.
        if (!c.held.isEmpty()) leavePart(c.held, metaFor(url, QJsonValue()));
        server.on(url.path(), c.response);
        ResumableDownload::Options options = quick();
        options.maxBytes = 1000;
        // Counted by attempt: the network layer may send one request twice.
        int attempts = 0;
        // Declared after `attempts`, which it captures by reference, and before the download, so
        // the counter outlives both.
        options.clientFactory = [&attempts](const HttpTimeouts& timeouts) {
            ++attempts;
            return std::make_unique<HttpClient>(timeouts);
        };
        auto d = download(options);
        EXPECT_EQ(failureOf(*d).kind(), DownloadFailureKind::tooLarge);
        EXPECT_EQ(attempts, 1);
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_FALSE(leftovers());
    }
}

TEST_F(ResumableDownloadTest, APlainHttpAddressElsewhereIsRefusedUnasked) {
    // Empty callbacks are enough, since the run is expected to end at the address check before
    // progress or validation comes up.
    ResumableDownload d(QUrl(QStringLiteral("http://audio.example/002.mp3")), part, target, {}, {}, quick());
    EXPECT_EQ(failureOf(d).kind(), DownloadFailureKind::insecure);
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(ResumableDownloadTest, ServerFailuresAreTriedFiveTimesInAll) {
    server.on(url.path(), answer(503, "busy"));
    auto d = download();
    const DownloadFailure f = failureOf(*d);
    // Once the retries run out, a 5xx is reported as a network failure, while its message still
    // carries the status; a 404 is reported as a server failure.
    EXPECT_EQ(f.kind(), DownloadFailureKind::network);
    EXPECT_EQ(f.message(), QStringLiteral("HTTP 503"));
    EXPECT_EQ(server.requests().size(), 5);
}

TEST_F(ResumableDownloadTest, CancellingDuringTheDefaultPauseEndsTheRunAtOnce) {
    server.on(url.path(), answer(503, "busy"));
    // The default options are used for their long pauses; those of quick() would be over before
    // cancel() could interrupt one.
    ResumableDownload::Options defaults;
    ASSERT_EQ(defaults.retryDelays.size(), 4u);
    auto d = download(defaults);
    Running<void> running(d->run());
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }, 5000));
    // The first pause lasts seconds: nothing else is asked meanwhile.
    EXPECT_FALSE(QTest::qWaitFor([&] { return server.requests().size() > 1; }, 300));
    // Shows that the run is still waiting, so the cancel below really has something to end.
    EXPECT_FALSE(running.done());
    QElapsedTimer clock;
    clock.start();
    d->cancel();
    // The second call checks that cancelling again does no harm.
    d->cancel();
    EXPECT_THROW(running.wait(1000), DownloadCancelled);
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST_F(ResumableDownloadTest, CancellingWhileTheBodyArrivesKeepsThePartForTheNextRun) {
    LocalHttpResponse slow = answer(200, kWhole, {{"ETag", "\"v1\""}});
    // One chunk of four bytes and then a long silence hold the run at "ABCD", so the part's
    // content at the moment of cancelling is predictable.
    slow.chunkSize = 4;
    slow.pauseBetweenChunksMs = 20000;
    server.on(url.path(), slow);
    auto d = download();
    Running<void> running(d->run());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !progress.empty() && progress.back().first == 4; }, 5000));
    d->cancel();
    EXPECT_THROW(running.wait(2000), DownloadCancelled);
    EXPECT_EQ(dir.read(QStringLiteral("002.mp3.part")), QByteArray("ABCD"));
    const QJsonObject meta = QJsonDocument::fromJson(dir.read(QStringLiteral("002.mp3.part.meta"))).object();
    EXPECT_EQ(meta.value(QLatin1String("url")).toString(), url.toString());
    EXPECT_EQ(meta.value(QLatin1String("etag")).toString(), QStringLiteral("\"v1\""));
    EXPECT_EQ(meta.value(QLatin1String("total")).toInt(), 10);
    // A missing key would read as undefined, for which isNull() is false, so this also requires
    // that the key was written with an explicit null.
    EXPECT_TRUE(meta.value(QLatin1String("lastModified")).isNull());
}

TEST_F(ResumableDownloadTest, APartOfAnotherAddressIsDroppedBeforeTheFirstRequest) {
    // The four old bytes would give "bytes=4-" if they were wrongly taken for this file, so an
    // empty range header proves that they were dropped.
    leavePart("OLD!", metaFor(server.url(QStringLiteral("/other.mp3"))));
    server.on(url.path(), answer(200, kWhole));
    auto d = download();
    awaitTask(d->run());
    EXPECT_EQ(targetBytes(), kWhole);
    EXPECT_TRUE(server.requests()[0].header("range").isEmpty());

    // A part without its meta file starts over too; a meta file alone goes.
    dir.write(QStringLiteral("002.mp3.part"), "OLD!");
    auto again = download();
    awaitTask(again->run());
    EXPECT_TRUE(server.requests()[1].header("range").isEmpty());
    dir.write(QStringLiteral("002.mp3.part.meta"), QJsonDocument(metaFor(url)).toJson());
    auto third = download();
    awaitTask(third->run());
    EXPECT_TRUE(server.requests()[2].header("range").isEmpty());
    EXPECT_FALSE(leftovers());
}

TEST_F(ResumableDownloadTest, EmptyOrRejectedFilesAreDeletedAndNotRetried) {
    // `accept` is still true here, so the failure comes from the emptiness and not from the
    // validator.
    server.on(url.path(), answer(200, ""));
    auto empty = download();
    DownloadFailure f = failureOf(*empty);
    EXPECT_EQ(f.kind(), DownloadFailureKind::invalid);
    EXPECT_EQ(f.message(), QStringLiteral("empty file"));

    server.on(url.path(), answer(200, kWhole));
    accept = false;
    auto rejected = download();
    f = failureOf(*rejected);
    EXPECT_EQ(f.kind(), DownloadFailureKind::invalid);
    EXPECT_EQ(f.message(), QStringLiteral("not the expected file"));
    // One request for each of the two downloads, so neither was tried again.
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_FALSE(leftovers());
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(ResumableDownloadTest, A206WithoutRangeOrLengthIsTakenAsReceived) {
    // With a null total here and neither a range nor a length in the answer, nothing states the
    // full size. The end of the body is taken as the end of the file: 4 + 3 = 7 bytes, and the
    // total stays unset to the last progress call.
    leavePart("ABCD", metaFor(url, QJsonValue()));
    LocalHttpResponse open = answer(206, "EFG");
    open.sendContentLength = false;
    server.on(url.path(), open);
    auto d = download();
    awaitTask(d->run());
    EXPECT_EQ(targetBytes(), QByteArray("ABCDEFG"));
    EXPECT_FALSE(progress.back().second);
}

TEST_F(ResumableDownloadTest, AFullDiskIsAStorageFailureThatIsNotRetried) {
    // The part file is the full device itself: its meta file names this
    // download, so it is resumed from its length, which is 0.
    struct stat device {};
    // Writes to /dev/full fail as on a full disk. The device check skips systems where the path is
    // absent or is something else.
    if (::stat("/dev/full", &device) != 0 || !S_ISCHR(device.st_mode)) GTEST_SKIP() << "no full device here";
    ASSERT_EQ(::symlink("/dev/full", QFile::encodeName(part).constData()), 0);
    // Only the meta file is written, as leavePart would also write to the part path, which is now
    // the link to the device.
    dir.write(QStringLiteral("002.mp3.part.meta"), QJsonDocument(metaFor(url)).toJson());
    server.on(url.path(), answer(200, kWhole));
    auto d = download();
    const DownloadFailure f = failureOf(*d);
    EXPECT_EQ(f.kind(), DownloadFailureKind::storage);
    EXPECT_EQ(f.message(), QStringLiteral("no space left on the device"));
    EXPECT_EQ(server.requests().size(), 1);
}

// The second case has the kind `other`, so only its code 112 can mark the disk as full. The third
// is not a full disk and keeps its own message, with the path added: "cannot write file: /p".
TEST(DownloadStorageFailureTest, DiskFullCodesOfEitherSystemReadAlike) {
    struct Case {
        FileSystemError error;
        const char* message;
    } cases[] = {
        {FileSystemError(QStringLiteral("disk full"), QStringLiteral("/p"), FileSystemError::Kind::diskFull, 28),
         "no space left on the device"},
        {FileSystemError(QStringLiteral("x"), {}, FileSystemError::Kind::other, 112), "no space left on the device"},
        {FileSystemError(QStringLiteral("cannot write file"), QStringLiteral("/p"), FileSystemError::Kind::permission,
                         13),
         "cannot write file: /p"},
    };
    for (const Case& c : cases) {
        const DownloadFailure f = downloadStorageFailure(c.error);
        EXPECT_EQ(f.kind(), DownloadFailureKind::storage);
        EXPECT_EQ(f.message(), QString::fromLatin1(c.message));
    }
}

}  // namespace
