#pragma once

#include <QTimer>

#include <functional>
#include <memory>

// One pending action that runs after a quiet period; starting it again
// replaces the pending one. Behind an interface so that a test can move time
// itself instead of waiting.
class QuietTimer {
public:
    virtual ~QuietTimer() = default;
    virtual void start(int ms, std::function<void()> action) = 0;
    virtual void cancel() = 0;
    virtual bool isPending() const = 0;
};

// The timer the screens use: a single-shot QTimer.
class QtQuietTimer : public QuietTimer {
public:
    QtQuietTimer();
    void start(int ms, std::function<void()> action) override;
    void cancel() override;
    bool isPending() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_action;
};
