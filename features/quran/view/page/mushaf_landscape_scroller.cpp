/*
 * Keeps a page's vertical scroll and turns it into geometry: the zoom viewer, or the body where
 * there is none, starts at the header reserve less the offset, and the foot sits directly below.
 * Setting an offset clamps and stores it, lays the page out, then tells the shared tray walk how
 * far the page has moved since its tray opened. Layout clamps the offset again, so a resize cannot
 * leave the page scrolled past its end.
 */
#include "features/quran/view/page/mushaf_landscape_scroller.h"

#include "features/quran/view/page/mushaf_page.h"
#include "features/quran/view/page/mushaf_tray_walk.h"
#include "features/quran/view/page/mushaf_zoom_viewer.h"
#include "features/quran_base/view/geometry/reader_chrome_metrics.h"

#include <QtMath>

#include <algorithm>

MushafLandscapeScroller::MushafLandscapeScroller(MushafPage& page) : m_page(page) {}

double MushafLandscapeScroller::headerReserve() const {
    if (!m_page.inputs().pageChromeEnabled) return 0;
    const QWidget* top = m_page.window();
    return ReaderChromeMetrics::landscapeOverlayHeaderReserve(QSizeF(top ? top->size() : m_page.size()), QMarginsF());
}

void MushafLandscapeScroller::dropFooter() {
    if (!m_footer) return;
    // Deletion waits for the event loop, while the pointer is cleared at once so that the next
    // layout can make a new foot.
    m_footer->deleteLater();
    m_footer = nullptr;
}

void MushafLandscapeScroller::toTop() {
    m_offset = 0;
    m_trayOffset.reset();
}

void MushafLandscapeScroller::trayOpened(bool onThisPage) {
    if (onThisPage)
        m_trayOffset = m_offset;
    else
        m_trayOffset.reset();
}

double MushafLandscapeScroller::footerHeight() const { return m_footer ? m_footer->sizeHint().height() : 0; }

double MushafLandscapeScroller::maxOffset() const {
    if (!m_page.landscapeScroll()) return 0;
    // The foot under the page scrolls with it.
    return MushafLandscapeScroll::of(QSizeF(m_page.size()), QMarginsF(), m_page.pageAspect(), headerReserve())
        .maxOffset(m_page.height() - footerHeight());
}

void MushafLandscapeScroller::setOffset(double offset) {
    const double target = m_page.landscapeScroll() ? std::clamp(offset, 0.0, maxOffset()) : 0.0;
    if (target == m_offset) return;
    m_offset = target;
    place();
    // The tray over this page follows its ayah up and down.
    MushafTrayWalk& walk = MushafTrayWalk::shared();
    const std::optional<MushafHandOver>& open = walk.selected.value();
    const int page = m_page.inputs().page;
    if (open && open->page == page) {
        if (!m_trayOffset) m_trayOffset = 0.0;
        // A tray opened at offset 120 is told 80 once the page stands at 200; with no start noted,
        // it counts from the top. The offset is read after the layout, which may have clamped it.
        walk.noteScroll(page, m_offset - *m_trayOffset);
    }
}

void MushafLandscapeScroller::place() {
    QWidget* outer = m_page.viewer() ? static_cast<QWidget*>(m_page.viewer()) : m_page.body();
    if (!outer) return;
    const MushafPage::Inputs& inputs = m_page.inputs();
    const bool scrolls = m_page.landscapeScroll();
    const bool footed = scrolls && inputs.pageChromeEnabled && inputs.landscapeFooter;
    if (!footed) dropFooter();
    if (!scrolls) {
        m_offset = 0;
        outer->setGeometry(m_page.rect());
        return;
    }
    if (footed && !m_footer) {
        m_footer = inputs.landscapeFooter(&m_page, inputs.page);
        if (m_footer) m_footer->show();
    }
    const MushafLandscapeScroll l =
        MushafLandscapeScroll::of(QSizeF(m_page.size()), QMarginsF(), m_page.pageAspect(), headerReserve());
    // Measured only after the foot has been dropped or made, since its height shortens the view
    // and so changes how far the page scrolls.
    const double footer = footerHeight();
    m_offset = std::clamp(m_offset, 0.0, l.maxOffset(m_page.height() - footer));
    const int top = qRound(l.headerReserve - m_offset);
    const int width = m_page.width();
    outer->setGeometry(QRect(0, top, width, qCeil(l.content.height())));
    if (m_footer) {
        // Rounding the content height up in both places makes the foot start where the page ends:
        // a top of 36 and a height of 900.2 put it at 937.
        m_footer->setGeometry(QRect(0, top + qCeil(l.content.height()), width, qCeil(footer)));
        m_footer->raise();
    }
}
