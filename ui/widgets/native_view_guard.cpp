/*
 * Decides when a native view may be shown and when its fallback stands in. GlassRouteObserver
 * keeps the stack of routes and signals when one is covered or uncovered, and GlassStackVisibility
 * marks pages as visible or not. DeferredNativeView combines both with its own readiness and swaps
 * the two children through OverlapNativeReveal. guardNativeView() picks the wrapper, or none, from
 * the markers around the context.
 */
#include "ui/widgets/native_view_guard.h"

#include "ui/widgets/scope_markers.h"

#include <QEvent>

namespace {

constexpr char kRoute[] = "sabelune_route";

void fill(QWidget* parent, QWidget* child) {
    if (child) child->setGeometry(parent->rect());
}

}  // namespace

GlassRouteObserver& GlassRouteObserver::instance() {
    static GlassRouteObserver observer;
    return observer;
}

void GlassRouteObserver::markRoute(QWidget* route) { ScopeMarkers::mark(route, kRoute, true); }

QWidget* GlassRouteObserver::routeOf(const QWidget* context) {
    // The search starts at the context itself, so a route widget is its own route.
    for (const QWidget* w = context; w; w = w->parentWidget())
        if (w->property(kRoute).toBool()) return const_cast<QWidget*>(w);
    return nullptr;
}

void GlassRouteObserver::didPush(QWidget* route) {
    // Null entries go first, so that last() gives a route that still exists.
    m_stack.removeAll(nullptr);
    QPointer<QWidget> below = m_stack.isEmpty() ? nullptr : m_stack.last();
    m_stack.append(route);
    if (below) emit coverChanged(below, true);
}

void GlassRouteObserver::didPop(QWidget* route) {
    m_stack.removeAll(nullptr);
    const bool wasTop = !m_stack.isEmpty() && m_stack.last() == route;
    m_stack.removeAll(route);
    // Only removing the top uncovers a route. Taking one from the middle leaves the top as it was,
    // so nothing is signalled.
    if (wasTop && !m_stack.isEmpty()) emit coverChanged(m_stack.last(), false);
}

bool GlassRouteObserver::isCovered(const QWidget* route) const {
    for (int i = 0; i < m_stack.size(); ++i)
        if (m_stack[i] == route) return i + 1 < m_stack.size();
    return false;
}

void GlassStackVisibility::set(QWidget* page, bool visible) {
    ScopeMarkers::mark(page, ScopeMarkers::kStackVisible, visible);
    // Guards read the mark only when they refresh, so those at any depth below the page are told
    // here.
    for (DeferredNativeView* guard : page->findChildren<DeferredNativeView*>()) guard->refresh();
}

bool GlassStackVisibility::of(const QWidget* context) {
    const QVariant v = ScopeMarkers::find(context, ScopeMarkers::kStackVisible);
    // A context with no mark around it counts as visible.
    return !v.isValid() || v.toBool();
}

OverlapNativeReveal::OverlapNativeReveal(bool showNative, QWidget* native, QWidget* fallback, QWidget* parent)
    : QWidget(parent), m_native(native), m_fallback(fallback), m_phase(showNative ? Phase::native : Phase::fallback) {
    native->setObjectName(QStringLiteral("native"));
    fallback->setObjectName(QStringLiteral("fallback"));
    native->setParent(this);
    fallback->setParent(this);
    // setParent() hides a widget, so the phase is applied last to show the right child.
    apply();
}

void OverlapNativeReveal::setShowNative(bool show) {
    const Phase next = show ? Phase::native : Phase::fallback;
    if (next == m_phase) return;
    m_phase = next;
    apply();
}

void OverlapNativeReveal::apply() {
    const bool native = m_phase == Phase::native;
    if (m_native) m_native->setVisible(native);
    if (m_fallback) m_fallback->setVisible(!native);
}

QSize OverlapNativeReveal::sizeHint() const {
    QSize s;
    // Takes the larger of both hints, so swapping the children does not change the size asked for.
    for (QWidget* w : {m_native.data(), m_fallback.data()})
        if (w) s = s.expandedTo(w->sizeHint());
    return s;
}

void OverlapNativeReveal::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    fill(this, m_native);
    fill(this, m_fallback);
}

DeferredNativeView::DeferredNativeView(QWidget* native, QWidget* fallback, QWidget* parent)
    : OverlapNativeReveal(false, native, fallback, parent) {
    connect(&GlassRouteObserver::instance(), &GlassRouteObserver::coverChanged, this,
            [this](QWidget* route, bool covered) {
                // The observer signals for every route, so each guard picks out its own.
                if (route != m_route) return;
                m_covered = covered;
                refresh();
            });
}

bool DeferredNativeView::event(QEvent* e) {
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show) {
        // The route is looked up here because the widget may have no parent when constructed and
        // may later move to another route. isCovered() then supplies the state from signals sent
        // before the route was known.
        QWidget* route = GlassRouteObserver::routeOf(this);
        if (route != m_route) {
            m_route = route;
            m_covered = route && GlassRouteObserver::instance().isCovered(route);
        }
        // In the tree: ready on this build.
        m_ready = m_ready || e->type() == QEvent::Show || parentWidget();
        refresh();
    }
    return OverlapNativeReveal::event(e);
}

void DeferredNativeView::refresh() { setShowNative(m_ready && !m_covered && GlassStackVisibility::of(this)); }

SheetPlatformViewFadeIn::SheetPlatformViewFadeIn(QWidget* native, QWidget* fallback, QWidget* parent)
    : OverlapNativeReveal(parent != nullptr, native, fallback, parent) {}

bool SheetPlatformViewFadeIn::event(QEvent* e) {
    // Once placed or shown it turns to the native view, and nothing here turns it back.
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show) setShowNative(true);
    return OverlapNativeReveal::event(e);
}

QWidget* guardNativeView(const QWidget* context, QWidget* native, QWidget* fallback) {
    // Floating sheet chrome takes the native view bare, and floating route chrome does so only
    // outside a sheet guard. A context inside both a sheet guard and route chrome therefore gets
    // the fade-in wrapper.
    if (ScopeMarkers::encloses(context, ScopeMarkers::kSheetFloatingChrome) ||
        (!ScopeMarkers::encloses(context, ScopeMarkers::kSheetGuard) &&
         ScopeMarkers::encloses(context, ScopeMarkers::kFloatingRouteChrome))) {
        // No wrapper will adopt the fallback on this path, so it is deleted here and the caller
        // must not use it again. On the other paths the wrapper becomes the parent of both
        // widgets.
        delete fallback;
        return native;
    }
    if (ScopeMarkers::encloses(context, ScopeMarkers::kSheetGuard))
        return new SheetPlatformViewFadeIn(native, fallback);
    return new DeferredNativeView(native, fallback);
}
