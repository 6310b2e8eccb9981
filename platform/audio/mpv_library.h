#pragma once

#include <mpv/client.h>

// The audio back end's client library, loaded the first time a player is
// made rather than when the program starts: it brings some two hundred
// libraries of its own (the codecs and their filters), which every start and
// every test process would otherwise pay for though most never play a sound.
// When the library cannot be loaded, `create` returns null, which the player
// reports as a back end that could not be created.
struct MpvLibrary {
    decltype(&::mpv_create) create;
    decltype(&::mpv_initialize) initialize;
    decltype(&::mpv_terminate_destroy) terminateDestroy;
    decltype(&::mpv_set_option_string) setOptionString;
    decltype(&::mpv_set_property) setProperty;
    decltype(&::mpv_get_property) getProperty;
    decltype(&::mpv_observe_property) observeProperty;
    decltype(&::mpv_request_log_messages) requestLogMessages;
    decltype(&::mpv_set_wakeup_callback) setWakeupCallback;
    decltype(&::mpv_wait_event) waitEvent;
    decltype(&::mpv_command) command;
    decltype(&::mpv_command_ret) commandRet;
    decltype(&::mpv_free_node_contents) freeNodeContents;
    decltype(&::mpv_error_string) errorString;

    // The library, loaded on the first call; its entries stand in for the
    // missing library's (create gives null) when it is not there.
    static const MpvLibrary& instance();
};
