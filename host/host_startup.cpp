#include "host/host_startup.h"

#include "host/single_instance.h"
#include "host/termination_signals.h"
#include "host/window_geometry.h"

#include <QApplication>
#include <QDebug>

#include <QDir>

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
    SingleInstance instance(instanceName);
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
    auto window = startHost(platform, executableFolder, arguments, std::move(viewFactory));
    if (!window) return 1;
    QObject::connect(&instance, &SingleInstance::anotherStart, &instance, [&window](const QStringList& later) {
        qInfo().noquote() << (startsHidden(later) ? "Sabelune: another start, kept in the background"
                                                  : "Sabelune: another start, the window is shown");
        if (window) window->anotherStart(later);
    });
    // The end of a session, Ctrl+C or kill end the program as Exit does:
    // the adhan stopped, the window and the application closed in order.
    TerminationSignals endSignals;
    QObject::connect(&endSignals, &TerminationSignals::requested, &endSignals, [&window](int) {
        if (window)
            window->menuCommand(HostWindow::exitCommand);
        else
            QCoreApplication::exit(0);
    });
    const int code = QApplication::exec();
    window.reset();
    return code;
}
