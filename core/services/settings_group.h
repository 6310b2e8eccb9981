#pragma once

#include "core/services/registry.h"
#include "platform/base/error_text.h"
#include "platform/prefs/preferences.h"

#include <QDebug>

#include <exception>
#include <memory>

// A room's part of the settings store: its own observables, each kept under
// its key in the one preferences file. A group reads every value in load(),
// which runs before the group is registered, so whoever finds a group sees
// loaded values; its setters set the observable first, then write the key,
// then ask for the work the change needs.

// Makes the group, loads it from the preferences and registers it, unless a
// group of that type (start-up's or a test's) is registered already. A value
// that cannot be read keeps its initial value, so loading never stops the
// program; the failure is reported with one line.
template <typename Group>
Group& bindSettingsGroup(Registry& registry) {
    if (!registry.isRegistered<Group>()) {
        auto group = std::make_shared<Group>();
        try {
            group->load(Preferences::instance());
        } catch (const std::exception& e) {
            qDebug().noquote() << "settings: a group did not load:" << errorText(e);
        }
        registry.put(group);
    }
    return registry.find<Group>();
}
