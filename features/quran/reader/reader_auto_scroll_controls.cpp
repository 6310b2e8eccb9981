/*
 * Connects the scroll engine to the reader screen and keeps the row, the glyph and the edge pulse
 * in step with it. The engine reads and moves the screen through callbacks handed over at
 * construction, while user input enters through toggle(), handleDoubleTap() and changeLevel().
 * Starts, stops and level steps end in place(), which redraws from the engine's current state.
 * build() has to run before these, since place() and flashGlyph() use the widgets without checking
 * them.
 */
#include "features/quran/reader/reader_auto_scroll_controls.h"

#include "features/quran_base/reader_settings.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/fa_icon.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/reader_auto_scroll_marks.h"
#include "features/quran/reader/reader_auto_scroll_row.h"
#include "features/quran/reader/reader_page_views.h"
#include "features/quran/reflow/reflow_reader_mount.h"
#include "features/quran_base/view/palettes/mushaf_chrome.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"
#include "platform/prefs/preferences.h"

#include <QCoreApplication>

#include <algorithm>

ReaderAutoScrollControls::ReaderAutoScrollControls(MushafReaderScreen& screen)
    : m_screen(screen),
      m_autoScroll(
          &screen,
          ReaderAutoScroll::Surface{
              .offset = [this]() -> std::optional<double> {
                  // The view is looked up anew on each call, so a change of m_view needs no
                  // rewiring. Any other kind of view yields no offset, and advance() then moves
                  // nothing.
                  auto* list = dynamic_cast<ReaderContinuousView*>(m_screen.m_view);
                  return list ? std::optional<double>(list->offset()) : std::nullopt;
              },
              .maxOffset =
                  [this] {
                      auto* list = dynamic_cast<ReaderContinuousView*>(m_screen.m_view);
                      return list ? list->maxOffset() : 0.0;
                  },
              .jumpTo =
                  [this](double offset) {
                      if (auto* list = dynamic_cast<ReaderContinuousView*>(m_screen.m_view)) list->setOffset(offset);
                  },
              .reflowZoom = [this] { return m_screen.m_reflow ? m_screen.m_reflow->zoom() : std::nullopt; },
              .reflowAdvance = [this](double px) { return m_screen.m_reflow && m_screen.m_reflow->advance(px); },
              .canMove =
                  [this] {
                      // Reflowed text may move in a paged layout too, but a zoomed page holds both
                      // kinds still.
                      return (m_screen.m_continuousMode || (m_screen.m_reflow && m_screen.m_reflow->zoom())) &&
                             !m_screen.m_ctrl.reader.zoomed.value();
                  },
          },
          [this](bool endReached) { stopped(endReached); }) {
    // With nothing stored the engine keeps kDefaultLevel.
    if (const std::optional<int> level = ReaderAutoScroll::loadLevel(Preferences::instance()))
        m_autoScroll.setLevel(*level);
    m_glyphTimer.setSingleShot(true);
    m_glyphTimer.setInterval(420);
    QObject::connect(&m_glyphTimer, &QTimer::timeout, &screen, [this] {
        m_glyphVisible = false;
        m_glyph->hide();
        // The pulse's flashing look depends on m_glyphVisible, so it has to be worked out again.
        place();
    });
}

void ReaderAutoScrollControls::build() {
    m_glyph = new AutoScrollGlyph(&m_screen);
    m_pulse = new AutoScrollEdgePulse(&m_screen);
    m_row = new ReaderAutoScrollRow({[this] { toggle(); }, [this] { changeLevel(-1); }, [this] { changeLevel(1); }},
                                    &m_screen);
    // An explicit hide keeps the row from appearing along with the screen; place() decides when it
    // is shown.
    m_row->hide();
}

bool ReaderAutoScrollControls::available() const {
    // The shorter side tells a phone from a larger window: 844 by 390 counts, 1280 by 800 does
    // not, and neither does an upright 390 by 844.
    const bool phoneLandscape =
        m_screen.width() > m_screen.height() && std::min(m_screen.width(), m_screen.height()) < 600;
    return m_screen.m_continuousMode || phoneLandscape;
}

void ReaderAutoScrollControls::toggle() {
    if (m_autoScroll.running()) {
        // The engine answers through stopped(), which calls place(), so nothing is redrawn here.
        m_autoScroll.pause();
        return;
    }
    // A zoomed page or a chosen ayah holds the reader still.
    if (m_screen.m_ctrl.reader.zoomed.value() || m_screen.m_trays.open()) return;
    if (m_screen.m_continuousMode) {
        startNow();
    } else if (available() && m_screen.m_reader) {
        // A paged phone-landscape window first becomes the continuous list.
        m_afterSwitch = true;
        // The flag is already set, so continuousStands() starts the scroll even if it is reached
        // from inside this call.
        m_screen.m_reader->setReaderSinglePage(true);
    }
}

void ReaderAutoScrollControls::startNow() {
    // Asked again here because a tray may have opened between toggle() and the call from
    // continuousStands().
    if (m_autoScroll.running() || !m_screen.m_ctrl.reader.autoScrollAllowed() || m_screen.m_trays.open()) return;
    m_autoScroll.start();
    place();
}

void ReaderAutoScrollControls::stopped(bool endReached) {
    // Once this flag is false the stop goes unshown and no widget is touched.
    if (!*m_screen.m_alive) return;
    place();
    if (endReached)
        AppToast::show(&m_screen, QCoreApplication::translate("MushafReaderScreen", "نهاية المصحف"), faSolid(0xF518));
}

void ReaderAutoScrollControls::changeLevel(int step) {
    if (m_autoScroll.changeLevel(step, Preferences::instance())) place();
}

void ReaderAutoScrollControls::handleDoubleTap() {
    if (m_screen.m_ctrl.reader.zoomed.value() || m_screen.m_trays.open()) return;
    // Read before toggle() changes it. The glyph also shows play when the scroll has yet to wait
    // for the layout switch.
    const bool wasStopped = !m_autoScroll.running();
    toggle();
    flashGlyph(wasStopped);
}

void ReaderAutoScrollControls::flashGlyph(bool showsPlay) {
    const MushafTheme* theme = m_screen.m_theme;
    // Ends the countdown of an earlier flash: a second double tap after 200 ms still shows its
    // glyph for the full 420 ms.
    m_glyphTimer.stop();
    m_glyphShowsPlay = showsPlay;
    m_glyphVisible = true;
    static_cast<AutoScrollGlyph*>(m_glyph)->setState(showsPlay, theme && theme->palette().isDark);
    m_glyph->move((m_screen.width() - m_glyph->width()) / 2, (m_screen.height() - m_glyph->height()) / 2);
    m_glyph->show();
    m_glyph->raise();
    m_glyphTimer.start();
    place();
}

void ReaderAutoScrollControls::raiseGlyph() {
    if (m_glyphVisible) m_glyph->raise();
}

void ReaderAutoScrollControls::leaveContinuous() {
    m_autoScroll.pause();
    // Drops a start that is still waiting for its list, which pause() knows nothing of.
    m_afterSwitch = false;
}

void ReaderAutoScrollControls::continuousStands(bool continuous) {
    if (!m_afterSwitch) return;
    // Cleared whichever layout stands, so one request starts the scroll at most once.
    m_afterSwitch = false;
    if (continuous) startNow();
}

void ReaderAutoScrollControls::stop() {
    // Both clocks are halted directly and not through pause(), so stopped() is not called and
    // nothing is placed.
    m_glyphTimer.stop();
    m_autoScroll.ticker().stop();
}

void ReaderAutoScrollControls::place() {
    MushafReaderScreen& s = m_screen;
    auto* pulse = static_cast<AutoScrollEdgePulse*>(m_pulse);
    const bool dark = s.m_theme && s.m_theme->palette().isDark;
    // Flashing needs a running scroll as well as a visible glyph; a double tap that stops the
    // scroll turns the pulse off at once.
    pulse->setState(m_glyphVisible && m_autoScroll.running() ? AutoScrollEdgePulse::State::flashing
                    : m_autoScroll.running()                 ? AutoScrollEdgePulse::State::running
                                                             : AutoScrollEdgePulse::State::off,
                    dark);
    // barIn() sizes the bar from the state, so setState() has to come first.
    pulse->setGeometry(pulse->barIn(s.size(), s.layoutDirection() == Qt::RightToLeft));
    pulse->setVisible(pulse->state() != AutoScrollEdgePulse::State::off);
    pulse->raise();
    const int page = s.currentPage();
    const bool shown = available() && page >= 1 && page <= s.lastPage();
    const bool compact = s.width() > s.height() && std::min(s.width(), s.height()) < 600;
    if (shown) {
        const MushafPalette& palette = s.m_theme ? s.m_theme->palette() : MushafPalettes::defaultLight();
        const MushafChrome& chrome = MushafChrome::from(palette);
        m_row->show(palette.isDark, m_autoScroll.running(), m_autoScroll.level(), chrome.accentOnPage, QColor(),
                    compact);
    }
    // The row rides in the bottom bar, which grows or shrinks with it.
    if (shown != !m_row->isHidden()) {
        // The test reads isHidden(), the row's own flag, since isVisible() is also false under a
        // hidden parent. The new visibility is set before placeChrome() lays out the bar.
        m_row->setVisible(shown);
        s.placeChrome();
    }
}
