/*
 * Turns mouse and key events into calls of one stored action. A left press sets the held flag; the
 * matching release clears it and runs the action if the pointer is still inside, while an
 * activation key runs it at once. A focus event sets or clears the keyboard-focus flag by its
 * reason, and a left press clears it.
 */
#include "ui/widgets/tap_target.h"

#include <QKeyEvent>
#include <QMouseEvent>

bool isActivationKey(const QKeyEvent* event) {
    const int key = event->key();
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

TapTarget::TapTarget(std::function<void()> action, QWidget* parent) : QWidget(parent), m_action(std::move(action)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void TapTarget::activate() {
    if (m_action) m_action();
}

void TapTarget::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    m_held = true;
    m_keyboardFocus = false;
    pressedAt(e->position());
    update();
}

void TapTarget::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !m_held) return QWidget::mouseReleaseEvent(e);
    m_held = false;
    released();
    update();
    // Comes last, so the action already finds the target let go and its repaint requested.
    if (rect().contains(e->position().toPoint())) activate();
}

void TapTarget::keyPressEvent(QKeyEvent* e) {
    if (isActivationKey(e)) return activate();
    QWidget::keyPressEvent(e);
}

void TapTarget::focusInEvent(QFocusEvent* e) {
    m_keyboardFocus = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
    update();
    QWidget::focusInEvent(e);
}

void TapTarget::focusOutEvent(QFocusEvent* e) {
    m_keyboardFocus = false;
    update();
    QWidget::focusOutEvent(e);
}
