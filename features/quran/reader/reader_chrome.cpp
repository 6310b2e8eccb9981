/*
 * Keeps the state of the bars, the page chrome, the fade and the auto-hide timer, and emits
 * changed() when the flags or the fade move. Showing and hiding set the flags at once and let the
 * fade follow, so the flags tell the target and fade() the way there. The timer ends in
 * hideBars(), and showBars() starts it anew where the gates allow.
 */
#include "features/quran/reader/reader_chrome.h"

namespace {
// An empty gate gives the fallback.
bool ask(const std::function<bool()>& gate, bool otherwise) { return gate ? gate() : otherwise; }
}  // namespace

ReaderChrome::ReaderChrome(Gates gates, bool barsVisible, QObject* parent)
    : QObject(parent), m_gates(std::move(gates)), m_bars(barsVisible),
      m_pageChrome(!barsVisible && ask(m_gates.pageChromeEnabled, true)) {
    m_autoHide.setSingleShot(true);
    m_autoHide.setInterval(kAutoHideMs);
    connect(&m_autoHide, &QTimer::timeout, this, [this] { hideBars(); });
    m_fade.setDuration(kFadeMs);
    m_fade.setStartValue(0.0);
    m_fade.setEndValue(1.0);
    // Set before the signals are connected, so this first jump emits no changed().
    m_fade.setCurrentTime(barsVisible ? kFadeMs : 0);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this] { emit changed(); });
    connect(&m_fade, &QVariantAnimation::finished, this, [this] { fadeFinished(); });
}

double ReaderChrome::fade() const {
    const double t = m_fade.currentValue().toDouble();
    static const QEasingCurve out(QEasingCurve::OutCubic);
    static const QEasingCurve in(QEasingCurve::InCubic);
    return m_fadeForward ? out.valueForProgress(t) : in.valueForProgress(t);
}

void ReaderChrome::runFade(bool forward) {
    const double at = m_fade.currentValue().toDouble();
    if (forward ? at >= 1.0 : at <= 0.0) return;
    m_fadeForward = forward;
    // A fade under way turns round where it stands; a stopped one starts
    // from its end.
    m_fade.setDirection(forward ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    if (m_fade.state() != QAbstractAnimation::Running) m_fade.start();
}

void ReaderChrome::setPageChrome(bool on) {
    if (m_pageChrome == on) return;
    m_pageChrome = on;
    emit changed();
}

void ReaderChrome::hideBars() {
    m_autoHide.stop();
    const bool enabled = ask(m_gates.pageChromeEnabled, true);
    if (m_bars) {
        // Both flags are set before the single changed(), so a listener sees them change together.
        m_bars = false;
        m_pageChrome = enabled;
        emit changed();
    } else {
        setPageChrome(enabled);
    }
    runFade(false);
}

void ReaderChrome::showBars() {
    setPageChrome(false);
    if (!m_bars) {
        m_bars = true;
        emit changed();
    }
    runFade(true);
    restartAutoHide();
}

void ReaderChrome::toggle() {
    if (m_bars)
        hideBars();
    else
        showBars();
}

void ReaderChrome::restartAutoHide() {
    m_autoHide.stop();
    if (ask(m_gates.overviewOn, false) || ask(m_gates.tourRunning, false)) return;
    if (!ask(m_gates.autoHideEnabled, true)) return;
    m_autoHide.start();
}

void ReaderChrome::refreshPageChrome() {
    if (!m_bars) setPageChrome(ask(m_gates.pageChromeEnabled, true));
}

void ReaderChrome::fadeFinished() {
    // A fade that came back down settles which quiet layer stays.
    if (m_fade.currentValue().toDouble() > 0.0) return;
    // Asks the gate again, since the preference may have changed during the fade.
    setPageChrome(m_bars ? false : ask(m_gates.pageChromeEnabled, true));
}

void ReaderChrome::sheetOpened() {
    // Saved before hideBars(), which can overwrite both flags.
    m_sheetBars = m_bars;
    m_sheetPageChrome = m_pageChrome;
    hideBars();
}

void ReaderChrome::sheetClosed() {
    if (m_sheetBars)
        showBars();
    else if (m_sheetPageChrome && ask(m_gates.pageChromeEnabled, true))
        setPageChrome(true);
}
