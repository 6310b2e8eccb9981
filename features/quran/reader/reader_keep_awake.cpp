/*
 * Turns application state changes into wake lock toggles and pauses of the reader's pending work:
 * follow subscribes, noteLifecycle records the state and then lets apply decide the lock or drops
 * it, and release ends both.
 */
#include "features/quran/reader/reader_keep_awake.h"

#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran_base/reader_settings.h"
#include "platform/wake_lock/wake_lock.h"

#include <QDebug>
#include <QGuiApplication>

#include <exception>

void ReaderKeepAwake::follow() {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        m_connection = QObject::connect(app, &QGuiApplication::applicationStateChanged, &m_screen,
                                        [this](Qt::ApplicationState state) { noteLifecycle(state); });
}

// Disconnecting comes first, so no later state change can take the lock again.
void ReaderKeepAwake::release() {
    QObject::disconnect(m_connection);
    setWakeLock(false);
}

void ReaderKeepAwake::setWakeLock(bool on) {
    // A failed toggle is logged and goes no further, so reading carries on without the lock.
    try {
        WakeLock::toggle(on);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("[MushafReader] wakelock %1 failed: %2")
                                  .arg(on ? QStringLiteral("enable") : QStringLiteral("disable"),
                                       QString::fromUtf8(e.what()));
    }
}

void ReaderKeepAwake::apply() {
    const ReaderSettings* reader = m_screen.m_reader;
    setWakeLock(m_screen.m_routeActive && reader && reader->readerKeepAwake.value() && inForeground());
}

void ReaderKeepAwake::noteLifecycle(Qt::ApplicationState state) {
    // Stored before apply runs, because inForeground reads it; until a first change arrives the
    // reader counts as in front.
    m_lifecycle = state;
    if (state == Qt::ApplicationActive) {
        apply();
        return;
    }
    setWakeLock(false);
    m_screen.m_settle.flush();
    m_screen.m_dwell.stop();
    m_screen.m_ctrl.flushLastReadWidget();
}
