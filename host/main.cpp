#include "host/host_startup.h"
#include "host/qt_host_platform.h"

#include <QApplication>

#ifdef Q_OS_WIN
#include <windows.h>

#include <cstdio>

namespace {

// Under a debugger the program gets a console of its own for its output;
// started from a console it writes to that one.
void attachConsole() {
    if (AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!IsDebuggerPresent() || !AllocConsole()) return;
    FILE* stream = nullptr;
    freopen_s(&stream, "CONOUT$", "w", stdout);
    freopen_s(&stream, "CONOUT$", "w", stderr);
}

}  // namespace
#endif

int main(int argc, char** argv) {
#ifdef Q_OS_WIN
    attachConsole();
    // The host's one thread is a single-threaded apartment.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
#endif
    int result = 0;
    {
        QApplication application(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Sabelune"));
        QApplication::setOrganizationName(QStringLiteral("Sabelune"));
        // Closing the window hides it; only Exit in the icon menu ends the program.
        QApplication::setQuitOnLastWindowClosed(false);

        QStringList arguments = QCoreApplication::arguments();
        if (!arguments.isEmpty()) arguments.removeFirst();

        auto platform = createNativeHostPlatform();
        auto window = startHost(*platform, QCoreApplication::applicationDirPath(), arguments);
        if (!window) {
            result = 1;
        } else {
            application.exec();
            window.reset();
        }
    }
#ifdef Q_OS_WIN
    if (SUCCEEDED(com)) CoUninitialize();
#endif
    return result;
}
