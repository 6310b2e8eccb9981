/*
 * Exercises an HTTP client end to end against local servers that the tests set up themselves. A
 * typical test registers a canned answer for a path, sends a request, waits for its coroutine and
 * then compares the response or the error with what the server recorded. Timing tests add delays
 * or pauses to the answers and choose limits so that the stage under test is the one that runs
 * out. Download tests also look at the target file and the part file beside it, after failure as
 * well as success. Where a request must be observed while it is under way, it is started as a
 * running task and the event loop is turned for a short while.
 */
#include "platform/http/http_client.h"
#include "platform/base/teardown.h"

#include "testing/await_task.h"
#include "testing/local_http_server.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <optional>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;

using testing_support::Running;

// Turns an event loop for about `ms` milliseconds, so that sockets, timers and queued calls go on
// working while the test waits. A plain sleep would block the thread, and a request started just
// before would make no progress.
void spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Waits for the request and returns the kind of HttpError it ended with. A request that succeeds
// is recorded as a test failure first; the value returned after that only satisfies the signature,
// so even a test that expects invalidRequest cannot pass by success. Exceptions of another type go
// through to the test.
HttpError::Kind failureKind(HttpClient& client, HttpRequest request) {
    try {
        awaitTask(client.send(std::move(request)));
    } catch (const HttpError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "the request did not fail";
    return HttpError::Kind::invalidRequest;
}

// The 300 ms default for each stage keeps a stuck request from holding up the run. Tests whose
// answers are slow on purpose, or large, pass their own limits.
HttpRequest getRequest(const QUrl& url, HttpTimeouts timeouts = {300ms, 300ms, 300ms}) {
    HttpRequest r;
    r.url = url;
    r.timeouts = timeouts;
    return r;
}

// A new fixture is built for each test, so routes and recorded requests do not carry over. Members
// are destroyed in reverse order: the client goes first, while the server it may still be
// connected to exists.
class HttpClientTest : public ::testing::Test {
protected:
    LocalHttpServer server;
    HttpClient client{HttpTimeouts{1000ms, 1000ms, 1000ms}};
};

TEST_F(HttpClientTest, GetReturnsStatusHeadersAndBody) {
    // Five Arabic letters make ten bytes in UTF-8, so text damaged by a wrong encoding would show
    // in the comparison below. The route is registered without a query, yet it also answers the
    // request that carries one.
    server.on(QStringLiteral("/hello"), 200, QStringLiteral("مرحبا").toUtf8(), {{"X-Test", "yes"}});
    const HttpResponse r = awaitTask(client.get(server.url(QStringLiteral("/hello?x=1")), {{"Accept", "text/plain"}}));
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.isSuccess());
    EXPECT_EQ(QString::fromUtf8(r.body), QStringLiteral("مرحبا"));
    EXPECT_EQ(r.bodyBytes, r.body.size());
    // Asked for in lower case although the server sent `X-Test`: header names are compared without
    // regard to case.
    EXPECT_EQ(r.header("x-test"), QByteArray("yes"));
    EXPECT_TRUE(r.savedTo.isEmpty());

    // An assertion that stops the test, because taking the first element of an empty list below
    // would be invalid.
    ASSERT_EQ(server.requests().size(), 1);
    const LocalHttpRequest seen = server.requests().first();
    EXPECT_EQ(seen.method, QByteArray("GET"));
    EXPECT_EQ(seen.target, QByteArray("/hello?x=1"));
    EXPECT_EQ(seen.header("accept"), QByteArray("text/plain"));

    // Any status is a response, not an error.
    const HttpResponse missing = awaitTask(client.get(server.url(QStringLiteral("/nothing"))));
    // No route was registered for this path, so the server gives its own 404 answer with a short
    // text.
    EXPECT_EQ(missing.status, 404);
    EXPECT_FALSE(missing.isSuccess());
    EXPECT_EQ(missing.body, QByteArray("not found"));
}

TEST_F(HttpClientTest, PostSendsItsBodyAndHeaders) {
    server.on(QStringLiteral("/support"), 201, "{\"id\":7}");
    // The explicit length of 4 keeps the zero byte: the tail is 0, 1, a quote and a brace. Without
    // it the literal would end at its first byte and add nothing. A body cut at a zero byte on its
    // way would differ from the one compared below.
    const QByteArray body = QByteArray("{\"text\":\"") + QStringLiteral("سلام").toUtf8() + QByteArray("\0\1\"}", 4);
    const HttpResponse r =
        awaitTask(client.post(server.url(QStringLiteral("/support")), body, {{"Content-Type", "application/json"}}));
    EXPECT_EQ(r.status, 201);
    EXPECT_EQ(r.body, QByteArray("{\"id\":7}"));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].method, QByteArray("POST"));
    EXPECT_EQ(server.requests()[0].body, body);
    EXPECT_EQ(server.requests()[0].header("content-type"), QByteArray("application/json"));
}

// Each route holds up a different stage. Headers come after 600 ms against a limit of 200; body
// bytes come 600 ms apart against an idle limit of 200; ten bytes 100 ms apart need about 900 ms
// against 250 for the whole body. The stalled server covers connecting. The fourth value of
// HttpTimeouts, given in the last case alone, is the limit for the whole body.
TEST_F(HttpClientTest, EachTimeoutFiresOnItsOwnStage) {
    LocalHttpServer stalled(LocalHttpServer::Mode::neverConnect);
    LocalHttpResponse lateHeaders;
    lateHeaders.body = "late";
    lateHeaders.delayBeforeHeadersMs = 600;
    server.on(QStringLiteral("/late"), lateHeaders);
    LocalHttpResponse slowBody;
    slowBody.body = "abcd";
    slowBody.chunkSize = 1;
    slowBody.pauseBetweenChunksMs = 600;
    server.on(QStringLiteral("/slow"), slowBody);
    LocalHttpResponse trickle;
    trickle.body = "0123456789";
    trickle.chunkSize = 1;
    trickle.pauseBetweenChunksMs = 100;
    server.on(QStringLiteral("/trickle"), trickle);

    // In each case the failing stage has the longest limit, so a timer of
    // another stage running at the wrong time would fire first.
    const struct {
        const char* name;
        QUrl url;
        HttpTimeouts timeouts;
        HttpError::Kind kind;
        const char* message;
    } cases[] = {
        {"connect",
         stalled.url(QStringLiteral("/x")),
         {200ms, 50ms, 50ms},
         HttpError::Kind::connectTimeout,
         "could not connect and send the request within 200 ms"},
        {"header",
         server.url(QStringLiteral("/late")),
         {50ms, 200ms, 50ms},
         HttpError::Kind::headerTimeout,
         "no response within 200 ms of sending the request"},
        {"body idle",
         server.url(QStringLiteral("/slow")),
         {50ms, 50ms, 200ms},
         HttpError::Kind::bodyIdleTimeout,
         "no data for 200 ms while reading the response"},
        // Every byte comes well within the idle limit; the whole body does not.
        {"whole body",
         server.url(QStringLiteral("/trickle")),
         {50ms, 50ms, 200ms, 250ms},
         HttpError::Kind::bodyTimeout,
         "the response was not read within 250 ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer elapsed;
        elapsed.start();
        try {
            awaitTask(client.send(getRequest(c.url, c.timeouts)));
            ADD_FAILURE() << "the request did not fail";
        } catch (const HttpError& e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_EQ(e.message().toStdString(), c.message);
        }
        // The failing limits are 200, 200, 200 and 250 ms, so 200 is a lower bound that holds for
        // all four. A 50 ms limit firing at the wrong stage would end the request well before it.
        EXPECT_GE(elapsed.elapsed(), 200);
    }
    // The first case ran out while still connecting, so this server must have counted no
    // connection and seen no request.
    EXPECT_EQ(stalled.connectionCount(), 0);
    EXPECT_TRUE(stalled.requests().isEmpty());
}

TEST_F(HttpClientTest, StageLimitsDoNotAddUp) {
    // Headers after 200 ms pass a 100 ms connect limit; a body that keeps
    // coming every 100 ms passes a 250 ms idle limit although it takes longer.
    LocalHttpResponse lateHeaders;
    lateHeaders.body = "late";
    lateHeaders.delayBeforeHeadersMs = 200;
    server.on(QStringLiteral("/late"), lateHeaders);
    LocalHttpResponse trickle;
    trickle.body = "0123";
    trickle.chunkSize = 1;
    trickle.pauseBetweenChunksMs = 100;
    server.on(QStringLiteral("/trickle"), trickle);

    EXPECT_EQ(awaitTask(client.send(getRequest(server.url(QStringLiteral("/late")), {100ms, 600ms, 100ms}))).body,
              QByteArray("late"));
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(awaitTask(client.send(getRequest(server.url(QStringLiteral("/trickle")), {100ms, 100ms, 250ms}))).body,
              QByteArray("0123"));
    // Four bytes have three gaps of 100 ms between them, about 300 ms in all; 290 leaves a little
    // room for timer rounding. As this is more than the 250 ms idle limit, the request passes only
    // if the idle time starts again whenever data arrives.
    EXPECT_GE(elapsed.elapsed(), 290);
}

TEST_F(HttpClientTest, ADroppedConnectionFailsAndKeepsTheOldFile) {
    TempDir dir;
    const QString target = dir.write(QStringLiteral("voices/adhan.mp3"), "old voice");
    LocalHttpResponse dropped;
    dropped.body = QByteArray(1000, 'v');
    dropped.chunkSize = 100;
    // The connection is cut after three chunks of 100 bytes out of 1000, so part of the body has
    // already been received when the request fails.
    dropped.dropAfterBodyBytes = 300;
    server.on(QStringLiteral("/voice"), dropped);

    // The same route is used twice: here with the body kept in memory, then with a target file.
    EXPECT_EQ(failureKind(client, getRequest(server.url(QStringLiteral("/voice")))), HttpError::Kind::connection);

    HttpRequest download = getRequest(server.url(QStringLiteral("/voice")));
    download.saveTo = target;
    try {
        awaitTask(client.send(download));
        ADD_FAILURE() << "the download did not fail";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.kind(), HttpError::Kind::connection);
        EXPECT_EQ(e.message(), QStringLiteral("request failed: connection closed before the response was complete"));
    }
    // The bytes that did arrive must not show in the target: its old content stays, and the part
    // file is cleared away.
    EXPECT_EQ(dir.read(QStringLiteral("voices/adhan.mp3")), QByteArray("old voice"));
    EXPECT_FALSE(dir.exists(QStringLiteral("voices/adhan.mp3.part")));

    // Listening on port 0 lets the system choose a free port. Closing the server again leaves a
    // port number that very likely nobody listens on, so the connection is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QUrl nobody(QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort()));
    closed.close();
    EXPECT_EQ(failureKind(client, getRequest(nobody)), HttpError::Kind::connection);
}

TEST_F(HttpClientTest, DownloadsThroughAPartFileAndRenames) {
    TempDir dir;
    const QString target = dir.write(QStringLiteral("pack.json"), "old");
    LocalHttpResponse slow;
    slow.body = QByteArray(64 * 1024, 'p');
    slow.chunkSize = 16 * 1024;
    slow.pauseBetweenChunksMs = 150;
    server.on(QStringLiteral("/pack"), slow);

    HttpRequest request = getRequest(server.url(QStringLiteral("/pack")));
    request.saveTo = target;
    // The request is passed as a copy, because the same object is changed and sent again further
    // down.
    Running<HttpResponse> running(client.send(request));
    // Four chunks of 16 KiB with three pauses of 150 ms take about 450 ms. After 220 ms some data
    // is there but the end is not, which is the moment when the part file must exist and the
    // target must still be the old one.
    spin(220);
    ASSERT_FALSE(running.done());
    EXPECT_TRUE(dir.exists(QStringLiteral("pack.json.part")));
    EXPECT_EQ(dir.read(QStringLiteral("pack.json")), QByteArray("old"));

    const HttpResponse r = running.wait();
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.savedTo, target);
    // A body saved to a file is not also kept in memory; its size is known from `bodyBytes` alone.
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_EQ(r.bodyBytes, slow.body.size());
    EXPECT_EQ(dir.read(QStringLiteral("pack.json")), slow.body);
    EXPECT_FALSE(dir.exists(QStringLiteral("pack.json.part")));

    // An error page never replaces the file.
    request.url = server.url(QStringLiteral("/gone"));
    const HttpResponse missing = awaitTask(client.send(request));
    EXPECT_EQ(missing.status, 404);
    // With a status that is no success, `saveTo` has no effect: the error page comes back in
    // `body`, and the empty `savedTo` tells the caller that no file was written.
    EXPECT_TRUE(missing.savedTo.isEmpty());
    EXPECT_EQ(missing.body, QByteArray("not found"));
    EXPECT_EQ(dir.read(QStringLiteral("pack.json")), slow.body);
    EXPECT_FALSE(dir.exists(QStringLiteral("pack.json.part")));
}

TEST_F(HttpClientTest, EnforcesTheMaximumBodySize) {
    TempDir dir;
    const QString target = dir.write(QStringLiteral("big.bin"), "old");
    server.on(QStringLiteral("/announced"), 200, QByteArray(1000, 'a'));
    LocalHttpResponse unannounced;
    unannounced.body = QByteArray(1000, 'u');
    unannounced.chunkSize = 200;
    // Without a Content-Length the excess can be noticed only while the body is being read, by
    // which time some of it may already be in the part file. The other route announces its size in
    // advance.
    unannounced.sendContentLength = false;
    server.on(QStringLiteral("/unannounced"), unannounced);

    for (const char* path : {"/announced", "/unannounced"}) {
        SCOPED_TRACE(path);
        HttpRequest request = getRequest(server.url(QString::fromLatin1(path)));
        request.maxBodyBytes = 500;
        request.saveTo = target;
        EXPECT_EQ(failureKind(client, request), HttpError::Kind::bodyTooLarge);
        EXPECT_EQ(dir.read(QStringLiteral("big.bin")), QByteArray("old"));
        EXPECT_FALSE(dir.exists(QStringLiteral("big.bin.part")));

        // The limit is inclusive: a body of exactly 1000 bytes passes a limit of 1000. The target
        // is cleared so that the body comes back in memory, where its size can be compared.
        request.maxBodyBytes = 1000;
        request.saveTo.clear();
        EXPECT_EQ(awaitTask(client.send(request)).body.size(), 1000);
    }
}

// A server that keeps a request alive without ever finishing it: each way
// ends within its own limit, whether the body is kept in memory or goes to a
// file. The limits keep the order of the defaults (idle < rate window <
// in-memory deadline), scaled down.
TEST_F(HttpClientTest, EveryBodyEndsWithinItsLimit) {
    LocalHttpResponse drip;  // 1 byte a second: never idle long enough to trip the idle limit
    drip.body = QByteArray(60, 'd');
    drip.chunkSize = 1;
    drip.pauseBetweenChunksMs = 1000;
    server.on(QStringLiteral("/drip"), drip);
    LocalHttpResponse stops;  // 45 bytes, then the connection stays open and silent
    stops.body = QByteArray(90, 's');
    stops.chunkSize = 45;
    // All 45 bytes come at once and then nothing follows, so the idle limit of 1200 ms runs out
    // before the first rate window of 1600 ms has ended.
    stops.pauseBetweenChunksMs = 60000;
    server.on(QStringLiteral("/stops"), stops);
    server.on(QStringLiteral("/announced"), 200, QByteArray(4096, 'a'));
    LocalHttpResponse streamed;
    streamed.body = QByteArray(4096, 'u');
    streamed.chunkSize = 512;
    streamed.sendContentLength = false;
    server.on(QStringLiteral("/streamed"), streamed);
    LocalHttpResponse steady;  // longer than the in-memory deadline, well above the least rate
    steady.body = QByteArray(100, 'k');
    steady.chunkSize = 10;
    steady.pauseBetweenChunksMs = 250;
    server.on(QStringLiteral("/steady"), steady);

    // At 8 bytes a second, a window of 1600 ms must bring about 13 bytes. The drip brings one or
    // two and fails; the steady body brings 10 bytes every 250 ms, about 40 a second, and passes.
    HttpTimeouts limits{1000ms, 1000ms, 1200ms};
    limits.memoryBodyTotal = 2000ms;
    limits.minBytesPerSecond = 8;
    limits.rateWindow = 1600ms;

    const QString slower = QStringLiteral("the response came slower than 8 bytes a second for 1600 ms");
    const QString late = QStringLiteral("the response was not read within 2000 ms");
    const QString idle = QStringLiteral("no data for 1200 ms while reading the response");
    const QString large = QStringLiteral("response larger than 2048 bytes");
    using K = HttpError::Kind;
    const struct {
        const char* path;
        bool toFile;
        std::optional<K> kind;  // none: the body arrives whole
        QString message;
        // The earliest moment at which the failure may come, and the base for the upper bound
        // below. It is zero for bodies that are too large, since no timer has to run out there.
        // For the one body that arrives whole it is the expected duration: ten chunks with nine
        // pauses of 250 ms make 2250 ms.
        qint64 limitMs;
        // Lies between the bodies meant to be too large, 4096 bytes, and the others, which have
        // 100 bytes at most. Size can therefore end only the requests meant to end that way.
        qint64 maxBytes = 2048;
    } cases[] = {
        {"/drip", false, K::bodyTimeout, late, 2000},   // kept in memory: the deadline
        {"/drip", true, K::bodyTimeout, slower, 1600},  // to a file: the least rate
        // Allowed more than an answer kept in memory usually is: it may take long, but not at a drip.
        {"/drip", false, K::bodyTimeout, slower, 1600, kHttpDefaultMaxBodyBytes + 1},
        {"/stops", false, K::bodyIdleTimeout, idle, 1200},  // the idle limit, before any other
        {"/stops", true, K::bodyIdleTimeout, idle, 1200},
        {"/announced", false, K::bodyTooLarge, large, 0},  // at the headers
        {"/announced", true, K::bodyTooLarge, large, 0},
        {"/streamed", false, K::bodyTooLarge, large, 0},  // once passed
        {"/streamed", true, K::bodyTooLarge, large, 0},
        {"/steady", false, K::bodyTimeout, late, 2000},  // in memory, longer than the deadline
        {"/steady", true, std::nullopt, {}, 2250},       // to a file the same body is whole
    };
    TempDir dir;
    const QString target = dir.write(QStringLiteral("kept.bin"), "old");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.toFile ? " to a file" : " in memory"));
        HttpRequest request = getRequest(server.url(QString::fromLatin1(c.path)), limits);
        request.maxBodyBytes = c.maxBytes;
        if (c.toFile) request.saveTo = target;
        QElapsedTimer elapsed;
        elapsed.start();
        try {
            // A request that fails throws here and skips the rest of the block. Only the steady
            // body saved to a file is meant to get past this line, which is why the checks can
            // name the target and that body directly.
            EXPECT_EQ(awaitTask(client.send(request), 10000).savedTo, target);
            EXPECT_FALSE(c.kind) << "the request did not fail";
            EXPECT_EQ(dir.read(QStringLiteral("kept.bin")), steady.body);
            // Puts the old content back, because the checks after a failure expect to find it in
            // the target.
            dir.write(QStringLiteral("kept.bin"), "old");
        } catch (const HttpError& e) {
            // An empty `c.kind` is unequal to any actual kind, so the case that should succeed
            // cannot pass by failing.
            EXPECT_EQ(std::optional<K>(e.kind()), c.kind) << e.message().toStdString();
            EXPECT_EQ(e.message(), c.message);
            EXPECT_EQ(dir.read(QStringLiteral("kept.bin")), QByteArray("old"));
        }
        // One second of slack allows for a busy machine, yet it is far below the minute the drip
        // would need to finish. The lower bound is checked for failures only, as a success waits
        // for no limit.
        EXPECT_LT(elapsed.elapsed(), c.limitMs + 1000);
        if (c.kind) {
            EXPECT_GE(elapsed.elapsed(), c.limitMs);
        }
        EXPECT_FALSE(dir.exists(QStringLiteral("kept.bin.part")));
    }
}

TEST_F(HttpClientTest, FollowsRedirectsOnlyAsAsked) {
    // A second server has a port of its own, and another port makes another origin even on the
    // same host.
    LocalHttpServer other;
    other.on(QStringLiteral("/there"), 200, "elsewhere");
    server.on(QStringLiteral("/new"), 200, "moved here");
    server.on(QStringLiteral("/old"), 302, "", {{"Location", "/new"}});
    server.on(QStringLiteral("/away"), 302, "",
              {{"Location", other.url(QStringLiteral("/there")).toString().toLatin1()}});

    // The redirect policy is left at its default here, and that default follows a redirect within
    // the same server.
    HttpRequest request = getRequest(server.url(QStringLiteral("/old")));
    const HttpResponse followed = awaitTask(client.send(request));
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.body, QByteArray("moved here"));
    // The response carries the address that finally answered, not the one first asked.
    EXPECT_EQ(followed.url.path(), QStringLiteral("/new"));

    request.redirects = HttpRedirects::none;
    const HttpResponse kept = awaitTask(client.send(request));
    EXPECT_EQ(kept.status, 302);
    EXPECT_EQ(kept.header("location"), QByteArray("/new"));

    request.url = server.url(QStringLiteral("/away"));
    request.redirects = HttpRedirects::sameOrigin;
    EXPECT_EQ(failureKind(client, request), HttpError::Kind::redirect);
    // The refusal must come before the other server is contacted, not after its answer has been
    // read.
    EXPECT_TRUE(other.requests().isEmpty());

    request.redirects = HttpRedirects::follow;
    EXPECT_EQ(awaitTask(client.send(request)).body, QByteArray("elsewhere"));
}

TEST_F(HttpClientTest, RejectsAddressesItCannotRequest) {
    // These are an empty address, text that is no URL, two schemes other than http, and an http
    // address without a host.
    for (const char* address : {"", "not an address", "ftp://127.0.0.1/x", "file:///etc/passwd", "http:///x"}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(failureKind(client, getRequest(QUrl(QString::fromLatin1(address)))), HttpError::Kind::invalidRequest);
    }
}

TEST_F(HttpClientTest, PlainHttpElsewhereIsRefusedBeforeAnyConnection) {
    // A public name, a private IPv4 address and the IPv6 address right after the loopback one:
    // being on a local network, or looking much like loopback, is not enough for plain http.
    for (const char* address : {"http://example.com/catalog.json", "http://10.0.0.7:9/x", "http://[::2]/x"}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(failureKind(client, getRequest(QUrl(QString::fromLatin1(address)))), HttpError::Kind::insecure);
    }
    // A redirect there is refused too, whatever the policy; the refused
    // address is never asked (it would fail as a connection otherwise).
    server.on(QStringLiteral("/away"), 302, "", {{"Location", "http://example.invalid:9/x"}});
    // The policy `none` has no place here: it returns the 302 itself, so the new address would
    // never be judged.
    for (const HttpRedirects policy : {HttpRedirects::sameOrigin, HttpRedirects::follow}) {
        HttpRequest request = getRequest(server.url(QStringLiteral("/away")));
        request.redirects = policy;
        EXPECT_EQ(failureKind(client, request), HttpError::Kind::insecure);
    }
    // This computer may be asked over plain http, by any of its names.
    server.on(QStringLiteral("/here"), 200, "here");
    QUrl byName = server.url(QStringLiteral("/here"));
    // Only the host is replaced and the port stays, so the request still reaches the test server,
    // this time by name.
    byName.setHost(QStringLiteral("localhost"));
    EXPECT_EQ(awaitTask(client.send(getRequest(byName))).body, QByteArray("here"));
}

TEST_F(HttpClientTest, ARequestWithoutItsOwnLimitHasTheDefaultOne) {
    LocalHttpResponse endless;
    // One byte over the default is the smallest body that must be refused. This route does not
    // announce its size, so the client has to count 1 MiB chunks as they come; the other route can
    // be refused by its announced length.
    endless.body = QByteArray(kHttpDefaultMaxBodyBytes + 1, 'x');
    endless.sendContentLength = false;
    endless.chunkSize = 1 << 20;
    server.on(QStringLiteral("/endless"), endless);
    server.on(QStringLiteral("/announced"), 200, QByteArray(kHttpDefaultMaxBodyBytes + 1, 'y'));
    for (const char* path : {"/endless", "/announced"}) {
        SCOPED_TRACE(path);
        // The stage limits are wider than usual because the unannounced body has to be read up to
        // the limit before it is refused, and a timeout would give another kind.
        EXPECT_EQ(failureKind(client, getRequest(server.url(QString::fromLatin1(path)), {2000ms, 2000ms, 2000ms})),
                  HttpError::Kind::bodyTooLarge);
    }
}

// At the program's end no event loop will finish a request still running:
// the end aborts it, and its caller hears "cancelled" there and then.
TEST_F(HttpClientTest, TheProgramsEndCancelsARequestStillRunning) {
    LocalHttpResponse late;
    late.delayBeforeHeadersMs = 2000;
    server.on(QStringLiteral("/late"), late);
    Running<HttpResponse> running(client.get(server.url(QStringLiteral("/late"))));
    // Long enough for the request to get under way, and far short of the 2000 ms that the server
    // waits before its headers.
    spin(50);
    ASSERT_FALSE(running.done());
    Teardown::run({});
    // No event loop is turned between the teardown and this check, so the request must have ended
    // within `run` itself.
    ASSERT_TRUE(running.done()) << "the request still waits after the end";
    try {
        running.wait(0);
        ADD_FAILURE() << "the request did not fail";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.kind(), HttpError::Kind::cancelled);
    }
}

// A caller may let its own client go as soon as it hears: the manager then
// deletes its replies. Hearing from inside the aborted reply's own signal,
// the caller deleted the reply while it was still sending (a crash at some
// program ends, with a catalogue request under way). It hears once the
// abort is over.
TEST_F(HttpClientTest, ACallerThatLetsItsClientGoAtTheEndHearsAfterTheAbortIsOver) {
    LocalHttpResponse late;
    late.delayBeforeHeadersMs = 2000;
    server.on(QStringLiteral("/late"), late);
    bool ended = false;
    // The address and the pointer are parameters because a coroutine copies its parameters into
    // its own frame, where they outlast a suspension. Captures would stay in the lambda object
    // instead.
    const auto withOwnClient = [](QUrl url, bool* ended) -> QCoro::Task<void> {
        // This client lives in the coroutine's frame, so it is destroyed as soon as the coroutine
        // has heard of the failure and runs to its end.
        HttpClient own;
        try {
            co_await own.get(url);
        } catch (const HttpError&) {}
        *ended = true;
    };
    Running<void> running(withOwnClient(server.url(QStringLiteral("/late")), &ended));
    spin(50);
    ASSERT_FALSE(running.done());
    // Woken after the request's abort, and before anything the abort itself
    // leaves for later.
    std::optional<bool> endedWhenTheAbortWasOver;
    // The optional tells a step that never ran from one that ran and saw false. The step holds
    // references to locals of this test, which is fine as `run` is called right below, while they
    // exist.
    Teardown::add([&] { endedWhenTheAbortWasOver = ended; });
    Teardown::run({});
    ASSERT_TRUE(endedWhenTheAbortWasOver.has_value());
    EXPECT_FALSE(*endedWhenTheAbortWasOver) << "the caller ran on inside the reply's abort";
    // Once the whole teardown is over the caller must have been woken after all: late, but not
    // left waiting.
    EXPECT_TRUE(ended);
    EXPECT_TRUE(running.done());
}

TEST_F(HttpClientTest, DestroyingTheClientCancelsWhatIsRunning) {
    LocalHttpResponse late;
    late.delayBeforeHeadersMs = 2000;
    server.on(QStringLiteral("/late"), late);
    // A client of the test's own on the heap, so that the test chooses the moment of destruction;
    // the fixture's client lives until the test is over.
    auto doomed = std::make_unique<HttpClient>();
    Running<HttpResponse> running(doomed->get(server.url(QStringLiteral("/late"))));
    spin(50);
    doomed.reset();
    // The caller hears from the event loop, not from inside the destructor,
    // where it could destroy what the destructor is still using.
    EXPECT_FALSE(running.done());
    try {
        running.wait(500);  // long before the server would answer
        ADD_FAILURE() << "the request did not fail";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.kind(), HttpError::Kind::cancelled);
    }
}

}  // namespace

namespace {

TEST_F(HttpClientTest, StreamedBodyGoesToTheSinkPieceByPieceAfterTheHeaders) {
    LocalHttpResponse slow;
    slow.status = 206;
    // Bytes 4 to 11 of 12 are eight bytes, the length of the body below: the answer to a request
    // that already holds the first four.
    slow.headers = {{"Content-Range", "bytes 4-11/12"}};
    slow.body = "abcdefgh";
    slow.chunkSize = 3;
    slow.pauseBetweenChunksMs = 20;
    server.on(QStringLiteral("/file"), slow);

    std::vector<QByteArray> events;
    HttpRequest r = getRequest(server.url(QStringLiteral("/file")), {1000ms, 1000ms, 1000ms});
    r.headers = {{"Range", "bytes=4-"}, {"If-Range", "\"v1\""}};
    // The callbacks write to a local list by reference. That works because the test waits for the
    // request to end before the list goes out of scope.
    r.onHeaders = [&](const HttpResponse& head) {
        events.push_back("head " + QByteArray::number(head.status) + ' ' + head.header("content-range"));
    };
    r.onBody = [&](const QByteArray& piece) { events.push_back(piece); };
    const HttpResponse done = awaitTask(client.send(std::move(r)));

    EXPECT_EQ(done.status, 206);
    // Pieces handed to `onBody` are not collected as well; only their number of bytes is reported.
    EXPECT_TRUE(done.body.isEmpty());
    EXPECT_EQ(done.bodyBytes, 8);
    // The headers and at least two pieces. The server sends 3, 3 and 2 bytes, but chunks can be
    // joined on their way, so neither the exact count nor the borders are checked, only the order
    // and the joined content.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), QByteArray("head 206 bytes 4-11/12"));
    QByteArray joined;
    for (size_t i = 1; i < events.size(); ++i) joined += events[i];
    EXPECT_EQ(joined, QByteArray("abcdefgh"));
    const LocalHttpRequest seen = server.requests().first();
    EXPECT_EQ(seen.header("range"), QByteArray("bytes=4-"));
    EXPECT_EQ(seen.header("if-range"), QByteArray("\"v1\""));
}

TEST_F(HttpClientTest, AFailingSinkEndsTheRequestWithItsOwnError) {
    server.on(QStringLiteral("/file"), 200, QByteArray(64, 'x'));
    HttpRequest r = getRequest(server.url(QStringLiteral("/file")), {1000ms, 1000ms, 1000ms});
    // What the sink throws must reach the caller with its own type and kind. Wrapped in an
    // HttpError it would miss the handler below and fail the test.
    r.onBody = [](const QByteArray&) {
        throw FileSystemError(QStringLiteral("disk full"), QStringLiteral("/x"), FileSystemError::Kind::diskFull, 28);
    };
    try {
        awaitTask(client.send(std::move(r)));
        ADD_FAILURE() << "the request did not fail";
    } catch (const FileSystemError& e) {
        EXPECT_EQ(e.kind(), FileSystemError::Kind::diskFull);
    }
}

TEST_F(HttpClientTest, HeadWithoutRedirectsAnswersTheRedirectItself) {
    server.on(QStringLiteral("/a.mp3"), 302, "moved", {{"Location", "/b/a.mp3"}});
    server.on(QStringLiteral("/b/a.mp3"), 200, "audio");
    HttpRequest r = getRequest(server.url(QStringLiteral("/a.mp3")), {1000ms, 1000ms, 1000ms});
    r.method = "HEAD";
    r.redirects = HttpRedirects::none;
    const HttpResponse head = awaitTask(client.send(std::move(r)));
    EXPECT_EQ(head.status, 302);
    EXPECT_EQ(head.header("location"), QByteArray("/b/a.mp3"));
    // The route has a text as its body, but an answer to HEAD carries none.
    EXPECT_TRUE(head.body.isEmpty());
    // A single recorded request shows that the redirect was not followed, although its target
    // exists on this server.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().method, QByteArray("HEAD"));
}

}  // namespace
