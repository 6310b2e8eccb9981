#include "host/host_startup.h"

#include "host/first_start_room.h"
#include "host/single_instance.h"
#include "host/termination_signals.h"
#include "host/window_geometry.h"
#include "platform/paths/app_paths.h"

#include <QApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <QDir>

namespace {

// How often an end asked for during start-up looks whether the library has
// started, and how long it waits for it at most.
constexpr int kEndPollMs = 50;
constexpr int kEndWaitForStartMs = 20000;

// The folder of the profile's settings, where the instance's own lock is
// kept; none when it cannot be made (the start then says why, below).
QString profileFolder() {
    try {
        return AppPaths::applicationSupport();
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

bool startsHidden(const QStringList& arguments) {
    return arguments.contains(QStringLiteral("--background"), Qt::CaseSensitive);
}

EngineProject hostProject(const QString& executableFolder, const QStringList& arguments) {
    const QDir data(QDir(executableFolder).filePath(QStringLiteral("data")));
    return {data.filePath(QStringLiteral("assets")), data.filePath(QStringLiteral("app")), arguments};
}

std::unique_ptr<HostWindow> startHost(HostPlatform& platform, const QString& executableFolder,
                                      const QStringList& arguments, HostWindow::ViewControllerFactory viewFactory) {
    const QRect workArea = platform.primaryWorkArea();
    const InitialWindowGeometry geometry = initialWindowGeometry(workArea, platform.dpiForRect(workArea));
    auto window = std::make_unique<HostWindow>(platform, hostProject(executableFolder, arguments),
                                               startsHidden(arguments), std::move(viewFactory));
    if (!window->create(QStringLiteral("Sabelune"), geometry.origin, geometry.size)) return nullptr;
    window->restorePlacement();
    window->setQuitOnDestroy(true);
    return window;
}

int runHost(HostPlatform& platform, const QString& executableFolder, const QStringList& arguments,
            const QString& instanceName, HostWindow::ViewControllerFactory viewFactory) {
    // Closing the window hides it; only Exit in the icon menu ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    std::unique_ptr<HostWindow> window;
    // The end of a session, Ctrl+C or kill end the program as Exit does:
    // the adhan stopped, the window and the application closed in order.
    // They are watched before anything else starts, so that one that comes
    // while the program is still starting ends it the same way once its
    // window is there, instead of killing it halfway through.
    TerminationSignals endSignals;
    bool endAsked = false;
    QTimer endWhenStarted;
    QObject::connect(&endSignals, &TerminationSignals::requested, &endSignals,
                     [&window, &endAsked, &endWhenStarted](int) {
                         if (window)
                             endWhenStarted.start();
                         else
                             endAsked = true;
                     });
    // The library is torn down only once it has handed over its root widget:
    // halfway through its start-up, what it set up so far would outlive the
    // engine it belongs to. One that never gets there is ended anyway.
    QElapsedTimer endWaited;
    endWhenStarted.setInterval(kEndPollMs);
    QObject::connect(&endWhenStarted, &QTimer::timeout, &endSignals, [&window, &endWhenStarted, &endWaited] {
        if (!endWaited.isValid()) endWaited.start();
        const ViewController* view = window ? window->viewController() : nullptr;
        const bool started = !view || !view->engine() || view->engine()->rootWidget();
        if (!started && endWaited.elapsed() < kEndWaitForStartMs) return;
        endWhenStarted.stop();
        if (window) window->menuCommand(HostWindow::exitCommand);
    });
    SingleInstance instance(instanceName, profileFolder());
    switch (instance.claim(arguments)) {
    case SingleInstance::Claim::handedOver:
        return 0;
    case SingleInstance::Claim::failed:
        qWarning().noquote() << "Sabelune: another copy of the program is running but does not answer; "
                                "end it and start again.";
        return 1;
    case SingleInstance::Claim::primary:
        break;
    }
    // Said before the library starts, which would stop halfway, unseen.
    if (const std::optional<QString> why = first_start_room::problem()) {
        qCritical().noquote() << "Sabelune:" << *why;
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Sabelune"), *why, QMessageBox::Ok);
        box.setObjectName(QStringLiteral("startFailure"));
        box.setLayoutDirection(Qt::RightToLeft);
        // An end asked for (Ctrl+C, the end of a session) closes it too.
        QObject::connect(&endSignals, &TerminationSignals::requested, &box, &QMessageBox::reject);
        if (!endAsked) box.exec();
        return 1;
    }
    window = startHost(platform, executableFolder, arguments, std::move(viewFactory));
    if (!window) return 1;
    if (endAsked) endWhenStarted.start();
    QObject::connect(&instance, &SingleInstance::anotherStart, &instance, [&window](const QStringList& later) {
        qInfo().noquote() << (startsHidden(later) ? "Sabelune: another start, kept in the background"
                                                  : "Sabelune: another start, the window is shown");
        if (window) window->anotherStart(later);
    });
    const int code = QApplication::exec();
    window.reset();
    return code;
}
