/*
 * Runs and paints an icon button with two actions on the left mouse button: a tap and, when set, a
 * hold. A press starts the hold timer, a release stops it, and `m_held` carries the outcome to the
 * click handler, so one press does not run both. A second timer turns the ring painted in place of
 * the glyph while the button is busy, and clicks are ignored for that time.
 */
#include "features/quran_base/widgets/tray_fa_button.h"

#include "ui/widgets/fa_icon.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

TrayFaButton::TrayFaButton(FaGlyph glyph, const QString& label, Look look, std::function<void()> action,
                           QWidget* parent)
    : QAbstractButton(parent), m_glyph(glyph), m_look(look), m_action(std::move(action)), m_holdTimer(new QTimer(this)),
      m_spin(new QTimer(this)) {
    setFixedSize(look.diameter, look.diameter);
    setAccessibleName(label);
    setToolTip(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    m_holdTimer->setSingleShot(true);
    m_holdTimer->setInterval(500);
    connect(m_holdTimer, &QTimer::timeout, this, [this] {
        if (!m_hold || !isEnabled()) return;
        m_held = true;
        // The copy keeps the function alive while it runs, even if it sets another hold action.
        const auto hold = m_hold;
        hold();
    });
    m_spin->setInterval(16);
    connect(m_spin, &QTimer::timeout, this, [this] {
        // A step of 12 degrees every 16 ms makes a full turn in 30 ticks, about half a second.
        m_angle = (m_angle + 12) % 360;
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_held || m_busy) return;
        if (const auto action = m_action) action();
    });
}

void TrayFaButton::setGlyph(FaGlyph glyph) {
    m_glyph = glyph;
    update();
}

void TrayFaButton::setBusy(bool busy) {
    if (m_busy == busy) return;
    m_busy = busy;
    if (busy)
        m_spin->start();
    else
        m_spin->stop();
    update();
}

void TrayFaButton::setLook(const Look& look) {
    m_look = look;
    setFixedSize(look.diameter, look.diameter);
    update();
}

void TrayFaButton::setHoldAction(std::function<void()> hold) { m_hold = std::move(hold); }

void TrayFaButton::mousePressEvent(QMouseEvent* e) {
    m_held = false;
    if (m_hold && e->button() == Qt::LeftButton) m_holdTimer->start();
    QAbstractButton::mousePressEvent(e);
}

void TrayFaButton::mouseReleaseEvent(QMouseEvent* e) {
    // Stopped before the base class emits clicked, so the hold cannot fire while the tap's action
    // runs.
    m_holdTimer->stop();
    QAbstractButton::mouseReleaseEvent(e);
}

void TrayFaButton::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // No mouse press came before this click, so the mark of an earlier hold is cleared here,
        // or it would swallow the key.
        m_held = false;
        click();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

void TrayFaButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps a 1-pixel border inside the widget: at a diameter of 44 the path
    // runs from 0.5 to 43.5 and its stroke from 0 to 44.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    if (m_look.radius < 0)
        shape.addEllipse(box);
    else
        shape.addRoundedRect(box, m_look.radius, m_look.radius);
    if (m_look.fillTo.isValid()) {
        QLinearGradient g(box.topLeft(), box.bottomRight());
        g.setColorAt(0, m_look.fill);
        g.setColorAt(1, m_look.fillTo);
        p.fillPath(shape, g);
    } else if (m_look.fill.alpha() > 0) {
        p.fillPath(shape, m_look.fill);
    }
    if (m_look.border.alpha() > 0) {
        p.setPen(QPen(m_look.border, 1));
        p.drawPath(shape);
    }
    if (hasFocus()) {
        p.setPen(QPen(m_look.ink, 1.5));
        p.drawPath(shape);
    }
    if (m_busy) {
        const qreal d = 20;
        const QRectF ring(width() / 2.0 - d / 2, height() / 2.0 - d / 2, d, d);
        p.setPen(QPen(m_look.ink, 2.2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, counter-clockwise when positive. The negative
        // start turns the ring clockwise, and a span of 270 degrees leaves a quarter open.
        p.drawArc(ring, -m_angle * 16, 270 * 16);
        return;
    }
    FaIcon::paint(p, QRectF(rect()), m_glyph, m_look.glyphSize, m_look.ink);
}
