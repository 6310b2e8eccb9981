#pragma once

#include <QObject>
#include <QPointer>
#include <QCoroSignal>
#include <QCoroTask>

#include <functional>
#include <memory>

// A one-shot signal a coroutine can wait for; the first fire() wins and later
// ones are ignored. It lets a wait end on whichever of two things comes first.
class Latch : public QObject {
    Q_OBJECT

public:
    bool isFired() const { return m_fired; }
    void fire() {
        if (m_fired) return;
        m_fired = true;
        emit fired();
    }
    QCoro::Task<void> wait() {
        if (!m_fired) co_await qCoro(this, &Latch::fired);
    }

signals:
    void fired();

private:
    bool m_fired = false;
};
