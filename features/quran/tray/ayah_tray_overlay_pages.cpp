// The tray's pages: the width of a card, the rebuild of every page and of
// its rail, the frame of each card, and the refresh of the cards and their
// cells as the loads answer.

#include "features/quran/tray/ayah_tray_overlay.h"
#include "features/quran/tray/tray_all_tools_card.h"
#include "features/quran/tray/tray_quick_rail.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/services/study_text_scale.h"
#include "features/quran/tray/ayah_tray_cards.h"
#include "features/quran/tray/tray_widgets.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <cmath>

// ----- carousel pages and fitting

void AyahActionCarouselOverlay::onCarouselPage(int page) {
    AyahTrayCards::currentCard() = page;
    if (!m_pages.paging().arrive(page)) return;
    refreshPageFaces();
    scheduleFit();
    applyMask();  // other cards stand beside it now
}

int AyahActionCarouselOverlay::currentCarouselPage() const { return m_pages.nearest(cardCount()); }

void AyahActionCarouselOverlay::scheduleFit() {
    if (m_fitScheduled) return;
    m_fitScheduled = true;
    QPointer<AyahActionCarouselOverlay> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        self->m_fitScheduled = false;
        self->fitCard();
    });
}

void AyahActionCarouselOverlay::refit() { m_pages.paging().forget(); }

void AyahActionCarouselOverlay::fitCard() {
    if (m_pages.fit(cardTools(), m_layout)) relayout();
}

// ----- building

double AyahActionCarouselOverlay::resolveViewportFraction() const {
    const QSizeF size = m_config.size;
    const bool wide = isWideBookSpreadLayout(size, m_config.spread);
    const bool phoneLandscape = ayahTrayIsPhoneLandscape(size, m_config.spread);
    const QWidget* win = window();
    if (win && !wide && !phoneLandscape && AyahTraySheet::onFoot(QSizeF(win->size()), 0).floating) return 1.0;
    return ayahTrayCarouselViewportFraction(phoneLandscape, std::min(size.width(), size.height()) >= 600, wide,
                                            std::max(1.0, size.width()));
}

void AyahActionCarouselOverlay::rebuild() {
    if (!m_carousel) return;
    m_palette = TrayPalette::of(this);
    relayout();
    rebuildPages();
    m_frame.rail()->setContent(m_layout.railHidden || m_layout.onFoot ? nullptr : TrayQuickRail(this).build(false));
    if (m_layout.onFoot) {
        QPointer<AyahActionCarouselOverlay> self(this);
        m_frame.grab()->setContent(new TrayGrabBand(
            m_palette.dark,
            [self](double dy) {
                if (self) self->sheetDragUpdate(dy);
            },
            [self](double v) {
                if (self) self->sheetDragEnd(v);
            }));
    } else {
        m_frame.grab()->setContent(nullptr);
    }
    relayout();
}

void AyahActionCarouselOverlay::rebuildPages() {
    m_faces.forget();
    m_pages.build(cardCount(), m_layout.onFoot);
    refreshPageFaces();
}

QWidget* AyahActionCarouselOverlay::cardAt(int page) {
    const QList<TrayTool> tools = cardTools();
    QWidget* content = page >= 1 && page <= tools.size() ? buildToolCard(tools[page - 1]) : m_allToolsCard->build();
    const bool head = page == 0 || page > tools.size() ? (m_layout.onFoot && !m_layout.railHidden) : false;
    TrayCardFrame::Look look{m_layout.sheet.radius(),  m_palette.panel,
                             m_palette.glow,           m_palette.dark,
                             m_layout.footRailReserve, m_layout.onFoot ? m_layout.footInset : 0};
    auto* frame = new TrayCardFrame(content, head ? TrayQuickRail(this).build(true) : nullptr, look);
    frame->setObjectName(QStringLiteral("tray-card-%1").arg(page));
    return frame;
}

void AyahActionCarouselOverlay::refreshCards(std::optional<TrayLoader> which) {
    if (!m_carousel) return;
    const bool current = m_pages.rebuildReading(cardTools(), which);
    refreshPageFaces();
    if (current) {
        refit();
        scheduleFit();
    }
}

void AyahActionCarouselOverlay::refreshPageFaces() {
    m_faces.refresh(
        m_carousel, toolRows(), [this](TrayLoader which) { return load(which).loading; }, !m_noteText.isEmpty(),
        m_pages.paging().current());
}
