/*
 * Makes a label act as a button. Mouse and keyboard events both end in trigger, which runs the
 * stored action, while setAction keeps cursor and focus policy in step with whether there is one.
 */
#include "features/support/support_tap_label.h"

#include <QKeyEvent>
#include <QMouseEvent>

SupportTapLabel::SupportTapLabel(const QString& text, std::function<void()> action, QWidget* parent) : QLabel(parent) {
    // Texts from the server or the user never become markup.
    setTextFormat(Qt::PlainText);
    setText(text);
    setAccessibleName(text);
    setAction(std::move(action));
}

void SupportTapLabel::setAction(std::function<void()> action) {
    m_action = std::move(action);
    setCursor(m_action ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(m_action ? Qt::StrongFocus : Qt::NoFocus);
}

void SupportTapLabel::trigger() {
    if (m_action) {
        // The copy keeps the callable alive while it runs, even if it replaces m_action through
        // setAction.
        auto action = m_action;
        action();
    }
}

void SupportTapLabel::mouseReleaseEvent(QMouseEvent* event) {
    // The release reaches the pressed label even after the pointer leaves it, so letting go
    // outside cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_action) {
        event->accept();
        trigger();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void SupportTapLabel::keyPressEvent(QKeyEvent* event) {
    if (m_action &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        event->accept();
        trigger();
        return;
    }
    QLabel::keyPressEvent(event);
}
