/*
 * Draws a ruler of page ticks that slides under a fixed centre mark, turns drags and taps on it
 * into page jumps, and floats a bubble above it with the page, surah name and cue. During a drag,
 * and after it until the reader arrives, the ruler stands at m_page plus the drag offset;
 * otherwise it stands at m_pos, which springs or eases after the pager. A release calls the jump
 * callback and waits for setPage to confirm the page, or for the landing timer to send the ruler
 * back. The bubble lives in the window's overlay and animates its own size and fades.
 */
#include "features/quran/reader/mushaf_dot_page_slider.h"

#include "core/l10n/numerals.h"
#include "ui/theme/app_fonts.h"
#include "features/quran/reader/reader_ui_font.h"
#include "ui/theme/app_text_style.h"
#include "ui/theme/reduced_motion.h"
#include "features/quran_base/view/geometry/reader_chrome_metrics.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Halves away from zero.
int roundAway(double x) { return int(std::lround(x)); }

const SpringDescription kSpring{0.8, 260, 26};
const Tolerance kSpringTolerance{0.002, 0.02};
constexpr int kEaseMs = 90;

}  // namespace

// Centres the bubble above the anchor and pushes it inward at the window's sides. In a 400 wide
// window with margins of 8, a 120 wide bubble anchored at x = 30 would start at -30 and is placed
// at 8.
QRect placeSliderBubble(const QSize& window, const QSize& bubble, QPointF anchor, double leftMargin, double rightMargin,
                        double gap) {
    const double maxWidth = std::max(0.0, window.width() - leftMargin - rightMargin);
    const double width = std::min<double>(bubble.width(), maxWidth);
    // The inner maximum keeps the upper bound from falling below the lower one, which std::clamp
    // does not allow.
    const double left =
        std::clamp(anchor.x() - width / 2, leftMargin, std::max(leftMargin, window.width() - rightMargin - width));
    const double top = std::max(0.0, anchor.y() - gap - bubble.height());
    return QRect(qRound(left), qRound(top), qRound(width), bubble.height());
}

// The count is raised to at least 1 so that the later clamps to 1..m_count have a valid range.
MushafDotPageSlider::MushafDotPageSlider(int page, int pageCount, std::function<void(int)> onJump,
                                         Observables observables, QWidget* parent)
    : QWidget(parent), m_page(page), m_count(std::max(1, pageCount)), m_onJump(std::move(onJump)), m_obs(observables),
      m_chrome(MushafChrome::derive(MushafPalettes::defaultLight())), m_pos(page), m_target(page) {
    setObjectName(QStringLiteral("mushafDotPageSlider"));
    setAccessibleName(
        QCoreApplication::translate("MushafDotPageSlider", "ص %1").arg(formatNumerals(QString::number(page))));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::OpenHandCursor);
    m_frame.setInterval(16);
    connect(&m_frame, &QTimer::timeout, this, [this] { tick(); });
    m_landing.setSingleShot(true);
    m_landing.setInterval(kLandingMs);
    // The reader did not arrive at the released page (the jump was refused):
    // the ruler goes back to where the reader stands.
    connect(&m_landing, &QTimer::timeout, this, [this] {
        if (!m_pending) return;
        // dragEnd cut m_pos to the released page, so the spring runs from there back to the
        // reader's page once the pending state is gone.
        springTo(m_page);
        m_dragOffset = 0;
        m_pending.reset();
        clearPreviewPage();
        update();
    });
    connect(&m_cueAnim, &QVariantAnimation::valueChanged, this, [this] { refreshBubble(); });
    // Stopping the animation midway does not emit finished, so this handles only a cue that has
    // run its full length.
    connect(&m_cueAnim, &QVariantAnimation::finished, this, [this] { endCue(); });
    m_cueAnim.setStartValue(0.0);
    m_cueAnim.setEndValue(1.0);
    if (m_obs.pagerPosition)
        m_subscriptions.push_back(m_obs.pagerPosition->subscribe([this](const auto& p) { onPager(p); }));
    if (m_obs.pageCue) m_subscriptions.push_back(m_obs.pageCue->subscribe([this](const auto& c) { onCue(c); }));
    if (m_obs.previewChrome)
        m_subscriptions.push_back(m_obs.previewChrome->subscribe([this](const auto&) { refreshBubble(); }));
}

MushafDotPageSlider::~MushafDotPageSlider() {
    // The subscriptions go first, so no observable can call into the slider while the rest is
    // taken down.
    m_subscriptions.clear();
    m_frame.stop();
    m_landing.stop();
    m_cueAnim.stop();
    if (m_bubbleEntry) m_bubbleEntry->remove();
    delete m_bubble.data();
}

void MushafDotPageSlider::setColours(const MushafChrome& chrome) {
    m_chrome = chrome;
    m_dark = chrome.isDark;
    m_accent = chrome.accent;
    refreshBubble();
    update();
}

void MushafDotPageSlider::setSurahStarts(QSet<int> pages) {
    m_surahStarts = std::move(pages);
    update();
}

// The drag offset is kept in ruler pixels and is divided back into pages here. The result may be
// fractional, which is what makes the ticks slide.
double MushafDotPageSlider::centerPage() const {
    if (m_dragging || m_pending) return m_page + m_dragOffset / kPixelsPerPage;
    return m_pos;
}

// Higher pages lie to the left, as in a right-to-left book: the tick of the page after the centre
// one stands kPixelsPerPage left of the middle.
double MushafDotPageSlider::tickX(int page) const { return width() / 2.0 + (centerPage() - page) * kPixelsPerPage; }

// Ends the running motion and clears its velocity, so that a later spring starts from rest.
void MushafDotPageSlider::cutTo(double x) {
    m_motion = Motion::none;
    m_frame.stop();
    m_target = x;
    m_pos = x;
    m_velocity = 0;
    update();
}

void MushafDotPageSlider::springTo(double x) {
    if (platformReducesMotion()) {
        cutTo(x);
        return;
    }
    // A motion already heading for this target is left to finish; starting again would reset its
    // clock.
    if (x == m_target && m_motion != Motion::none) return;
    m_target = x;
    // The spring takes over the present position and velocity, so interrupting a motion does not
    // make the ruler jerk.
    m_spring.emplace(kSpring, m_pos, x, m_velocity, kSpringTolerance);
    m_motion = Motion::spring;
    m_motionClock.start();
    m_frame.start();
}

// Restarts from the present position at each call, so a stream of pager positions becomes a chain
// of short eases that trail the swipe.
void MushafDotPageSlider::easeTo(double x) {
    m_target = x;
    m_easeFrom = m_pos;
    m_motion = Motion::ease;
    m_motionClock.start();
    m_frame.start();
}

void MushafDotPageSlider::tick() {
    // Positions come from the elapsed time and not from a count of frames, so late timer ticks do
    // not slow the motion.
    const double seconds = m_motionClock.nsecsElapsed() / 1e9;
    if (m_motion == Motion::spring && m_spring) {
        if (m_spring->isDone(seconds)) {
            m_pos = m_target;
            m_velocity = 0;
            m_motion = Motion::none;
        } else {
            m_pos = m_spring->x(seconds);
            m_velocity = m_spring->dx(seconds);
        }
    } else if (m_motion == Motion::ease) {
        const double t = std::min(1.0, seconds * 1000 / kEaseMs);
        const double eased = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
        const double before = m_pos;
        m_pos = m_easeFrom + (m_target - m_easeFrom) * eased;
        // An estimate in pages per second that takes a frame as 16 ms: a step of 0.1 page gives
        // 6.25. A spring that interrupts the ease starts with it.
        m_velocity = seconds > 0 ? (m_pos - before) / 0.016 : 0;
        if (t >= 1) {
            m_pos = m_target;
            m_velocity = 0;
            m_motion = Motion::none;
        }
    }
    if (m_motion == Motion::none) m_frame.stop();
    update();
}

void MushafDotPageSlider::onPager(std::optional<double> p) {
    if (!p) return;
    const double previous = m_lastPager.value_or(m_pos);
    // Recorded even while a drag or a landing ignores the position, so that the next report and
    // setPage compare with where the pager last was.
    m_lastPager = p;
    if (m_dragging || m_pending) return;
    if (platformReducesMotion()) {
        // With reduced motion the ruler steps by whole pages: 10.4 shows as 10 and 10.5 as 11.
        cutTo(roundAway(*p));
        return;
    }
    // A step of a whole page or more between two reports counts as a jump and springs; 10 to 10.3
    // is part of a swipe and eases.
    if (std::abs(*p - previous) >= 1)
        springTo(*p);
    else
        easeTo(*p);
}

void MushafDotPageSlider::setPage(int page) {
    if (page == m_page) return;
    m_page = page;
    setAccessibleName(
        QCoreApplication::translate("MushafDotPageSlider", "ص %1").arg(formatNumerals(QString::number(page))));
    endCue();
    // The reader has arrived at the released page. m_page already holds it, so the old drag offset
    // must go in the same step or the ruler would stand that much too far.
    if (m_pending && *m_pending == page) {
        cutTo(page);
        m_dragOffset = 0;
        m_pending.reset();
        m_landing.stop();
        clearPreviewPage();
    } else if (!m_dragging) {
        // A swipe is followed through the pager's positions; a jump springs.
        if (!m_lastPager || std::abs(page - *m_lastPager) >= 2) springTo(page);
        // Arriving at another page also ends the wait. The landing timer may still run out, but it
        // does nothing without a pending page.
        m_dragOffset = 0;
        m_pending.reset();
    }
    update();
}

void MushafDotPageSlider::dragStart() {
    // A drag counts from the reader's whole page, so any motion still running is cut first.
    cutTo(m_page);
    m_dragOffset = 0;
    m_rawDrag = 0;
    m_dragging = true;
    m_hapticTick = 0;
    m_pending.reset();
    m_landing.stop();
    // The cue gives way without hiding the bubble, which goes on to show the drag's preview page.
    m_cue.reset();
    m_cueAnim.stop();
    setPreviewPage(m_page);
    showBubble();
    refreshBubble();
}

// `dx` is the movement since the last call; the sum is kept in m_rawDrag, so the dead zone applies
// to the whole drag and not to each step.
void MushafDotPageSlider::dragUpdate(double dx) {
    if (!m_dragging) return;
    m_rawDrag += dx;
    const double magnitude = std::abs(m_rawDrag);
    // The dead zone is subtracted and not just tested, so the ruler starts moving from zero when
    // the pointer leaves it.
    const double e = magnitude <= kDeadZone ? 0 : (m_rawDrag > 0 ? 1 : -1) * (magnitude - kDeadZone);
    // Dragging right leads to lower pages. The clamp keeps the result inside the book: on page 3
    // of 10 the offset stays between -2 and 7.
    const double o = std::clamp(-e / kDragPixelsPerPage, double(1 - m_page), double(m_count - m_page));
    const int preview = std::clamp(roundAway(m_page + o), 1, m_count);
    m_anchor = measureAnchor();
    // Pointer travel is turned into pages by kDragPixelsPerPage but stored at the tick spacing, so
    // drag speed and ruler scale can differ.
    m_dragOffset = o * kPixelsPerPage;
    setPreviewPage(preview);
    // Counts one pulse when the rounded page offset changes, not one for each mouse move.
    if (roundAway(o) != m_hapticTick) {
        m_hapticTick = roundAway(o);
        ++m_pulses;
    }
    refreshBubble();
    update();
}

void MushafDotPageSlider::dragEnd() {
    if (!m_dragging) return;
    const int target = std::clamp(m_page + roundAway(m_dragOffset / kPixelsPerPage), 1, m_count);
    hideBubble();
    m_dragging = false;
    m_hapticTick = 0;
    // Released on the page it began on, there is nothing to jump to and no arrival to wait for.
    if (target == m_page) {
        m_pending.reset();
        m_dragOffset = 0;
        clearPreviewPage();
        update();
        return;
    }
    m_pending = target;
    setPreviewPage(target);
    cutTo(target);
    // The pending page and the timer are set before the callback. If the callback leads straight
    // to setPage, that call finds the wait to clear and the timer to stop.
    m_landing.start();
    if (m_onJump) m_onJump(target);
    update();
}

// Drops the drag without a jump. m_pos has stayed where dragStart cut it, so the ruler returns
// there at once.
void MushafDotPageSlider::dragCancel() {
    hideBubble();
    m_dragOffset = 0;
    m_dragging = false;
    m_hapticTick = 0;
    m_pending.reset();
    clearPreviewPage();
    update();
}

void MushafDotPageSlider::tapAt(double x) {
    // The inverse of tickX: with page 10 in the middle, a tap one tick spacing to the right gives
    // page 9.
    const int nearest = std::clamp(roundAway(centerPage() - (x - width() / 2.0) / kPixelsPerPage), 1, m_count);
    // The rounding already picks the closest tick, so this turns away taps beyond the first or
    // last page, where the clamp has moved the result to a distant tick.
    if (std::abs(tickX(nearest) - x) > kPixelsPerPage / 2 + 0.5) return;
    if (nearest != m_page && m_onJump) m_onJump(nearest);
}

void MushafDotPageSlider::setPreviewPage(int page) {
    // The observable is set only on a real change, so a drag within one page does not notify its
    // subscribers again.
    if (m_obs.previewPage && m_obs.previewPage->value() != page) m_obs.previewPage->set(page);
}

void MushafDotPageSlider::clearPreviewPage() {
    if (m_obs.previewPage && m_obs.previewPage->value()) m_obs.previewPage->set(std::nullopt);
}

// The opacity stays at 1 until the last kCueFadeMs of the cue and then falls to 0. After the lead
// time each event holds for kCueEventMs, so one and a half such spans after the lead the index is
// 1. During the lead and after the last event there is none.
MushafDotPageSlider::CueFrame MushafDotPageSlider::cueFrameAt(double ms, int events) {
    const double length = cueLength(events);
    CueFrame frame;
    frame.opacity = std::clamp((length - ms) / kCueFadeMs, 0.0, 1.0);
    if (ms >= kCueLeadMs) {
        const int n = int(std::floor((ms - kCueLeadMs) / kCueEventMs));
        if (n < events) frame.event = n;
    }
    return frame;
}

void MushafDotPageSlider::onCue(const std::optional<PageCue>& cue) {
    if (!cue || cue->events.isEmpty()) {
        endCue();
        return;
    }
    // A drag owns the bubble, so a cue that comes meanwhile is dropped and not kept for later.
    if (m_dragging) return;
    m_cue = cue;
    // The bubble cannot be shown while the slider is hidden or has no width; the cue is then
    // forgotten.
    if (!showBubble()) {
        m_cue.reset();
        return;
    }
    // start() does nothing on a running animation, so it is stopped first and a new cue begins at
    // its own start.
    m_cueAnim.stop();
    m_cueAnim.setDuration(cueLength(int(cue->events.size())));
    m_cueAnim.start();
    refreshBubble();
}

void MushafDotPageSlider::endCue() {
    if (!m_cue) return;
    m_cue.reset();
    m_cueAnim.stop();
    // During a drag the bubble stays, as it shows the preview page.
    if (!m_dragging) hideBubble();
}

// The middle of the slider's top edge in window coordinates, the point the bubble stands above.
std::optional<QPointF> MushafDotPageSlider::measureAnchor() const {
    QWidget* top = window();
    if (!top || !isVisible() || width() <= 0) return std::nullopt;
    return QPointF(mapTo(top, QPoint(width() / 2, 0)));
}

// Returns whether a bubble is up afterwards. One already shown is kept and only its anchor is
// measured afresh.
bool MushafDotPageSlider::showBubble() {
    m_anchor = measureAnchor();
    if (!m_anchor) return false;
    if (bubbleShown()) return true;
    OverlayHost* host = OverlayHost::of(this);
    if (!host) host = OverlayHost::attach(window());
    auto* bubble = new MushafSliderBubble;
    m_bubble = bubble;
    // The overlay may call the placement function after the slider is gone, so both callbacks hold
    // a guarded pointer and test it first.
    QPointer<MushafDotPageSlider> self(this);
    m_bubbleEntry = host->insert(bubble, [self, bubble](const QSize& window) {
        if (!self || !self->m_anchor) return QRect();
        const double scale = ReaderChromeMetrics::tabletScale(QSizeF(window));
        return placeSliderBubble(window, bubble->sizeHint(), *self->m_anchor, 8, 8, 6 * scale);
    });
    // The pointer passes through the bubble to whatever lies beneath it.
    bubble->setAttribute(Qt::WA_TransparentForMouseEvents);
    bubble->onResized = [self] {
        if (self && self->m_bubbleEntry) self->m_bubbleEntry->relayout();
    };
    // The bubble floats over the page: a soft shadow lifts it off the paper.
    auto* shadow = new QGraphicsDropShadowEffect(bubble);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, m_dark ? 0.36 : 0.12));
    bubble->setGraphicsEffect(shadow);
    bubble->show();
    return true;
}

// The entry leaves the overlay and the pointer is cleared at once, while the widget itself is
// deleted when control returns to the event loop.
void MushafDotPageSlider::hideBubble() {
    if (m_bubbleEntry) m_bubbleEntry->remove();
    m_bubbleEntry.reset();
    if (m_bubble) m_bubble->deleteLater();
    m_bubble.clear();
}

bool MushafDotPageSlider::bubbleShown() const { return m_bubbleEntry && m_bubbleEntry->isMounted(); }

MushafSliderBubble* MushafDotPageSlider::bubble() const { return bubbleShown() ? m_bubble.data() : nullptr; }

void MushafDotPageSlider::refreshBubble() {
    if (!bubbleShown() || !m_bubble) return;
    const double scale = ReaderChromeMetrics::tabletScale(window() ? QSizeF(window()->size()) : QSizeF(size()));
    if (m_cue && !m_dragging) {
        // Reads the time in milliseconds; the animation's 0 to 1 value only drives the updates.
        const double ms = m_cueAnim.currentTime();
        const CueFrame frame = cueFrameAt(ms, int(m_cue->events.size()));
        m_bubble->setContent(m_cue->page, m_cue->surahName, scale,
                             frame.event ? std::optional<PageCueEvent>(m_cue->events[*frame.event]) : std::nullopt,
                             m_chrome);
        m_bubble->setFade(frame.opacity);
    } else {
        const int page = m_obs.previewPage && m_obs.previewPage->value() ? *m_obs.previewPage->value() : m_page;
        QString name;
        if (m_obs.previewChrome) {
            const auto& chrome = m_obs.previewChrome->value();
            // The name is used only when it belongs to the page shown. Until the chrome catches up
            // with the preview the bubble shows the number alone.
            if (chrome && chrome->page == page) name = chrome->surahName;
        }
        m_bubble->setContent(page, name, scale, std::nullopt, m_chrome);
        // Brings back full opacity, which an interrupted cue may have left part way through its
        // fade.
        m_bubble->setFade(1);
    }
    if (m_bubbleEntry) m_bubbleEntry->relayout();
}

void MushafDotPageSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(rect());
    const double c = centerPage();
    const int from = std::max(roundAway(c) - kTicksEachSide, 1);
    const int to = std::min(roundAway(c) + kTicksEachSide, m_count);
    QColor grey = m_dark ? QColor(0x9E, 0x9E, 0x9E) : QColor(0xB6, 0xB6, 0xB6);
    grey.setAlphaF(0.76);
    QColor start = m_accent;
    start.setAlphaF(0.62);
    p.setPen(Qt::NoPen);
    for (int page = from; page <= to; ++page) {
        // Rounding can put the outermost tick slightly beyond kTicksEachSide; without the limit of
        // 1 the cosine would rise again there.
        const double distance = std::min(std::abs(c - page) / kTicksEachSide, 1.0);
        // Ticks are 11 high at the centre, 9 half way out and 7 at the edge; a surah start adds 4.
        double h = (std::cos(distance * M_PI) * 0.5 + 0.5) * 4 + 7;
        const bool surah = m_surahStarts.contains(page);
        if (surah) h += 4;
        const double x = tickX(page);
        p.setBrush(surah ? start : grey);
        p.drawRoundedRect(QRectF(x - 2, (kHeight - h) / 2, 4, h), 2, 2);
    }
    p.setBrush(m_accent);
    // The centre mark does not move. It is painted last, over the ticks, and at 16 it stands above
    // the tallest of them, which is 15.
    p.drawRoundedRect(QRectF(width() / 2.0 - 3, (kHeight - 16) / 2.0, 6, 16), 3, 3);
}

void MushafDotPageSlider::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    m_press = e->position();
    m_pressDragged = false;
}

void MushafDotPageSlider::mouseMoveEvent(QMouseEvent* e) {
    if (!m_press || !(e->buttons() & Qt::LeftButton)) return;
    if (!m_pressDragged) {
        // Movement under 3 pixels is still a tap, so a slightly unsteady click does not start a
        // drag.
        if (std::abs(e->position().x() - m_press->x()) < 3) return;
        m_pressDragged = true;
        setCursor(Qt::ClosedHandCursor);
        dragStart();
        dragUpdate(e->position().x() - m_press->x());
    } else {
        // dragUpdate wants a step, so the part already counted is taken off: 20 pixels from the
        // press with 15 counted gives 5.
        dragUpdate(e->position().x() - m_press->x() - m_rawDrag);
    }
}

void MushafDotPageSlider::mouseReleaseEvent(QMouseEvent*) {
    if (!m_press) return;
    const QPointF at = *m_press;
    m_press.reset();
    setCursor(Qt::OpenHandCursor);
    if (m_pressDragged)
        dragEnd();
    else
        tapAt(at.x());
}

MushafSliderBubble::MushafSliderBubble(QWidget* parent)
    : QWidget(parent), m_chrome(MushafChrome::derive(MushafPalettes::defaultLight())) {
    setObjectName(QStringLiteral("mushafSliderBubble"));
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    // It comes in softly rather than popping up under the finger.
    m_appear.setDuration(kAppearMs);
    m_appear.setStartValue(0.0);
    m_appear.setEndValue(1.0);
    connect(&m_appear, &QVariantAnimation::valueChanged, this, [this] { update(); });
    m_appear.start();
    // A new surah name or cue widens or narrows the pill smoothly, and a new
    // cue fades in over the one it replaces.
    for (QVariantAnimation* a : {&m_resize, &m_cueSwitch}) {
        a->setStartValue(0.0);
        a->setEndValue(1.0);
    }
    m_resize.setDuration(kResizeMs);
    m_cueSwitch.setDuration(kCueSwitchMs);
    connect(&m_resize, &QVariantAnimation::valueChanged, this, [this] {
        // sizeHint changes with each step of the resize, so the overlay is asked through onResized
        // to place the pill again.
        updateGeometry();
        if (onResized) onResized();
        update();
    });
    connect(&m_cueSwitch, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(&m_cueSwitch, &QVariantAnimation::finished, this, [this] { m_leaving.reset(); });
}

void MushafSliderBubble::setContent(int page, const QString& surahName, double scale, std::optional<PageCueEvent> cue,
                                    const MushafChrome& chrome) {
    // Taken before the fields change: this is the size on screen now, which may lie part way
    // through a resize.
    const QSize before = sizeHint();
    const std::optional<PageCueEvent> previous = m_event;
    const auto label = [](const std::optional<PageCueEvent>& e) { return e ? e->label : QString(); };
    m_page = page;
    m_surah = surahName;
    m_scale = scale;
    m_event = std::move(cue);
    m_chrome = chrome;
    // Labels are compared because the slider sends the same cue again on each animation step; only
    // a different label starts the cross-fade.
    if (label(previous) != label(m_event) && isVisible() && !platformReducesMotion()) {
        m_leaving = previous;
        m_cueSwitch.stop();
        m_cueSwitch.start();
    }
    const QSize natural = naturalSize();
    if (natural != m_to) {
        m_resize.stop();
        // The first content takes its natural size at once. Later changes start from the visible
        // size: a pill growing from 100 to 140 and caught at 120 goes on from 120.
        m_from = m_to.isValid() ? before : natural;
        m_to = natural;
        if (m_from != m_to && isVisible() && !platformReducesMotion()) m_resize.start();
    }
    updateGeometry();
    update();
}

double MushafSliderBubble::cueOpacity() const {
    if (m_cueSwitch.state() != QAbstractAnimation::Running) return 1.0;
    return QEasingCurve(QEasingCurve::OutCubic).valueForProgress(m_cueSwitch.currentValue().toDouble());
}

void MushafSliderBubble::setFade(double opacity) {
    m_opacity = opacity;
    update();
}

QString MushafSliderBubble::pageText() const { return formatNumerals(QString::number(m_page)); }

// These widths follow the steps drawCue takes: gap, divider, gap, label, and for a sajda the sign
// and its gap. At scale 1 that is 17 plus the label, or 42 with the sign. A change in one needs
// the same change in the other.
double MushafSliderBubble::cueWidth(const std::optional<PageCueEvent>& event) const {
    if (!event) return 0;
    const double s = m_scale;
    double w = 8 * s + 1 + 8 * s + QFontMetricsF(readerUiFont(14 * s, 800)).horizontalAdvance(event->label);
    if (event->kind == PageCueKind::sajda) w += 21 * s + 4 * s;
    return w;
}

QSize MushafSliderBubble::sizeHint() const {
    if (!m_to.isValid()) return naturalSize();
    if (m_resize.state() != QAbstractAnimation::Running) return m_to;
    // The ease is quick at first: half way through the time it gives 0.875, so a pill going from
    // 100 to 140 is already 135 wide.
    const double t = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(m_resize.currentValue().toDouble());
    return QSize(qRound(m_from.width() + (m_to.width() - m_from.width()) * t),
                 qRound(m_from.height() + (m_to.height() - m_from.height()) * t));
}

QSize MushafSliderBubble::naturalSize() const {
    const double s = m_scale;
    const QFontMetricsF name(readerUiFont(14 * s, 700));
    const QFontMetricsF number(readerUiFont(15 * s, 900));
    double w = number.horizontalAdvance(pageText());
    if (!m_surah.isEmpty()) w += name.horizontalAdvance(m_surah + QStringLiteral(" · "));
    w += cueWidth(m_event);
    const double h = std::max(name.height(), number.height()) + 12 * s;
    // The 28 is the padding of 14 on each side, and the 2 makes up for the one pixel by which
    // paintEvent insets the pill all round.
    return QSize(int(std::ceil(w + 28 * s)) + 2, int(std::ceil(h)) + 2);
}

void MushafSliderBubble::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The cue's fade and the first appearance multiply, so either can hide the pill.
    p.setOpacity(m_opacity * m_appear.currentValue().toDouble());
    const double s = m_scale;
    const QRectF pill = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(QPen(m_chrome.hairline, 1));
    p.setBrush(m_chrome.surface);
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    // While the pill changes size its content may be the wider one.
    p.setClipRect(pill);
    // Right to left: surah, " · ", the page, then the cue.
    double x = pill.right() - 14 * s;
    const QFont nameFont = readerUiFont(14 * s, 700);
    const QFont numberFont = readerUiFont(15 * s, 900);
    // Draws a run that ends at x and then moves x to its left edge, so the calls follow reading
    // order from right to left.
    auto drawRun = [&](const QString& text, const QFont& font, const QColor& colour) {
        const double w = QFontMetricsF(font).horizontalAdvance(text);
        p.setFont(font);
        p.setPen(colour);
        p.drawText(QRectF(x - w, pill.top(), w + 1, pill.height()), Qt::AlignCenter, text);
        x -= w;
    };
    if (!m_surah.isEmpty()) {
        drawRun(m_surah, nameFont, m_chrome.text);
        drawRun(QStringLiteral(" · "), nameFont, m_chrome.textSoft);
    }
    drawRun(pageText(), numberFont, m_chrome.accentOnPage);
    // The cue part: the new one fading in over the one it replaces.
    const double pageEnd = x;
    // setOpacity replaces the painter's value, so each cue multiplies its own opacity with the
    // pill's.
    const double base = p.opacity();
    const auto drawCue = [&](const PageCueEvent& event, double opacity) {
        if (opacity <= 0) return;
        p.setOpacity(base * opacity);
        // Each cue starts again from the page number's end, so the leaving and the entering one
        // lie over each other.
        x = pageEnd - 8 * s;
        p.fillRect(QRectF(x - 1, pill.center().y() - 6.5 * s, 1, 13 * s), m_chrome.hairline);
        x -= 1 + 8 * s;
        if (event.kind == PageCueKind::sajda) {
            QFont quran;
            quran.setFamily(AppFonts::quran);
            quran.setPixelSize(qRound(21 * s));
            drawRun(QStringLiteral("۩"), quran, m_chrome.accentOnPage);
            x -= 4 * s;
        }
        drawRun(event.label, readerUiFont(14 * s, 800), m_chrome.accentOnPage);
    };
    const double in = cueOpacity();
    if (m_leaving && in < 1) {
        const double t = m_cueSwitch.currentValue().toDouble();
        // The old cue fades slowly at first and the new one comes in quickly: half way through
        // both stand at 0.875, so the label does not dip between them.
        drawCue(*m_leaving, 1 - QEasingCurve(QEasingCurve::InCubic).valueForProgress(t));
    }
    if (m_event) drawCue(*m_event, in);
}
