// The tray's layout pass with its pointer mask, the sheet drag handed to
// the frame, and the keys and changes of the widget.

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

// ----- layout pass

void AyahActionCarouselOverlay::relayout() {
    if (!m_carousel) return;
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
    in.fittedFirst = m_paging.fittedFor(0);
    in.fittedCurrent = m_paging.fittedFor(currentCarouselPage());
    in.previousDetailHeight = m_layout.detailHeight;
    const bool wasOnFoot = m_layout.onFoot;
    m_layout = layoutAyahTray(in);
    exitOnFoot() = m_layout.onFoot;

    m_frame.place(m_layout, in.size, m_config.anchor.y());
    if (wasOnFoot != m_layout.onFoot && m_carousel->pageCount() > 0) {
        // The sheet and the floating panels frame their cards differently.
        QTimer::singleShot(0, this, [self = QPointer<AyahActionCarouselOverlay>(this)] {
            if (self) self->rebuild();
        });
    }
    applyMask();
}

void AyahActionCarouselOverlay::applyMask() {
    // Only the layers take the pointer; the page around them stays live.
    if (m_menus.barred()) {
        setMask(QRegion(rect()));
        return;
    }
    QRegion region = m_frame.layersRegion();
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
        jumpToCard(std::clamp(m_paging.current() + step, 0, cardCount() - 1));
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
    m_frame.dragUpdate(dy);
    relayout();
}

void AyahActionCarouselOverlay::sheetDragEnd(double velocity) {
    if (!m_layout.onFoot || !m_frame.drag().dragging()) return;
    const TrayFrame::Release release = m_frame.dragEnd(velocity);
    if (release.dismiss) {
        exitVelocity() = release.exitVelocity;
        const std::function<void()> dismiss = m_config.onDismiss;
        if (dismiss) dismiss();
        return;
    }
    relayout();
}
