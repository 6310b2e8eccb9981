#pragma once

#include <QMetaObject>
#include <Qt>

#include <optional>

class MushafReaderScreen;

// Keeps the screen awake while the reader is the route in view, the
// reader's setting asks for it and the application is in front. Leaving
// the foreground lets the screen dim, settles a waiting page at once and
// stops the reading dwell.
class ReaderKeepAwake {
public:
    explicit ReaderKeepAwake(MushafReaderScreen& screen) : m_screen(screen) {}

    // Follows the application's state from now on.
    void follow();
    void apply();
    void noteLifecycle(Qt::ApplicationState state);
    bool inForeground() const { return !m_lifecycle || *m_lifecycle == Qt::ApplicationActive; }
    // The reader goes: the screen may dim again.
    void release();

private:
    static void setWakeLock(bool on);

    MushafReaderScreen& m_screen;
    std::optional<Qt::ApplicationState> m_lifecycle;
    QMetaObject::Connection m_connection;
};
