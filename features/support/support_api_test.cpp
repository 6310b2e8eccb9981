/*
 * Runs the support client against a local HTTP server and checks both directions: what the
 * requests carried, and how answers and failures come back. A test sets the answer for a path,
 * awaits one call and then looks at the last recorded request or at the exception caught by
 * failure(). Short limits are passed in where a timeout is expected, so that the server's delays
 * exceed them quickly.
 */
#include "features/support/support_api.h"

#include "testing/await_task.h"
#include "testing/local_http_server.h"
#include "testing/temp_dir.h"
#include "core/constants/server_app_key.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using namespace std::chrono_literals;

// Runs the call and returns the exception it must throw. If none comes, the test is marked failed
// and a status of -1 with an empty message is returned, which matches nothing expected below.
// Other exception types pass through.
SupportApiException failure(const std::function<void()>& call) {
    try {
        call();
    } catch (const SupportApiException& e) {
        return e;
    }
    ADD_FAILURE() << "no SupportApiException";
    return SupportApiException(-1, QString());
}

// Gives each test its own server and directory. The client is made per test, because the limits
// differ.
class SupportApiTest : public ::testing::Test {
protected:
    SupportApi makeApi(SupportApiLimits limits = {2000ms, 2000ms}) {
        // The two trailing slashes are deliberate: the paths below match only if the constructor
        // removes them.
        return SupportApi(server.url(QStringLiteral("/sync//")).toString(), limits);
    }
    // The newest request. At least one must have been made before, as the list is not checked for
    // being empty.
    LocalHttpRequest last() const { return server.requests().last(); }

    LocalHttpServer server;
    TempDir dir;
};

// Bodies keep their key order, ids go into the path as one encoded segment
// each, and the headers carry the token and the installation id.
TEST_F(SupportApiTest, RequestsCarryTheirBodiesPathsAndHeaders) {
    SupportApi api = makeApi();
    int asked = 0;
    // Counts the questions, so that the end of the test can show that three requests led to a
    // single one.
    api.setInstallId([&asked]() -> QCoro::Task<std::optional<QString>> {
        ++asked;
        co_return QStringLiteral("0123456789abcdef0123456789abcdef");
    });
    // The id holds a slash and a space, the characters that would break the path if it were not
    // encoded.
    server.on(QStringLiteral("/sync/v1/support/threads"), 200, R"({"thread":{"id":"t/1 x"},"token":"tok"})");
    const SupportApi::Opened opened =
        awaitTask(api.open({{QStringLiteral("platform"), QStringLiteral("linux")}, {QStringLiteral("a"), 1}}));
    EXPECT_EQ(opened.threadId, QStringLiteral("t/1 x"));
    EXPECT_EQ(opened.token, QStringLiteral("tok"));
    EXPECT_EQ(last().method, QByteArray("POST"));
    // The bytes are compared as they are, not as parsed JSON, since the order of the keys is part
    // of what is checked: "platform" has to stay before "a".
    EXPECT_EQ(last().body,
              QByteArray(R"({"app":")" + QByteArray(kServerAppKey) + R"(","meta":{"platform":"linux","a":1}})"));
    EXPECT_EQ(last().header("content-type"), QByteArray("application/json"));
    EXPECT_EQ(last().header("x-support-install"), QByteArray("0123456789abcdef0123456789abcdef"));
    // Opening is the request that has no token yet.
    EXPECT_TRUE(last().header("x-support-token").isEmpty());

    // The server matches the decoded path, while the target checked below is the raw one, so the
    // encoding shows only there.
    server.on(QStringLiteral("/sync/v1/support/threads/t/1 x"), 200,
              R"({"thread":{"messages":[{"seq":5,"id":"m5","from":"staff","text":"hi"}],"blocked":true}})");
    const SupportApi::Fetched fetched = awaitTask(api.fetch(opened.threadId, opened.token, 4));
    EXPECT_EQ(last().target, QByteArray("/sync/v1/support/threads/t%2F1%20x?after=4"));
    EXPECT_EQ(last().header("x-support-token"), QByteArray("tok"));
    ASSERT_EQ(fetched.messages.size(), 1);
    EXPECT_TRUE(fetched.messages.first().fromStaff);
    EXPECT_TRUE(fetched.blocked);
    // The answer has neither status nor seq, so the defaults appear: "open" and 0, although the
    // message itself has seq 5.
    EXPECT_EQ(fetched.status, QStringLiteral("open"));
    EXPECT_EQ(fetched.seq, 0);

    server.on(QStringLiteral("/sync/v1/support/threads/t/1 x/messages"), 200,
              R"({"message":{"seq":6,"id":"m6","clientId":"c"}})");
    const SupportMessage posted = awaitTask(
        api.post(opened.threadId, opened.token, {QStringLiteral("f1")}, QStringLiteral("c"), {}, QStringLiteral("نص")));
    EXPECT_EQ(posted.seq, 6);
    // Metadata without fields is still sent, as an empty object.
    EXPECT_EQ(QString::fromUtf8(last().body),
              QStringLiteral(R"({"clientId":"c","text":"نص","attachments":["f1"],"meta":{}})"));
    EXPECT_EQ(asked, 1);  // the id is asked once and kept

    // Ids that cannot form a path segment are refused while the path is being built, so no request
    // is sent for them.
    for (const QString& bad : {QString(), QStringLiteral("."), QStringLiteral("..")})
        EXPECT_THROW(awaitTask(api.markRead(bad, opened.token, 1)), SupportFormatError);
}

// Covers the refusals by status, an unreadable body on a successful status, and the cases in which
// no response arrives.
TEST_F(SupportApiTest, RefusalsAndFailuresBecomeOneExceptionWithStatusAndMessage) {
    SupportApi api = makeApi({300ms, 300ms});
    const QString read = QStringLiteral("/sync/v1/support/threads/t/read");
    struct Case {
        int status;
        const char* body;
        int wantStatus;
        const char* wantMessage;
    };
    // The service's message is used when "error" is a string. The HTML page and the numeric error
    // both fall back to "HTTP" with the status.
    for (const Case& c :
         {Case{404, R"({"error":"no thread"})", 404, "no thread"}, Case{404, "<html>", 404, "HTTP 404"},
          Case{403, R"({"error":"blocked"})", 403, "blocked"}, Case{500, R"({"error":7})", 500, "HTTP 500"}}) {
        server.on(read, c.status, c.body);
        const SupportApiException e =
            failure([&] { awaitTask(api.markRead(QStringLiteral("t"), QStringLiteral("k"), 1)); });
        EXPECT_EQ(e.status(), c.wantStatus) << c.body;
        EXPECT_EQ(e.message(), QLatin1String(c.wantMessage)) << c.body;
    }
    EXPECT_EQ(failure([] { throw SupportApiException(0, QStringLiteral("stalled")); }).text(),
              QStringLiteral("SupportApiException(0, stalled)"));

    // A body that is not JSON reads as an empty object: fine where nothing
    // is read from it, a type error where something is.
    server.on(read, 200, "not json");
    awaitTask(api.markRead(QStringLiteral("t"), QStringLiteral("k"), 1));
    server.on(QStringLiteral("/sync/v1/support/threads"), 200, "not json");
    EXPECT_THROW(awaitTask(api.open({})), SupportFormatError);

    // No response within the limit, and no server at all: status 0.
    LocalHttpResponse slow;
    slow.body = "{}";
    // Five times the 300 ms limit, so the client has given up well before the headers are sent.
    slow.delayBeforeHeadersMs = 1500;
    server.on(read, slow);
    EXPECT_EQ(failure([&] { awaitTask(api.markRead(QStringLiteral("t"), QStringLiteral("k"), 1)); }).status(), 0);
    // Nothing is expected to listen on this port, so the connection itself fails.
    SupportApi nowhere(QStringLiteral("http://127.0.0.1:1/sync"));
    EXPECT_EQ(failure([&] { awaitTask(nowhere.markRead(QStringLiteral("t"), QStringLiteral("k"), 1)); }).status(), 0);
}

// Three calls lead to two questions: the first throws and is not kept, the second answers that
// there is no id, and the third relies on that answer.
TEST_F(SupportApiTest, AFailingInstallIdProviderIsAskedAgainAndAMissingIdIsKept) {
    SupportApi api = makeApi();
    server.on(QStringLiteral("/sync/v1/support/threads/t/read"), 200, "{}");
    int asked = 0;
    bool fail = true;
    api.setInstallId([&]() -> QCoro::Task<std::optional<QString>> {
        ++asked;
        // The failure must not reach the caller: the request still goes out, merely without the
        // install header.
        if (fail) throw std::runtime_error("disk");
        co_return std::nullopt;
    });
    awaitTask(api.markRead(QStringLiteral("t"), QStringLiteral("k"), 1));
    EXPECT_TRUE(last().header("x-support-install").isEmpty());
    fail = false;
    awaitTask(api.markRead(QStringLiteral("t"), QStringLiteral("k"), 1));
    awaitTask(api.markRead(QStringLiteral("t"), QStringLiteral("k"), 1));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(last().header("x-support-install").isEmpty());
}

// A piece is exactly its slice of the file, with its offset; 409 with
// "received" tells where the server is.
TEST_F(SupportApiTest, PiecesSendTheirSliceAndReadTheServersOffset) {
    SupportApi api = makeApi();
    QByteArray bytes;
    // Neighbouring bytes differ, so a slice that is off by a few positions is noticed. Byte 200,
    // for example, is 's', as 200 % 26 is 18.
    for (int i = 0; i < 1000; ++i) bytes.append(char('a' + i % 26));
    const QString file = dir.write(QStringLiteral("up.bin"), bytes);
    const QUrl url = server.url(QStringLiteral("/put/slot"));
    struct Case {
        int status;
        const char* body;
        bool complete;
        qint64 received;
    };
    // Each case sends bytes 200 to 599. The first answer names no position, so the received count
    // is worked out as 200 + 400 = 600; the others give their own, even one below what was sent.
    for (const Case& c : {Case{200, "{}", false, 600}, Case{200, R"({"complete":true,"received":600})", true, 600},
                          Case{409, R"({"error":"already uploaded","received":500})", true, 500},
                          Case{409, R"({"error":"offset mismatch","received":300})", false, 300}}) {
        server.on(QStringLiteral("/put/slot"), c.status, c.body);
        qint64 progress = 0;
        const SupportApi::Piece piece = awaitTask(api.putPiece(
            url, file, 400, 200, [&](qint64 sent) { progress = sent; }, QStringLiteral("image/png")));
        EXPECT_EQ(piece.complete, c.complete) << c.body;
        EXPECT_EQ(piece.received, c.received) << c.body;
        // Progress is counted within the piece: 400, not 600.
        EXPECT_EQ(progress, 400);
        EXPECT_EQ(last().method, QByteArray("PUT"));
        EXPECT_EQ(last().body, bytes.mid(200, 400));
        EXPECT_EQ(last().header("x-upload-offset"), QByteArray("200"));
        EXPECT_EQ(last().header("content-type"), QByteArray("image/png"));
        // The upload address gets no support token.
        EXPECT_TRUE(last().header("x-support-token").isEmpty());
    }
    // Without "received" a 409 says nothing about where to go on, so it is an error like other
    // refusals.
    server.on(QStringLiteral("/put/slot"), 409, R"({"error":"conflict"})");
    EXPECT_EQ(failure([&] { awaitTask(api.putPiece(url, file, 10, 0, {}, QStringLiteral("x/y"))); }).status(), 409);
    server.on(QStringLiteral("/put/slot"), 413, "{}");
    const SupportApiException refused =
        failure([&] { awaitTask(api.putPiece(url, file, 10, 0, {}, QStringLiteral("x/y"))); });
    EXPECT_EQ(refused.status(), 413);
    EXPECT_EQ(refused.message(), QStringLiteral("upload refused"));

    // The whole file at once, its progress as a fraction.
    server.on(QStringLiteral("/put/slot"), 200, "ignored");
    double fraction = 0;
    awaitTask(api.upload(url, file, QStringLiteral("x/y"), [&](double f) { fraction = f; }));
    EXPECT_EQ(last().body, bytes);
    // The offset header belongs to pieces alone; its absence marks a whole upload.
    EXPECT_TRUE(last().header("x-upload-offset").isEmpty());
    EXPECT_DOUBLE_EQ(fraction, 1.0);
    // A redirect is neither followed nor taken for success in an upload.
    server.on(QStringLiteral("/put/slot"), 302, "");
    EXPECT_EQ(failure([&] { awaitTask(api.upload(url, file, QStringLiteral("x/y"), {})); }).message(),
              QStringLiteral("upload refused"));
}

// An upload the connection takes no more bytes of, or that is never
// answered, fails as stalled once the stall limit passes.
TEST_F(SupportApiTest, AnUploadThatMakesNoProgressFailsAsStalled) {
    // Only the stall limit is short. The headers limit stays at 2000 ms, so a failure that came
    // from it would not fit the silent case below any sooner.
    SupportApi api = makeApi({2000ms, 400ms});
    QFile big(dir.file(QStringLiteral("big.bin")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 48 MiB is meant to be far more than the connection's buffers hold, so sending has to stop
    // part of the way once the server no longer reads.
    big.write(QByteArray(48 * 1024 * 1024, 'x'));
    big.close();
    server.stopReadingBodiesOn(QStringLiteral("/put/stuck"));
    qint64 handed = 0;
    const SupportApiException stuck = failure([&] {
        awaitTask(api.putPiece(
                      server.url(QStringLiteral("/put/stuck")), big.fileName(), big.size(), 0,
                      [&](qint64 sent) { handed = sent; }, QStringLiteral("video/mp4")),
                  20000);
    });
    EXPECT_EQ(stuck.status(), 0);
    EXPECT_EQ(stuck.message(), QStringLiteral("stalled"));
    // Some bytes were handed on and some were not, which shows that the upload stopped midway and
    // did not fail at the start or while waiting for the answer.
    EXPECT_GT(handed, 0);
    EXPECT_LT(handed, big.size());

    LocalHttpResponse silent;
    silent.body = "{}";
    // Here the three bytes are sent at once and it is the answer that is late: 3000 ms against a
    // stall limit of 400 ms.
    silent.delayBeforeHeadersMs = 3000;
    server.on(QStringLiteral("/put/silent"), silent);
    const QString small = dir.write(QStringLiteral("small.bin"), "abc");
    EXPECT_EQ(failure([&] {
                  awaitTask(api.upload(server.url(QStringLiteral("/put/silent")), small, QStringLiteral("x"), {}));
              }).message(),
              QStringLiteral("stalled"));
}

// The redirect's target is returned without being fetched, and the poster is asked for by a
// further path segment.
TEST_F(SupportApiTest, AFileAddressIsTheRedirectsLocation) {
    SupportApi api = makeApi();
    server.on(QStringLiteral("/sync/v1/support/threads/t/files/f 1/poster"), 302, "",
              {{"Location", "https://files.example/f1-poster"}});
    EXPECT_EQ(awaitTask(api.fileUrl(QStringLiteral("t"), QStringLiteral("k"), QStringLiteral("f 1"), true)),
              QUrl(QStringLiteral("https://files.example/f1-poster")));
    EXPECT_EQ(last().target, QByteArray("/sync/v1/support/threads/t/files/f%201/poster"));
    // A 200 with a body is still a failure, since there is no address in it. The exception keeps
    // the status, so an error with status 200 is possible here.
    server.on(QStringLiteral("/sync/v1/support/threads/t/files/f"), 200, "here it is");
    const SupportApiException e =
        failure([&] { awaitTask(api.fileUrl(QStringLiteral("t"), QStringLiteral("k"), QStringLiteral("f"))); });
    EXPECT_EQ(e.status(), 200);
    EXPECT_EQ(e.message(), QStringLiteral("no file"));
}

}  // namespace
