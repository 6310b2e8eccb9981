#pragma once

#include "ui/widgets/animation_controller.h"

// For the life of the scope, the animated controls run four times as fast.
// Tests that walk many animated steps (the tours) check where each step
// lands, not how long the slide between them takes.
struct FastAnimations {
    FastAnimations() { AnimationController::setTimeScaleForTesting(0.25); }
    ~FastAnimations() { AnimationController::setTimeScaleForTesting(1.0); }
    FastAnimations(const FastAnimations&) = delete;
    FastAnimations& operator=(const FastAnimations&) = delete;
};
