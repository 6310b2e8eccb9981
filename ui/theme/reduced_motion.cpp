/*
 * Answers whether motion should be reduced: a value forced by a test wins, otherwise the desktop
 * switch is read afresh.
 */
#include "ui/theme/reduced_motion.h"

#include <QApplication>

namespace {

std::optional<bool>& forced() {
    static std::optional<bool> value;
    return value;
}

}  // namespace

bool platformReducesMotion() {
    if (forced()) return *forced();
    return !QApplication::isEffectEnabled(Qt::UI_General);
}

void setReducedMotionForTesting(std::optional<bool> reduced) { forced() = reduced; }
