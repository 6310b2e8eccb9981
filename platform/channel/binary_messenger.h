#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>

// Raw side of named channels: bytes in, bytes out. An empty reply means the
// other side has no handler for the channel ("not implemented").
using BinaryReply = std::function<void(const QByteArray& reply)>;
using BinaryHandler = std::function<void(const QByteArray& message, BinaryReply reply)>;

class BinaryMessenger {
public:
    virtual ~BinaryMessenger() = default;
    // Delivers `message` to the other side's handler of `channel`; `reply`
    // (when given) is called later on this thread, exactly once.
    virtual void send(const QString& channel, const QByteArray& message, BinaryReply reply = {}) = 0;
    // Installs or (with an empty handler) removes this side's handler.
    virtual void setMessageHandler(const QString& channel, BinaryHandler handler) = 0;
};

// Two connected endpoints, one for the application library and one for the
// host. Delivery is queued on the event loop, so neither side is re-entered
// while it sends, and messages cross only as bytes.
class DuplexMessenger {
public:
    DuplexMessenger();
    ~DuplexMessenger();
    DuplexMessenger(const DuplexMessenger&) = delete;
    DuplexMessenger& operator=(const DuplexMessenger&) = delete;

    BinaryMessenger& appSide();
    BinaryMessenger& hostSide();

private:
    class Endpoint;
    std::unique_ptr<Endpoint> m_app;
    std::unique_ptr<Endpoint> m_host;
};
