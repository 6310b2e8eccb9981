/*
 * Settles who owns a pinch: the printed frame, the reader's overview or the page's own zoom.
 * start() notes where the gesture began and which owners are still possible, update() lets at most
 * one of frame and overview take it, and end() finishes with that owner. The calls must come in
 * this order, because the flags carry the decision from one to the next. Double taps are decided
 * apart from this, from the frame, the current zoom and the reader's callbacks.
 */
#include "features/quran/view/page/mushaf_page_gestures.h"

#include "features/quran/view/page/mushaf_page.h"

#include <cmath>

MushafPageGestures::MushafPageGestures(MushafPage& page, std::function<void()> settle)
    : m_page(page), m_settle(std::move(settle)) {}

void MushafPageGestures::resetZoom() { m_page.zoomCtrl().setValue(QTransform()); }

void MushafPageGestures::reportFit() {
    if (m_page.inputs().onZoomChanged) m_page.inputs().onZoomChanged(false);
}

void MushafPageGestures::start(QPointF focal) {
    m_interacting = true;
    const MushafZoomController& zoom = m_page.pageZoom();
    const double s = zoom.scale();
    m_framePinch = false;
    // Up to 1.01 the page counts as at fit. A gesture that starts above it is barred from both the
    // frame and the overview, so it can only zoom or pan.
    m_framePinchCandidate = m_page.fullGestures() && s <= 1.01;
    m_overviewPinch = false;
    m_overviewPinchRefused = s > 1.01;
    m_startX = m_lastX = focal.x();
    m_startTranslationX = zoom.value().dx();
    m_startScale = s;
}

void MushafPageGestures::update(QPointF focal, double scale, int pointers) {
    m_lastX = focal.x();
    const MushafPage::Inputs& inputs = m_page.inputs();
    PrintFullPageController* full = inputs.fullPage;
    if (m_framePinchCandidate && !m_framePinch && pointers >= 2 && full) {
        // The frame is asked once the scale is more than 0.01 off 1. If it declines, it is asked
        // again until the pinch leaves 0.98 to 1.02, then dropped for this gesture. At 0.97 the
        // overview check below can take over in the same call; at 1.03 that check refuses the
        // overview too, so a later 0.9 remains a zoom.
        if (std::abs(scale - 1) > 0.01 && full->pinchWants(scale)) {
            m_framePinch = true;
            full->pinchBegin();
        } else if (scale > 1.02 || scale < 0.98) {
            m_framePinchCandidate = false;
        }
    }
    if (m_framePinch && full) {
        // The page goes back to its unzoomed transform at each step, so that a zoom does not add
        // to the movement of the frame.
        resetZoom();
        full->pinchUpdate(scale);
        return;
    }
    // Pinched in from fit, past what the frame takes: the overview follows
    // the fingers from here to the end of the gesture. A pinch that first
    // zoomed in stays a zoom to its end.
    if (!m_overviewPinch && !m_overviewPinchRefused && !m_framePinchCandidate && pointers >= 2 &&
        inputs.onOverviewPinchStart) {
        if (scale < 0.98) {
            // The reader may decline by returning false. The refusal is kept, so it is asked once
            // per gesture at most.
            m_overviewPinch = inputs.onOverviewPinchStart();
            m_overviewPinchRefused = !m_overviewPinch;
        } else if (scale > 1.02) {
            m_overviewPinchRefused = true;
        }
    }
    if (m_overviewPinch) {
        resetZoom();
        if (inputs.onOverviewPinchUpdate) inputs.onOverviewPinchUpdate(scale);
    }
}

void MushafPageGestures::end(double scaleVelocity) {
    m_interacting = false;
    const MushafPage::Inputs& inputs = m_page.inputs();
    if (m_overviewPinch) {
        m_overviewPinch = false;
        resetZoom();
        if (inputs.onOverviewPinchEnd) inputs.onOverviewPinchEnd(scaleVelocity);
        return;
    }
    if (m_framePinch) {
        m_framePinch = m_framePinchCandidate = false;
        resetZoom();
        if (inputs.fullPage) inputs.fullPage->pinchEnd(scaleVelocity);
        return;
    }
    // Reached when neither the frame nor the overview owned the gesture; those two end above with
    // the zoom already reset.
    m_settle();
    MushafZoomController& zoom = m_page.pageZoom();
    const double s = zoom.scale();
    // A page left at 1.015 snaps back to fit, while one left at 1.5 keeps its zoom and may pass a
    // swipe on.
    if (s > 1.02) {
        maybeHandOffAtEdge(s);
    } else {
        // A zoom that ends next to fit snaps back to it.
        if (!zoom.value().isIdentity()) zoom.setValue(QTransform());
        reportFit();
    }
}

void MushafPageGestures::maybeHandOffAtEdge(double scale) {
    const MushafPage::Inputs& inputs = m_page.inputs();
    if (!inputs.onZoomedEdgeSwipe) return;
    MushafZoomController& zoom = m_page.pageZoom();
    // Say the scale stayed at 2, the finger went from 300 to 220 and the page shifted by 1: dx is
    // -80 and the swipe is handed on with its sign. A drag of 40, or a page that moved by 10, is
    // left as a pan.
    const double dx = travel();
    const double moved = zoom.value().dx() - m_startTranslationX;
    // The finger travelled on while the page stood at its edge, unscaled.
    if (std::abs(scale - m_startScale) <= 0.01 && std::abs(dx) >= 64 && std::abs(moved) <= 2) {
        zoom.setValue(QTransform());
        reportFit();
        inputs.onZoomedEdgeSwipe(dx);
    }
}

MushafDoubleTapAction MushafPageGestures::doubleTapAction() const {
    // A zoomed page goes back to fit first, even where a double tap would otherwise toggle auto
    // scroll.
    if (m_page.zoomCtrl().scale() > 1.01) return MushafDoubleTapAction::returnToFit;
    if (m_page.inputs().onAutoScrollDoubleTap) return MushafDoubleTapAction::toggleAutoScroll;
    return MushafDoubleTapAction::none;
}

bool MushafPageGestures::hidesFrame() const {
    const PrintFullPageController* full = m_page.inputs().fullPage;
    return m_page.fullGeometry() && full && !full->always() && full->target();
}

bool MushafPageGestures::doubleTapChangesView() const {
    return hidesFrame() || doubleTapAction() == MushafDoubleTapAction::returnToFit;
}

void MushafPageGestures::handleDoubleTap() {
    // The frame goes before the zoom: on a zoomed page with the frame out, this double tap sends
    // the frame away and leaves the zoom as it is.
    if (hidesFrame()) {
        m_page.inputs().fullPage->animateTo(false);
        return;
    }
    switch (doubleTapAction()) {
    case MushafDoubleTapAction::returnToFit:
        resetZoom();
        reportFit();
        break;
    case MushafDoubleTapAction::toggleAutoScroll:
        m_page.inputs().onAutoScrollDoubleTap();
        break;
    case MushafDoubleTapAction::none:
        break;
    }
}
