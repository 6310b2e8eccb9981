#include "features/quran/view/page/mushaf_page.h"

#include "features/quran/view/page/mushaf_zoom_viewer.h"
#include "features/quran_base/view/geometry/print_full_page_art.h"

#include <cmath>

// ----- zoom and the gestures

bool MushafPage::fullGestures() const {
    if (!m_geometry || m_inputs.sharedZoom || m_inputs.inOverview || !m_placements) return false;
    const auto data = m_placements->loaded();
    return data && data->hasFrame(m_inputs.page);
}

void MushafPage::onTransformChanged() {
    const bool zoomed = m_zoom.scale() > 1.01;
    if (m_viewer) m_viewer->setPanEnabled(zoomed);
    if (m_inputs.onZoomChanged) m_inputs.onZoomChanged(zoomed);
    settleRasterZoom();
    refreshLayers();
}

void MushafPage::settleRasterZoom() { m_settleTimer.start(); }

void MushafPage::resetZoom() { zoomCtrl().setValue(QTransform()); }

void MushafPage::handleInteractionStart(QPointF focal) {
    m_interacting = true;
    const double s = m_zoom.scale();
    m_framePinch = false;
    m_framePinchCandidate = fullGestures() && s <= 1.01;
    m_overviewPinch = false;
    m_overviewPinchRefused = s > 1.01;
    m_gestureStartX = m_gestureLastX = focal.x();
    m_gestureStartTranslationX = m_zoom.value().dx();
    m_gestureStartScale = s;
}

void MushafPage::handleInteractionUpdate(QPointF focal, double scale, int pointers) {
    m_gestureLastX = focal.x();
    PrintFullPageController* full = m_inputs.fullPage;
    if (m_framePinchCandidate && !m_framePinch && pointers >= 2 && full) {
        if (std::abs(scale - 1) > 0.01 && full->pinchWants(scale)) {
            m_framePinch = true;
            full->pinchBegin();
        } else if (scale > 1.02 || scale < 0.98) {
            m_framePinchCandidate = false;
        }
    }
    if (m_framePinch && full) {
        resetZoom();
        full->pinchUpdate(scale);
        return;
    }
    // Pinched in from fit, past what the frame takes: the overview follows
    // the fingers from here to the end of the gesture. A pinch that first
    // zoomed in stays a zoom to its end.
    if (!m_overviewPinch && !m_overviewPinchRefused && !m_framePinchCandidate && pointers >= 2 &&
        m_inputs.onOverviewPinchStart) {
        if (scale < 0.98) {
            m_overviewPinch = m_inputs.onOverviewPinchStart();
            m_overviewPinchRefused = !m_overviewPinch;
        } else if (scale > 1.02) {
            m_overviewPinchRefused = true;
        }
    }
    if (m_overviewPinch) {
        resetZoom();
        if (m_inputs.onOverviewPinchUpdate) m_inputs.onOverviewPinchUpdate(scale);
    }
}

void MushafPage::handleInteractionEnd(double scaleVelocity) {
    m_interacting = false;
    if (m_overviewPinch) {
        m_overviewPinch = false;
        resetZoom();
        if (m_inputs.onOverviewPinchEnd) m_inputs.onOverviewPinchEnd(scaleVelocity);
        return;
    }
    if (m_framePinch) {
        m_framePinch = m_framePinchCandidate = false;
        resetZoom();
        if (m_inputs.fullPage) m_inputs.fullPage->pinchEnd(scaleVelocity);
        return;
    }
    settleRasterZoom();
    const double s = m_zoom.scale();
    if (s > 1.02) {
        maybeHandOffAtEdge(s);
    } else {
        // A zoom that ends next to fit snaps back to it.
        if (!m_zoom.value().isIdentity()) m_zoom.setValue(QTransform());
        if (m_inputs.onZoomChanged) m_inputs.onZoomChanged(false);
    }
}

void MushafPage::maybeHandOffAtEdge(double scale) {
    if (!m_inputs.onZoomedEdgeSwipe) return;
    const double dx = m_gestureLastX - m_gestureStartX;
    const double moved = m_zoom.value().dx() - m_gestureStartTranslationX;
    // The finger travelled on while the page stood at its edge, unscaled.
    if (std::abs(scale - m_gestureStartScale) <= 0.01 && std::abs(dx) >= 64 && std::abs(moved) <= 2) {
        m_zoom.setValue(QTransform());
        if (m_inputs.onZoomChanged) m_inputs.onZoomChanged(false);
        m_inputs.onZoomedEdgeSwipe(dx);
    }
}

MushafDoubleTapAction MushafPage::doubleTapAction() const {
    if (zoomCtrl().scale() > 1.01) return MushafDoubleTapAction::returnToFit;
    if (m_inputs.onAutoScrollDoubleTap) return MushafDoubleTapAction::toggleAutoScroll;
    return MushafDoubleTapAction::none;
}

bool MushafPage::doubleTapChangesView() const {
    const PrintFullPageController* full = m_inputs.fullPage;
    return (m_geometry && full && !full->always() && full->target()) ||
           doubleTapAction() == MushafDoubleTapAction::returnToFit;
}

void MushafPage::handleDoubleTap() {
    PrintFullPageController* full = m_inputs.fullPage;
    if (m_geometry && full && !full->always() && full->target()) {
        full->animateTo(false);
        return;
    }
    switch (doubleTapAction()) {
    case MushafDoubleTapAction::returnToFit:
        zoomCtrl().setValue(QTransform());
        if (m_inputs.onZoomChanged) m_inputs.onZoomChanged(false);
        break;
    case MushafDoubleTapAction::toggleAutoScroll:
        m_inputs.onAutoScrollDoubleTap();
        break;
    case MushafDoubleTapAction::none:
        break;
    }
}
