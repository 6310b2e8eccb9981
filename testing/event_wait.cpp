#include "testing/event_wait.h"

#include <QCoreApplication>
#include <QTimer>

namespace testing_support {

void processEventsFor(int ms) {
    // The timer bounds the wait: processEvents blocks until an event comes,
    // and the timer's own expiry is one.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(ms);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace testing_support
