/*
 * Lays the cards out in a row around one number, m_position, counted in pages, and moves that
 * number by drag, wheel, click or spring. place() turns it into page geometry; setPosition() also
 * tells the tray which page is current, but only while no spring or sideways drag runs. A press
 * stops a running spring, the moves after it pick one drag direction, and the release hands over
 * to settle() or to the tray's sheet drag. The pages become child widgets, so the carousel owns
 * what it is given.
 */
#include "features/quran/tray/tray_carousel.h"

#include "features/quran/tray/ayah_tray_overlay.h"
#include "ui/theme/reduced_motion.h"
#include "ui/widgets/sheets/frame_ticker.h"
#include "features/quran/tray/tray_motion.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

TrayCarousel::TrayCarousel(AyahActionCarouselOverlay* tray, QWidget* parent)
    : QWidget(parent), m_tray(tray), m_ticker(new FrameTicker(this)) {
    setObjectName(QStringLiteral("trayCarousel"));
    setAttribute(Qt::WA_TranslucentBackground);
}

// Takes the widgets over as children; the old ones are deleted once control is back in the event
// loop. Each needs show(), because a child added to a visible parent stays hidden.
void TrayCarousel::setPages(std::vector<QWidget*> pages) {
    for (QWidget* w : m_pages) w->deleteLater();
    m_pages = std::move(pages);
    for (QWidget* w : m_pages) {
        w->setParent(this);
        w->show();
    }
    place();
}

// Takes the widget over in either case: for a page out of range it is deleted at once, so the
// caller must not use it afterwards.
void TrayCarousel::replacePage(int page, QWidget* widget) {
    if (page < 0 || page >= pageCount()) {
        delete widget;
        return;
    }
    QWidget*& slot = m_pages[static_cast<size_t>(page)];
    // The old card goes once the new one stands in its place, so a press on
    // it does not end in a deleted widget.
    slot->hide();
    slot->deleteLater();
    slot = widget;
    widget->setParent(this);
    widget->show();
    place();
}

QWidget* TrayCarousel::pageWidget(int page) const {
    if (page < 0 || page >= pageCount()) return nullptr;
    return m_pages[static_cast<size_t>(page)];
}

void TrayCarousel::setFraction(double fraction) {
    m_fraction = fraction;
    place();
}

bool TrayCarousel::scrolling() const { return m_animating || m_dragKind == Drag::horizontal; }

void TrayCarousel::jumpTo(int page) {
    m_ticker->stop();
    m_animating = false;
    setPosition(std::clamp(page, 0, std::max(0, pageCount() - 1)));
}

void TrayCarousel::animateTo(int page, int ms) {
    page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    if (platformReducesMotion() || !isVisible()) return jumpTo(page);
    const double from = m_position;
    const AyahTraySpringCurve curve(0, ms);
    m_animating = true;
    m_ticker->start([this, from, page, curve, ms](qreal seconds) {
        const double t = std::min(1.0, seconds * 1000 / ms);
        if (t >= 1) {
            m_ticker->stop();
            // Cleared before the last setPosition(), which would otherwise take the spring as
            // still running and not report the page.
            m_animating = false;
            setPosition(page);
            return;
        }
        setPosition(from + (page - from) * curve.transform(t));
    });
}

void TrayCarousel::setPosition(double position) {
    m_position = position;
    place();
    if (!m_animating && m_dragKind != Drag::horizontal) {
        m_tray->onCarouselPage(static_cast<int>(std::lround(position)));
        // The fit waits for a whole page; the tolerance absorbs floating point error in the
        // position.
        if (std::abs(position - std::round(position)) < 1e-6) m_tray->scheduleFit();
    }
}

void TrayCarousel::place() {
    const double pw = width() * m_fraction;
    // One whole width for every page and every frame: rounding each edge on
    // its own made the width wobble by a pixel as the pages slid, and every
    // wobble laid out the cards' long texts again, frame after frame.
    const int pageWidth = static_cast<int>(std::lround(pw));
    const int current = static_cast<int>(std::lround(m_position));
    // With a width of 400 and a fraction of 0.94 a page is 376 wide: at position 0, page 0 starts
    // at 12 and page 1 at -364, so the last 12 pixels of page 1 show at the left edge.
    for (int i = 0; i < pageCount(); ++i) {
        // Page 0 at the centre, later pages to its left.
        const double centre = width() / 2.0 + (m_position - i) * pw;
        const int left = static_cast<int>(std::lround(centre - pw / 2));
        QWidget* page = m_pages[static_cast<size_t>(i)];
        page->setGeometry(left, 0, pageWidth, height());
        // A card beside the current one is not used where it stands: a
        // click on it brings it to the middle (see mouseReleaseEvent).
        page->setAttribute(Qt::WA_TransparentForMouseEvents, i != current);
    }
}

QRegion TrayCarousel::sideCards() const {
    QRegion region;
    const int current = static_cast<int>(std::lround(m_position));
    for (int i = 0; i < pageCount(); ++i)
        if (i != current) region += m_pages[static_cast<size_t>(i)]->geometry().intersected(rect());
    return region;
}

void TrayCarousel::resizeEvent(QResizeEvent*) { place(); }

void TrayCarousel::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return e->ignore();
    m_dragKind = Drag::pending;
    // Global coordinates keep their meaning even if this widget itself moves during the drag.
    m_pressAt = m_lastAt = e->globalPosition();
    // A spring stopped halfway leaves the position between two pages, and the drag goes on from
    // there.
    m_pressPosition = m_position;
    m_lastMs = QDateTime::currentMSecsSinceEpoch();
    m_velocityX = m_velocityY = 0;
    m_ticker->stop();
    m_animating = false;
    e->accept();
}

void TrayCarousel::mouseMoveEvent(QMouseEvent* e) {
    if (m_dragKind == Drag::none) return e->ignore();
    const QPointF at = e->globalPosition();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Two moves within one millisecond keep the last velocity rather than divide by zero.
    if (now > m_lastMs) {
        m_velocityX = (at.x() - m_lastAt.x()) * 1000.0 / double(now - m_lastMs);
        m_velocityY = (at.y() - m_lastAt.y()) * 1000.0 / double(now - m_lastMs);
    }
    const QPointF delta = at - m_pressAt;
    // The direction is chosen once per press: a move of (5, 4) has length 9 and goes sideways, as
    // ties do. A vertical move without a sheet drag ends the tracking until the next press.
    if (m_dragKind == Drag::pending && delta.manhattanLength() > 8)
        m_dragKind =
            std::abs(delta.x()) >= std::abs(delta.y()) ? Drag::horizontal : (m_sheetDrag ? Drag::vertical : Drag::none);
    if (m_dragKind == Drag::horizontal) {
        // The position may run 0.3 of a page past either end, so five pages allow -0.3 to 4.3. It
        // is set directly, not through setPosition(), as the tray hears of a page only after the
        // release.
        const double pw = std::max(1.0, width() * m_fraction);
        // Dragging to the right brings the next card in from the left.
        m_position = std::clamp(m_pressPosition + delta.x() / pw, -0.3, pageCount() - 0.7);
        place();
    } else if (m_dragKind == Drag::vertical) {
        m_tray->sheetDragUpdate(at.y() - m_lastAt.y());
    }
    m_lastAt = at;
    m_lastMs = now;
}

void TrayCarousel::mouseReleaseEvent(QMouseEvent* e) {
    const Drag kind = m_dragKind;
    // Cleared before settle(), whose jump under reduced motion reports the page at once and would
    // be held back by a drag still marked horizontal.
    m_dragKind = Drag::none;
    // A pointer held still sends no moves, so the stored velocity is stale after 100 ms and must
    // not count as a fling.
    const bool rested = QDateTime::currentMSecsSinceEpoch() - m_lastMs > 100;
    if (kind == Drag::horizontal) {
        settle(rested ? 0 : m_velocityX / std::max(1.0, width() * m_fraction));
    } else if (kind == Drag::vertical) {
        m_tray->sheetDragEnd(rested ? 0 : m_velocityY);
    } else if (const int side = pageAt(e->position());
               kind == Drag::pending && side >= 0 && side != static_cast<int>(std::lround(m_position))) {
        animateTo(side);
        e->accept();
    } else {
        e->ignore();
    }
}

int TrayCarousel::pageAt(QPointF at) const {
    for (int i = 0; i < pageCount(); ++i)
        if (m_pages[static_cast<size_t>(i)]->geometry().contains(at.toPoint())) return i;
    return -1;
}

// Goes to the nearest page unless the fling is faster than 0.6 pages a second: from 1.3, a speed
// of 0.4 returns to 1 and 0.8 goes on to 2. animateTo() clamps a target past the ends.
void TrayCarousel::settle(double velocityPages) {
    double target = std::round(m_position);
    if (std::abs(velocityPages) > 0.6) target = velocityPages > 0 ? std::ceil(m_position) : std::floor(m_position);
    animateTo(static_cast<int>(target), 320);
}

void TrayCarousel::wheelEvent(QWheelEvent* e) {
    // A sideways wheel (or shift and the wheel) steps between cards.
    const QPoint d = e->angleDelta();
    const int sideways = d.x() != 0 ? d.x() : (e->modifiers() & Qt::ShiftModifier ? d.y() : 0);
    if (sideways == 0) return e->ignore();
    // Counts from the page nearest now, so a step during a spring may start from the page being
    // left.
    const int target = static_cast<int>(std::lround(m_position)) + (sideways > 0 ? 1 : -1);
    animateTo(target);
    e->accept();
}
