/*
 * Listens to the application's state changes and starts a detached snapshot push each time the
 * state becomes active.
 */
#include "app/watch_sync_lifecycle_observer.h"

#include "core/startup/detached_task.h"
#include "core/notifications/inert_services.h"

#include <QGuiApplication>
#include <QPointer>

WatchSyncLifecycleObserver::WatchSyncLifecycleObserver(QObject* parent) : QObject(parent) {
    if (qGuiApp)
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &WatchSyncLifecycleObserver::noteLifecycle);
}

void WatchSyncLifecycleObserver::install() {
    static QPointer<WatchSyncLifecycleObserver> installed;
    // The QPointer turns null when qGuiApp deletes its child, so a later call creates a new
    // observer instead of trusting a dead pointer.
    if (!installed) installed = new WatchSyncLifecycleObserver(qGuiApp);
}

void WatchSyncLifecycleObserver::noteLifecycle(Qt::ApplicationState state) {
    // The lifecycle callback returns at once; the push runs on its own.
    if (state == Qt::ApplicationActive) startDetached(WatchSyncService::pushFullSnapshot());
}
