#include "features/quran/view/page/mushaf_page.h"

#include "features/quran/view/page/mushaf_page_layers.h"
#include "features/quran/view/page/mushaf_tray_walk.h"
#include "features/quran/view/page/mushaf_zoom_viewer.h"
#include "features/quran_base/view/frame/print_framed_layer.h"
#include "features/quran_base/view/frame/print_full_page_frame.h"
#include "features/quran_base/view/geometry/print_full_page_art.h"
#include "features/quran_base/view/geometry/print_full_page_box.h"
#include "features/quran_base/view/geometry/reader_chrome_metrics.h"
#include "features/quran_base/view/pictures/mushaf_vector_page.h"

#include <QWheelEvent>
#include <QtMath>

#include <algorithm>

// ----- the phone-landscape scroll

bool MushafPage::landscapeScroll() const {
    return m_viewer && !m_inputs.continuous && !m_inputs.inSpread && !m_inputs.sharedZoom && !m_inputs.inOverview &&
           MushafLandscapeScroll::applies(QSizeF(size()), m_inputs.isTablet);
}

double MushafPage::pageAspect() const {
    return m_metrics && m_metrics->width > 0 && m_metrics->height > 0 ? double(m_metrics->width) / m_metrics->height
                                                                      : mushafPrintAspect(m_inputs.page);
}

double MushafPage::landscapeHeaderReserve() const {
    if (!m_inputs.pageChromeEnabled) return 0;
    const QWidget* top = window();
    return ReaderChromeMetrics::landscapeOverlayHeaderReserve(QSizeF(top ? top->size() : size()), QMarginsF());
}

void MushafPage::dropLandscapeFooter() {
    if (!m_landscapeFooter) return;
    m_landscapeFooter->deleteLater();
    m_landscapeFooter = nullptr;
}

double MushafPage::landscapeFooterHeight() const {
    return m_landscapeFooter ? m_landscapeFooter->sizeHint().height() : 0;
}

double MushafPage::landscapeMaxOffset() const {
    if (!landscapeScroll()) return 0;
    // The foot under the page scrolls with it.
    return MushafLandscapeScroll::of(QSizeF(size()), QMarginsF(), pageAspect(), landscapeHeaderReserve())
        .maxOffset(height() - landscapeFooterHeight());
}

void MushafPage::setLandscapeOffset(double offset) {
    const double target = landscapeScroll() ? std::clamp(offset, 0.0, landscapeMaxOffset()) : 0.0;
    if (target == m_landscapeOffset) return;
    m_landscapeOffset = target;
    placeViewer();
    // The tray over this page follows its ayah up and down.
    MushafTrayWalk& walk = MushafTrayWalk::shared();
    const std::optional<MushafHandOver>& open = walk.selected.value();
    if (open && open->page == m_inputs.page) {
        if (!m_trayOffset) m_trayOffset = 0.0;
        walk.noteScroll(m_inputs.page, m_landscapeOffset - *m_trayOffset);
    }
}

void MushafPage::placeViewer() {
    QWidget* outer = m_viewer ? static_cast<QWidget*>(m_viewer) : m_body;
    if (!outer) return;
    const bool footed = landscapeScroll() && m_inputs.pageChromeEnabled && m_inputs.landscapeFooter;
    if (!footed) dropLandscapeFooter();
    if (!landscapeScroll()) {
        m_landscapeOffset = 0;
        outer->setGeometry(rect());
        return;
    }
    if (footed && !m_landscapeFooter) {
        m_landscapeFooter = m_inputs.landscapeFooter(this, m_inputs.page);
        if (m_landscapeFooter) m_landscapeFooter->show();
    }
    const MushafLandscapeScroll l =
        MushafLandscapeScroll::of(QSizeF(size()), QMarginsF(), pageAspect(), landscapeHeaderReserve());
    const double footer = landscapeFooterHeight();
    m_landscapeOffset = std::clamp(m_landscapeOffset, 0.0, l.maxOffset(height() - footer));
    const int top = qRound(l.headerReserve - m_landscapeOffset);
    outer->setGeometry(QRect(0, top, width(), qCeil(l.content.height())));
    if (m_landscapeFooter) {
        m_landscapeFooter->setGeometry(QRect(0, top + qCeil(l.content.height()), width(), qCeil(footer)));
        m_landscapeFooter->raise();
    }
}

void MushafPage::wheelEvent(QWheelEvent* event) {
    // The zoom viewer pans a zoomed page and zooms with Control; what it
    // leaves scrolls a landscape page, and what runs past its ends goes on
    // to the pager.
    const bool pinching = m_inputs.touches && m_inputs.touches->isPinching();
    if (!landscapeScroll() || zoomCtrl().scale() > 1.01 || pinching) {
        event->ignore();
        return;
    }
    const double dy = !event->pixelDelta().isNull() ? -event->pixelDelta().y() : -event->angleDelta().y() / 120.0 * 60;
    const double before = m_landscapeOffset;
    setLandscapeOffset(before + dy);
    if (m_landscapeOffset == before)
        event->ignore();
    else
        event->accept();
}

// ----- layout and the printed frame

double MushafPage::reveal() const { return m_inputs.fullPage ? m_inputs.fullPage->value() : 0; }

std::shared_ptr<const PrintFullPageGeometry>
MushafPage::computeFullGeometry(const MushafPageSituation& s, const QMarginsF& insets, const QRectF& rect) {
    const auto data = m_placements ? m_placements->loaded() : nullptr;
    if (!data) return nullptr;
    const std::optional<PrintPagePlacement> placement = data->placementOf(m_inputs.page);
    if (!placement || rect.left() >= rect.right() || rect.top() >= rect.bottom()) return nullptr;
    // The opening pages take the frame box of an ordinary page.
    const QRectF resting = placement->fromPrint ? rect : mushafImageRect(s, insets, kMushafPageAspect);
    const bool odd = m_inputs.page % 2 == 1;
    const double width = s.body.width();
    const double spineX = odd ? 0 : width;
    const PrintFrameLayout layout =
        placement->fromPrint ? PrintFrameLayout::of(placement->odd, m_inputs.inSpread) : PrintFrameLayout{};
    double room = 0;
    if (s.tablet && layout.mirrorX) {
        const double leftEdge = std::min(insets.left(), s.safe.left() + s.tabletMargin);
        const double rightEdge = std::min(insets.right(), s.safe.right() + s.tabletMargin);
        room = std::max(0.0, std::min(resting.left() - leftEdge, width - rightEdge - resting.right()));
    }
    QRectF box = printFullPageBox(resting, layout.size(), odd,
                                  m_inputs.inSpread ? std::optional<double>(spineX) : std::nullopt, room);
    // A single page whose full page nearly fills the width is pinned to its
    // spine side rather than left with slivers on both.
    if (!m_inputs.continuous && !s.landscapeScroll && !layout.mirrorX && !m_inputs.inSpread &&
        width - box.width() <= 0.06 * width)
        box = printFullPageBox(resting, layout.size(), odd, spineX, room);
    if (m_inputs.inSpread) {
        const double m = s.tabletMargin;
        const double h = s.body.height();
        const double outerEdge =
            odd ? width - std::min(insets.right(), s.safe.right() + m) : std::min(insets.left(), s.safe.left() + m);
        const double outerInset = odd ? width - insets.right() : insets.left();
        const double reach = data->textReach(odd) - (odd ? layout.left : data->canvas.width() - layout.right);
        box = printSpreadFullPageBox(box, layout.size(), {h - s.safe.bottom(), s.safe.top()}, odd,
                                     {h - insets.bottom() - s.bands.bottom, insets.top() + s.bands.top},
                                     data->textSpan(), resting.width(), outerEdge, spineX, outerInset, reach);
    }
    if (m_geometry && m_geometry->placement() == *placement && m_geometry->layout() == layout &&
        m_geometry->bodyRect() == rect && m_geometry->frameRect() == box)
        return m_geometry;
    if (m_inputs.inSpread) {
        const std::optional<PrintPagePlacement> facing = data->placementOf(odd ? m_inputs.page + 1 : m_inputs.page - 1);
        return std::make_shared<PrintFullPageGeometry>(*placement, rect, box, layout, spineX,
                                                       printSpreadStart(*placement, facing, rect));
    }
    return std::make_shared<PrintFullPageGeometry>(*placement, rect, box, layout);
}

QRectF MushafPage::paperRect() const {
    if (!m_geometry) return m_imageRect;
    const double t = reveal();
    if (t > 0) return m_geometry->pageBoundsAt(t).intersected(m_geometry->paintBounds());
    return m_imageRect;
}

void MushafPage::relayout() {
    if (!m_body) return;
    const QSizeF size(m_body->size());
    if (size.isEmpty()) return;
    MushafPageSituation s;
    s.body = size;
    s.tablet = m_inputs.isTablet;
    const QWidget* top = window();
    s.screen = top ? QSizeF(top->size()) : size;
    s.inSpread = m_inputs.inSpread;
    s.oddPage = m_inputs.page % 2 == 1;
    // The margin and gutter of a tablet page scale with the window.
    const double scale = s.tablet ? 1.28 : 1.0;
    s.tabletMargin = std::clamp(std::min(s.screen.width(), s.screen.height()) * 0.016, 10.0, 20.0) * scale;
    s.tabletGutter = s.tabletMargin / 2;
    s.slotWidth = m_inputs.slotWidth;
    s.slotHeightScale = m_inputs.slotHeightScale;
    s.slotTopGap = m_inputs.slotTopGap;
    s.landscapeScroll = landscapeScroll();
    const double aspect = pageAspect();
    const QMarginsF insets =
        s.landscapeScroll ? MushafLandscapeScroll::of(size, s.safe, aspect, 0).insets : mushafPageInsets(s);
    m_imageRect = mushafImageRect(s, insets, aspect);
    m_geometry = computeFullGeometry(s, insets, m_imageRect);
    m_bodySize = size;
    m_bodyInsets = insets;
    if (m_viewer) m_viewer->setMargin(zoomMargin(size));
    if (m_geometry) {
        if (!m_frame) {
            m_frame = new PrintFullPageFrame(m_inputs.page, m_inputs.fullPage, *m_geometry, *m_palette, m_frameArt,
                                             m_body, &m_settled);
            m_frame->lower();
            m_frame->show();
        } else {
            m_frame->rebuild(m_inputs.page, m_inputs.fullPage, *m_geometry, *m_palette);
        }
    } else if (m_frame) {
        delete m_frame;
        m_frame = nullptr;
    }
    for (QWidget* layer :
         {static_cast<QWidget*>(m_frame), static_cast<QWidget*>(m_vector), static_cast<QWidget*>(m_overlay)})
        if (layer) layer->setGeometry(QRect(QPoint(0, 0), m_body->size()));
    // The scrolled landscape page keeps its paper to itself.
    if (m_inputs.onPaperRect && !s.landscapeScroll) m_inputs.onPaperRect(paperRect());
    refreshLayers();
}

QTransform MushafPage::viewZoom() const {
    const QTransform zoom = zoomCtrl().value();
    // A spread's zoom is given in the spread's coordinates, one picture of
    // both pages; this body stands to one side of it, so the zoom is taken
    // there and back. Otherwise the right page grows about a point of its
    // own and slides under the left one at the gutter.
    if (!m_inputs.sharedZoom || zoom.isIdentity() || !m_body || !parentWidget()) return zoom;
    const QPointF at = m_body->mapTo(parentWidget(), QPointF(0, 0));
    return QTransform::fromTranslate(at.x(), at.y()) * zoom * QTransform::fromTranslate(-at.x(), -at.y());
}

void MushafPage::refreshLayers() {
    if (!m_vector) return;
    const QTransform zoom = viewZoom();
    const PrintFraming framing = PrintFraming::at(m_geometry.get(), reveal(), true);
    m_vector->setPlacement(MushafVectorPage::Placement{m_imageRect, framing.transform * zoom, framing.clip});
    if (m_frame) m_frame->setViewTransform(zoom);
    if (m_overlay) m_overlay->update();
}
