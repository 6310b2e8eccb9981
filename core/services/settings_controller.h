#pragma once

#include "core/utils/observable.h"

// The settings store: every user preference as an observable value kept in
// the preferences store. (Grows to the full set of preferences.)
class SettingsController {
public:
    Observable<bool> useEasternNumerals{false};
};
