/*
 * Colours, places and stacks what surrounds the page: bars, page chrome, cue, stepper, return card
 * and the painted ground. applyTheme hands the palette to these parts, while applyChrome turns the
 * state of m_chrome into opacity and visibility and then calls placeChrome. placeChrome measures
 * the bars, fits the view between them through viewRect and barReserve, and raises the overlays.
 * The order of its calls therefore decides both the sizes and what lies on top.
 */
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/mushaf_reader_screen_internal.h"

#include "core/l10n/numerals.h"
#include "features/quran_base/reader_settings.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "features/quran/reader/mushaf_dot_page_slider.h"
#include "features/quran/reader/reader_bars.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran/reader/reader_cue_label.h"
#include "features/quran/reader/reader_page_chrome.h"
#include "features/quran/reader/reader_page_views.h"
#include "features/quran/reader/reader_return_card.h"
#include "features/quran/reader/reader_search_bar.h"
#include "features/quran/reader/reader_solid_chrome_palette.h"
#include "features/quran/reader/rehal_index_button.h"
#include "features/quran/tray/ayah_tray_host.h"
#include "features/quran_audio/bottom_bar_quran_player.h"
#include "features/quran_base/view/geometry/mushaf_page_fit.h"
#include "features/quran_base/view/geometry/reader_chrome_metrics.h"
#include "features/quran_base/view/palettes/mushaf_chrome.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>

#include <algorithm>

// ----- the palette and the cue

void MushafReaderScreen::applyTheme() {
    const MushafPalette& palette = m_theme ? m_theme->palette() : MushafPalettes::defaultLight();
    if (m_view) {
        m_view->updateInputs([&](MushafPage::Inputs& in) { in.dark = palette.isDark; });
        m_view->setMushafPalette(palette);
    }
    const MushafChrome& chrome = MushafChrome::from(palette);
    // The theme's own page colour goes before the one derived from the palette.
    m_pageChromes.setPalette(palette, m_theme ? m_theme->chromeColours().page : chrome.page);
    m_stepper->setInk(ReaderChromeInk::of(palette.isDark, palette.text, palette.background, palette.gold),
                      ReaderChromeMetrics::tabletScale(QSizeF(size())));
    m_bars.applyPalette(palette, chrome);
    m_returnCard.setPalette(palette);
    m_cue->setChrome(chrome);
    // The ground is painted in paintEvent from the same palette, so it needs a repaint too.
    update();
}

void MushafReaderScreen::showCue() {
    // The cue is centred by its width, which a new text can change.
    if (m_cue->showCue(pageCue.value())) placeChrome();
}

// ----- where the chrome stands

void MushafReaderScreen::placeChrome() {
    // Callers may come here before the bars and m_chrome are built.
    if (!m_bars.next() || !m_chrome) return;
    // Layout and metrics are applied before the size hints are read, since the bar heights, and
    // viewRect through barReserve, rest on those hints.
    m_bars.applyLayout();
    const QSizeF window(size());
    m_bars.back()->setVisible(RouteNavigator::canPop(this));
    m_bars.top()->applyMetrics(window);
    m_bars.bottom()->applyMetrics(window);
    const int top = m_bars.top()->sizeHint().height();
    const int bottom = m_bars.bottom()->sizeHint().height();
    m_bars.top()->setGeometry(0, 0, width(), top);
    m_bars.bottom()->setGeometry(0, height() - bottom, width(), bottom);
    if (m_view) m_view->setGeometry(viewRect());
    if (m_view) {
        // A spread compares leaves, not pages: with ten pages, 9 and 10 open together, shownPage 9
        // is below 10 and yet no leaf follows.
        m_bars.next()->setEnabled(m_mode == ReaderLayoutMode::spread
                                      ? readerLeafOf(m_view->shownPage()) < readerLastLeaf(m_total)
                                      : m_view->shownPage() < m_total);
        m_bars.previous()->setEnabled(m_view->shownPage() > 1);
        const int shown = m_view->shownPage();
        m_bars.pageReadout()->setText(
            formatNumerals(QCoreApplication::translate("MushafReaderScreen", "صفحة %1").arg(shown)));
    }
    // Under the top bar, clear of the page's first line.
    m_cue->move((width() - m_cue->width()) / 2, top + 8);
    m_pageChromes.place();
    // Each raise goes above the ones before it, so the overview's ground covers the view but stays
    // under the page chrome, the bars and the cue.
    if (m_zoom.ground()->isVisible()) m_zoom.ground()->raise();
    for (QWidget* w :
         {static_cast<QWidget*>(m_pageChromes.right()), static_cast<QWidget*>(m_pageChromes.left()),
          static_cast<QWidget*>(m_bars.top()), static_cast<QWidget*>(m_bars.bottom()), static_cast<QWidget*>(m_cue)})
        w->raise();
    m_returnCard.place();
    m_autoScroll.place();
    placeStepper();
    // Comes after placeStepper, which raises the stepper.
    m_autoScroll.raiseGlyph();
}

// The room kept free for the bars; empty margins let the view fill the window.
QMargins MushafReaderScreen::barReserve() const {
    if (!m_chrome || !m_bars.top() || !m_bars.bottom()) return {};
    const int page = currentPage();
    if (page < 1 || page > m_total) return {};
    // The bars are up on their own, not for an ayah's tray; the continuous
    // list keeps their room at all times, so that showing them never moves
    // the text under the reader's eyes.
    const bool selecting = m_trays.host() && m_trays.host()->tray() && !m_trays.host()->leaving();
    // A tray already leaving no longer counts as selecting, so the bars get their room back before
    // it is gone.
    if (!m_continuousMode && (!m_chrome->barsVisible() || selecting)) return {};
    return QMargins(0, m_bars.top()->sizeHint().height(), 0, m_bars.bottom()->sizeHint().height());
}

// In a window 800 high with bars of 56 and 80, the view starts at 56 and is 664 high. A tray lift
// of 100 moves it to -44 without shrinking it. If the bars leave no height, the whole window is
// used.
QRect MushafReaderScreen::viewRect() const {
    const QRect band = rect().marginsRemoved(barReserve());
    const int lift = m_trays.host() ? qRound(m_trays.host()->trayLift().value()) : 0;
    return (band.height() > 0 ? band : rect()).translated(0, -lift);
}

void MushafReaderScreen::placeStepper() {
    // A tray going with the screen reports its end after the stepper went.
    if (!*m_alive || !m_stepper || !m_chrome) return;
    // The walk through the results stands in for the bars: it steps aside
    // while they are up or an ayah is chosen.
    const bool selecting = (m_trays.host() && m_trays.host()->tray()) || m_ctrl.rangeSelection.isActive();
    // Unlike in barReserve, a tray on its way out still holds the stepper back.
    m_stepper->setActive(!m_chrome->barsVisible() && !selecting);
    const QSizeF window(size());
    const int bottom = qRound(ReaderChromeMetrics::edgePadding(window));
    m_stepper->move((width() - m_stepper->width()) / 2, height() - bottom - m_stepper->height());
    m_stepper->raise();
}

void MushafReaderScreen::applyChrome() {
    if (!m_chrome || !m_bars.top()) return;
    const bool content = currentPage() >= 1 && currentPage() <= m_total;
    // With no valid page the bars are fully transparent, whatever the fade says.
    const double fade = content ? m_chrome->fade() : 0.0;
    m_bars.top()->setOpacity(fade);
    m_bars.bottom()->setOpacity(fade);
    const bool quiet = content && m_chrome->pageChromeVisible();
    // Only a spread has a second page to carry the left chrome.
    const bool left = quiet && m_mode == ReaderLayoutMode::spread;
    m_pageChromes.show(quiet, left);
    // Comes last because the bars' visibility also decides the view's room.
    placeChrome();
}

// ----- the ground

void MushafReaderScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const MushafPalette& palette = m_theme ? m_theme->palette() : MushafPalettes::defaultLight();
    p.fillRect(rect(), m_theme ? m_theme->chromeColours().page : MushafChrome::from(palette).page);
    // The ground of the overview darkens as the leaves shrink.
    if (const double t = m_zoom.overview().t(); t > 0) {
        QColor ground = LeafOverview::dim(palette.isDark);
        // The dimming colour's own alpha is the upper end: at 0.6 and t 0.5 it is painted with
        // 0.3.
        ground.setAlphaF(ground.alphaF() * t);
        p.fillRect(rect(), ground);
    }
}
