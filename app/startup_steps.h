#pragma once

#include "app/startup_sequence.h"

class Engine;

// The start-up steps of the desktop build, over the engine that loaded the
// library (its messenger, root-widget slot and frame callbacks). The engine
// must outlive start-up and the steps after the first frame.
StartupSteps desktopStartupSteps(Engine& engine);
