#pragma once

#include <QObject>

// Pushes the state snapshot to a paired companion device whenever the
// application comes back to the foreground; other lifecycle changes do
// nothing. It keeps no state.
class WatchSyncLifecycleObserver : public QObject {
    Q_OBJECT

public:
    explicit WatchSyncLifecycleObserver(QObject* parent = nullptr);

    // The application's one observer, created on the first call and kept for
    // the life of the process; later calls add nothing.
    static void install();

    void noteLifecycle(Qt::ApplicationState state);
};
