#include "features/quran/view/page/mushaf_page.h"
#include "features/quran/view/page/mushaf_page_internal.h"

#include "core/constants/mushaf_frame_geometry.h"
#include "features/quran_base/reader_settings.h"
#include "features/quran/view/page/mushaf_page_layers.h"
#include "features/quran_base/view/pictures/mushaf_vector_page.h"
#include "features/quran/view/page/mushaf_tray_walk.h"
#include "platform/frame_scheduler/frame_scheduler.h"
#include "features/quran_base/view/frame/mushaf_crease.h"
#include "features/quran_base/view/frame/mushaf_spread_crease.h"
#include "features/quran_base/view/frame/print_frame_painter.h"
#include "features/quran_base/view/frame/print_framed_layer.h"
#include "features/quran_base/view/palettes/mushaf_chrome.h"
#include "features/quran_base/view/regions/mushaf_ayah_hit_testing.h"

#include <QImage>
#include <QPainter>
#include <QTimer>

// ----- the hover glow, the highlights and the overlay

bool MushafPage::pageFoldShown() const { return !m_settings || m_settings->readerPageFold.value(); }

bool MushafPage::creaseShown() const {
    return pageFoldShown() && (m_inputs.inSpread || (!m_inputs.continuous && !landscapeScroll()));
}

bool MushafPage::hoverAllowed() const {
    // No glow while a tray is open on an ayah or a range waits for its end.
    if (MushafTrayWalk::shared().selected.value()) return false;
    QuranController* c = mushaf_page_parts::quranController();
    if (c && c->rangeSelection.isArming()) return false;
    return !m_ayahs.isEmpty() && !m_inputs.inOverview;
}

void MushafPage::hoverAt(QPointF position) {
    if (!hoverAllowed()) return clearHover();
    bool invertible = false;
    const QPointF local = viewZoom().inverted(&invertible).map(position);
    if (!invertible || m_imageRect.isEmpty()) return clearHover();
    const QPointF atRest = m_geometry ? m_geometry->toBody(local, reveal()) : local;
    // Off the page (its far edges outside) nothing glows, however near ink is.
    if (!m_imageRect.contains(atRest)) return clearHover();
    const QPointF fraction((atRest.x() - m_imageRect.left()) / m_imageRect.width(),
                           (atRest.y() - m_imageRect.top()) / m_imageRect.height());
    const MushafAyahRegionRef region = hitTestMushafAyahs(m_ayahs, fraction, m_inputs.page);
    if (!region) return clearHover();
    m_hover.glowOver(region, atRest);
}

void MushafPage::repaintOverlay() {
    if (m_overlay) m_overlay->update();
}

void MushafPage::highlightChanged() {
    m_highlight.update(m_inputs.data ? m_inputs.data->highlight.value() : std::nullopt, m_inputs.page);
}

void MushafPage::recitedChanged() {
    m_recited->update(m_inputs.data ? m_inputs.data->recited.value() : std::nullopt, m_ayahs, m_inputs.page);
}

namespace {

// A neighbour's picture comes from the worker a little after it is bound;
// the warm-up looks again for about two seconds.
constexpr int kFurnitureWarmTries = 20;
constexpr int kFurnitureWarmRetryMs = 100;

}  // namespace

void MushafPage::warmFurnitureWhenIdle() {
    const int generation = ++m_furnitureWarm;
    FrameScheduler::instance().scheduleIdle([this, generation] { warmFurniture(generation, kFurnitureWarmTries); },
                                            this);
}

void MushafPage::warmFurniture(int generation, int triesLeft) {
    if (generation != m_furnitureWarm || !m_overlay || !isVisible() || m_overlay->size().isEmpty()) return;
    const MushafPageRef* ref = m_vector ? m_vector->reference() : nullptr;
    if (!ref || !ref->picture()) {
        // Its picture is still being made on the worker.
        if (triesLeft > 0)
            QTimer::singleShot(kFurnitureWarmRetryMs, this,
                               [this, generation, triesLeft] { warmFurniture(generation, triesLeft - 1); });
        return;
    }
    // The lift keeps its strips for the transform, size and picture it was
    // given, which the overlay's own paint then meets: the scratch image
    // takes nothing but the paint's clipped blits.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    scratch.setDevicePixelRatio(devicePixelRatioF());
    QPainter p(&scratch);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(viewZoom());
    paintFurniture(p, QSizeF(m_overlay->size()));
}

void MushafPage::paintOverlay(QPainter& p, const QSizeF& size) {
    p.setTransform(viewZoom());
    paintFurniture(p, size);
    const double t = reveal();
    if (pageFoldShown()) {
        if (creaseShown()) {
            const MushafSpreadCrease crease{
                m_inputs.page, m_inputs.page % 2 == 1, m_imageRect, m_palette, m_geometry.get(), m_inputs.fullPage, 0};
            crease.painter(devicePixelRatioF()).paint(p, size);
        }
        // The binding edge line gives way to the frame as it comes in.
        const double fade = m_geometry ? 1 - printFrameOpacity(t) : 1;
        if (fade > 0) {
            p.save();
            p.setOpacity(fade);
            const MushafEdgeLinePainter edge{m_imageRect, m_inputs.page % 2 == 1,
                                             mushafEdgeLineColour(MushafChrome::from(*m_palette).accent, m_inputs.dark),
                                             1 / devicePixelRatioF()};
            edge.paint(p, size);
            p.restore();
        }
    }
    const PrintFraming framing = PrintFraming::at(m_geometry.get(), t, false);
    p.save();
    framing.apply(p);
    const QColor accent = MushafChrome::from(*m_palette).accent;
    m_hover.paint(p, size, m_inputs.page, m_imageRect, accent);
    m_recited->paint(p, m_imageRect, m_inputs.page);
    m_highlight.paint(p, size, m_ayahs, m_imageRect, m_inputs.page);
    if (const QList<MushafAyahRegionRef> range = rangeRegionsOnPage(); !range.isEmpty())
        AyahRangeHighlightPainter(m_imageRect, m_inputs.page, range).paint(p, size);
    p.restore();
}

void MushafPage::paintFurniture(QPainter& p, const QSizeF& size) {
    const double t = reveal();
    // The page's heads and number, larger where the page is shown too small
    // to read them, under everything else the overlay draws.
    if (const MushafPageRef* ref = m_vector ? m_vector->reference() : nullptr; ref && ref->picture()) {
        p.save();
        PrintFraming::at(m_geometry.get(), t, false).apply(p);
        // At rest, the room above and below the page shows the paper's own
        // colour (most of it: the bars may stand over its outer edge), and
        // the furniture may reach into it; beside the page (but for the
        // other leaf of a spread) it takes the margin marks, drawn larger.
        // Under a zoom everything stays on the page; under the printed
        // frame the marks go out into its outer margin, past the band and
        // clear of the lozenge in the margin's middle, as the print has
        // them outside its frame.
        QMarginsF beyond;
        std::vector<QRectF> marks;
        double clear = 4;
        std::vector<QRectF> keepOut;
        const bool spineLeft = m_inputs.inSpread && m_inputs.page % 2 == 1;
        const bool spineRight = m_inputs.inSpread && m_inputs.page % 2 == 0;
        if (m_geometry && (t == 0 || m_geometry->placement().fromPrint) && zoomCtrl().value().isIdentity()) {
            const PrintMat3 toDrawing = m_geometry->placement().matrix.inverse();
            for (const PrintMedallion& m : m_geometry->placement().medallions)
                marks.push_back(toDrawing.applyRect(m.bounds));
        }
        if (t == 0 && zoomCtrl().value().isIdentity()) {
            beyond = QMarginsF(spineLeft ? 0 : 0.9 * std::max(0.0, m_imageRect.left()),
                               0.6 * std::max(0.0, m_imageRect.top()),
                               spineRight ? 0 : 0.9 * std::max(0.0, size.width() - m_imageRect.right()),
                               0.6 * std::max(0.0, size.height() - m_imageRect.bottom()));
            // Past the edge line, with a few pixels between.
            if (pageFoldShown()) {
                const MushafEdgeLinePainter edge{m_imageRect, m_inputs.page % 2 == 1, {}, 1 / devicePixelRatioF()};
                const double x = edge.lineX(size);
                clear += edge.rightSide ? x + edge.width - m_imageRect.right() : m_imageRect.left() - x;
            }
        } else if (!marks.empty()) {
            using namespace mushaf_frame_geometry;
            const QSizeF d = ref->picture()->size;
            const double perUnit = m_imageRect.height() / d.height();
            const QRectF canvas = m_geometry->placement().matrix.inverse().applyRect(m_geometry->layout().rect());
            const double left = -canvas.left(), right = canvas.right() - d.width();
            beyond = QMarginsF(spineLeft ? 0 : perUnit * (left - 30), 0, spineRight ? 0 : perUnit * (right - 30), 0);
            clear = perUnit * (kBandFar + 30);
            // The lozenges halfway out, at mid-height.
            for (const double x : {-(kBandFar + left) / 2, d.width() + (kBandFar + right) / 2})
                keepOut.push_back(QRectF(x - kMarginLozengeHalfWidth, d.height() / 2 - kMarginLozengeHalfHeight,
                                         2 * kMarginLozengeHalfWidth, 2 * kMarginLozengeHalfHeight));
        }
        m_furnitureLift.paint(p, *ref->picture(), m_imageRect, devicePixelRatioF(), beyond, marks,
                              m_palette->background, clear, keepOut);
        p.restore();
    }
}
