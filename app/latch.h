#pragma once

#include <QObject>
#include <QPointer>
#include "platform/base/teardown.h"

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
    // Ends also when the latch goes or the program ends before a fire.
    QCoro::Task<void> wait() {
        if (!m_fired) co_await untilSignal(this, &Latch::fired);
    }

signals:
    void fired();

private:
    bool m_fired = false;
};
