// Where the tray's layers stand and how they move: the spring of the
// tray's presence, the layout pass with its pointer mask, the sheet drag,
// and the keys and changes of the widget.

#include "features/quran/tray/ayah_tray_overlay.h"

#include "ui/theme/reduced_motion.h"
#include "ui/widgets/sheets/frame_ticker.h"
#include "features/quran/tray/tray_widgets.h"

#include <QKeyEvent>
#include <QWheelEvent>
#include <QRegion>
#include <QTimer>

#include <algorithm>
#include <cmath>

// ----- presence

void AyahActionCarouselOverlay::springIn() {
    m_presenceTicker->stop();
    if (platformReducesMotion()) {
        setPresence(1);
        m_landed = true;
        return;
    }
    const SpringSimulation sim(TraySpring::description(), m_presence, 1, 0);
    QPointer<AyahActionCarouselOverlay> self(this);
    m_presenceTicker->start([self, sim](qreal seconds) {
        if (!self) return;
        if (sim.isDone(seconds)) {
            self->m_presenceTicker->stop();
            self->m_landed = true;
            self->setPresence(1);
            return;
        }
        self->setPresence(sim.x(seconds));
    });
}

void AyahActionCarouselOverlay::setPresence(double value) {
    m_presence = std::clamp(value, 0.0, 1.0);
    relayout();
}

// ----- layout pass

void AyahActionCarouselOverlay::relayout() {
    if (!m_detailLayer) return;
    AyahTrayLayoutInput in;
    in.size = m_config.size.isEmpty() ? QSizeF(size()) : m_config.size;
    in.ayahRect = m_config.ayahRect.isNull() ? AyahTrayConfig::fallbackRect(in.size) : m_config.ayahRect;
    in.anchor = m_config.anchor;
    in.topInset = m_config.topInset;
    in.bottomInset = m_config.bottomInset;
    in.spread = m_config.spread;
    in.landscape = m_config.landscape;
    const QWidget* win = window();
    in.screenSize = win ? QSizeF(win->size()) : in.size;
    // The desktop window's own shape decides, as a phone's screen would.
    in.screenLandscape = in.screenSize.width() > in.screenSize.height();
    if (m_fittedHeights.contains(0)) in.fittedFirst = m_fittedHeights.value(0);
    const int page = currentCarouselPage();
    if (m_fittedHeights.contains(page)) in.fittedCurrent = m_fittedHeights.value(page);
    in.previousDetailHeight = m_layout.detailHeight;
    const bool wasOnFoot = m_layout.onFoot;
    m_layout = layoutAyahTray(in);
    exitOnFoot() = m_layout.onFoot;

    const AyahTraySpringCurve curve = m_motion;
    const bool animate = m_presence >= 1 && !m_drag.dragging();
    const AyahTrayLayout& l = m_layout;
    const double W = in.size.width();
    const double H = in.size.height();
    const double anchorY = m_config.anchor.y();
    const auto direction = [anchorY](double top) { return top >= anchorY ? 1.0 : -1.0; };

    if (l.wide) {
        m_detailLayer->moveTo(QRectF(0, l.wideDetailTop, W, l.cardHeight), animate, curve);
        m_detailLayer->setEntry(m_presence, l.placement.detailAbove ? -0.75 : 0.75, false, 0);
        m_detailLayer->setVisible(true);
        const bool rail = !l.railHidden;
        m_railLayer->setVisible(rail);
        if (rail) {
            m_railLayer->moveTo(QRectF(l.panelLeft, l.wideRailTop, l.panelWidth, l.railHeight), animate, curve);
            m_railLayer->setEntry(m_presence, l.placement.detailAbove ? -0.75 : 0.75, false, 0);
        }
        m_grabLayer->setVisible(false);
    } else if (l.onFoot) {
        const double rise = m_landed ? 0 : H - l.detailTop;
        const double side = l.sheet.floating ? std::max(0.0, l.sheet.inset - 6) : l.sideMargin;
        const double left = l.insets.left() + side;
        const double width = W - left - (l.insets.right() + side);
        const double drag = m_drag.offset();
        m_detailLayer->moveTo(QRectF(left, l.detailTop + drag, width, l.detailLayerHeight + l.footInset),
                              animate && !m_drag.dragging(), curve);
        m_detailLayer->setEntry(m_presence, 1, true, rise);
        m_detailLayer->setVisible(true);
        m_grabLayer->moveTo(QRectF(left, l.detailTop - 26 + drag, width, 44), animate && !m_drag.dragging(), curve);
        m_grabLayer->setEntry(m_presence, 1, true, rise);
        m_grabLayer->setVisible(true);
        m_railLayer->setVisible(false);
    } else {
        const bool rail = !l.railHidden;
        m_railLayer->setVisible(rail);
        if (rail) {
            const double left = l.insets.left() + l.sideMargin + l.railSideInset;
            m_railLayer->moveTo(QRectF(left, l.placement.railTop,
                                       W - left - (l.insets.right() + l.sideMargin + l.railSideInset), l.railHeight),
                                animate, curve);
            m_railLayer->setEntry(m_presence, direction(l.placement.railTop), false, 0);
        }
        m_detailLayer->setVisible(l.detailShown);
        if (l.detailShown) {
            const bool edge = std::min(W, H) >= 600;
            const double left = edge ? 0 : l.insets.left() + l.sideMargin;
            const double right = edge ? 0 : l.insets.right() + l.sideMargin;
            m_detailLayer->moveTo(QRectF(left, l.detailTop, W - left - right, l.detailLayerHeight), animate, curve);
            m_detailLayer->setEntry(m_presence, direction(l.detailTop), false, 0);
        }
        m_grabLayer->setVisible(false);
    }
    if (wasOnFoot != l.onFoot && m_carousel && m_carousel->pageCount() > 0) {
        // The sheet and the floating panels frame their cards differently.
        QTimer::singleShot(0, this, [self = QPointer<AyahActionCarouselOverlay>(this)] {
            if (self) self->rebuild();
        });
    }
    m_railLayer->raise();
    m_grabLayer->raise();
    applyMask();
}

void AyahActionCarouselOverlay::applyMask() {
    // Only the layers take the pointer; the page around them stays live.
    if (m_menuBarrier) {
        setMask(QRegion(rect()));
        return;
    }
    QRegion region;
    for (TrayLayer* layer : {m_detailLayer, m_railLayer, m_grabLayer})
        if (layer && layer->isVisibleTo(this)) region += layer->target().toAlignedRect().adjusted(-14, -14, 14, 22);
    // The cards beside the current one, which a click brings to the middle.
    if (m_carousel && m_carousel->isVisibleTo(this))
        region += m_carousel->sideCards().translated(m_carousel->mapTo(this, QPoint(0, 0))).intersected(rect());
    setMask(region.isEmpty() ? QRegion(0, 0, 1, 1) : region);
}

void AyahActionCarouselOverlay::resizeEvent(QResizeEvent*) { relayout(); }

void AyahActionCarouselOverlay::changeEvent(QEvent* e) {
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange) {
        const Palette next = resolvePalette();
        if (next.dark != m_palette.dark || next.panel != m_palette.panel) rebuild();
    }
    QWidget::changeEvent(e);
}

void AyahActionCarouselOverlay::keyPressEvent(QKeyEvent* e) {
    // Right to left: the next card lies to the left.
    if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) {
        const int step = e->key() == Qt::Key_Left ? 1 : -1;
        jumpToCard(std::clamp(m_currentPage + step, 0, cardCount() - 1));
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void AyahActionCarouselOverlay::wheelEvent(QWheelEvent* e) {
    // The pointer lies on a card (the mask lets nothing else through): a
    // wheel its own lists did not take ends here, and never turns the pages
    // behind the tray, which would close it.
    e->accept();
}

// ----- sheet drag

void AyahActionCarouselOverlay::sheetDragUpdate(double dy) {
    if (!m_layout.onFoot) return;
    m_drag.update(dy);
    relayout();
}

void AyahActionCarouselOverlay::sheetDragEnd(double velocity) {
    if (!m_layout.onFoot || !m_drag.dragging()) return;
    const AyahTraySheetDrag::Release release = m_drag.end(velocity);
    if (release.dismiss) {
        exitVelocity() = release.exitVelocity;
        const std::function<void()> dismiss = m_config.onDismiss;
        if (dismiss) dismiss();
        return;
    }
    m_motion = release.springBack;
    relayout();
    // Later moves go back to the default curve once this spring is over.
    QPointer<AyahActionCarouselOverlay> self(this);
    QTimer::singleShot(AyahTraySpringCurve::kDefaultSpanMs, this, [self] {
        if (self) self->m_motion = AyahTraySpringCurve();
    });
}
