#include "host/host_startup.h"

#include "host/window_geometry.h"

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
