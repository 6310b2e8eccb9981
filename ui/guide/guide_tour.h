#pragma once

#include "ui/widgets/fa_glyph.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

// What the user is shown to do on a step, and how the hint draws it.
enum class GuideGesture {
    none,
    tap,
    doubleTap,
    longPress,
    swipeForward,
    swipeSideways,
    dragUp,
    pinch,
    holdDrag,
    click,
    rightClick,
};

// A rounded rectangle (radius half the shorter side, at most 26) or a
// circle on the longer side of the grown target.
enum class GuideShape { rect, circle };

// Alignments run from (-1, -1) at the top left to (1, 1) at the bottom right.
struct GuideStep {
    std::optional<QString> targetId;  // none: a card-only step, centred
    QString title;
    QString body;
    std::optional<FaGlyph> icon;
    GuideGesture gesture = GuideGesture::none;
    GuideShape shape = GuideShape::rect;
    qreal padding = 8;  // grows the target's rectangle; negative shrinks it
    std::optional<QString> beforeAction;
    std::optional<QString> afterAction;  // run however the step is left
    QPointF hintAlignment{0, 0};
    std::optional<bool> live;
    std::optional<QString> stateId;  // judges a live step by this probe

    // On a live step the user performs the real gesture through the
    // spotlight and the tour moves on once the screen has changed.
    bool isLive() const {
        if (live) return *live;
        switch (gesture) {
        case GuideGesture::doubleTap:
        case GuideGesture::longPress:
        case GuideGesture::swipeForward:
        case GuideGesture::swipeSideways:
        case GuideGesture::dragUp:
        case GuideGesture::pinch:
        case GuideGesture::holdDrag:
            return true;
        default:
            return false;
        }
    }
};

struct GuideTour {
    QString id;  // names the tour and its owner; also its seen key
    int revision = 1;
    QList<GuideStep> steps;  // a tour without steps is never shown
};
