#pragma once

#include <QObject>

#include <memory>

// Whether the computer has a network connection, and each time the set of
// its connections changes. The system form follows the platform's network
// information; tests use a fake.
class NetworkConnectivity : public QObject {
    Q_OBJECT
public:
    virtual bool hasConnection() const = 0;

signals:
    // The platform reported another set of connections; `hasConnection` is
    // whether it holds at least one actual connection.
    void changed(bool hasConnection);
};

// The platform's connectivity, made once per process. Without a network
// information back end it reports a connection and never changes.
std::shared_ptr<NetworkConnectivity> systemConnectivity();
