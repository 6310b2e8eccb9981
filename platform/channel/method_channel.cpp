#include "platform/channel/method_channel.h"

#include "platform/base/error_text.h"
#include "platform/base/teardown.h"

#include <coroutine>
#include <exception>

// Named outside the anonymous namespace: the call's coroutine frame, a class
// of the program, holds them.
namespace method_channel_replies {

// The messenger answers through a callback; this lets a coroutine wait for
// it, also when the callback runs before the coroutine suspends.
struct ReplyState {
    bool done = false;
    QByteArray bytes;
    std::coroutine_handle<> waiter;
};

struct ReplyAwaiter {
    std::shared_ptr<ReplyState> state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
    QByteArray await_resume() { return std::move(state->bytes); }
};

}  // namespace method_channel_replies

using method_channel_replies::ReplyAwaiter;
using method_channel_replies::ReplyState;

namespace {

QByteArray errorReply(const QString& code, const QString& message) {
    return StandardMethodCodec::encodeErrorEnvelope(code, message, {});
}

QByteArray encodeOrReport(const MethodResult& result) {
    try {
        return StandardMethodCodec::encodeResult(result);
    } catch (const ChannelCodecError& e) {
        return errorReply(QStringLiteral("error"), e.message());
    }
}

// Runs detached: every exception is caught here, so none can reach the
// event loop, and the reply is always sent.
QCoro::Task<> answerAsync(std::shared_ptr<MethodChannel::AsyncHandler> handler, QByteArray message, BinaryReply reply) {
    MethodCall call;
    try {
        call = StandardMethodCodec::decodeMethodCall(message);
    } catch (const ChannelCodecError& e) {
        if (reply) reply(errorReply(QStringLiteral("bad_message"), e.message()));
        co_return;
    }
    QByteArray out;
    std::exception_ptr failure;
    try {
        const MethodResult result = co_await (*handler)(call);
        out = encodeOrReport(result);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) out = errorReply(QStringLiteral("error"), errorText(failure));
    if (reply) reply(out);
}

}  // namespace

MethodChannel::MethodChannel(BinaryMessenger& messenger, QString name)
    : m_messenger(messenger), m_name(std::move(name)) {}

MethodChannel::~MethodChannel() {
    if (m_hasHandler) m_messenger.setMessageHandler(m_name, {});
}

QCoro::Task<MethodResult> MethodChannel::invokeMethod(const QString& method, const QVariant& arguments) {
    const QByteArray message = StandardMethodCodec::encodeMethodCall({method, arguments});
    auto state = std::make_shared<ReplyState>();
    m_messenger.send(m_name, message, [state](const QByteArray& bytes) {
        if (state->done) return;
        state->done = true;
        state->bytes = bytes;
        if (auto waiter = std::exchange(state->waiter, nullptr)) waiter.resume();
    });
    // A named awaiter, not a braced temporary: GCC 12 destroys a temporary
    // awaiter of co_await twice, which released the shared state while the
    // messenger's reply callback still held it, and the callback's last
    // release then wrote into memory already handed to someone else.
    // A reply that has not come by the program's end never will (the other
    // side and the event loop go): the call ends as cancelled instead.
    Teardown::WaiterId cancel = 0;
    if (!state->done) {
        cancel = Teardown::add([state] {
            if (state->done) return;
            state->done = true;
            state->bytes =
                errorReply(QStringLiteral("cancelled"), QStringLiteral("the program ended before the reply"));
            if (auto waiter = std::exchange(state->waiter, nullptr)) waiter.resume();
        });
    }
    ReplyAwaiter awaiter{state};
    const QByteArray reply = co_await awaiter;
    if (cancel) Teardown::remove(cancel);
    co_return StandardMethodCodec::decodeEnvelope(reply);
}

void MethodChannel::setMethodCallHandler(Handler handler) {
    if (!handler) {
        clearMethodCallHandler();
        return;
    }
    m_messenger.setMessageHandler(m_name, [handler = std::move(handler)](const QByteArray& message, BinaryReply reply) {
        MethodCall call;
        try {
            call = StandardMethodCodec::decodeMethodCall(message);
        } catch (const ChannelCodecError& e) {
            if (reply) reply(errorReply(QStringLiteral("bad_message"), e.message()));
            return;
        }
        QByteArray out;
        try {
            out = encodeOrReport(handler(call));
        } catch (...) {
            out = errorReply(QStringLiteral("error"), errorText(std::current_exception()));
        }
        if (reply) reply(out);
    });
    m_hasHandler = true;
}

void MethodChannel::setMethodCallHandler(AsyncHandler handler) {
    if (!handler) {
        clearMethodCallHandler();
        return;
    }
    auto shared = std::make_shared<AsyncHandler>(std::move(handler));
    m_messenger.setMessageHandler(m_name, [shared](const QByteArray& message, BinaryReply reply) {
        auto task = answerAsync(shared, message, std::move(reply));
        Q_UNUSED(task);  // runs on by itself; answerAsync catches everything
    });
    m_hasHandler = true;
}

void MethodChannel::clearMethodCallHandler() {
    m_messenger.setMessageHandler(m_name, {});
    m_hasHandler = false;
}
