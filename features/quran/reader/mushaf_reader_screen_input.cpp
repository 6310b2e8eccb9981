/*
 * Offers keys, gestures and filtered events to m_input first and passes on to QWidget what it does
 * not take.
 */
#include "features/quran/reader/mushaf_reader_screen.h"

#include "features/quran/reader/reader_chrome.h"
#include "features/quran/reader/reader_recitation.h"
#include "features/quran/tray/ayah_tray_host.h"

#include <QKeyEvent>
#include <QNativeGestureEvent>

// ----- keys, the wheel, the trackpad and the pointer

bool MushafReaderScreen::eventFilter(QObject* watched, QEvent* event) {
    return m_input.filter(watched, event) || QWidget::eventFilter(watched, event);
}

bool MushafReaderScreen::event(QEvent* event) {
    // QWidget has no handler of its own for native gestures, so they are caught here.
    if (event->type() == QEvent::NativeGesture && m_input.gesture(static_cast<QNativeGestureEvent*>(event)))
        return true;
    return QWidget::event(event);
}

void MushafReaderScreen::keyPressEvent(QKeyEvent* event) {
    if (!m_input.key(event)) QWidget::keyPressEvent(event);
}

// The wheel has no fallback to QWidget.
void MushafReaderScreen::wheelEvent(QWheelEvent* event) { m_input.wheel(event); }
