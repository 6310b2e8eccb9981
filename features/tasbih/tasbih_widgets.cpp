/*
 * Draws the tasbih screen's own controls and runs their actions. Mouse and keyboard input meet in
 * TasbihPressable, where a press drives a scale animation and a completed click or key ends in
 * activate(), the one place that calls the stored action. The derived buttons keep a palette and
 * some state, which their setters store before asking for a repaint; painting only reads them. The
 * listening dots stand apart, with a looping animation and no input. Two pure functions turn a
 * transition or flash time into a level.
 */
#include "features/tasbih/tasbih_widgets.h"

#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/tap_target.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {}  // namespace

// Both ends are clamped to 0..1 first. With begin 0.2 and end 0.8, a value of 0.5 is halfway
// through, and the cubic curve turns that 0.5 into 0.875.
qreal tasbihIntervalProgress(qreal a, qreal begin, qreal end) {
    begin = std::clamp(begin, 0.0, 1.0);
    end = std::clamp(end, 0.0, 1.0);
    // An empty or reversed interval becomes a step at its end, which also keeps the division below
    // from dividing by zero.
    if (begin >= end) return a >= end ? 1.0 : 0.0;
    if (a <= begin) return 0;
    if (a >= end) return 1;
    return QEasingCurve(QEasingCurve::OutCubic).valueForProgress((a - begin) / (end - begin));
}

// Rises in a straight line to 1 at t = 0.3, then falls more slowly to 0 at t = 1. Both 0.15 and
// 0.65 give 0.5; times at or outside the ends give 0.
qreal tasbihVoiceFlashLevel(qreal t) {
    if (t <= 0 || t >= 1) return 0;
    return t < 0.3 ? t / 0.3 : 1 - (t - 0.3) / 0.7;
}

// ----- pressable

TasbihPressable::TasbihPressable(std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_onTap(std::move(onTap)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    m_anim.setDuration(90);
    connect(&m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_scale = v.toReal();
        update();
    });
}

// Switching off also ends a press in progress, so the scale returns to 1 and the coming mouse
// release finds no press to turn into a click.
void TasbihPressable::setTappable(bool on) {
    m_tappable = on;
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (!on) setPressed(false);
}

// The checks sit here because the key path does not test m_tappable itself, and the action may be
// an empty function, which would throw if called.
void TasbihPressable::activate() {
    if (m_tappable && m_onTap) m_onTap();
}

void TasbihPressable::setPressed(bool on) {
    // Repeated calls with the same state must not restart the animation.
    if (on == m_pressed) return;
    m_pressed = on;
    m_anim.stop();
    // Starts from the scale now shown, not from a fixed end, so a release halfway through
    // shrinking, say at 0.97, grows back from 0.97 without a jump.
    m_anim.setStartValue(m_scale);
    m_anim.setEndValue(on ? 0.94 : 1.0);
    m_anim.start();
}

// Affects only what is drawn after the call, so a paint method chooses what shrinks by where it
// calls this. Moving the centre to the origin and back keeps it in place while scaling.
void TasbihPressable::applyPressScale(QPainter& p) const {
    const QPointF c = QRectF(rect()).center();
    p.translate(c);
    p.scale(m_scale, m_scale);
    p.translate(-c);
}

void TasbihPressable::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && m_tappable) setPressed(true);
    e->accept();
}

void TasbihPressable::mouseReleaseEvent(QMouseEvent* e) {
    // Read before setPressed(false) clears it. The action runs only if the press began here and
    // the left button is let go inside the widget, so dragging off before the release cancels the
    // click.
    const bool was = m_pressed;
    setPressed(false);
    if (e->button() == Qt::LeftButton && was && rect().contains(e->position().toPoint())) activate();
    e->accept();
}

// Leaving does not end the press; the position at the release decides whether it counts.
void TasbihPressable::leaveEvent(QEvent* e) { QWidget::leaveEvent(e); }

void TasbihPressable::keyPressEvent(QKeyEvent* e) {
    // A key held with a modifier goes on to QWidget, which leaves shortcuts such as Ctrl+Space to
    // others.
    if (e->modifiers() == Qt::NoModifier && isActivationKey(e)) {
        activate();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TasbihPressable::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    // Focus gained by a click or set from code leaves this false, so the ring appears only for
    // someone moving with the keyboard.
    m_keyboardFocus = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
    update();
}

void TasbihPressable::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    m_keyboardFocus = false;
    update();
}

// Called last by the paint methods so the ring lies over the fill. The outline is moved in by 1 px
// because half of the 2 px pen falls outside it; the ring then ends exactly at r.
void TasbihPressable::drawFocusRing(QPainter& p, const QRectF& r, qreal radius) const {
    if (!m_keyboardFocus) return;
    QPen pen(QColor::fromRgba(0xFFC5A059), 2);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius, radius);
}

// ----- icon button

TasbihIconButton::TasbihIconButton(FaGlyph glyph, const QString& tooltip, std::function<void()> onTap, QWidget* parent)
    : TasbihPressable(std::move(onTap), parent), m_glyph(glyph) {
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setFixedSize(42, 42);
    m_palette = TasbihPalette::of(this);
}

void TasbihIconButton::setPalette(const TasbihPalette& palette) {
    m_palette = palette;
    update();
}

void TasbihIconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    applyPressScale(p);
    // The half pixel inset puts the centre of the 1 px border inside the widget, so its outer half
    // is not cut off.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(m_palette.iconBorder(), 1));
    p.setBrush(m_palette.iconFill());
    p.drawEllipse(r);
    FaIcon::paint(p, r, m_glyph, 18, m_palette.iconColor());
    drawFocusRing(p, r, 21);
}

// ----- footer toggle

TasbihFooterToggle::TasbihFooterToggle(std::function<void()> onTap, QWidget* parent)
    : TasbihPressable(std::move(onTap), parent) {
    setMinimumHeight(52);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The label and detail also serve as accessible name and description, so a screen reader follows
// each change of state.
void TasbihFooterToggle::setState(const TasbihPalette& palette, FaGlyph glyph, const QString& label,
                                  const QString& detail, bool active) {
    m_palette = palette;
    m_glyph = glyph;
    m_label = label;
    m_detail = detail;
    m_active = active;
    setAccessibleName(label);
    setAccessibleDescription(detail);
    // The preferred height depends on the detail, 52 without and 60 with one, and the vertical
    // policy is Fixed, so the layout has to be told to ask again.
    updateGeometry();
    update();
}

QSize TasbihFooterToggle::sizeHint() const { return {200, m_detail.isEmpty() ? 52 : 60}; }

void TasbihFooterToggle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    applyPressScale(p);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = r.height() / 2;
    p.setPen(QPen(m_palette.iconBorder(), 1));
    p.setBrush(m_palette.chipFill());
    p.drawRoundedRect(r, radius, radius);
    const QColor ink = m_active ? m_palette.toggleActive() : m_palette.toggleInactive();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal pad = 16;
    // The glyph sits 16 px in from the leading edge, and the text takes the rest after a 10 px
    // gap. At a width of 200, left to right, the glyph spans 16.5 to 34.5 and the text starts at
    // 44.5 and is 139 wide; right to left mirrors this with the same width.
    const QRectF glyphBox = rtl ? QRectF(r.right() - pad - 18, r.center().y() - 9, 18, 18)
                                : QRectF(r.left() + pad, r.center().y() - 9, 18, 18);
    FaIcon::paint(p, glyphBox, m_glyph, 15, ink);
    const QRectF text =
        rtl ? QRectF(r.left() + pad, r.top(), glyphBox.left() - 10 - r.left() - pad, r.height())
            : QRectF(glyphBox.right() + 10, r.top(), r.right() - pad - glyphBox.right() - 10, r.height());
    const QFont labelFont = tasbihFont(13, 700);
    const QFont detailFont = tasbihFont(11, 500);
    const QFontMetricsF lm(labelFont), dm(detailFont);
    // Absolute: the painter mirrors a plain right alignment in a right to
    // left widget, which would put the words at the far end from the glyph.
    const Qt::Alignment align = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
    p.setPen(ink);
    p.setFont(labelFont);
    if (m_detail.isEmpty()) {
        p.drawText(text, align, lm.elidedText(m_label, Qt::ElideRight, text.width()));
    } else {
        // Only the height of this measurement is used, so its top can be 0. The detail gets at
        // most about two lines, and label, 1 px gap and detail are then centred as one block.
        const QRectF detailRect(text.left(), 0, text.width(), dm.height() * 2 + 2);
        const QRectF needed = dm.boundingRect(detailRect, Qt::TextWordWrap | align, m_detail);
        const qreal detailHeight = std::min(needed.height(), dm.height() * 2 + 1);
        const qreal total = lm.height() + 1 + detailHeight;
        const qreal top = r.center().y() - total / 2;
        p.drawText(QRectF(text.left(), top, text.width(), lm.height()), align,
                   lm.elidedText(m_label, Qt::ElideRight, text.width()));
        p.setFont(detailFont);
        p.setPen(m_palette.muted());
        p.drawText(QRectF(text.left(), top + lm.height() + 1, text.width(), detailHeight), Qt::TextWordWrap | align,
                   m_detail);
    }
    drawFocusRing(p, r, radius);
}

// ----- microphone

TasbihMicButton::TasbihMicButton(std::function<void()> onTap, QWidget* parent)
    : TasbihPressable(std::move(onTap), parent) {
    setFixedSize(60, 60);
    m_spinner.setStartValue(0.0);
    m_spinner.setEndValue(1.0);
    m_spinner.setDuration(1000);
    m_spinner.setLoopCount(-1);
    connect(&m_spinner, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_spin = v.toReal();
        update();
    });
    // Sets tooltip, accessible name and palette for the plain state, so the button is complete
    // before its owner first reports anything.
    setState(TasbihPalette::of(this), false, false, -1);
}

void TasbihMicButton::setState(const TasbihPalette& palette, bool listening, bool downloading, qreal progress) {
    m_palette = palette;
    m_listening = listening;
    m_downloading = downloading;
    m_progress = progress;
    // Downloading wins over listening here, as it does in paintEvent, so the tip matches what is
    // drawn if both are set.
    const QString tip = downloading ? QCoreApplication::translate("TasbihWidgets", "تنزيل نموذج العد الصوتي…")
                        : listening ? QCoreApplication::translate("TasbihWidgets", "إيقاف العد الصوتي")
                                    : QCoreApplication::translate("TasbihWidgets", "العد الصوتي");
    setToolTip(tip);
    setAccessibleName(tip);
    setTappable(!downloading);
    // Zero progress spins as well, since an arc of no length would show nothing. The state check
    // lets frequent progress reports arrive without throwing the ring back to its start.
    if (downloading && progress <= 0) {
        if (m_spinner.state() != QAbstractAnimation::Running) m_spinner.start();
    } else {
        m_spinner.stop();
    }
    update();
}

void TasbihMicButton::setPulse(qreal p) {
    m_pulse = p;
    // The pulse is drawn only while listening; otherwise the value is kept without a repaint.
    if (m_listening) update();
}

void TasbihMicButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    if (m_downloading) {
        const QRectF ring(c.x() - 9, c.y() - 9, 18, 18);
        p.setPen(QPen(m_palette.toggleActive(), 2, Qt::SolidLine, Qt::RoundCap));
        if (m_progress > 0) {
            // Arc angles are in sixteenths of a degree, with 90 * 16 at the top and negative spans
            // running clockwise. A progress of 0.25 gives -1440, a quarter turn from the top to
            // the right.
            p.drawArc(ring, 90 * 16, -int(360 * 16 * std::min(1.0, m_progress)));
        } else {
            // A fixed arc of 100 degrees whose starting point makes one clockwise turn for each
            // run of m_spin from 0 to 1.
            p.drawArc(ring, int(90 * 16 - 360 * 16 * m_spin), -100 * 16);
        }
        return;
    }
    if (m_listening) {
        QColor outer = m_palette.toggleActive();
        outer.setAlphaF(float(outer.alphaF() * (0.12 + 0.16 * m_pulse)));
        // For a pulse from 0 to 1 the outer disc grows from 50 to 60 px, the full widget, while
        // its opacity factor goes from 0.12 to 0.28.
        const qreal d = 50 + 10 * m_pulse;
        p.setPen(Qt::NoPen);
        p.setBrush(outer);
        p.drawEllipse(c, d / 2, d / 2);
        QColor inner = m_palette.toggleActive();
        inner.setAlphaF(float(inner.alphaF() * 0.18));
        p.setBrush(inner);
        p.drawEllipse(c, 24, 24);
    }
    // Applied after the discs, so a press shrinks the button but not the pulse behind it.
    applyPressScale(p);
    const QRectF button(c.x() - 21, c.y() - 21, 42, 42);
    p.setPen(QPen(m_listening ? m_palette.sheetBorderSelected() : m_palette.iconBorder(), 1));
    p.setBrush(m_listening ? m_palette.chipFillSelected() : m_palette.iconFill());
    p.drawEllipse(button);
    FaIcon::paint(p, button, faSolid(0xF130), 18, m_listening ? m_palette.toggleActive() : m_palette.iconColor());
    drawFocusRing(p, button, 21);
}

// ----- listening dots

TasbihListeningDots::TasbihListeningDots(QWidget* parent) : QWidget(parent) {
    setFixedSize(sizeHint());
    m_anim.setStartValue(0.0);
    m_anim.setEndValue(1.0);
    m_anim.setDuration(900);
    m_anim.setLoopCount(-1);
    connect(&m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_value = v.toReal();
        update();
    });
    m_anim.start();
}

void TasbihListeningDots::setColor(const QColor& c) {
    m_color = c;
    update();
}

void TasbihListeningDots::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        // Each dot runs a third of a cycle behind the one before, with the sine moved into 0..1.
        // At m_value 0.25 the first dot has s = 1: full opacity and its top at 3 px instead of the
        // resting 7 px in the 14 px height.
        const qreal s = (std::sin(2 * std::numbers::pi * (m_value - i / 3.0)) + 1) / 2;
        QColor c = m_color;
        c.setAlphaF(float(c.alphaF() * (0.5 + 0.5 * s)));
        p.setBrush(c);
        p.drawEllipse(QRectF(3 + i * 8, height() - 5 - 2 - 4 * s, 5, 5));
    }
}
