#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QWidget;

// Calls back once per display frame with the seconds since start(), at the
// refresh rate of the screen the widget is on (60 Hz when unknown).
class FrameTicker : public QObject {
    Q_OBJECT

public:
    explicit FrameTicker(QWidget* owner);

    void start(std::function<void(qreal seconds)> onTick);
    void stop();
    bool isActive() const { return m_timer.isActive(); }

    // Milliseconds between frames for a refresh rate in Hz.
    static int intervalForRefreshRate(qreal hz);

private:
    QPointer<QWidget> m_owner;
    QTimer m_timer;
    QElapsedTimer m_elapsed;
    std::function<void(qreal)> m_onTick;
};
