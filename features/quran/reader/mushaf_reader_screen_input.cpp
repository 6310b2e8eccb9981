#include "features/quran/reader/mushaf_reader_screen.h"

#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran/reader/reader_menu.h"
#include "features/quran/reader/reader_recitation.h"
#include "features/quran/tray/ayah_tray_host.h"
#include "features/quran/view/page/mushaf_zoom_viewer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>

namespace {

// The top chrome over the page (the back and index buttons and their margins).
constexpr double kTopChromeHeight = 66;

}  // namespace

// ----- the search pull

bool MushafReaderScreen::searchPullEnabled() const {
    const bool phoneLandscape = width() > height() && std::min(width(), height()) < 600;
    return !m_continuousMode && !phoneLandscape && !m_overview.on();
}

QRect MushafReaderScreen::searchPullStrip() const { return QRect(0, 0, width(), int(kTopChromeHeight + 90)); }

bool MushafReaderScreen::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier && isVisible()) {
        // The key is seen here before the page, a sheet or the tray takes
        // it, wherever the focus went after a rebuild of the view: the
        // reader decides what it undoes, and only a bare page lets it go on
        // to close the reader.
        auto* target = qobject_cast<QWidget*>(watched);
        if (target && target->window() == window() &&
            (target == this || target == window() || isAncestorOf(target) || overReader(target)))
            if (stepBack()) return true;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    // A pointer event reaches the filter on its way to the window and again
    // for each widget it is handed to; it counts once.
    if (!isVisible()) return false;
    QWindow* handle = window()->windowHandle();
    auto* widget = qobject_cast<QWidget*>(watched);
    if (watched != handle && !(widget && widget->window() == window())) return false;
    const auto* pointer = static_cast<QMouseEvent*>(event);
    const PointerSeen seen{type, pointer->timestamp(), pointer->globalPosition()};
    if (m_lastPointer && *m_lastPointer == seen) return false;
    m_lastPointer = seen;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF at = mapFromGlobal(mouse->globalPosition());
    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() == Qt::LeftButton && searchPullEnabled() && searchPullStrip().contains(at.toPoint()))
            m_searchPull.down(at);
    } else if (type == QEvent::MouseMove) {
        if (m_searchPull.pointers() > 0 && searchPullEnabled() && m_searchPull.move(at) && m_pushNamed)
            m_pushNamed(QStringLiteral("/quran/search"), {});
    } else if (m_searchPull.pointers() > 0) {
        m_searchPull.up();
    }
    return false;
}

// ----- back

bool MushafReaderScreen::overReader(const QWidget* target) const {
    // A sheet, the menu or the tray lies over the reader in the window's
    // overlay, outside the reader's own widgets.
    for (const QWidget* w = target; w; w = w->parentWidget())
        if (qobject_cast<const SheetRoute*>(w) || w == m_menuPanel.data()) return true;
    return false;
}

bool MushafReaderScreen::stepBack() {
    if (m_menuPanel) {
        static_cast<ReaderMenuPanel*>(m_menuPanel.data())->dismiss();
        return true;
    }
    // The newest sheet over the reader goes first.
    const QList<SheetRoute*> sheets = window()->findChildren<SheetRoute*>();
    for (auto it = sheets.rbegin(); it != sheets.rend(); ++it)
        if ((*it)->isVisible() && !(*it)->isClosing()) {
            (*it)->close();
            return true;
        }
    if (m_overview.on()) {
        setOverview(false);
        return true;
    }
    if (m_tray && m_tray->back()) return true;
    if (m_recitation && m_recitation->expanded.value().value_or(false)) {
        m_recitation->expanded.set(false);
        return true;
    }
    if (m_fullPage.target() && !m_fullPage.always()) {
        m_fullPage.animateTo(false);
        return true;
    }
    MushafZoomController* zoom = activeZoom();
    if (m_ctrl.reader.zoomed.value() || (zoom && zoom->scale() > 1.001)) {
        zoomReset();
        return true;
    }
    return false;
}

// ----- the trackpad's pinch of the spread

bool MushafReaderScreen::event(QEvent* event) {
    if (event->type() != QEvent::NativeGesture || !spreadShown()) return QWidget::event(event);
    auto* gesture = static_cast<QNativeGestureEvent*>(event);
    switch (gesture->gestureType()) {
    case Qt::BeginNativeGesture:
        spreadPinchBegin();
        break;
    case Qt::ZoomNativeGesture:
        // Each step reports how much it adds to the gesture's scale.
        spreadPinchUpdate(m_spreadPinchScale * (1 + gesture->value()), 1 + gesture->value(),
                          mapFromGlobal(gesture->globalPosition()));
        break;
    case Qt::EndNativeGesture:
        spreadPinchEnd();
        break;
    default:
        return QWidget::event(event);
    }
    event->accept();
    return true;
}

// ----- keys and the wheel

void MushafReaderScreen::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_PageDown:
        turnLeaf(1);
        break;
    case Qt::Key_Right:
    case Qt::Key_PageUp:
        turnLeaf(-1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void MushafReaderScreen::wheelEvent(QWheelEvent* event) {
    // A spread has no viewer of its own: Control with the wheel zooms it.
    if (event->modifiers() & Qt::ControlModifier) {
        const int dy = event->angleDelta().y();
        if (dy != 0) zoomStep(dy > 0 ? kZoomInFactor : kZoomOutFactor);
        event->accept();
        return;
    }
    // The continuous list scrolls itself; a zoomed page pans.
    if (m_continuousMode || m_ctrl.reader.zoomed.value()) {
        event->accept();
        return;
    }
    if (event->phase() != Qt::NoScrollPhase) {
        // A two-finger swipe on a trackpad: one leaf for the gesture.
        if (event->phase() == Qt::ScrollBegin) {
            m_trackpad.begin();
            m_trackpadPan = {};
        }
        m_trackpadPan += QPointF(event->pixelDelta());
        if (const int direction = m_trackpad.onUpdate(m_trackpadPan, 1)) turnLeaf(direction);
        event->accept();
        return;
    }
    // A wheel notch counts 60 pixels; rolling toward the reader goes on.
    const double dy = event->pixelDelta().y() != 0 ? -event->pixelDelta().y()
                                                   : -event->angleDelta().y() / 120.0 * MushafZoomViewer::kWheelNotch;
    // The platform stamps its events; one made up without a time counts now.
    const qint64 at = event->timestamp() ? qint64(event->timestamp()) : m_wheelClock.elapsed();
    if (const int direction = m_leafWheel.onScroll(dy, at)) turnLeaf(direction);
    event->accept();
}

// ----- a click on the page

void MushafReaderScreen::readerClick(const MushafAyahTap& tap) {
    if (!m_tray) return;
    if (tap.region) {
        // A tray the user opens after a recitation began holds the page.
        if (m_recitation && !(m_tray->tray() && !m_tray->leaving())) m_recitation->noteTrayOpened();
        // The tray takes the place of the bars while an ayah is chosen.
        m_chrome->hideBars();
        m_tray->select(tap, m_mode != ReaderLayoutMode::single);
        // The results' stepper steps aside while the tray is up.
        // The pages take back the bars' room once the tray is gone.
        if (QWidget* tray = m_tray->tray())
            connect(tray, &QObject::destroyed, this, [this] {
                if (*m_alive) placeChrome();
            });
        placeChrome();
        return;
    }
    if (m_tray->tray() && !m_tray->leaving()) {
        m_tray->select(tap);
        return;
    }
    m_chrome->toggle();
}
