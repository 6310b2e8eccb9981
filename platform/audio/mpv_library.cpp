#include "platform/audio/mpv_library.h"

#include <QDebug>
#include <QLibrary>

namespace {

mpv_handle* noCreate() { return nullptr; }
int noHandle(mpv_handle*) { return MPV_ERROR_UNINITIALIZED; }
void noDestroy(mpv_handle*) {}
int noOption(mpv_handle*, const char*, const char*) { return MPV_ERROR_UNINITIALIZED; }
int noProperty(mpv_handle*, const char*, mpv_format, void*) { return MPV_ERROR_UNINITIALIZED; }
int noLogMessages(mpv_handle*, const char*) { return MPV_ERROR_UNINITIALIZED; }
int noObserve(mpv_handle*, uint64_t, const char*, mpv_format) { return MPV_ERROR_UNINITIALIZED; }
void noWakeup(mpv_handle*, void (*)(void*), void*) {}
// Gives a real event, not null, since callers read the event's id straight from the result.
// Zeroed, that id is MPV_EVENT_NONE. The timeout is ignored, so the call returns at once.
mpv_event* noEvent(mpv_handle*, double) {
    static mpv_event none{};
    return &none;
}
int noCommand(mpv_handle*, const char**) { return MPV_ERROR_UNINITIALIZED; }
int noCommandRet(mpv_handle*, const char**, mpv_node*) { return MPV_ERROR_UNINITIALIZED; }
void noFreeNode(mpv_node*) {}
const char* noErrorString(int) { return "the audio library is not installed"; }

// Every field needs a line here: the table starts zeroed, so a field left out would be a null
// pointer that crashes when called.
MpvLibrary missing() {
    MpvLibrary api{};
    api.create = &noCreate;
    api.initialize = &noHandle;
    api.terminateDestroy = &noDestroy;
    api.setOptionString = &noOption;
    api.setProperty = &noProperty;
    api.getProperty = &noProperty;
    api.observeProperty = &noObserve;
    api.requestLogMessages = &noLogMessages;
    api.setWakeupCallback = &noWakeup;
    api.waitEvent = &noEvent;
    api.command = &noCommand;
    api.commandRet = &noCommandRet;
    api.freeNodeContents = &noFreeNode;
    api.errorString = &noErrorString;
    return api;
}

// F comes from the field passed in, so the cast takes its signature from there. Nothing checks
// that `name` belongs to that field.
template <typename F>
bool resolve(QLibrary& library, const char* name, F& entry) {
    entry = reinterpret_cast<F>(library.resolve(name));
    return entry != nullptr;
}

MpvLibrary load() {
    // Kept loaded for the life of the process: players and their event
    // threads may outlive any one owner.
    static QLibrary library(QStringLiteral("mpv"), 2);
    if (!library.load()) {
        qDebug().noquote() << "[AudioPlayer] the audio library could not be loaded:" << library.errorString();
        return missing();
    }
    MpvLibrary api{};
    // The chain stops at the first absent entry and leaves the later fields null, so a partly
    // filled table must not be returned.
    const bool all = resolve(library, "mpv_create", api.create) && resolve(library, "mpv_initialize", api.initialize) &&
                     resolve(library, "mpv_terminate_destroy", api.terminateDestroy) &&
                     resolve(library, "mpv_set_option_string", api.setOptionString) &&
                     resolve(library, "mpv_set_property", api.setProperty) &&
                     resolve(library, "mpv_get_property", api.getProperty) &&
                     resolve(library, "mpv_observe_property", api.observeProperty) &&
                     resolve(library, "mpv_request_log_messages", api.requestLogMessages) &&
                     resolve(library, "mpv_set_wakeup_callback", api.setWakeupCallback) &&
                     resolve(library, "mpv_wait_event", api.waitEvent) &&
                     resolve(library, "mpv_command", api.command) &&
                     resolve(library, "mpv_command_ret", api.commandRet) &&
                     resolve(library, "mpv_free_node_contents", api.freeNodeContents) &&
                     resolve(library, "mpv_error_string", api.errorString);
    if (!all) {
        qDebug().noquote() << "[AudioPlayer] the audio library lacks an entry this program uses";
        return missing();
    }
    return api;
}

}  // namespace

const MpvLibrary& MpvLibrary::instance() {
    // Initialised once, even when threads race here. A failed load is kept too: later calls do not
    // try again.
    static const MpvLibrary api = load();
    return api;
}
