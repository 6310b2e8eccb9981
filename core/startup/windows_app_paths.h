#pragma once

#include <QString>

// The desktop provider of the standard folders. It is the platform's own
// provider with one change: the documents folder is the application's folder
// under the user's local application-data folder, so the databases and every
// other per-machine file stay on this machine and out of the user's
// Documents. The application-support folder stays the roaming one and the
// temporary folder stays the system's.
class WindowsAppPaths {
public:
    // Makes the documents folder of platform/paths the local application-data
    // folder. platform/paths already defaults to it; an override is set only
    // when its default points elsewhere.
    static void install();

    // The application's folder under the local application-data folder.
    static QString localApplicationDataFolder();
};
