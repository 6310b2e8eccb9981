#pragma once

#include "host/host_window.h"

#include <QStringList>

#include <memory>

// True when one of the arguments is exactly "--background".
bool startsHidden(const QStringList& arguments);

// The engine project of a host installed in `executableFolder`: the library
// and its assets in "data" beside it, and the host's arguments.
EngineProject hostProject(const QString& executableFolder, const QStringList& arguments);

// Creates the main window, starts the application library in it and
// restores the stored placement. Empty when the window or the library could
// not be started; the program then ends with code 1.
std::unique_ptr<HostWindow> startHost(HostPlatform& platform, const QString& executableFolder,
                                      const QStringList& arguments, HostWindow::ViewControllerFactory viewFactory = {});

// The whole program once its QApplication exists: one instance per user at
// `instanceName` (a later start hands its arguments over and ends with 0),
// the window, and the event loop until Exit. Returns the exit code.
int runHost(HostPlatform& platform, const QString& executableFolder, const QStringList& arguments,
            const QString& instanceName, HostWindow::ViewControllerFactory viewFactory = {});
