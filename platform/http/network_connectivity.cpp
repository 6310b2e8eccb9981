/*
 * Tells whether the machine is online by asking Qt's network information, and passes its changes
 * on as one signal.
 */
#include "platform/http/network_connectivity.h"

#include <QNetworkInformation>

namespace {

class SystemConnectivity : public NetworkConnectivity {
public:
    SystemConnectivity() {
        // `instance()` stays null until a back end has been loaded, and also when loading fails,
        // so it is asked again afterwards.
        if (!QNetworkInformation::instance()) QNetworkInformation::loadDefaultBackend();
        m_info = QNetworkInformation::instance();
        if (!m_info) return;
        connect(m_info, &QNetworkInformation::reachabilityChanged, this, [this] { emit changed(hasConnection()); });
        connect(m_info, &QNetworkInformation::transportMediumChanged, this, [this] { emit changed(hasConnection()); });
    }

    bool hasConnection() const override {
        if (!m_info) return true;
        // Unknown is not known to be offline: trying costs one failed request.
        return m_info->reachability() != QNetworkInformation::Reachability::Disconnected;
    }

private:
    QNetworkInformation* m_info = nullptr;
};

}  // namespace

std::shared_ptr<NetworkConnectivity> systemConnectivity() {
    // Made at the first call; later calls share the same object.
    static const std::shared_ptr<NetworkConnectivity> connectivity = std::make_shared<SystemConnectivity>();
    return connectivity;
}
