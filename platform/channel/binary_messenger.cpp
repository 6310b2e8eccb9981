/*
 * Joins two endpoints in one process, each sending to its peer. A message and its reply each pass
 * through the application's event loop, so send() returns before the handler runs, and a reply
 * arrives in a later pass. The loop must therefore be running for anything to arrive.
 */
#include "platform/channel/binary_messenger.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

class DuplexMessenger::Endpoint : public BinaryMessenger {
public:
    Endpoint* peer = nullptr;
    QHash<QString, BinaryHandler> handlers;
    // Queued calls hold this weakly: once it has expired, the endpoint's plain pointer must not be
    // used.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    ~Endpoint() override { *alive = false; }

    void send(const QString& channel, const QByteArray& message, BinaryReply reply) override {
        std::weak_ptr<bool> peerAlive = peer->alive;
        std::weak_ptr<bool> selfAlive = alive;
        Endpoint* target = peer;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [=] {
                // With the peer gone the message is dropped, and the sender gets no reply, not
                // even an empty one.
                if (peerAlive.expired()) return;
                auto respond = [selfAlive, reply](const QByteArray& bytes) {
                    if (!reply) return;
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(),
                        [selfAlive, reply, bytes] {
                            if (!selfAlive.expired()) reply(bytes);
                        },
                        Qt::QueuedConnection);
                };
                // Looked up on delivery, so a handler set after send() but before this pass still
                // receives the message.
                const auto it = target->handlers.constFind(channel);
                if (it == target->handlers.constEnd() || !*it) {
                    // Without a handler the sender gets empty bytes instead of waiting on.
                    respond(QByteArray());
                    return;
                }
                auto handler = *it;  // the handler may replace itself
                handler(message, respond);
            },
            Qt::QueuedConnection);
    }

    void setMessageHandler(const QString& channel, BinaryHandler handler) override {
        if (handler)
            handlers.insert(channel, std::move(handler));
        else
            handlers.remove(channel);
    }
};

DuplexMessenger::DuplexMessenger() : m_app(std::make_unique<Endpoint>()), m_host(std::make_unique<Endpoint>()) {
    m_app->peer = m_host.get();
    m_host->peer = m_app.get();
}

DuplexMessenger::~DuplexMessenger() = default;

BinaryMessenger& DuplexMessenger::appSide() { return *m_app; }
BinaryMessenger& DuplexMessenger::hostSide() { return *m_host; }
