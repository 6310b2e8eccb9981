/*
 * Starts online and emits changed on every report, even when the state is the same as before.
 */
#pragma once

#include "platform/http/network_connectivity.h"

// Connectivity a test reports by hand.
class FakeConnectivity : public NetworkConnectivity {
public:
    bool hasConnection() const override { return m_online; }
    void report(bool online) {
        // Stored before the signal, so a slot that calls hasConnection() sees the new state.
        m_online = online;
        emit changed(online);
    }

private:
    bool m_online = true;
};
