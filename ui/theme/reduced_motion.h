#pragma once

#include <optional>

// Whether the platform asks for fewer animations: the UI effects switch of
// the desktop is off. Screens that shorten or drop their motion read this
// when they start an animation, so a change applies from the next one.
bool platformReducesMotion();
// Tests choose the answer; nullopt asks the platform again.
void setReducedMotionForTesting(std::optional<bool> reduced);
