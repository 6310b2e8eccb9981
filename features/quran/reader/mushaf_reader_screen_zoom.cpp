#include "features/quran/reader/mushaf_reader_screen.h"

#include "core/startup/detached_task.h"
#include "ui/widgets/snapping_pager.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran/reader/reader_page_views.h"
#include "features/quran/reflow/reflow_reader_mount.h"
#include "features/quran_base/reflow/reflow_prefs.h"
#include "features/quran/tray/ayah_tray_host.h"

#include <QEasingCurve>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kOverviewTurnMs = 300;

}  // namespace

// ----- zoom

bool MushafReaderScreen::fullPageNudge(double factor, bool atFit) {
    // A pinch over the overview: spreading closes it, and nothing zooms
    // the shrunken leaves.
    if (m_overview.on()) {
        if (factor > 1) setOverview(false);
        return true;
    }
    if (m_fullPage.nudge(factor)) return true;
    // Zooming out of a page at fit brings its printed frame in, and once
    // the whole printed page shows, the overview.
    if (atFit && factor < 1 && !m_fullPage.always() && !m_fullPage.target() && fullPageHere()) {
        m_fullPage.animateTo(true);
        return true;
    }
    if (atFit && factor < 1 && !m_ctrl.reader.zoomed.value() && overviewAvailable() &&
        (!fullPageHere() || m_fullPage.value() >= 0.999)) {
        setOverview(true);
        return true;
    }
    return false;
}

bool MushafReaderScreen::fullPageHere() const {
    if (m_fullPage.always() || !m_view || m_continuousMode) return false;
    const int page = currentPage();
    for (int p : spreadShown() ? std::vector<int>{2 * readerLeafOf(page) + 1, 2 * readerLeafOf(page) + 2}
                               : std::vector<int>{page})
        if (MushafPage* shown = m_view->pageShowing(p); shown && shown->fullGeometry()) return true;
    return false;
}

MushafZoomController* MushafReaderScreen::activeZoom() const {
    return m_view ? m_view->zoomFor(currentPage()) : nullptr;
}

void MushafReaderScreen::zoomStep(double factor) {
    // Over the reflowed text the keys step its size, not the page under it.
    if (m_reflow && m_reflow->zoom()) {
        ReflowPrefs::instance().step(factor > 1 ? 1 : -1);
        return;
    }
    if (!m_view) return;
    if (m_overview.on()) {
        if (factor > 1) setOverview(false);
        return;
    }
    if (!m_ctrl.reader.zoomed.value() && fullPageHere()) {
        if (factor < 1 && !m_fullPage.target()) {
            m_fullPage.animateTo(true);
            return;
        }
        if (factor > 1 && m_fullPage.target()) {
            m_fullPage.animateTo(false);
            return;
        }
    }
    if (factor < 1 && !m_ctrl.reader.zoomed.value() && overviewAvailable()) {
        setOverview(true);
        return;
    }
    if (MushafZoomController* zoom = activeZoom()) MushafZoom::zoomAtCentre(*zoom, factor);
}

void MushafReaderScreen::zoomReset() {
    if (m_reflow && m_reflow->zoom()) ReflowPrefs::instance().set(1.0);
    // Back to the page at fit in one press, whatever stood over it: the
    // overview, the printed frame, a scale.
    if (m_overview.on()) setOverview(false);
    if (m_fullPage.target() && !m_fullPage.always()) m_fullPage.animateTo(false);
    MushafZoomController* zoom = activeZoom();
    if (!zoom) return;
    zoom->setValue(QTransform());
    m_ctrl.reader.zoomed.set(false);
}

void MushafReaderScreen::handleZoomedEdgeSwipe(double fingerTravel) {
    // The finger moved right: on to the next page, which lies to the left.
    const int target = currentPage() + (fingerTravel > 0 ? 1 : -1);
    if (target >= 1 && target <= m_total) startDetached(jumpToPage(target, ReaderJumpOrigin::overview));
}

// ----- the leaf overview

bool MushafReaderScreen::overviewAvailable() const {
    if (m_continuousMode) return false;
    const bool landscape = width() > height();
    const bool tablet = std::min(width(), height()) >= 600;
    return !landscape || tablet;
}

void MushafReaderScreen::setOverview(bool on) {
    if (on == m_overview.on() || (on && !overviewAvailable())) return;
    if (on) {
        // Leafing through takes the page out of the user's hands: an open
        // tray and a range being picked go first.
        if (m_tray && m_tray->tray()) m_tray->dismiss();
        if (m_ctrl.rangeSelection.isActive()) m_ctrl.rangeSelection.clear();
        m_autoScroll.pause();
        if (m_ctrl.reader.zoomed.value()) zoomReset();
        if (m_overview.t() == 0) fixOverviewShift();
    }
    m_overview.setOn(on);
    m_ctrl.setReaderBrowsing(on);
    // The overview keeps the bars up until it closes.
    if (on) {
        m_chrome->showBars();
        m_chrome->cancelAutoHide();
    } else {
        m_chrome->restartAutoHide();
    }
    if (on)
        m_dwell.stop();
    else
        startReadingDwell(currentPage());
    m_overview.animateTo(on);
    overviewTick();
}

void MushafReaderScreen::fixOverviewShift() {
    MushafPage* shown = page();
    if (!shown || size().isEmpty() || !shown->body() || shown->paperRect().isEmpty()) {
        m_overview.setShifts(0, 0);
        return;
    }
    // The paper in the reader's own coordinates, at rest.
    const QRectF paper = shown->paperRect().translated(shown->body()->mapTo(this, QPoint(0, 0)));
    const double pair = spreadShown() ? 0 : LeafOverview::pairShift(width(), paper, shown->inputs().page % 2 == 1);
    // The view already stands in the band between the bars, which the
    // overview keeps up: its middle is the band's.
    const double down = LeafOverview::shiftY(m_view ? m_view->height() : height(), 0, 0, 0, 0);
    m_overview.setShifts(pair, down);
}

void MushafReaderScreen::dropOverview() {
    if (!m_overview.on() && m_overview.t() == 0) return;
    m_overview.setOn(false);
    m_overview.setT(0);
    m_ctrl.setReaderBrowsing(false);
}

void MushafReaderScreen::overviewTick() {
    if (auto* paged = dynamic_cast<ReaderPagedView*>(m_view)) paged->relayoutLeaves();
    // The leaves take taps of their own again only once the overview is gone.
    m_overviewGround->setVisible(m_overview.on());
    if (m_overview.on()) {
        m_overviewGround->setGeometry(rect());
        m_overviewGround->raise();
        placeChrome();
    }
    update();
}

void MushafReaderScreen::overviewTap(QPointF at) {
    const double fromCentre = at.x() - width() / 2.0;
    if (std::abs(fromCentre) > LeafOverview::kViewportFraction * width() / 2) {
        // The right half leads back, the left half on, as the book turns.
        overviewTurn(fromCentre > 0 ? -1 : 1);
        return;
    }
    setOverview(false);
}

void MushafReaderScreen::overviewTurn(int direction) {
    auto* paged = dynamic_cast<ReaderPagedView*>(m_view);
    if (!paged) return;
    SnappingPager* pager = paged->pager();
    const int leaf = int(std::lround(pager->position())) + direction;
    if (leaf < 0 || leaf >= pager->count()) return;
    startDetached(pager->animateTo(leaf, kOverviewTurnMs, QEasingCurve::OutCubic));
}

bool MushafReaderScreen::overviewPinchStart() {
    // A closed overview is not pinched open over a chosen ayah or a range
    // being picked.
    const bool holding = (m_tray && m_tray->tray() && !m_tray->leaving()) || m_ctrl.rangeSelection.isActive();
    if (!m_overview.on() && (!overviewAvailable() || m_ctrl.reader.zoomed.value() || holding)) return false;
    if (m_overview.t() == 0) fixOverviewShift();
    m_overview.beginPinch();
    return true;
}

void MushafReaderScreen::overviewPinchUpdate(double scale) { m_overview.updatePinch(scale); }

void MushafReaderScreen::overviewPinchEnd(double scaleVelocity) {
    const std::optional<bool> open = m_overview.endPinch(scaleVelocity);
    if (!open) return;
    if (*open == m_overview.on()) {
        m_overview.animateTo(*open);
        return;
    }
    setOverview(*open);
    // A refused switch springs back to where the flag stands.
    if (m_overview.on() != *open) m_overview.animateTo(m_overview.on());
}

// ----- pinches on the spread

void MushafReaderScreen::spreadPinchBegin() {
    MushafZoomController* zoom = activeZoom();
    m_spreadPinchScale = 1;
    m_spreadOverviewPinch = false;
    m_spreadFramePinch = false;
    m_spreadPinchCandidate = !zoom || zoom->scale() <= 1.01;
}

void MushafReaderScreen::spreadPinchUpdate(double scale, double step, QPointF at) {
    MushafZoomController* zoom = activeZoom();
    m_spreadPinchScale = scale;
    if (m_spreadFramePinch) {
        m_fullPage.pinchUpdate(m_spreadPinchScale);
    } else if (m_spreadOverviewPinch) {
        overviewPinchUpdate(m_spreadPinchScale);
    } else if (m_spreadPinchCandidate && !m_overview.on() && fullPageHere() &&
               std::abs(m_spreadPinchScale - 1) > 0.01 && m_fullPage.pinchWants(m_spreadPinchScale)) {
        // The printed frame shown: the pinch moves it, not the spread.
        m_spreadFramePinch = true;
        if (zoom) zoom->setValue(QTransform());
        m_fullPage.pinchBegin();
        m_fullPage.pinchUpdate(m_spreadPinchScale);
    } else if (!m_spreadPinchCandidate || (!m_overview.on() && m_spreadPinchScale > 1.02)) {
        // A zoom of the spread itself.
        m_spreadPinchCandidate = false;
        if (zoom) MushafZoom::zoomBy(*zoom, at, QSizeF(size()), step);
    } else if (m_overview.on() || m_spreadPinchScale < 1) {
        if (overviewPinchStart()) {
            m_spreadOverviewPinch = true;
            overviewPinchUpdate(m_spreadPinchScale);
        } else {
            m_spreadPinchCandidate = false;
        }
    }
}

void MushafReaderScreen::spreadPinchEnd() {
    if (m_spreadFramePinch) m_fullPage.pinchEnd(0);
    if (m_spreadOverviewPinch) overviewPinchEnd(0);
    m_spreadOverviewPinch = m_spreadFramePinch = false;
}
