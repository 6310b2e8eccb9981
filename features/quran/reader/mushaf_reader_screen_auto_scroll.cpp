/*
 * Turns the steady scroll on and off for the reader screen and shows its state, while m_autoScroll
 * does the scrolling. A start in the continuous list takes effect at once; from a paged
 * phone-landscape window it first asks for the single-page setting and leaves a flag for the
 * layout switch. Starting, stopping, changing the level and flashing the glyph lead to
 * placeAutoScrollChrome, which works out the edge pulse and the control row afresh from the
 * current state.
 */
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/mushaf_reader_screen_internal.h"

#include "features/quran_base/reader_settings.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/fa_icon.h"
#include "features/quran/reader/reader_auto_scroll_marks.h"
#include "features/quran/reader/reader_auto_scroll_row.h"
#include "features/quran_base/view/palettes/mushaf_chrome.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"
#include "platform/prefs/preferences.h"

#include <algorithm>

#include <QCoreApplication>

// ----- auto-scroll

bool MushafReaderScreen::autoScrollControlsAvailable() const {
    // An 800 by 400 window counts; 1000 by 700 does not, as its shorter side reaches 600.
    const bool phoneLandscape = width() > height() && std::min(width(), height()) < 600;
    return m_continuousMode || phoneLandscape;
}

void MushafReaderScreen::toggleAutoScroll() {
    if (m_autoScroll.running()) {
        m_autoScroll.pause();
        return;
    }
    // Checked after the pause above, so a zoomed page blocks a start but not a stop.
    if (m_ctrl.reader.zoomed.value()) return;
    if (m_continuousMode) {
        startAutoScrollNow();
    } else if (autoScrollControlsAvailable() && m_reader) {
        // A paged phone-landscape window first becomes the continuous list.
        m_autoScrollAfterSwitch = true;
        // The flag is set first, so a switch made within this call already finds it.
        m_reader->setReaderSinglePage(true);
    }
}

void MushafReaderScreen::startAutoScrollNow() {
    if (m_autoScroll.running() || !m_ctrl.reader.autoScrollAllowed()) return;
    m_autoScroll.start();
    placeAutoScrollChrome();
}

void MushafReaderScreen::autoScrollStopped(bool endReached) {
    // False once the screen is closing, when its widgets must be left alone.
    if (!*m_alive) return;
    placeAutoScrollChrome();
    if (endReached)
        AppToast::show(this, QCoreApplication::translate("MushafReaderScreen", "نهاية المصحف"), faSolid(0xF518));
}

void MushafReaderScreen::changeAutoScrollLevel(int step) {
    if (m_autoScroll.changeLevel(step, Preferences::instance())) placeAutoScrollChrome();
}

void MushafReaderScreen::handleAutoScrollDoubleTap() {
    if (m_ctrl.reader.zoomed.value()) return;
    // Read before the toggle: from a paged window the scroll does not run yet afterwards, though
    // the tap asked for play.
    const bool wasStopped = !m_autoScroll.running();
    toggleAutoScroll();
    flashAutoScrollGlyph(wasStopped);
}

void MushafReaderScreen::flashAutoScrollGlyph(bool showsPlay) {
    m_glyphTimer.stop();
    m_glyphShowsPlay = showsPlay;
    m_glyphVisible = true;
    static_cast<AutoScrollGlyph*>(m_glyph)->setState(showsPlay, m_theme && m_theme->palette().isDark);
    m_glyph->move((width() - m_glyph->width()) / 2, (height() - m_glyph->height()) / 2);
    m_glyph->show();
    m_glyph->raise();
    m_glyphTimer.start();
    // The pulse flashes only while m_glyphVisible is set, so it is worked out again here.
    placeAutoScrollChrome();
}

void MushafReaderScreen::placeAutoScrollChrome() {
    auto* pulse = static_cast<AutoScrollEdgePulse*>(m_pulse);
    const bool dark = m_theme && m_theme->palette().isDark;
    // A glyph shown over a stopped scroll gives off, not flashing.
    pulse->setState(m_glyphVisible && m_autoScroll.running() ? AutoScrollEdgePulse::State::flashing
                    : m_autoScroll.running()                 ? AutoScrollEdgePulse::State::running
                                                             : AutoScrollEdgePulse::State::off,
                    dark);
    pulse->setGeometry(pulse->barIn(size(), layoutDirection() == Qt::RightToLeft));
    pulse->setVisible(pulse->state() != AutoScrollEdgePulse::State::off);
    pulse->raise();
    const int page = currentPage();
    const bool shown = autoScrollControlsAvailable() && page >= 1 && page <= m_total;
    const bool compact = width() > height() && std::min(width(), height()) < 600;
    if (shown) {
        const MushafPalette& palette = m_theme ? m_theme->palette() : MushafPalettes::defaultLight();
        const MushafChrome& chrome = MushafChrome::from(palette);
        m_autoScrollRow->show(palette.isDark, m_autoScroll.running(), m_autoScroll.level(), chrome.accentOnPage,
                              QColor(), compact);
    }
    // The row rides in the bottom bar, which grows or shrinks with it.
    if (shown != !m_autoScrollRow->isHidden()) {
        // Set before placeChrome, which reads the bottom bar's size hint. The test uses isHidden,
        // which does not turn true merely because the screen itself is hidden.
        m_autoScrollRow->setVisible(shown);
        placeChrome();
    }
}
