#pragma once

#include "platform/channel/binary_messenger.h"
#include "platform/channel/standard_codec.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

// A named channel carrying method calls encoded with the standard codec.
//
// Handlers may answer synchronously or as a coroutine. Whatever a handler
// throws becomes an error reply with code "error" and the exception's text,
// and a call that cannot be decoded is answered with code "bad_message":
// the sender always gets an answer, and nothing escapes into the event loop.
//
// The handler is installed on the messenger and stays there until it is
// replaced, cleared (an empty handler) or this channel is destroyed, so a
// handler may safely capture the object that owns the channel.
class MethodChannel {
public:
    using Handler = std::function<MethodResult(const MethodCall& call)>;
    using AsyncHandler = std::function<QCoro::Task<MethodResult>(const MethodCall& call)>;

    MethodChannel(BinaryMessenger& messenger, QString name);
    ~MethodChannel();
    MethodChannel(const MethodChannel&) = delete;
    MethodChannel& operator=(const MethodChannel&) = delete;

    const QString& name() const { return m_name; }

    // Sends the call and waits for the reply. The result is the other side's
    // value or error, or notImplemented when it has no handler. Throws
    // ChannelCodecError when the argument cannot be encoded or the reply is
    // not a well-formed envelope.
    QCoro::Task<MethodResult> invokeMethod(const QString& method, const QVariant& arguments = {});

    void setMethodCallHandler(Handler handler);
    void setMethodCallHandler(AsyncHandler handler);
    // Removes the handler; calls are then answered "not implemented".
    void clearMethodCallHandler();

private:
    BinaryMessenger& m_messenger;
    QString m_name;
    bool m_hasHandler = false;
};
