/*
 * Drives frame callbacks from a precise timer, handing each one the measured seconds since start()
 * rather than a count of ticks, so late ticks do not slow a motion.
 */
#include "ui/widgets/sheets/frame_ticker.h"

#include <QScreen>
#include <QWidget>

#include <cmath>

FrameTicker::FrameTicker(QWidget* owner) : QObject(owner), m_owner(owner) {
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The callback may stop or restart this ticker.
        auto onTick = m_onTick;
        if (onTick) onTick(m_elapsed.nsecsElapsed() / 1e9);
    });
}

int FrameTicker::intervalForRefreshRate(qreal hz) {
    // The negated test also catches NaN. 60 Hz gives floor(16.67) = 16 ms, and rates above 1000 Hz
    // stay at 1 ms.
    if (!(hz >= 1)) hz = 60;
    return std::max(1, static_cast<int>(std::floor(1000.0 / hz)));
}

// The refresh rate is read only here, so a move to another screen counts from the next start.
void FrameTicker::start(std::function<void(qreal)> onTick) {
    m_onTick = std::move(onTick);
    const QScreen* screen = m_owner ? m_owner->screen() : nullptr;
    m_timer.start(intervalForRefreshRate(screen ? screen->refreshRate() : 60));
    m_elapsed.start();
}

void FrameTicker::stop() {
    m_timer.stop();
    m_onTick = nullptr;
}
