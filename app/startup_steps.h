#pragma once

#include "app/startup_sequence.h"
#include "platform/prefs/preferences.h"

#include <QString>

class Engine;

// The start-up steps of the desktop build, over the engine that loaded the
// library (its messenger, root-widget slot and frame callbacks). The engine
// must outlive start-up and the steps after the first frame.
StartupSteps desktopStartupSteps(Engine& engine);

// What the window says, in the interface language, when the settings file
// could not be used as it was (shown over the shell after the first
// frame); empty when there was nothing to say.
QString preferencesNotice(Preferences::LoadProblem problem);
