#include "features/quran/reader/reader_input.h"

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

ReaderInput::ReaderInput(MushafReaderScreen& screen) : m_screen(screen) { m_wheelClock.start(); }

// ----- the search pull

bool ReaderInput::searchPullEnabled() const {
    const MushafReaderScreen& s = m_screen;
    const bool phoneLandscape = s.width() > s.height() && std::min(s.width(), s.height()) < 600;
    return !s.m_continuousMode && !phoneLandscape && !s.overviewOn();
}

QRect ReaderInput::searchPullStrip() const { return QRect(0, 0, m_screen.width(), int(kTopChromeHeight + 90)); }

bool ReaderInput::filter(QObject* watched, QEvent* event) {
    MushafReaderScreen& s = m_screen;
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier && s.isVisible()) {
        // The key is seen here before the page, a sheet or the tray takes
        // it, wherever the focus went after a rebuild of the view: the
        // reader decides what it undoes, and only a bare page lets it go on
        // to close the reader.
        auto* target = qobject_cast<QWidget*>(watched);
        if (target && target->window() == s.window() &&
            (target == &s || target == s.window() || s.isAncestorOf(target) || overReader(target)))
            if (stepBack()) return true;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    // A pointer event reaches the filter on its way to the window and again
    // for each widget it is handed to; it counts once.
    if (!s.isVisible()) return false;
    QWindow* handle = s.window()->windowHandle();
    auto* widget = qobject_cast<QWidget*>(watched);
    if (watched != handle && !(widget && widget->window() == s.window())) return false;
    const auto* pointer = static_cast<QMouseEvent*>(event);
    const PointerSeen seen{type, pointer->timestamp(), pointer->globalPosition()};
    if (m_lastPointer && *m_lastPointer == seen) return false;
    m_lastPointer = seen;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF at = s.mapFromGlobal(mouse->globalPosition());
    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() == Qt::LeftButton && searchPullEnabled() && searchPullStrip().contains(at.toPoint()))
            m_searchPull.down(at);
    } else if (type == QEvent::MouseMove) {
        if (m_searchPull.pointers() > 0 && searchPullEnabled() && m_searchPull.move(at) && s.m_pushNamed)
            s.m_pushNamed(QStringLiteral("/quran/search"), {});
    } else if (m_searchPull.pointers() > 0) {
        m_searchPull.up();
    }
    return false;
}

// ----- back

bool ReaderInput::overReader(const QWidget* target) const {
    // A sheet, the menu or the tray lies over the reader in the window's
    // overlay, outside the reader's own widgets.
    for (const QWidget* w = target; w; w = w->parentWidget())
        if (qobject_cast<const SheetRoute*>(w) || w == m_screen.m_sheets.menuPanel()) return true;
    return false;
}

bool ReaderInput::stepBack() {
    MushafReaderScreen& s = m_screen;
    if (QWidget* menu = s.m_sheets.menuPanel()) {
        static_cast<ReaderMenuPanel*>(menu)->dismiss();
        return true;
    }
    // The newest sheet over the reader goes first.
    const QList<SheetRoute*> sheets = s.window()->findChildren<SheetRoute*>();
    for (auto it = sheets.rbegin(); it != sheets.rend(); ++it)
        if ((*it)->isVisible() && !(*it)->isClosing()) {
            (*it)->close();
            return true;
        }
    if (s.overviewOn()) {
        s.setOverview(false);
        return true;
    }
    if (s.m_trays.host() && s.m_trays.host()->back()) return true;
    if (s.m_recitation && s.m_recitation->expanded.value().value_or(false)) {
        s.m_recitation->expanded.set(false);
        return true;
    }
    if (s.m_fullPage.target() && !s.m_fullPage.always()) {
        s.m_fullPage.animateTo(false);
        return true;
    }
    MushafZoomController* zoom = s.m_zoom.activeZoom();
    if (s.m_ctrl.reader.zoomed.value() || (zoom && zoom->scale() > 1.001)) {
        s.zoomReset();
        return true;
    }
    return false;
}

// ----- the trackpad's pinch of the spread

bool ReaderInput::gesture(QNativeGestureEvent* gesture) {
    MushafReaderScreen& s = m_screen;
    if (!s.spreadShown()) return false;
    ReaderZoomOverview& zoom = s.m_zoom;
    switch (gesture->gestureType()) {
    case Qt::BeginNativeGesture:
        zoom.spreadPinchBegin();
        break;
    case Qt::ZoomNativeGesture:
        // Each step reports how much it adds to the gesture's scale.
        zoom.spreadPinchUpdate(zoom.spreadPinchScale() * (1 + gesture->value()), 1 + gesture->value(),
                               s.mapFromGlobal(gesture->globalPosition()));
        break;
    case Qt::EndNativeGesture:
        zoom.spreadPinchEnd();
        break;
    default:
        return false;
    }
    gesture->accept();
    return true;
}

// ----- keys and the wheel

bool ReaderInput::key(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_PageDown:
        m_screen.turnLeaf(1);
        break;
    case Qt::Key_Right:
    case Qt::Key_PageUp:
        m_screen.turnLeaf(-1);
        break;
    default:
        return false;
    }
    event->accept();
    return true;
}

void ReaderInput::wheel(QWheelEvent* event) {
    MushafReaderScreen& s = m_screen;
    // A spread has no viewer of its own: Control with the wheel zooms it.
    if (event->modifiers() & Qt::ControlModifier) {
        const int dy = event->angleDelta().y();
        if (dy != 0) s.zoomStep(dy > 0 ? MushafReaderScreen::kZoomInFactor : MushafReaderScreen::kZoomOutFactor);
        event->accept();
        return;
    }
    // The continuous list scrolls itself; a zoomed page pans.
    if (s.m_continuousMode || s.m_ctrl.reader.zoomed.value()) {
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
        if (const int direction = m_trackpad.onUpdate(m_trackpadPan, 1)) s.turnLeaf(direction);
        event->accept();
        return;
    }
    // A wheel notch counts 60 pixels; rolling toward the reader goes on.
    const double dy = event->pixelDelta().y() != 0 ? -event->pixelDelta().y()
                                                   : -event->angleDelta().y() / 120.0 * MushafZoomViewer::kWheelNotch;
    // The platform stamps its events; one made up without a time counts now.
    const qint64 at = event->timestamp() ? qint64(event->timestamp()) : m_wheelClock.elapsed();
    if (const int direction = m_leafWheel.onScroll(dy, at)) s.turnLeaf(direction);
    event->accept();
}
