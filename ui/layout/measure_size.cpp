/*
 * Watches a widget through an event filter and passes on each new size from a zero timer.
 */
#include "ui/layout/measure_size.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

MeasureSize::MeasureSize(QWidget* child, std::function<void(QSize)> onChange)
    : QObject(child), m_child(child), m_onChange(std::move(onChange)) {
    // The child is also this object's parent, so both go away together.
    child->installEventFilter(this);
}

bool MeasureSize::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_child && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) check();
    return QObject::eventFilter(watched, event);
}

void MeasureSize::check() {
    const QSize size = m_child->size();
    if (m_last == size) return;
    m_last = size;
    // Having this object as context cancels a pending report when it is destroyed.
    QTimer::singleShot(0, this, [this, size] {
        if (m_onChange) m_onChange(size);
    });
}
