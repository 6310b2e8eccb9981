#include "features/quran/reader/mushaf_reader_screen.h"

#include "features/quran_base/reader_settings.h"
#include "features/quran_base/controller/study_text_utils.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/snapping_pager.h"
#include "features/quran/hub/today_sheet.h"
#include "features/quran/index/surah_list_screen.h"
#include "features/quran/reader/reader_page_chrome.h"
#include "features/quran/reader/reader_page_views.h"
#include "features/quran/tray/ayah_tray_host.h"
#include "features/quran/tray/ayah_tray_overlay.h"
#include "features/quran_base/reflow/reflow_prefs.h"
#include "features/quran_base/view/geometry/mushaf_page_fit.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"

#include <algorithm>
#include <tuple>

// ----- the pages

MushafPage::Inputs MushafReaderScreen::pageInputs(int page) const {
    MushafPage::Inputs in;
    in.page = page;
    in.data = m_data.get();
    in.dark = StudyTextUtils::readerPageOverlayIsDark();
    in.isTablet = std::min(width(), height()) >= 600;
    in.pageChromeEnabled = !m_reader || m_reader->readerPageChrome.value();
    in.fullPage = const_cast<PrintFullPageController*>(&m_fullPage);
    in.touches = const_cast<MushafTouches*>(&m_touches);
    auto* self = const_cast<MushafReaderScreen*>(this);
    in.onZoomChanged = [self](bool zoomed) {
        // Anything that zooms the page holds the scroll still.
        if (zoomed && !self->m_ctrl.reader.zoomed.value()) self->autoScroll().pause();
        self->m_ctrl.reader.zoomed.set(zoomed);
        self->applyPagerPhysics();
    };
    in.onFrameNudge = [self](double factor, bool atFit) { return self->m_zoom.frameNudge(factor, atFit); };
    in.onFrameNudgeSettle = [self] { self->m_fullPage.settleNudge(); };
    in.onAyahTap = [self](const MushafAyahTap& tap) { self->m_trays.click(tap); };
    in.landscapeFooter = [self](QWidget* parent, int number) -> QWidget* {
        return self->m_pageChromes.landscapeFoot(parent, number);
    };
    if (m_mode == ReaderLayoutMode::single) {
        // A swipe that runs out of a zoomed page turns it; the next page of
        // a right-to-left book lies to the left.
        in.onZoomedEdgeSwipe = [self](double dx) { self->handleZoomedEdgeSwipe(dx); };
        in.onOverviewPinchStart = [self] { return self->overviewPinchStart(); };
        in.onOverviewPinchUpdate = [self](double scale) { self->overviewPinchUpdate(scale); };
        in.onOverviewPinchEnd = [self](double velocity) { self->overviewPinchEnd(velocity); };
    }
    if (m_mode == ReaderLayoutMode::continuous || autoScrollControlsAvailable())
        in.onAutoScrollDoubleTap = [self] { self->handleAutoScrollDoubleTap(); };
    return in;
}

void MushafReaderScreen::replaceView(ReaderLayoutMode mode, int page) {
    // A tray open over the outgoing view opens again over the new one, on
    // the same ayah and card: its place and shape follow the layout.
    std::optional<std::tuple<int, int, int>> reopen;
    if (m_trays.host() && m_trays.host()->tray() && !m_trays.host()->leaving() && m_view && mode != m_mode) {
        const AyahTrayConfig& c = m_trays.host()->tray()->config();
        reopen = std::tuple{c.surah, c.ayah, m_trays.host()->page()};
    }
    m_mode = mode;
    ReaderPageView* old = m_view;
    MushafPage::Inputs in = pageInputs(std::clamp(page, 1, m_total));
    if (mode == ReaderLayoutMode::continuous) {
        auto* list = new ReaderContinuousView(std::move(in), m_services, m_total, this);
        // A drag of the user's own stops the steady scroll.
        list->onUserScroll = [this] { autoScroll().pause(); };
        m_view = list;
        pagerPosition.set(std::nullopt);
    } else {
        const bool spread = mode == ReaderLayoutMode::spread;
        auto* paged = new ReaderPagedView(spread, std::move(in), m_services, m_total, this);
        paged->setOverview(&m_zoom.overview());
        SnappingPager* pager = paged->pager();
        connect(pager, &SnappingPager::positionChanged, this,
                [this, spread](double position) { pagerPosition.set(spread ? position * 2 + 1 : position + 1); });
        m_view = paged;
        applyPagerPhysics();
        pagerPosition.set(spread ? paged->pager()->position() * 2 + 1 : paged->pager()->position() + 1);
    }
    m_view->setObjectName(QStringLiteral("mushafReaderView"));
    m_view->onUserPage = [this](int p) { onPageChanged(p); };
    if (m_theme) m_view->setMushafPalette(m_theme->palette());
    m_view->setGeometry(viewRect());
    m_view->show();
    m_view->lower();
    m_ctrl.reader.setLayout(mode);
    m_ctrl.setReaderLeafSpan(mode == ReaderLayoutMode::spread ? 2 : 1);
    if (old) {
        // The outgoing view lives to the end of this turn of the loop; a
        // jump waiting on its move goes on without it.
        old->onUserPage = nullptr;
        old->stopMoving();
        old->hide();
        old->onUserPage = nullptr;
        old->deleteLater();
    }
    placeChrome();
    if (reopen) {
        const auto [surah, ayah, trayPage] = *reopen;
        m_trays.host()->carryCard();
        m_trays.host()->selectAyah(surah, ayah, trayPage, true);
    }
}

void MushafReaderScreen::applyPagerPhysics() {
    // A zoomed page pans under the finger, and two fingers pinch: the pager
    // stands still meanwhile.
    if (auto* paged = dynamic_cast<ReaderPagedView*>(m_view))
        paged->pager()->setInteractive(!m_ctrl.reader.zoomed.value() && !m_touches.isPinching());
}

bool MushafReaderScreen::viewHolds(int page) const {
    if (!m_view) return true;
    switch (m_mode) {
    case ReaderLayoutMode::spread:
        return readerLeafOf(m_view->shownPage()) == readerLeafOf(page);
    default:
        return m_view->shownPage() == page;
    }
}

// ----- layout

void MushafReaderScreen::reconcileLayout() {
    if (!m_view || size().isEmpty()) return;
    const QSize now = size();
    const bool widthChanged = m_lastWindowSize && m_lastWindowSize->width() != now.width();
    m_lastWindowSize = now;
    const bool continuous = effectiveContinuous(m_reader && m_reader->readerSinglePage.value());
    const bool spread =
        !continuous && readerSpreadFits(QSizeF(now), {}, !m_reader || m_reader->readerPageChrome.value());
    const bool spreadChanged = spread != m_spreadMode;
    m_spreadMode = spread;
    // A new width or a layout without an overview drops it at once.
    if (widthChanged || (m_zoom.overview().on() && !overviewAvailable())) m_zoom.drop();
    if (continuous != m_continuousMode) {
        applyLayoutSwitch(continuous);
        return;
    }
    const int page = m_ctrl.currentPage.value();
    if (continuous) {
        if (widthChanged) {
            m_viewportLock = true;
            afterNextFrame([this] {
                syncToPage(m_ctrl.currentPage.value(), true);
                m_viewportLock = false;
            });
        } else {
            afterNextFrame([this] { syncToPage(m_ctrl.currentPage.value()); });
        }
        return;
    }
    if (spreadChanged) replaceView(spread ? ReaderLayoutMode::spread : ReaderLayoutMode::single, page);
    if (widthChanged) {
        // Pages the views pass while the window resizes are not the user's.
        m_viewportLock = true;
        m_viewportTimer.stop();
        afterNextFrame([this] {
            syncToPage(m_ctrl.currentPage.value(), true);
            m_viewportTimer.start();
        });
    } else if (spreadChanged) {
        afterNextFrame([this] { syncToPage(m_ctrl.currentPage.value()); });
    }
}

void MushafReaderScreen::applyLayoutSwitch(bool continuous) {
    if (!continuous) m_autoScroll.leaveContinuous();
    m_zoom.drop();
    // The list has no printed frame; a frame brought in by zooming out does
    // not wait hidden to come back with the pages.
    if (continuous && m_fullPage.target() && !m_fullPage.always()) m_fullPage.animateTo(false);
    m_continuousMode = continuous;
    replaceView(continuous ? ReaderLayoutMode::continuous
                           : (m_spreadMode ? ReaderLayoutMode::spread : ReaderLayoutMode::single),
                m_ctrl.currentPage.value());
    // The new view opened on the position; once laid out it is set on it
    // again, wherever the position moved meanwhile.
    afterNextFrame([this] {
        syncToPage(m_ctrl.currentPage.value(), true);
        m_autoScroll.continuousStands(m_continuousMode);
    });
}

bool MushafReaderScreen::effectiveContinuous(bool wanted) const {
    // The reflowed text stands in the continuous layout's place: it scrolls
    // as one column whatever the page layout chosen.
    return wanted || ReflowPrefs::instance().on();
}

void MushafReaderScreen::handleModePrefChanged(bool wanted) {
    const bool continuous = effectiveContinuous(wanted);
    if (continuous == m_continuousMode) return;
    if (!continuous && m_lastWindowSize)
        m_spreadMode = readerSpreadFits(QSizeF(*m_lastWindowSize), {}, !m_reader || m_reader->readerPageChrome.value());
    applyLayoutSwitch(continuous);
}

void MushafReaderScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool tablet = std::min(width(), height()) >= 600;
    if (m_view) {
        if (MushafPage* p = page(); p && p->inputs().isTablet != tablet)
            m_view->updateInputs([&](MushafPage::Inputs& in) { in.isTablet = tablet; });
        m_view->setGeometry(viewRect());
    }
    reconcileLayout();
    m_zoom.ground()->setGeometry(rect());
    placeChrome();
}
