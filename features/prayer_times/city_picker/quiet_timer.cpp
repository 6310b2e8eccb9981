#include "features/prayer_times/city_picker/quiet_timer.h"

#include <utility>

QtQuietTimer::QtQuietTimer() {
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // The action may start the timer again; it must not lose its own copy.
        auto action = std::exchange(m_action, {});
        if (action) action();
    });
}

void QtQuietTimer::start(int ms, std::function<void()> action) {
    m_action = std::move(action);
    m_timer.start(ms);
}

void QtQuietTimer::cancel() {
    m_timer.stop();
    m_action = {};
}
