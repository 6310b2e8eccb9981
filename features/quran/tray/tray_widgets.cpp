/*
 * Draws and moves the tray's parts: layers that spring between rectangles, buttons and tool cells,
 * the card's frame with its page dots, the drag handle and the pill that scrolls a list on.
 * Setters and animations change stored state and then ask for a repaint or a new geometry; the
 * paint methods only read that state. Clicks and drags leave through callbacks given at
 * construction, which may be empty. The dots and the pill's nod respect reduced motion themselves,
 * while a layer is told by its caller whether to animate.
 */
#include "features/quran/tray/tray_widgets.h"

#include "ui/theme/app_text_style.h"
#include "ui/theme/reduced_motion.h"
#include "ui/widgets/text_colour.h"
#include "ui/widgets/thin_scroll_bars.h"

#include "ui/widgets/sheets/frame_ticker.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextOption>
#include <QVariantAnimation>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

// Each radius is cut to half the shorter side, so that neighbouring corners cannot overlap: a
// radius of 30 on a rectangle 40 high becomes 20. The corners are quadratic curves with the
// rectangle's corner as control point, not true arcs.
QPainterPath roundedPath(const QRectF& r, const CornerRadii& radii) {
    QPainterPath path;
    const double tl = std::min({radii.topLeft, r.width() / 2, r.height() / 2});
    const double tr = std::min({radii.topRight, r.width() / 2, r.height() / 2});
    const double br = std::min({radii.bottomRight, r.width() / 2, r.height() / 2});
    const double bl = std::min({radii.bottomLeft, r.width() / 2, r.height() / 2});
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    path.quadTo(r.topRight(), QPointF(r.right(), r.top() + tr));
    path.lineTo(r.right(), r.bottom() - br);
    path.quadTo(r.bottomRight(), QPointF(r.right() - br, r.bottom()));
    path.lineTo(r.left() + bl, r.bottom());
    path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - bl));
    path.lineTo(r.left(), r.top() + tl);
    path.quadTo(r.topLeft(), QPointF(r.left() + tl, r.top()));
    path.closeSubpath();
    return path;
}

// The page dots: the current one long and gold. When the page changes, the
// dot left behind shrinks and greys while the new one grows gold, over 200 ms.
class TrayPageDots : public QWidget {
public:
    explicit TrayPageDots(bool dark, QWidget* parent)
        : QWidget(parent), m_dark(dark), m_move(new QVariantAnimation(this)) {
        // The dots span the card's full width, so without this the strip would swallow clicks
        // meant for what lies under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedHeight(4);
        m_move->setDuration(200);
        m_move->setEasingCurve(QEasingCurve::OutCubic);
        m_move->setStartValue(0.0);
        m_move->setEndValue(1.0);
        connect(m_move, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }
    // Animates only a change of page among the same number of dots, while visible and with motion
    // allowed. Otherwise the previous page is set equal to the current one, which the painting
    // takes as being at rest.
    void set(int count, int current) {
        if (count == m_count && current == m_current) return;  // a running move goes on
        const bool moved = count == m_count && current != m_current && isVisible() && !platformReducesMotion();
        m_previous = moved ? m_current : current;
        m_count = count;
        m_current = current;
        m_move->stop();
        if (moved) m_move->start();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (m_count < 1) return;
        // A stopped move counts as finished, so the dots are drawn in their end state whatever
        // value the animation last held.
        const double t = m_move->state() == QAbstractAnimation::Running ? m_move->currentValue().toDouble() : 1.0;
        const QColor gold(0xB8, 0x9A, 0x45);
        const QColor other = m_dark ? QColor(255, 255, 255, 64) : QColor(0, 0, 0, 46);
        const auto mix = [](const QColor& a, const QColor& b, double k) {
            return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * k, a.greenF() + (b.greenF() - a.greenF()) * k,
                                    a.blueF() + (b.blueF() - a.blueF()) * k,
                                    a.alphaF() + (b.alphaF() - a.alphaF()) * k);
        };
        // How far each dot is the current one: 1 long and gold, 0 short.
        const auto share = [&](int i) {
            if (m_previous == m_current) return i == m_current ? 1.0 : 0.0;
            return i == m_current ? t : (i == m_previous ? 1 - t : 0.0);
        };
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The shares of the old and the new dot add up to 1, so the row keeps its width during a
        // move: three dots take 8 for the gaps, 12 for the dots and 10 for the long one, 30 in
        // all.
        double total = 4.0 * (m_count - 1);
        for (int i = 0; i < m_count; ++i) total += 4 + 10 * share(i);
        // Right to left: page 0 at the right end.
        double x = (width() + total) / 2;
        for (int i = 0; i < m_count; ++i) {
            const double k = share(i);
            const double w = 4 + 10 * k;
            x -= w;
            p.setBrush(mix(other, gold, k));
            p.drawRoundedRect(QRectF(x, 0, w, 4), 2, 2);
            x -= 4;
        }
    }

private:
    bool m_dark;
    QVariantAnimation* m_move;
    int m_count = 0;
    int m_current = 0;
    int m_previous = 0;
};

}  // namespace

// ----- TrayLayer

TrayLayer::TrayLayer(const QString& key, QWidget* parent) : QWidget(parent), m_ticker(new FrameTicker(this)) {
    setObjectName(QStringLiteral("tray-layer-") + key);
}

// The layer takes the content over as its child. The old content is deleted later, from the event
// loop, so it may be replaced from within one of its own handlers. Null leaves the layer empty.
void TrayLayer::setContent(QWidget* content) {
    if (m_content == content) return;
    if (m_content) m_content->deleteLater();
    m_content = content;
    if (!content) return;
    content->setParent(this);
    content->setGeometry(rect());
    content->show();
}

void TrayLayer::resizeEvent(QResizeEvent*) {
    if (m_content) m_content->setGeometry(rect());
}

// Moves the layer to a target, at once or along the spring. A move begun during another starts
// from the rectangle reached so far, so the layer does not jump.
void TrayLayer::moveTo(const QRectF& rect, bool animate, const AyahTraySpringCurve& curve) {
    // A repeated call for the same target must not restart the spring, or a caller that lays out
    // on every frame would keep it from arriving.
    if (rect == m_to && (m_ticker->isActive() || m_now == rect)) return;
    // Before the first call there is no earlier place to come from, so the layer is put at its
    // target even if animation is asked for.
    const bool first = m_to.isNull();
    m_from = m_now;
    m_to = rect;
    m_curve = curve;
    if (first || !animate) {
        m_ticker->stop();
        m_now = rect;
        apply();
        return;
    }
    m_ticker->start([this](qreal seconds) {
        // Turns elapsed time into a fraction of the curve's span, capped at 1 so that a late frame
        // ends the move instead of running past it.
        const double t = std::min(1.0, seconds * 1000 / AyahTraySpringCurve::kDefaultSpanMs);
        const double k = m_curve.transform(t);
        m_now =
            QRectF(m_from.left() + (m_to.left() - m_from.left()) * k, m_from.top() + (m_to.top() - m_from.top()) * k,
                   m_from.width() + (m_to.width() - m_from.width()) * k,
                   m_from.height() + (m_to.height() - m_from.height()) * k);
        if (t >= 1) {
            // Lands on the exact target, whatever the curve gives at its end.
            m_now = m_to;
            m_ticker->stop();
        }
        apply();
    });
}

// Places the layer partway through entering, from presence 0 (away) to 1 (there). The slide is 8%
// of the target's height, eased out: at height 500 and direction 1 it is 40 at presence 0 and 5 at
// 0.5. `rise` shrinks evenly instead. A solid layer neither slides nor fades but still follows
// `rise`.
void TrayLayer::setEntry(double presence, double direction, bool solid, double rise) {
    const double p = std::clamp(presence, 0.0, 1.0);
    const double slide =
        solid ? 0 : direction * 0.08 * m_to.height() * (1 - QEasingCurve(QEasingCurve::OutCubic).valueForProgress(p));
    m_shift = slide + std::max(0.0, 1 - p) * rise;
    const double opacity = solid ? 1 : p;
    // The effect exists only while it is needed, since a widget with one is drawn through an extra
    // pixmap.
    if (opacity < 0.999) {
        if (!m_fade) {
            m_fade = new QGraphicsOpacityEffect(this);
            setGraphicsEffect(m_fade);
        }
        m_fade->setOpacity(opacity);
    } else if (m_fade) {
        // Qt deletes the old effect when it is taken off, so the pointer must be cleared along
        // with it.
        setGraphicsEffect(nullptr);
        m_fade = nullptr;
    }
    apply();
}

// The one place where the moving rectangle and the entry shift meet, so a move and an entry can
// run together without overwriting each other.
void TrayLayer::apply() { setGeometry(m_now.translated(0, m_shift).toRect()); }

// ----- TrayGlyphButton

TrayGlyphButton::TrayGlyphButton(TrayGlyph glyph, const QString& label, QColor ink, std::function<void()> action,
                                 QWidget* parent, int diameter, int glyphSize)
    : QAbstractButton(parent), m_glyph(glyph), m_ink(ink), m_glyphSize(glyphSize) {
    setFixedSize(diameter, diameter);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(label);
    setAccessibleName(label);
    setObjectName(QStringLiteral("tray-button-") + trayGlyphName(glyph));
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action) action();
    });
}

// The wash is inset by 2 and the focus ring by 1.5, so that both stay inside the widget; the glyph
// comes last, on top of them.
void TrayGlyphButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse()) {
        p.setPen(Qt::NoPen);
        QColor wash = m_ink;
        wash.setAlphaF(isDown() ? 0.14 : 0.07);
        p.setBrush(wash);
        p.drawEllipse(rect().adjusted(2, 2, -2, -2));
    }
    if (hasFocus()) {
        QColor ring = m_ink;
        ring.setAlphaF(0.5);
        p.setPen(QPen(ring, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    }
    const double s = m_glyphSize;
    TrayGlyphIcon::paint(p, QRectF((width() - s) / 2, (height() - s) / 2, s, s), m_glyph, m_ink);
}

// A QAbstractButton answers Space by itself; Return and Enter are added here and go through
// click(), so they trigger the same action as the mouse.
void TrayGlyphButton::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

// ----- TrayToolCell

TrayToolCell::TrayToolCell(TrayGlyph glyph, const QString& title, QColor ink, std::function<void()> action,
                           QWidget* parent)
    : QAbstractButton(parent), m_glyph(glyph), m_ink(ink) {
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Holds until setFit() gives the height worked out for the list.
    setMinimumHeight(78);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action) action();
    });
}

// An empty text draws no badge.
void TrayToolCell::setBadge(const QString& badge) {
    m_badge = badge;
    update();
}

void TrayToolCell::setDimmed(bool dimmed) {
    m_dimmed = dimmed;
    update();
}

// Sets the three values together because the painting needs them to agree: the height must leave
// room for the title at this size below the glyph.
void TrayToolCell::setFit(bool compact, int height, double titlePixels) {
    m_compact = compact;
    m_titlePixels = titlePixels;
    setMinimumHeight(height);
    update();
}

// Works downwards from `top`: a glyph of 22, a gap of 6, then the title, with 2 left free at the
// bottom. A regular cell of 81 leaves 39 for the title and a compact one of 70 leaves 32.
void TrayToolCell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A tool with nothing for this ayah stays reachable, only faded.
    if (m_dimmed) p.setOpacity(0.45);
    if (isDown() || underMouse() || hasFocus()) {
        QColor wash = m_ink;
        wash.setAlphaF(isDown() ? 0.12 : 0.06);
        p.setPen(hasFocus() ? QPen(QColor(0xB8, 0x9A, 0x45), 1.2) : Qt::NoPen);
        p.setBrush(wash);
        p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 12, 12);
    }
    QColor glyphInk = m_ink;
    glyphInk.setAlphaF(0.82);
    const double top = m_compact ? 8 : 12;
    const QRectF glyphBox((width() - 22) / 2.0, top, 22, 22);
    TrayGlyphIcon::paint(p, glyphBox, m_glyph, glyphInk);
    if (!m_badge.isEmpty()) {
        QFont bf = font();
        bf.setPixelSize(10);
        bf.setWeight(QFont::ExtraBold);
        // At least as wide as it is high, so that a single digit sits in a circle; longer text
        // gets 4 on either side.
        const double w = std::max(16.0, QFontMetricsF(bf).horizontalAdvance(m_badge) + 8);
        // Overlaps the glyph's upper right corner. In a compact cell the glyph starts at 8, so the
        // badge starts at 2 and still lies inside the cell.
        const QRectF pill(glyphBox.right() - 4, glyphBox.top() - 6, w, 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xB8, 0x9A, 0x45));
        p.drawRoundedRect(pill, 8, 8);
        p.setFont(bf);
        p.setPen(Qt::white);
        p.drawText(pill, Qt::AlignCenter, m_badge);
    }
    QFont f = font();
    setLogicalPixelSize(f, m_titlePixels);
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(m_ink);
    QTextOption opt(Qt::AlignHCenter | Qt::AlignTop);
    opt.setWrapMode(QTextOption::WordWrap);
    opt.setTextDirection(Qt::RightToLeft);
    p.drawText(QRectF(3, top + 28, width() - 6, height() - top - 30), text(), opt);
}

void TrayToolCell::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

// ----- TrayCardFrame

TrayCardFrame::TrayCardFrame(QWidget* content, QWidget* head, Look look, QWidget* parent)
    : QWidget(parent), m_look(look), m_content(content), m_head(head) {
    setAttribute(Qt::WA_TranslucentBackground);
    // The glass is the parent of the content, the head and the dots, so they are placed in its
    // coordinates and deleted with it. The head may be null.
    m_glass = new GlassSurface(nullptr, look.radii, 20, true, look.panel, this);
    content->setParent(m_glass);
    if (head) head->setParent(m_glass);
    m_dots = new TrayPageDots(look.dark, m_glass);
}

// The dots' class is local to this file. The cast holds because the constructor puts nothing else
// in this member.
void TrayCardFrame::setDots(int count, int current) { static_cast<TrayPageDots*>(m_dots)->set(count, current); }

// Leaves 6 free on either side and stacks head, content and a bottom strip of `foot` + 14. On a
// card too short for them the content gets a height of 0, not a negative one.
void TrayCardFrame::resizeEvent(QResizeEvent*) {
    const QRect inner = rect().adjusted(6, 0, -6, 0);
    m_glass->setGeometry(inner);
    const int head = qRound(m_head ? m_look.headHeight : 0);
    const int bottom = qRound(m_look.foot + 14);
    m_content->setGeometry(0, head, inner.width(), std::max(0, inner.height() - head - bottom));
    if (m_head) m_head->setGeometry(0, 0, inner.width(), head);
    // With a foot the dots are centred in the bottom strip: at height 400 and foot 26 the strip is
    // 40 and the dots start at 378, their middle 20 above the edge. Without one they end 5 above
    // the edge.
    const int dotsY =
        m_look.foot > 0 ? qRound(inner.height() - ((m_look.foot + 14) / 2 - 2) - 4) : inner.height() - 5 - 4;
    m_dots->setGeometry(0, dotsY, inner.width(), 4);
    m_dots->raise();
}

// Paints only what surrounds the card; the glass is a child and therefore covers the middle. The
// rings overlap, so the tint is strongest at the card's edge and thins outwards.
void TrayCardFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(6, 0, -6, 0);
    // The glow, then the drop shadow 8 below, each a few widening rings.
    QColor glow = m_look.glow;
    const double glowAlpha = m_look.dark ? 0.1 : 0.26;
    const double glowBlur = m_look.dark ? 16 : 28;
    const double shadowAlpha = m_look.dark ? 0.22 : 0.12;
    p.setPen(Qt::NoPen);
    for (int i = 4; i >= 1; --i) {
        // Spreads of 14, 10.5, 7 and 3.5 for the light look, the widest first; the drop shadow
        // below uses 9, 6 and 3.
        const double spread = glowBlur * i / 8.0;
        glow.setAlphaF(glowAlpha / 5);
        p.setBrush(glow);
        p.drawPath(roundedPath(card.adjusted(-spread, -spread, spread, spread), m_look.radii));
    }
    for (int i = 3; i >= 1; --i) {
        const double spread = 18 * i / 6.0;
        p.setBrush(QColor(0, 0, 0, qRound(255 * shadowAlpha / 4)));
        p.drawPath(roundedPath(card.translated(0, 8).adjusted(-spread, -spread, spread, spread), m_look.radii));
    }
}

// ----- TrayGrabBand

TrayGrabBand::TrayGrabBand(bool dark, std::function<void(double)> onDrag, std::function<void(double)> onDragEnd,
                           QWidget* parent)
    : QWidget(parent), m_dark(dark), m_onDrag(std::move(onDrag)), m_onDragEnd(std::move(onDragEnd)) {
    setObjectName(QStringLiteral("ayah-tray-grab-band"));
    setCursor(Qt::SizeVerCursor);
    setAttribute(Qt::WA_TranslucentBackground);
}

void TrayGrabBand::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_dark ? QColor(255, 255, 255, 66) : QColor(0, 0, 0, 46));
    p.drawRoundedRect(QRectF((width() - 36) / 2.0, 32, 36, 5), 3, 3);
}

// Global coordinates keep the steps right when the drag moves this band itself; local ones would
// shift along with it.
void TrayGrabBand::mousePressEvent(QMouseEvent* e) {
    m_pressed = true;
    m_lastY = e->globalPosition().y();
    m_lastMs = QDateTime::currentMSecsSinceEpoch();
    m_velocity = 0;
    e->accept();
}

void TrayGrabBand::mouseMoveEvent(QMouseEvent* e) {
    if (!m_pressed) return;
    const double y = e->globalPosition().y();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The speed of the last step in pixels per second, positive downwards: 12 in 16 ms gives 750.
    // Two events within the same millisecond keep the earlier speed, which also avoids a division
    // by zero.
    if (now > m_lastMs) m_velocity = (y - m_lastY) * 1000.0 / double(now - m_lastMs);
    const double dy = y - m_lastY;
    m_lastY = y;
    m_lastMs = now;
    // Called after the state is updated, so the callback finds the band ready for the next step.
    if (m_onDrag) m_onDrag(dy);
}

// Reports the end of each press, even one without movement, which then carries a speed of 0.
void TrayGrabBand::mouseReleaseEvent(QMouseEvent*) {
    if (!m_pressed) return;
    m_pressed = false;
    // A pointer that rested before letting go carries no fling.
    if (QDateTime::currentMSecsSinceEpoch() - m_lastMs > 100) m_velocity = 0;
    if (m_onDragEnd) m_onDragEnd(m_velocity);
}

TrayMorePill::TrayMorePill(QScrollArea* list, bool dark, double moreAfter, QWidget* parent)
    : QAbstractButton(parent), m_list(list), m_dark(dark), m_moreAfter(moreAfter),
      m_fade(new QGraphicsOpacityEffect(this)),
      m_scroll(new QPropertyAnimation(list->verticalScrollBar(), "value", this)), m_bob(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("tray-more-pill"));
    setText(QCoreApplication::translate("TrayWidgets", "المزيد"));
    setAccessibleName(QCoreApplication::translate("TrayWidgets", "المزيد من الأدوات"));
    setCursor(Qt::PointingHandCursor);
    // A click on the pill leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    QFont f = font();
    f.setPixelSize(12);
    f.setWeight(QFont::DemiBold);
    setFont(f);
    m_fade->setOpacity(0);
    setGraphicsEffect(m_fade);
    m_scroll->setDuration(380);
    m_scroll->setEasingCurve(QEasingCurve::OutCubic);
    m_bob->setStartValue(0.0);
    m_bob->setEndValue(1.0);
    m_bob->setDuration(900);
    connect(m_bob, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(this, &QAbstractButton::clicked, this, [this] { scrollOn(); });
    QScrollBar* bar = list->verticalScrollBar();
    // Position, range and the list's own geometry each affect the pill, so all three lead to
    // follow().
    connect(bar, &QScrollBar::valueChanged, this, [this] { follow(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { follow(); });
    list->installEventFilter(this);
    hide();
    follow();
}

// The text begins 26 from the left, beyond the arrow, and keeps 10 free at the right; the 44
// covers both and a little slack.
QSize TrayMorePill::sizeHint() const { return {fontMetrics().horizontalAdvance(text()) + 44, 26}; }

// A rest of up to 24 counts as the end of the list. This decides the nod; showing the pill also
// takes more than `moreAfter`.
bool TrayMorePill::hasMore() const {
    const QScrollBar* bar = m_list->verticalScrollBar();
    return bar->maximum() - bar->value() > 24;
}

// One full sine wave of 3 up and down per run. It begins and ends at 0, so the arrow does not jump
// when the run starts or stops.
double TrayMorePill::bobOffset() const {
    if (m_bob->state() != QAbstractAnimation::Running) return 0;
    return 3 * std::sin(2 * M_PI * m_bob->currentValue().toDouble());
}

bool TrayMorePill::bobbing() const { return m_bob->state() == QAbstractAnimation::Running; }

// Brings the pill in line with the list. It runs on every scroll step, so the nod and the fade
// start only when their condition flips, while the place is set each time.
void TrayMorePill::follow() {
    const QScrollBar* bar = m_list->verticalScrollBar();
    const bool more = hasMore();
    // The arrow nods at the reader when the list first shows and whenever
    // tools come to lie below it, or stop to.
    if (m_hadMore != more) {
        m_hadMore = more;
        if (!platformReducesMotion()) {
            m_bob->stop();
            m_bob->start();
        }
    }
    // With `moreAfter` 70 and 50 left below, there is more to see but no pill.
    const bool shows = more && bar->maximum() - bar->value() > m_moreAfter;
    // The pill floats over the list's end corner: the left, right to left.
    const QSize hint = sizeHint();
    const QRect list = m_list->geometry();
    // The list's geometry is in its parent's coordinates, so the pill must have the same parent to
    // land in the list's corner.
    setGeometry(list.left() + 10, list.bottom() - 8 - hint.height(), hint.width(), hint.height());
    raise();
    if (shows == m_shows) return;
    m_shows = shows;
    setVisible(shows);
    setAttribute(Qt::WA_TransparentForMouseEvents, !shows);
    // Without a start value the animation begins at the present opacity, so a change of mind
    // halfway does not jump. It deletes itself when done.
    auto* fade = new QPropertyAnimation(m_fade, "opacity", this);
    fade->setDuration(200);
    fade->setEndValue(shows ? 1.0 : 0.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// Scrolls on by 70% of the view, so some of the tools seen before stay in sight: a view of 200
// moves by 140, or less when the end is nearer.
void TrayMorePill::scrollOn() {
    QScrollBar* bar = m_list->verticalScrollBar();
    const int target = std::clamp(bar->value() + int(0.7 * m_list->viewport()->height()), 0, bar->maximum());
    // A click during a running scroll starts anew from the position reached so far.
    m_scroll->stop();
    m_scroll->setStartValue(bar->value());
    m_scroll->setEndValue(target);
    m_scroll->start();
}

// Watches without consuming: the list still gets its resize and move events.
bool TrayMorePill::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) follow();
    return QAbstractButton::eventFilter(watched, event);
}

void TrayMorePill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the outline from being cut off at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(m_dark ? QColor(255, 255, 255, 30) : QColor(0, 0, 0, 22), 0.8));
    p.setBrush(m_dark ? QColor(0x25, 0x22, 0x1E, 245) : QColor(255, 255, 255, 245));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const QColor ink = m_dark ? QColor(255, 255, 255, 225) : QColor(0x2E, 0x25, 0x1B);
    p.setPen(ink);
    p.setFont(font());
    const QRectF words(r.left() + 26, r.top(), r.width() - 36, r.height());
    p.drawText(words, Qt::AlignCenter, text());
    // A rounded arrow down in gold, at the pill's left.
    QPen arrow(QColor(0xB8, 0x9A, 0x45), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(arrow);
    // Subtracted, so a positive offset lifts the arrow.
    const QPointF c(r.left() + 16, r.center().y() - bobOffset());
    p.drawLine(c + QPointF(0, -5), c + QPointF(0, 4));
    p.drawPolyline(QPolygonF{c + QPointF(-4, 0.5), c + QPointF(0, 4.5), c + QPointF(4, 0.5)});
}

// Wraps the body in a frameless vertical scroll area that lets the card behind show through. The
// area takes ownership of the body.
QScrollArea* trayCardScroll(QWidget* body, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (QWidget* w : {static_cast<QWidget*>(scroll), scroll->viewport(), body}) {
        QPalette pal = w->palette();
        // Clearing the auto-fill alone is not enough for the body: setWidget() below turns it on
        // again, and only the transparent colour then keeps a solid background from being painted.
        pal.setColor(QPalette::Window, Qt::transparent);
        pal.setColor(QPalette::Base, Qt::transparent);
        w->setPalette(pal);
        w->setAutoFillBackground(false);
    }
    scroll->setWidget(body);
    useThinScrollBars(scroll);
    return scroll;
}

// Makes a label for right-to-left text; the parent owns it, or the caller if there is none.
// `weight` is passed on as a QFont weight, and wrapping is the caller's choice.
QLabel* trayLabel(const QString& text, QColor colour, qreal size, int weight, QWidget* parent, bool wrap) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    setLogicalPixelSize(f, size);
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    setTextColour(l, colour);
    l->setWordWrap(wrap);
    // Leading follows the layout direction set below, so the text starts at the right.
    l->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    l->setLayoutDirection(Qt::RightToLeft);
    return l;
}
