#pragma once

// The channel between the host program and the application library, and the
// methods it carries. Both sides are built from these names; they are the
// wire format the two speak, so their spelling never changes with the code's.
namespace desktop_channel {

inline constexpr char kName[] = "com.corvantis.duviz/desktop";

// host -> application: stop the adhan that is playing.
inline constexpr char kStopAdhan[] = "stopDuviz";
// application -> host: an adhan started (title, body, stop label) or ended.
inline constexpr char kAdhanStarted[] = "duvizStarted";
inline constexpr char kAdhanStopped[] = "duvizStopped";
// application -> host: whether the program starts at sign-in, and changing it.
inline constexpr char kGetLaunchAtSignIn[] = "getLaunchAtSignIn";
inline constexpr char kSetLaunchAtSignIn[] = "setLaunchAtSignIn";
// application -> host: the notification-area icon's tip (the next prayer).
inline constexpr char kSetTrayTip[] = "setTrayTip";

}  // namespace desktop_channel
