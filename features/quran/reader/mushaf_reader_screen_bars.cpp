/*
 * Builds the reader's cue, trays, bars and recitation, and ties them to the screen. ReaderChrome
 * and ReaderRecitation are handed lambdas that read the screen's state when called, so layout,
 * page and settings are not copied into them here. Changes travel back through
 * ReaderChrome::changed to applyChrome. The order of building matters, because the placing code
 * uses some of these parts without checking them.
 */
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/mushaf_reader_screen_internal.h"

#include "ui/guide/guide_service.h"
#include "features/quran_base/reader_settings.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/settings/settings_page.h"
#include "features/quran/index/surah_list_screen.h"
#include "features/quran/reader/mushaf_dot_page_slider.h"
#include "features/quran/reader/reader_auto_scroll_row.h"
#include "features/quran/reader/reader_bars.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran/reader/reader_cue_label.h"
#include "features/quran/reader/reader_menu.h"
#include "features/quran/reader/reader_page_chrome.h"
#include "features/quran/reader/reader_page_views.h"
#include "features/quran/reader/reader_recitation.h"
#include "features/quran/reader/reader_search_bar.h"
#include "features/quran/reader/rehal_index_button.h"
#include "features/quran/reflow/reflow_reader_mount.h"
#include "features/quran/tray/ayah_tray_host.h"
#include "features/quran_audio/bottom_bar_quran_player.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

// ----- the controls and the bars

QWidget* MushafReaderScreen::menuButton() const { return m_bars.menuButton(); }

ReaderMenuActions MushafReaderScreen::menuActions() { return m_sheets.menuActions(); }

// Must run before the bars and m_chrome both exist: from then on placeChrome gets past its guard
// and uses m_cue unchecked.
void MushafReaderScreen::buildControls() {
    m_cue = new ReaderCueLabel(this);
    EscapeGoesBack::install(this);
    m_trays.build();
    m_reflow = new ReflowReaderMount(*this, m_ctrl, m_theme);
}

// Without m_reader, the page chrome and the hiding of the controls both count as switched on.
void MushafReaderScreen::buildBars() {
    // A search result opens on the quiet page so that its stepper has the
    // room.
    m_chrome = new ReaderChrome(
        ReaderChrome::Gates{
            .pageChromeEnabled = [this] { return !m_reader || m_reader->readerPageChrome.value(); },
            .autoHideEnabled = [this] { return !m_reader || m_reader->readerAutoHideControls.value(); },
            .overviewOn = [this] { return m_zoom.overview().on(); },
            .tourRunning = [] { return GuideService::running().value().has_value(); },
        },
        !m_ctrl.searchCursor.value().has_value(), this);
    // A change signalled before the bars are built is dropped, since applyChrome returns while
    // m_bars.top() is null.
    connect(m_chrome, &ReaderChrome::changed, this, [this] { applyChrome(); });
    m_bars.build();
}

// The Host lambdas hold a bare pointer to the screen, so they must not be called once it is gone.
// Page jumps carry the recitation origin, for which turnsToMove answers true: followMove then
// takes them through turnTo, not straight to syncToPage. The recitation pauses the steady scroll
// and closes the trays through the same Host, without knowing either part.
void MushafReaderScreen::buildRecitation() {
    // The recitation: the listen and settings buttons stand at the ends of
    // the row while nothing plays; the player band under the row takes over
    // once listening is on or the engine holds a recitation.
    m_recitation = new ReaderRecitation(
        m_ctrl, m_reader,
        ReaderRecitation::Host{
            .screen = this,
            .currentPage = [this] { return currentPage(); },
            .spreadShown = [this] { return spreadShown(); },
            .continuous = [this] { return m_mode == ReaderLayoutMode::continuous; },
            .jumpToPage = [this](int page) { return jumpToPage(page, ReaderJumpOrigin::recitation); },
            .autoScrollRunning = [this] { return autoScroll().running(); },
            .pauseAutoScroll = [this] { autoScroll().pause(); },
            .trayOpen = [this] { return m_trays.open(); },
            .trayPage = [this] { return m_trays.openPage(); },
            .closeTrays =
                [this] {
                    // The tray host may not exist, and then there is nothing to close.
                    if (m_trays.host()) m_trays.host()->dismiss();
                },
            .handTrayTo = [this](int surah, int ayah, int page) { m_trays.handTo(surah, ayah, page); },
            .sheetOpened = [this] { m_chrome->sheetOpened(); },
            .sheetClosed = [this] { m_chrome->sheetClosed(); },
            .routeCurrent = [this] { return m_routeActive; },
        },
        this);
    // Comes last, once m_recitation is set.
    m_trays.wireRecitation();
}
