#include "features/quran/reader/reader_zoom_overview.h"

#include "core/startup/detached_task.h"
#include "ui/widgets/snapping_pager.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/overview_tap_catcher.h"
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

ReaderZoomOverview::ReaderZoomOverview(MushafReaderScreen& screen) : m_screen(screen), m_overview([this] { tick(); }) {}

void ReaderZoomOverview::buildGround() {
    m_ground = new OverviewTapCatcher([this](QPointF at) { tap(at); },
                                      {[this] { return pinchStart(); }, [this](double scale) { pinchUpdate(scale); },
                                       [this](double velocity) { pinchEnd(velocity); }},
                                      &m_screen);
}

// ----- zoom

bool ReaderZoomOverview::frameNudge(double factor, bool atFit) {
    // A pinch over the overview: spreading closes it, and nothing zooms
    // the shrunken leaves.
    if (m_overview.on()) {
        if (factor > 1) setOn(false);
        return true;
    }
    PrintFullPageController& frame = m_screen.m_fullPage;
    if (frame.nudge(factor)) return true;
    // Zooming out of a page at fit brings its printed frame in, and once
    // the whole printed page shows, the overview.
    if (atFit && factor < 1 && !frame.always() && !frame.target() && fullPageHere()) {
        frame.animateTo(true);
        return true;
    }
    if (atFit && factor < 1 && !m_screen.m_ctrl.reader.zoomed.value() && available() &&
        (!fullPageHere() || frame.value() >= 0.999)) {
        setOn(true);
        return true;
    }
    return false;
}

bool ReaderZoomOverview::fullPageHere() const {
    const MushafReaderScreen& s = m_screen;
    if (s.m_fullPage.always() || !s.m_view || s.m_continuousMode) return false;
    const int page = s.currentPage();
    for (int p : s.spreadShown() ? std::vector<int>{2 * readerLeafOf(page) + 1, 2 * readerLeafOf(page) + 2}
                                 : std::vector<int>{page})
        if (MushafPage* shown = s.m_view->pageShowing(p); shown && shown->fullGeometry()) return true;
    return false;
}

MushafZoomController* ReaderZoomOverview::activeZoom() const {
    return m_screen.m_view ? m_screen.m_view->zoomFor(m_screen.currentPage()) : nullptr;
}

void ReaderZoomOverview::zoomStep(double factor) {
    MushafReaderScreen& s = m_screen;
    // Over the reflowed text the keys step its size, not the page under it.
    if (s.m_reflow && s.m_reflow->zoom()) {
        ReflowPrefs::instance().step(factor > 1 ? 1 : -1);
        return;
    }
    if (!s.m_view) return;
    if (m_overview.on()) {
        if (factor > 1) setOn(false);
        return;
    }
    PrintFullPageController& frame = s.m_fullPage;
    if (!s.m_ctrl.reader.zoomed.value() && fullPageHere()) {
        if (factor < 1 && !frame.target()) {
            frame.animateTo(true);
            return;
        }
        if (factor > 1 && frame.target()) {
            frame.animateTo(false);
            return;
        }
    }
    if (factor < 1 && !s.m_ctrl.reader.zoomed.value() && available()) {
        setOn(true);
        return;
    }
    if (MushafZoomController* zoom = activeZoom()) MushafZoom::zoomAtCentre(*zoom, factor);
}

void ReaderZoomOverview::zoomReset() {
    MushafReaderScreen& s = m_screen;
    if (s.m_reflow && s.m_reflow->zoom()) ReflowPrefs::instance().set(1.0);
    // Back to the page at fit in one press, whatever stood over it: the
    // overview, the printed frame, a scale.
    if (m_overview.on()) setOn(false);
    if (s.m_fullPage.target() && !s.m_fullPage.always()) s.m_fullPage.animateTo(false);
    MushafZoomController* zoom = activeZoom();
    if (!zoom) return;
    zoom->setValue(QTransform());
    s.m_ctrl.reader.zoomed.set(false);
}

void ReaderZoomOverview::handleZoomedEdgeSwipe(double fingerTravel) {
    // The finger moved right: on to the next page, which lies to the left.
    const int target = m_screen.currentPage() + (fingerTravel > 0 ? 1 : -1);
    if (target >= 1 && target <= m_screen.lastPage())
        startDetached(m_screen.jumpToPage(target, ReaderJumpOrigin::overview));
}

// ----- the leaf overview

bool ReaderZoomOverview::available() const {
    if (m_screen.m_continuousMode) return false;
    const bool landscape = m_screen.width() > m_screen.height();
    const bool tablet = std::min(m_screen.width(), m_screen.height()) >= 600;
    return !landscape || tablet;
}

void ReaderZoomOverview::setOn(bool on) {
    MushafReaderScreen& s = m_screen;
    if (on == m_overview.on() || (on && !available())) return;
    if (on) {
        // Leafing through takes the page out of the user's hands: an open
        // tray and a range being picked go first.
        if (s.m_trays.host() && s.m_trays.host()->tray()) s.m_trays.host()->dismiss();
        if (s.m_ctrl.rangeSelection.isActive()) s.m_ctrl.rangeSelection.clear();
        s.autoScroll().pause();
        if (s.m_ctrl.reader.zoomed.value()) zoomReset();
        if (m_overview.t() == 0) fixShift();
    }
    m_overview.setOn(on);
    s.m_ctrl.setReaderBrowsing(on);
    // The overview keeps the bars up until it closes.
    if (on) {
        s.m_chrome->showBars();
        s.m_chrome->cancelAutoHide();
    } else {
        s.m_chrome->restartAutoHide();
    }
    if (on)
        s.m_dwell.stop();
    else
        s.startReadingDwell(s.currentPage());
    m_overview.animateTo(on);
    tick();
}

void ReaderZoomOverview::fixShift() {
    MushafReaderScreen& s = m_screen;
    MushafPage* shown = s.page();
    if (!shown || s.size().isEmpty() || !shown->body() || shown->paperRect().isEmpty()) {
        m_overview.setShifts(0, 0);
        return;
    }
    // The paper in the reader's own coordinates, at rest.
    const QRectF paper = shown->paperRect().translated(shown->body()->mapTo(&s, QPoint(0, 0)));
    const double pair = s.spreadShown() ? 0 : LeafOverview::pairShift(s.width(), paper, shown->inputs().page % 2 == 1);
    // The view already stands in the band between the bars, which the
    // overview keeps up: its middle is the band's.
    const double down = LeafOverview::shiftY(s.m_view ? s.m_view->height() : s.height(), 0, 0, 0, 0);
    m_overview.setShifts(pair, down);
}

void ReaderZoomOverview::drop() {
    if (!m_overview.on() && m_overview.t() == 0) return;
    m_overview.setOn(false);
    m_overview.setT(0);
    m_screen.m_ctrl.setReaderBrowsing(false);
}

void ReaderZoomOverview::tick() {
    MushafReaderScreen& s = m_screen;
    if (auto* paged = dynamic_cast<ReaderPagedView*>(s.m_view)) paged->relayoutLeaves();
    // The leaves take taps of their own again only once the overview is gone.
    m_ground->setVisible(m_overview.on());
    if (m_overview.on()) {
        m_ground->setGeometry(s.rect());
        m_ground->raise();
        s.placeChrome();
    }
    s.update();
}

void ReaderZoomOverview::tap(QPointF at) {
    const double fromCentre = at.x() - m_screen.width() / 2.0;
    if (std::abs(fromCentre) > LeafOverview::kViewportFraction * m_screen.width() / 2) {
        // The right half leads back, the left half on, as the book turns.
        turn(fromCentre > 0 ? -1 : 1);
        return;
    }
    setOn(false);
}

void ReaderZoomOverview::turn(int direction) {
    auto* paged = dynamic_cast<ReaderPagedView*>(m_screen.m_view);
    if (!paged) return;
    SnappingPager* pager = paged->pager();
    const int leaf = int(std::lround(pager->position())) + direction;
    if (leaf < 0 || leaf >= pager->count()) return;
    startDetached(pager->animateTo(leaf, kOverviewTurnMs, QEasingCurve::OutCubic));
}

bool ReaderZoomOverview::pinchStart() {
    MushafReaderScreen& s = m_screen;
    // A closed overview is not pinched open over a chosen ayah or a range
    // being picked.
    const bool holding = (s.m_trays.host() && s.m_trays.host()->tray() && !s.m_trays.host()->leaving()) ||
                         s.m_ctrl.rangeSelection.isActive();
    if (!m_overview.on() && (!available() || s.m_ctrl.reader.zoomed.value() || holding)) return false;
    if (m_overview.t() == 0) fixShift();
    m_overview.beginPinch();
    return true;
}

void ReaderZoomOverview::pinchUpdate(double scale) { m_overview.updatePinch(scale); }

void ReaderZoomOverview::pinchEnd(double scaleVelocity) {
    const std::optional<bool> open = m_overview.endPinch(scaleVelocity);
    if (!open) return;
    if (*open == m_overview.on()) {
        m_overview.animateTo(*open);
        return;
    }
    setOn(*open);
    // A refused switch springs back to where the flag stands.
    if (m_overview.on() != *open) m_overview.animateTo(m_overview.on());
}

// ----- pinches on the spread

void ReaderZoomOverview::spreadPinchBegin() {
    MushafZoomController* zoom = activeZoom();
    m_spreadPinchScale = 1;
    m_spreadOverviewPinch = false;
    m_spreadFramePinch = false;
    m_spreadPinchCandidate = !zoom || zoom->scale() <= 1.01;
}

void ReaderZoomOverview::spreadPinchUpdate(double scale, double step, QPointF at) {
    MushafZoomController* zoom = activeZoom();
    PrintFullPageController& frame = m_screen.m_fullPage;
    m_spreadPinchScale = scale;
    if (m_spreadFramePinch) {
        frame.pinchUpdate(m_spreadPinchScale);
    } else if (m_spreadOverviewPinch) {
        pinchUpdate(m_spreadPinchScale);
    } else if (m_spreadPinchCandidate && !m_overview.on() && fullPageHere() &&
               std::abs(m_spreadPinchScale - 1) > 0.01 && frame.pinchWants(m_spreadPinchScale)) {
        // The printed frame shown: the pinch moves it, not the spread.
        m_spreadFramePinch = true;
        if (zoom) zoom->setValue(QTransform());
        frame.pinchBegin();
        frame.pinchUpdate(m_spreadPinchScale);
    } else if (!m_spreadPinchCandidate || (!m_overview.on() && m_spreadPinchScale > 1.02)) {
        // A zoom of the spread itself.
        m_spreadPinchCandidate = false;
        if (zoom) MushafZoom::zoomBy(*zoom, at, QSizeF(m_screen.size()), step);
    } else if (m_overview.on() || m_spreadPinchScale < 1) {
        if (pinchStart()) {
            m_spreadOverviewPinch = true;
            pinchUpdate(m_spreadPinchScale);
        } else {
            m_spreadPinchCandidate = false;
        }
    }
}

void ReaderZoomOverview::spreadPinchEnd() {
    if (m_spreadFramePinch) m_screen.m_fullPage.pinchEnd(0);
    if (m_spreadOverviewPinch) pinchEnd(0);
    m_spreadOverviewPinch = m_spreadFramePinch = false;
}
