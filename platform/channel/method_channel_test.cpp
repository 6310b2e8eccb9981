/*
 * Exercises method calls end to end over an in-process pair of messenger endpoints, with one
 * channel on each side under the same name. A call is encoded, queued, decoded and answered by the
 * other side's handler, and its reply comes back as a MethodResult or an exception. Delivery needs
 * a running event loop, so the helpers spin a nested one until the coroutine ends, while tests
 * that talk to the messenger directly pump events with a time limit. The last test runs the
 * teardown callbacks itself to end a call that nobody answers.
 */
#include "platform/channel/method_channel.h"
#include "platform/base/teardown.h"
#include "testing/event_wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <QDateTime>
#include <QEventLoop>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;

const QString kChannel = QStringLiteral("test/desktop");

// Runs the task in a nested event loop; unlike QCoro::waitFor it hands an
// exception back to the test instead of leaving the loop running.
template <typename T>
T awaitTask(QCoro::Task<T> task) {
    // Optional, so that T needs no default constructor; it stays empty when the task throws.
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
    // The coroutine reaches these locals through the lambda's captures, so both the lambda object
    // and the locals must stay alive until it has finished.
    auto runner = [&]() -> QCoro::Task<> {
        try {
            result = co_await task;
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = runner();
    // A QCoro task starts running at once and may finish before this line, as when encoding the
    // arguments throws. The quit() it made then had no loop to stop, and exec() would wait
    // forever.
    if (!done) loop.exec();
    if (error) std::rethrow_exception(error);
    return std::move(*result);
}

// Blocks until the reply is in, so the references handed to invokeMethod stay valid for the whole
// call.
MethodResult call(MethodChannel& channel, const QString& method, const QVariant& args = {}) {
    return awaitTask(channel.invokeMethod(method, args));
}

// The messenger is declared first and so destroyed last: each channel's destructor may still call
// it to remove its handler.
class MethodChannelTest : public ::testing::Test {
protected:
    DuplexMessenger messenger;
    MethodChannel app{messenger.appSide(), kChannel};
    MethodChannel host{messenger.hostSide(), kChannel};
};

TEST_F(MethodChannelTest, HostAnswersTheAppsCall) {
    QList<MethodCall> seen;
    host.setMethodCallHandler([&](const MethodCall& c) -> MethodResult {
        seen.append(c);
        if (c.method == QStringLiteral("getLaunchAtSignIn")) return MethodResult::success(true);
        if (c.method == QStringLiteral("setLaunchAtSignIn"))
            return MethodResult::error(QStringLiteral("bad_args"), QStringLiteral("expected a boolean"),
                                       QVariantMap{{QStringLiteral("got"), c.arguments}});
        return MethodResult::notImplemented();
    });

    // The mix of a non-Latin string and an integer inside a map checks that nested values return
    // with equal content after crossing as bytes.
    const QVariantMap args{{QStringLiteral("title"), QStringLiteral("الفجر")}, {QStringLiteral("n"), 2}};
    const MethodResult ok = call(app, QStringLiteral("getLaunchAtSignIn"), args);
    ASSERT_TRUE(ok.isSuccess());
    EXPECT_EQ(ok.value, QVariant(true));
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].method, QStringLiteral("getLaunchAtSignIn"));
    EXPECT_EQ(seen[0].arguments, QVariant(args));

    // The handler puts the argument it received into the error details, so one reply checks both
    // the argument's way in and structured details on the way back.
    const MethodResult err = call(app, QStringLiteral("setLaunchAtSignIn"), QStringLiteral("yes"));
    ASSERT_TRUE(err.isError());
    EXPECT_EQ(err.errorCode, QStringLiteral("bad_args"));
    EXPECT_EQ(err.errorMessage, std::optional<QString>(QStringLiteral("expected a boolean")));
    EXPECT_EQ(err.errorDetails, QVariant(QVariantMap{{QStringLiteral("got"), QStringLiteral("yes")}}));

    // The handler itself declines here. That is encoded as an empty reply, the same bytes the
    // caller gets when no handler is installed at all.
    EXPECT_TRUE(call(app, QStringLiteral("unknown")).isNotImplemented());
}

TEST_F(MethodChannelTest, CallsWorkFromTheHostSideToo) {
    int stops = 0;
    app.setMethodCallHandler([&](const MethodCall& c) {
        if (c.method == QStringLiteral("stopDuviz")) ++stops;
        return MethodResult::success();
    });
    const MethodResult r = call(host, QStringLiteral("stopDuviz"));
    EXPECT_TRUE(r.isSuccess());
    // A success without a value crosses as null and is decoded to an invalid QVariant.
    EXPECT_FALSE(r.value.isValid());
    EXPECT_EQ(stops, 1);
}

TEST_F(MethodChannelTest, AChannelWithoutHandlerIsNotImplemented) {
    EXPECT_TRUE(call(app, QStringLiteral("anything")).isNotImplemented());

    host.setMethodCallHandler([](const MethodCall&) { return MethodResult::success(1); });
    EXPECT_TRUE(call(app, QStringLiteral("anything")).isSuccess());
    host.clearMethodCallHandler();
    EXPECT_TRUE(call(app, QStringLiteral("anything")).isNotImplemented());

    {
        // The inner scope ends this channel, whose destructor must take its handler off the
        // messenger; otherwise the call below would still be answered with 1.
        MethodChannel scoped(messenger.hostSide(), QStringLiteral("test/scoped"));
        scoped.setMethodCallHandler([](const MethodCall&) { return MethodResult::success(1); });
    }
    MethodChannel caller(messenger.appSide(), QStringLiteral("test/scoped"));
    EXPECT_TRUE(call(caller, QStringLiteral("anything")).isNotImplemented());
}

TEST_F(MethodChannelTest, AsyncHandlersAnswerAfterSuspending) {
    // A coroutine lambda has to name its return type, and that type also selects the AsyncHandler
    // overload.
    host.setMethodCallHandler([](const MethodCall& c) -> QCoro::Task<MethodResult> {
        co_await QCoro::sleepFor(5ms);
        // Reading c after the sleep is valid because it refers to the decoded call in
        // answerAsync's frame, which lives until the handler's task is done.
        if (c.method == QStringLiteral("fail")) throw StateError(QStringLiteral("تعذر التشغيل"));
        co_return MethodResult::success(QVariantList{c.method, c.arguments});
    });
    const MethodResult r = call(app, QStringLiteral("echo"), 7);
    ASSERT_TRUE(r.isSuccess());
    EXPECT_EQ(r.value, QVariant(QVariantList{QStringLiteral("echo"), 7}));

    const MethodResult failed = call(app, QStringLiteral("fail"));
    ASSERT_TRUE(failed.isError());
    EXPECT_EQ(failed.errorCode, QStringLiteral("error"));
    EXPECT_EQ(failed.errorMessage, std::optional<QString>(QStringLiteral("تعذر التشغيل")));
}

TEST_F(MethodChannelTest, HandlerFailuresBecomeErrorReplies) {
    host.setMethodCallHandler([](const MethodCall& c) -> MethodResult {
        if (c.method == QStringLiteral("app")) throw StateError(QStringLiteral("state broken"));
        if (c.method == QStringLiteral("std")) throw std::runtime_error("plain failure");
        // The handler succeeds here, but its value has no wire form: encodeOrReport catches the
        // codec's exception and sends its text as an error reply.
        if (c.method == QStringLiteral("unencodable")) return MethodResult::success(QDateTime::currentDateTimeUtc());
        // Not derived from std::exception, so there is no text to take and the reply says "unknown
        // error".
        throw 42;
    });
    const std::pair<const char*, const char*> cases[] = {
        {"app", "state broken"},
        {"std", "plain failure"},
        {"other", "unknown error"},
        {"unencodable", "channel cannot encode a value of type QDateTime"},
    };
    for (const auto& [method, message] : cases) {
        SCOPED_TRACE(method);
        const MethodResult r = call(app, QString::fromLatin1(method));
        ASSERT_TRUE(r.isError());
        EXPECT_EQ(r.errorCode, QStringLiteral("error"));
        EXPECT_EQ(r.errorMessage, std::optional<QString>(QString::fromLatin1(message)));
    }
}

TEST_F(MethodChannelTest, MalformedBytesAreAnsweredOrReportedNeverCrash) {
    bool called = false;
    host.setMethodCallHandler([&](const MethodCall&) {
        called = true;
        return MethodResult::success();
    });
    QByteArray reply;
    bool replied = false;
    // Sent past MethodChannel, which would only produce well-formed calls. Byte 07 announces a
    // string and 03 its length, but no bytes follow, so decoding the method name fails before the
    // handler is reached.
    messenger.appSide().send(kChannel, QByteArray::fromHex("0703"), [&](const QByteArray& bytes) {
        reply = bytes;
        replied = true;
    });
    QElapsedTimer waited;
    waited.start();
    while (!replied && waited.elapsed() < 5000) testing_support::processEventsFor(10);
    ASSERT_TRUE(replied);
    EXPECT_FALSE(called);
    const MethodResult r = StandardMethodCodec::decodeEnvelope(reply);
    ASSERT_TRUE(r.isError());
    EXPECT_EQ(r.errorCode, QStringLiteral("bad_message"));

    // A garbled reply reaches the caller as an exception it can catch.
    messenger.hostSide().setMessageHandler(QStringLiteral("test/garbled"),
                                           [](const QByteArray&, BinaryReply answer) { answer("\x05"); });
    // The reply's first byte is 5, while an envelope starts with 0 or 1, so decodeEnvelope throws
    // inside invokeMethod after the reply has arrived.
    MethodChannel garbled(messenger.appSide(), QStringLiteral("test/garbled"));
    EXPECT_THROW(call(garbled, QStringLiteral("x")), ChannelCodecError);

    // So does an argument that has no wire form, before anything is sent.
    EXPECT_THROW(call(app, QStringLiteral("x"), QDateTime::currentDateTimeUtc()), ChannelCodecError);
    EXPECT_FALSE(called);
}

// A call whose reply never comes (the other side keeps it; the event loop
// that would carry it stops) ends as "cancelled" at the program's end
// instead of waiting on for good; one answered before is not touched.
TEST_F(MethodChannelTest, TheProgramsEndCancelsACallStillWaitingForItsReply) {
    // Holding the reply without calling it leaves the caller suspended.
    BinaryReply kept;
    messenger.hostSide().setMessageHandler(kChannel, [&](const QByteArray&, BinaryReply answer) { kept = answer; });
    std::optional<MethodResult> ended;
    // awaitTask would not return here, since its loop waits for the very reply that is withheld;
    // the coroutine is started by hand instead.
    auto waiter = [&]() -> QCoro::Task<> {
        ended = co_await app.invokeMethod(QStringLiteral("setTrayTip"), QStringLiteral("الظهر"));
    };
    auto waiting = waiter();
    QElapsedTimer waited;
    waited.start();
    while (!kept && waited.elapsed() < 5000) testing_support::processEventsFor(10);
    ASSERT_TRUE(kept) << "the call never reached the other side";
    EXPECT_FALSE(ended);

    Teardown::run({});
    // Checked without pumping events: the teardown callback resumes the waiting coroutine
    // directly.
    ASSERT_TRUE(ended) << "the call still waits";
    ASSERT_TRUE(ended->isError());
    EXPECT_EQ(ended->errorCode, QStringLiteral("cancelled"));
    // The reply that comes after all is let go.
    kept(StandardMethodCodec::encodeResult(MethodResult::success()));
    // Gives the late reply time to be delivered. Its callback finds the call already marked done
    // and returns without resuming the finished coroutine.
    testing_support::processEventsFor(20);

    host.setMethodCallHandler([](const MethodCall&) { return MethodResult::success(7); });
    const MethodResult answered = call(app, QStringLiteral("getLaunchAtSignIn"));
    Teardown::run({});
    EXPECT_EQ(answered.value, QVariant(7));
}

}  // namespace
