#pragma once

// How many open screens allow every screen orientation. A window on this
// desktop has no orientation to lock, so only the count changes; it is kept
// so that a screen that turns with the device where one exists says so in
// one place.
class AppOrientation {
public:
    static void allowAll();
    // Never goes below zero: a screen that closes twice does not lock the
    // orientation of another one still open.
    static void restoreDefault();
    static int openScreensAllowingAll();
};
