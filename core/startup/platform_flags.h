#pragma once

#include <QString>

// What kind of machine the program believes it runs on. The program is built
// as the desktop product everywhere; the mobile-only services it was designed
// around (operating-system notifications, home-screen widgets, status-bar
// styling, the newest mobile system's features, a live compass) do not exist
// here, so code guarded by their flags completes at once without effect.

// The desktop build's directory layout and channel are in use.
constexpr bool kIsWindows = true;

constexpr bool kHasLocalNotifications = false;
constexpr bool kHasHomeScreenWidgets = false;
constexpr bool kHasSystemUiOverlays = false;
constexpr bool kIsIOS26OrHigher = false;
constexpr bool kHasCompass = false;

// The environment variable whose presence marks a process run by the test
// harness. Under it, work that normally goes to background workers runs in
// place, and "SWEEP_PHONE=1" asks for the phone layout.
inline constexpr char kTestHarnessVariable[] = "SABELUNE_TEST_HARNESS";

// Whether the process runs under the test harness (read once).
bool isUnderTestHarness();

// The phone layout is used only under the test harness with SWEEP_PHONE=1.
bool testAsPhoneFor(bool underTestHarness, const QString& sweepPhone);

// True unless the phone layout was asked for; computed once on first read.
bool kIsDesktop();
