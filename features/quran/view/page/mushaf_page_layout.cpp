#include "features/quran/view/page/mushaf_page.h"

#include "features/quran/view/page/mushaf_page_full_geometry.h"
#include "features/quran/view/page/mushaf_page_layers.h"
#include "features/quran/view/page/mushaf_zoom_viewer.h"
#include "features/quran_base/view/frame/print_framed_layer.h"
#include "features/quran_base/view/frame/print_full_page_frame.h"
#include "features/quran_base/view/geometry/print_full_page_art.h"
#include "features/quran_base/view/geometry/print_full_page_box.h"
#include "features/quran_base/view/pictures/mushaf_vector_page.h"

#include <QWheelEvent>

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
    const double before = m_landscape.offset();
    m_landscape.setOffset(before + dy);
    if (m_landscape.offset() == before)
        event->ignore();
    else
        event->accept();
}

// ----- layout and the printed frame

double MushafPage::reveal() const { return m_inputs.fullPage ? m_inputs.fullPage->value() : 0; }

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
    const auto placements = m_placements ? m_placements->loaded() : nullptr;
    m_geometry = placements
                     ? mushafPageFullGeometry(*placements, {m_inputs.page, m_inputs.inSpread, m_inputs.continuous}, s,
                                              insets, m_imageRect, m_geometry)
                     : nullptr;
    m_bodySize = size;
    m_bodyInsets = insets;
    if (m_viewer) m_viewer->setMargin(zoomMargin(size));
    if (m_geometry) {
        if (!m_frame) {
            m_frame = new PrintFullPageFrame(m_inputs.page, m_inputs.fullPage, *m_geometry, *m_palette, m_frameArt,
                                             m_body, &m_settle.view());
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
    warmFurnitureWhenIdle();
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
