#pragma once

#include "features/quran/reader/leaf_overview.h"

#include <QPointF>

class MushafReaderScreen;
class MushafZoomController;
class QWidget;

// The reader's zoom and its leaf overview. A zoom command steps through the
// printed frame, the overview and the page's own scale (out: frame in, then
// the overview; in: the other way, then the scale); a pinch of a spread
// does the same under the fingers. The overview shrinks the paged layouts
// to leaf through the book, over a ground that takes its taps and pinches.
// It keeps the overview and the pinch under way; the pages, the frame and
// the bars are the screen's.
class ReaderZoomOverview {
public:
    explicit ReaderZoomOverview(MushafReaderScreen& screen);

    // The ground behind the shrunken leaves, made once the screen's first
    // widgets stand.
    void buildGround();
    QWidget* ground() const { return m_ground; }
    LeafOverview& overview() { return m_overview; }
    const LeafOverview& overview() const { return m_overview; }

    void zoomStep(double factor);
    void zoomReset();
    // A pinch over the page at fit moves the printed frame and the overview
    // first; true when it took the pinch.
    bool frameNudge(double factor, bool atFit);
    void handleZoomedEdgeSwipe(double fingerTravel);
    MushafZoomController* activeZoom() const;
    bool fullPageHere() const;

    bool available() const;
    void setOn(bool on);
    void turn(int direction);
    // Puts the overview away at once (a new layout, a new width).
    void drop();
    bool pinchStart();
    void pinchUpdate(double scale);
    void pinchEnd(double scaleVelocity);

    // A pinch of the spread, from a trackpad or two fingers: `scale` is the
    // gesture's since it began, `step` what this update adds, `at` its focal
    // point in the screen.
    void spreadPinchBegin();
    void spreadPinchUpdate(double scale, double step, QPointF at);
    void spreadPinchEnd();
    double spreadPinchScale() const { return m_spreadPinchScale; }

private:
    void fixShift();
    void tick();
    void tap(QPointF at);

    MushafReaderScreen& m_screen;
    LeafOverview m_overview;
    QWidget* m_ground = nullptr;
    double m_spreadPinchScale = 1;
    bool m_spreadPinchCandidate = false;
    bool m_spreadOverviewPinch = false;
    bool m_spreadFramePinch = false;
};
