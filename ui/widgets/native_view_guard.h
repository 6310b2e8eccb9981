#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

// A platform (native) control inside the application's screens shows its
// drawn substitute (the fallback) while its route is covered by another
// route, while its page of the shell is hidden, and until it is ready. On
// this desktop build the native views are toolkit-drawn controls, so the
// guard only switches between the two views: ready as soon as it is in the
// tree, and no overlap or cross-fade phase.

// Which routes are covered. The router reports pushes and pops; route
// widgets are marked so that a guard can find the route it lies on.
class GlassRouteObserver : public QObject {
    Q_OBJECT

public:
    static GlassRouteObserver& instance();

    static void markRoute(QWidget* route);
    // The route a widget lies on, or nullptr.
    static QWidget* routeOf(const QWidget* context);

    void didPush(QWidget* route);
    void didPop(QWidget* route);
    // A route is covered when another route lies above it.
    bool isCovered(const QWidget* route) const;

signals:
    void coverChanged(QWidget* route, bool covered);

private:
    QList<QPointer<QWidget>> m_stack;
};

// Shell pages mark whether they are the selected page; guards below a
// hidden page show their fallback.
namespace GlassStackVisibility {
void set(QWidget* page, bool visible);
bool of(const QWidget* context);
}  // namespace GlassStackVisibility

// Shows either the native view or the fallback; each keeps its own state
// while the other is shown.
class OverlapNativeReveal : public QWidget {
    Q_OBJECT

public:
    enum class Phase { fallback, overlap, fading, native };

    OverlapNativeReveal(bool showNative, QWidget* native, QWidget* fallback, QWidget* parent = nullptr);

    void setShowNative(bool show);
    Phase phase() const { return m_phase; }
    QWidget* nativeView() const { return m_native; }
    QWidget* fallbackView() const { return m_fallback; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void apply();

    QPointer<QWidget> m_native;
    QPointer<QWidget> m_fallback;
    Phase m_phase;
};

// The guard outside sheets: follows its route's cover and the page's
// visibility.
class DeferredNativeView : public OverlapNativeReveal {
    Q_OBJECT

public:
    DeferredNativeView(QWidget* native, QWidget* fallback, QWidget* parent = nullptr);
    bool isReady() const { return m_ready; }
    bool isCovered() const { return m_covered; }
    // Reads the route and the page's visibility again.
    void refresh();

protected:
    bool event(QEvent* e) override;

private:
    bool m_ready = false;
    bool m_covered = false;
    QPointer<QWidget> m_route;
};

// The guard inside sheets: native once ready, whatever the routes do.
class SheetPlatformViewFadeIn : public OverlapNativeReveal {
    Q_OBJECT

public:
    SheetPlatformViewFadeIn(QWidget* native, QWidget* fallback, QWidget* parent = nullptr);

protected:
    bool event(QEvent* e) override;
};

// The view to place under `context` for a native control and its fallback:
// the native view itself inside a sheet's floating chrome or the floating
// route chrome, a SheetPlatformViewFadeIn inside any other sheet, else a
// DeferredNativeView. The view not chosen is deleted.
QWidget* guardNativeView(const QWidget* context, QWidget* native, QWidget* fallback);
