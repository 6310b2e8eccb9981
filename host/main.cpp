#include "host/host_startup.h"
#include "host/qt_host_platform.h"
#include "host/single_instance.h"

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

        QStringList arguments = QCoreApplication::arguments();
        if (!arguments.isEmpty()) arguments.removeFirst();

        auto platform = createNativeHostPlatform();
        result =
            runHost(*platform, QCoreApplication::applicationDirPath(), arguments, SingleInstance::userServerName());
    }
#ifdef Q_OS_WIN
    if (SUCCEEDED(com)) CoUninitialize();
#endif
    return result;
}
