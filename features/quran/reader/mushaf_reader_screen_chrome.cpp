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
    m_topBar->setColours(chrome.surface, chrome.hairline);
    m_bottomBar->setColours(chrome.surface, palette.isDark ? QColor(255, 255, 255, 31) : QColor(0, 0, 0, 20));
    m_pageReadout->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-size: 14px; font-weight: 600; }").arg(chrome.textSoft.name()));
    for (PersistentReaderChrome* c : {m_pageChrome, m_pageChromeLeft}) {
        c->setInk(ReaderChromeInk::of(palette.isDark, palette.text, palette.background, palette.gold));
        c->setGround(m_theme ? m_theme->chromeColours().page : chrome.page, palette.isDark);
    }
    m_searchBar->setChrome(chrome);
    m_listen->setAccent(chrome.tint(chrome.accent));
    m_settingsButton->setAccent(chrome.tint(chrome.accent));
    m_player->setColours(PlayerBarColours::current());
    m_slider->setColours(chrome);
    m_stepper->setInk(ReaderChromeInk::of(palette.isDark, palette.text, palette.background, palette.gold),
                      ReaderChromeMetrics::tabletScale(QSizeF(size())));
    m_menuButton->setGlyphColor(palette.isDark ? QColor(255, 255, 255, 219) : chrome.text);
    {
        QColor accent = chrome.tint(chrome.accent);
        accent.setAlphaF(accent.alphaF() * 0.92f);
        m_landscapeSettings->setGlyphColor(accent);
        m_landscapeRecitation->setGlyphColor(accent);
    }
    // The round top-bar buttons: white on a dark page, the solid chrome's
    // ink on its action fill otherwise.
    for (SolidChromeIconButton* b : {static_cast<SolidChromeIconButton*>(m_back), m_menuButton}) {
        b->setGlyphColor(palette.isDark ? QColor(255, 255, 255, 219) : ReaderSolidChromePalette::topIcon());
        b->setProperty("fillColor",
                       palette.isDark ? QColor(255, 255, 255, 26) : ReaderSolidChromePalette::topActionFill());
        b->update();
    }
    if (m_returnCard) m_returnCard->setPalette(palette, &m_pictures);
    static_cast<RehalIndexButton*>(m_index)->setColours(
        palette.isDark ? QColor(255, 255, 255, 26) : ReaderSolidChromePalette::topIndexFill(),
        palette.isDark ? QColor(255, 255, 255, 219) : ReaderSolidChromePalette::topIcon());
    m_cue->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %3; border-radius: 14px;"
                                        " padding: 4px 14px; font-size: 14px; }")
                             .arg(chrome.surface.name(), chrome.accentOnPage.name(), chrome.hairline.name()));
    update();
}

void MushafReaderScreen::showCue() {
    const auto& cue = pageCue.value();
    if (!cue) {
        m_cue->hide();
        return;
    }
    QStringList labels;
    for (const PageCueEvent& e : cue->events) labels << e.label;
    m_cue->setText(labels.join(QStringLiteral(" · ")));
    m_cue->adjustSize();
    m_cue->show();
    placeChrome();
}

// ----- where the chrome stands

void MushafReaderScreen::placeChrome() {
    if (!m_next || !m_chrome) return;
    applyBottomBarLayout();
    const QSizeF window(size());
    m_back->setVisible(RouteNavigator::canPop(this));
    m_topBar->applyMetrics(window);
    m_bottomBar->applyMetrics(window);
    const int top = m_topBar->sizeHint().height();
    const int bottom = m_bottomBar->sizeHint().height();
    m_topBar->setGeometry(0, 0, width(), top);
    m_bottomBar->setGeometry(0, height() - bottom, width(), bottom);
    if (m_view) m_view->setGeometry(viewRect());
    if (m_view) {
        m_next->setEnabled(m_mode == ReaderLayoutMode::spread
                               ? readerLeafOf(m_view->shownPage()) < readerLastLeaf(m_total)
                               : m_view->shownPage() < m_total);
        m_previous->setEnabled(m_view->shownPage() > 1);
        const int shown = m_view->shownPage();
        m_pageReadout->setText(formatNumerals(QCoreApplication::translate("MushafReaderScreen", "صفحة %1").arg(shown)));
    }
    // Under the top bar, clear of the page's first line.
    m_cue->move((width() - m_cue->width()) / 2, top + 8);
    placePageChrome();
    if (m_overviewGround->isVisible()) m_overviewGround->raise();
    for (QWidget* w :
         {static_cast<QWidget*>(m_pageChrome), static_cast<QWidget*>(m_pageChromeLeft), static_cast<QWidget*>(m_topBar),
          static_cast<QWidget*>(m_bottomBar), static_cast<QWidget*>(m_cue)})
        w->raise();
    placeReturnCard();
    placeAutoScrollChrome();
    placeStepper();
    if (m_glyphVisible) m_glyph->raise();
}

QMargins MushafReaderScreen::barReserve() const {
    if (!m_chrome || !m_topBar || !m_bottomBar) return {};
    const int page = currentPage();
    if (page < 1 || page > m_total) return {};
    // The bars are up on their own, not for an ayah's tray; the continuous
    // list keeps their room at all times, so that showing them never moves
    // the text under the reader's eyes.
    const bool selecting = m_tray && m_tray->tray() && !m_tray->leaving();
    if (!m_continuousMode && (!m_chrome->barsVisible() || selecting)) return {};
    return QMargins(0, m_topBar->sizeHint().height(), 0, m_bottomBar->sizeHint().height());
}

QRect MushafReaderScreen::viewRect() const {
    const QRect band = rect().marginsRemoved(barReserve());
    const int lift = m_tray ? qRound(m_tray->trayLift().value()) : 0;
    return (band.height() > 0 ? band : rect()).translated(0, -lift);
}

void MushafReaderScreen::placeStepper() {
    // A tray going with the screen reports its end after the stepper went.
    if (!*m_alive || !m_stepper || !m_chrome) return;
    // The walk through the results stands in for the bars: it steps aside
    // while they are up or an ayah is chosen.
    const bool selecting = (m_tray && m_tray->tray()) || m_ctrl.rangeSelection.isActive();
    m_stepper->setActive(!m_chrome->barsVisible() && !selecting);
    const QSizeF window(size());
    const int bottom = qRound(ReaderChromeMetrics::edgePadding(window));
    m_stepper->move((width() - m_stepper->width()) / 2, height() - bottom - m_stepper->height());
    m_stepper->raise();
}

void MushafReaderScreen::syncSliderPreviewChrome() {
    m_previewPrecache.stop();
    const std::optional<int> page = sliderPreviewPage.value();
    if (!page) {
        sliderPreviewChrome.set(std::nullopt);
        return;
    }
    const std::optional<MushafPageChrome> cached = m_ctrl.peekChromeForLibyanPage(*page);
    sliderPreviewChrome.set(cached);
    if (!cached) {
        const int generation = ++m_previewGeneration;
        auto resolve = [](QPointer<MushafReaderScreen> self, QuranController* ctrl, int page,
                          int generation) -> QCoro::Task<void> {
            const MushafPageChrome chrome = co_await ctrl->resolveChromeForLibyanPage(page);
            if (!self || generation != self->m_previewGeneration || self->sliderPreviewPage.value() != page) co_return;
            self->sliderPreviewChrome.set(chrome);
        };
        startDetached(resolve(QPointer<MushafReaderScreen>(this), &m_ctrl, *page, generation));
    }
    m_previewPrecache.start();
}

// ----- the quiet page chrome

void MushafReaderScreen::placePageChrome() {
    if (!m_pageChrome) return;
    const int shown = m_view ? m_view->shownPage() : currentPage();
    auto paperOf = [this](int p) {
        MushafPage* page = m_view && p >= 1 ? m_view->pageShowing(p) : nullptr;
        if (!page || !page->body() || page->paperRect().isEmpty() || !page->isVisible()) return QRectF();
        return page->paperRect().translated(page->body()->mapTo(this, QPoint(0, 0)));
    };
    m_pageChrome->setGeometry(rect());
    m_pageChromeLeft->setGeometry(rect());
    // The left-hand chrome serves a spread only.
    if (m_mode != ReaderLayoutMode::spread) m_pageChromeLeft->hide();
    const bool phoneLandscape = width() > height() && std::min(width(), height()) < 600;
    if (m_mode == ReaderLayoutMode::single && phoneLandscape) {
        // Pinned over a page that scrolls under it, lined up with its sides.
        const QMarginsF sides = MushafLandscapeScroll::of(QSizeF(size()), QMarginsF(), 1, 0).insets;
        m_pageChrome->setLayout(PersistentReaderChrome::Layout::landscapeHeader);
        m_pageChrome->setSidePadding(sides.left(), sides.right());
        m_pageChrome->setPage(shown, QRectF());
        return;
    }
    if (m_mode == ReaderLayoutMode::continuous) {
        // One header over the whole column, for the page being read.
        m_pageChrome->setLayout(PersistentReaderChrome::Layout::header);
        m_pageChrome->setPage(shown, QRectF());
        return;
    }
    if (m_mode == ReaderLayoutMode::spread) {
        const int odd = shown % 2 ? shown : shown - 1;
        m_pageChrome->setLayout(PersistentReaderChrome::Layout::spreadRight);
        m_pageChrome->setPage(odd, paperOf(odd));
        m_pageChromeLeft->setVisible(m_pageChrome->isVisible());
        m_pageChromeLeft->setLayout(PersistentReaderChrome::Layout::spreadLeft);
        m_pageChromeLeft->setPage(odd + 1 <= m_total ? odd + 1 : 0, paperOf(odd + 1));
        return;
    }
    m_pageChrome->setLayout(PersistentReaderChrome::Layout::single);
    m_pageChrome->setPage(shown, paperOf(shown));
}

void MushafReaderScreen::applyChrome() {
    if (!m_chrome || !m_topBar) return;
    const bool content = currentPage() >= 1 && currentPage() <= m_total;
    const double fade = content ? m_chrome->fade() : 0.0;
    m_topBar->setOpacity(fade);
    m_bottomBar->setOpacity(fade);
    const bool quiet = content && m_chrome->pageChromeVisible();
    const bool left = quiet && m_mode == ReaderLayoutMode::spread;
    if (quiet != m_pageChrome->isVisible() || left != m_pageChromeLeft->isVisible()) {
        m_pageChrome->setVisible(quiet);
        m_pageChromeLeft->setVisible(left);
        if (quiet) placePageChrome();
    }
    placeChrome();
}

// ----- the return card and the ground

void MushafReaderScreen::placeReturnCard() {
    if (!m_chrome) return;
    const std::optional<int> anchor = m_ctrl.returnAnchorPage.value();
    const bool selecting = (m_tray && m_tray->tray() && !m_tray->leaving()) || m_ctrl.rangeSelection.isArming();
    const bool wanted =
        m_reader && m_reader->readerReturnCard.value() && anchor && *anchor != currentPage() && !selecting;
    if (!wanted) {
        delete m_returnCard;
        m_returnCard = nullptr;
        m_returnCardFor = 0;
        return;
    }
    if (!m_returnCard || m_returnCardFor != *anchor) {
        delete m_returnCard;
        const int page = *anchor;
        m_returnCard = new ReaderReturnCard(
            page, 64, [this, page] { startDetached(jumpToPage(page, ReaderJumpOrigin::returnCard)); },
            [this] { m_ctrl.settleReading(); }, this);
        m_returnCardFor = page;
        if (m_theme)
            m_returnCard->setPalette(m_theme->palette(), &m_pictures);
        else
            m_returnCard->setPalette(MushafPalettes::defaultLight(), &m_pictures);
        m_returnCard->show();
    }
    const double barHeight = m_bottomBar->isVisible() ? m_bottomBar->height() : 0;
    const double fromBottom = m_chrome->barsVisible() && barHeight > 0
                                  ? barHeight + 10
                                  : ReaderChromeMetrics::edgePadding(QSizeF(size())) + 44;
    // On the side the return page lies: to the left when it is ahead.
    const QSize card = m_returnCard->sizeHint();
    const int x = currentPage() < *anchor ? 12 : width() - 12 - card.width();
    m_returnCard->resize(card);
    m_returnCard->setHome(QPoint(x, int(height() - fromBottom - card.height())));
    m_returnCard->raise();
}

void MushafReaderScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const MushafPalette& palette = m_theme ? m_theme->palette() : MushafPalettes::defaultLight();
    p.fillRect(rect(), m_theme ? m_theme->chromeColours().page : MushafChrome::from(palette).page);
    // The ground of the overview darkens as the leaves shrink.
    if (const double t = m_overview.t(); t > 0) {
        QColor ground = LeafOverview::dim(palette.isDark);
        ground.setAlphaF(ground.alphaF() * t);
        p.fillRect(rect(), ground);
    }
}
