#pragma once

#include "data/support/ordered_json.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QWidget;
class SupportController;

// The reciter chosen for recitation, for the description sent with support
// messages. The room that keeps it is not one support stands on, so the
// program registers this answer where both are known. It gives none while
// that room's controller is not registered; unregistered itself, the
// description has no "reciter" either.
struct SupportReciterSource {
    std::function<std::optional<QString>()> selectedReciterId;
};

// Binds support into the program: the one controller of the run (made on
// first need from the registry, never disposed), the early start at launch
// when a conversation is stored, and the entry points' answer when no API
// host is configured.
class AppSupport {
public:
    // The preference holding the maker's API host; empty by default, and
    // support then says it is not configured.
    static constexpr const char* kHostPreference = "support_api_host";

    // The API base for a host setting: "https://<host>/sync" for a bare host
    // (with an optional port); a full address must be https, or http to this
    // computer only (a local test server). None when empty or unusable.
    static std::optional<QString> apiBaseFor(const QString& hostSetting);
    static std::optional<QString> configuredApiBase();
    // Whether a usable host is named: every support entry is offered only
    // then, and otherwise says why in notConfiguredText().
    static bool available();
    static QString supportFolder();

    // The registry's factory of the controller (built, not started).
    static std::shared_ptr<SupportController> makeController();
    // The run's controller, or null when support is not configured.
    static SupportController* controller();
    // The controller once made in this run, else null.
    static SupportController* current();
    static int unread();
    // With a stored conversation, starts the controller; otherwise makes
    // nothing and sends nothing.
    static QCoro::Task<void> warmUp();
    // Each opened support answer opens the chat, once the home screen is up;
    // one opened before that waits for homeReady.
    static void listenForAnswers();
    // Told once the home shell has drawn its first frame: only the first
    // call of a run acts, showing the chat for an answer opened earlier or
    // one that launched the program.
    static QCoro::Task<void> homeReady();
    // The full description sent with every message.
    static QCoro::Task<OrderedJsonFields> metadata();
    // What a support entry point does when tapped: says support is not
    // configured when no host is set; otherwise, unless the chat is already
    // on screen, asks `show` to open it.
    static void open(QWidget* from, const std::function<void()>& show);

    static QString notConfiguredText();

private:
    static QCoro::Task<void> openFromAlert();
};
