#pragma once

#include <QPointF>

#include <functional>

class MushafPage;

// What a double tap does on a page.
enum class MushafDoubleTapAction { returnToFit, toggleAutoScroll, none };

// The pinch, pan and double tap of one page as its zoom viewer reports
// them. A pinch from fit that the printed frame wants moves the frame
// reveal; one pinched in from fit that the frame leaves drives the reader's
// leaf overview; any other zooms the page, and a swipe that ran on while
// the zoomed page stood at its edge goes on to the pager.
class MushafPageGestures {
public:
    // `settle` is called when a zoom of the page may have come to rest.
    MushafPageGestures(MushafPage& page, std::function<void()> settle);

    void start(QPointF focal);
    void update(QPointF focal, double scale, int pointers);
    void end(double scaleVelocity);

    bool interacting() const { return m_interacting; }
    // How far the focal point moved sideways in the running gesture.
    double travel() const { return m_lastX - m_startX; }

    MushafDoubleTapAction doubleTapAction() const;
    void handleDoubleTap();
    // A double tap would change the view (back to fit, or the frame away):
    // a single click then waits to see whether a second one follows, so
    // that a double click does that one thing and opens no tray.
    bool doubleTapChangesView() const;

private:
    bool hidesFrame() const;
    void resetZoom();
    void reportFit();
    void maybeHandOffAtEdge(double scale);

    MushafPage& m_page;
    std::function<void()> m_settle;
    bool m_interacting = false;
    double m_startX = 0;
    double m_lastX = 0;
    double m_startTranslationX = 0;
    double m_startScale = 1;
    bool m_framePinch = false;
    bool m_framePinchCandidate = false;
    bool m_overviewPinch = false;
    bool m_overviewPinchRefused = false;
};
