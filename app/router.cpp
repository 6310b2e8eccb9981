#include "app/router.h"

#include "core/services/registry.h"
#include "ui/widgets/fading_picture.h"
#include "ui/widgets/native_view_guard.h"
#include "ui/widgets/settings/settings_page.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QStackedLayout>

#include <utility>

namespace {

// A stack whose size is that of the page on top. The pages below keep
// their minimums for when they come back, but they do not hold the window
// at their width while they are hidden (a wide settings page under a
// narrow one made the whole window as wide as the widest page ever opened).
class TopPageLayout : public QStackedLayout {
public:
    using QStackedLayout::QStackedLayout;

    QSize minimumSize() const override {
        const QLayoutItem* top = itemAt(currentIndex());
        return top ? top->minimumSize() : QSize(0, 0);
    }
    QSize sizeHint() const override {
        const QLayoutItem* top = itemAt(currentIndex());
        return top ? top->sizeHint().expandedTo(top->minimumSize()) : QSize(0, 0);
    }
};

}  // namespace

Router::Router(std::vector<RouteDefinition> routes, QWidget* parent)
    : QWidget(parent), m_routes(std::move(routes)), m_layout(new TopPageLayout(this)) {
    setObjectName(QStringLiteral("router"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    RouteNavigator::install(this, this);
}

Router::~Router() {
    // Pages go with the widget tree; forget them first so that the route
    // observer does not hear of pages that are half destroyed.
    m_stack.clear();
}

Router* Router::of(const QWidget* context) { return dynamic_cast<Router*>(RouteNavigator::of(context)); }

const RouteDefinition* Router::route(const QString& path) const {
    for (const auto& route : m_routes) {
        if (route.path == path) return &route;
    }
    return nullptr;
}

namespace {
constexpr const char* kEscapeInstalled = "routerEscapeGoesBack";
}  // namespace

QWidget* Router::build(const RouteDefinition& route, const QVariant& arguments) {
    QWidget* page = route.builder ? route.builder(arguments) : nullptr;
    if (!page) page = new QWidget;  // a route without content shows an empty box
    page->setProperty("routePath", route.path);
    GlassRouteObserver::markRoute(page);
    return page;
}

namespace {

// What a page's building finds is the page's: its scope is current while it
// is built, then the top's again.
QWidget* buildInScope(quint64 scope, const std::function<QWidget*()>& build) {
    Registry& registry = Registry::instance();
    const quint64 before = registry.currentRouteScope();
    registry.setCurrentRouteScope(scope);
    QWidget* page = build();
    registry.setCurrentRouteScope(before);
    return page;
}

// The route's services go once the page that used them is destroyed, not
// while it still waits for its deferred deletion.
void closeScopeWith(QWidget* page, quint64 scope) {
    QObject::connect(page, &QObject::destroyed, [scope] { Registry::instance().closeRouteScope(scope); });
}

}  // namespace

void Router::prepare(const QString& path, const QVariant& arguments) {
    const RouteDefinition* found = route(path);
    if (!found) return;
    delete m_prepared.page.data();
    const quint64 scope = Registry::instance().openRouteScope();
    QWidget* page = buildInScope(scope, [&] { return build(*found, arguments); });
    closeScopeWith(page, scope);
    // A child of the router, so that the page finds its navigator while it
    // waits; hidden, and outside the stack, until it is asked for.
    page->setParent(this);
    page->hide();
    m_prepared = Prepared{path, arguments, page, scope};
}

Router::Entry Router::take(const RouteDefinition& route, const QVariant& arguments) {
    Prepared prepared = std::exchange(m_prepared, Prepared{});
    if (prepared.page && prepared.path == route.path && prepared.arguments == arguments)
        return Entry{route.path, prepared.page, prepared.scope};
    delete prepared.page.data();
    return enter(route, arguments);
}

Router::Entry Router::enter(const RouteDefinition& route, const QVariant& arguments) {
    const quint64 scope = Registry::instance().openRouteScope();
    QWidget* page = buildInScope(scope, [&] { return build(route, arguments); });
    closeScopeWith(page, scope);
    return Entry{route.path, page, scope};
}

void Router::makeCurrent(const Entry& entry) { Registry::instance().setCurrentRouteScope(entry.scope); }

void Router::show(const Entry& entry, const RouteDefinition* route) {
    // Esc leaves every page pushed over another, whether or not the page
    // asked for it (placeholders, the tasbih, plain pages).
    if (m_stack.size() > 1 && !entry.page->property(kEscapeInstalled).toBool()) {
        entry.page->setProperty(kEscapeInstalled, true);
        EscapeGoesBack::install(entry.page);
    }
    m_layout->addWidget(entry.page);
    m_layout->setCurrentWidget(entry.page);
    m_layout->invalidate();
    GlassRouteObserver::instance().didPush(entry.page);
    // A custom transition (the tasbih's) is a fade on its own length and curve.
    const bool fades =
        route && (route->transition == RouteTransition::fade || route->transition == RouteTransition::custom);
    if (fades && route->durationMs > 0 && isVisible()) {
        auto* effect = new QGraphicsOpacityEffect(entry.page);
        entry.page->setGraphicsEffect(effect);
        auto* fade = new QPropertyAnimation(effect, "opacity", effect);
        fade->setDuration(route->durationMs);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->setEasingCurve(route->curve);
        QPointer<QWidget> page = entry.page;
        connect(fade, &QPropertyAnimation::finished, this, [page] {
            if (page) page->setGraphicsEffect(nullptr);
        });
        fade->start();
    }
    emit routeChanged(entry.path);
}

void Router::dropTop() {
    Entry top = m_stack.back();
    m_stack.pop_back();
    if (top.page) {
        GlassRouteObserver::instance().didPop(top.page);
        m_layout->removeWidget(top.page);
        top.page->deleteLater();
    }
}

bool Router::push(const QString& path, const QVariant& arguments) {
    const RouteDefinition* found = route(path);
    if (!found) return false;
    m_stack.push_back(take(*found, arguments));
    makeCurrent(m_stack.back());
    show(m_stack.back(), found);
    return true;
}

void Router::pushPage(QWidget* page) {
    if (!page) return;
    GlassRouteObserver::markRoute(page);
    // Built by its opener, the page's scope holds what it finds from now on.
    const quint64 scope = Registry::instance().openRouteScope();
    closeScopeWith(page, scope);
    m_stack.push_back(Entry{QString(), page, scope});
    makeCurrent(m_stack.back());
    show(m_stack.back(), nullptr);
}

bool Router::replace(const QString& path, const QVariant& arguments) {
    if (!route(path)) return false;
    if (!m_stack.empty()) dropTop();
    return push(path, arguments);
}

bool Router::replaceAll(const QString& path, const QVariant& arguments) {
    if (!route(path)) return false;
    while (!m_stack.empty()) dropTop();
    return push(path, arguments);
}

void Router::pop() {
    if (!canPop()) return;
    // A page that came in by its own fade (the tasbih's) leaves by it, eased
    // in: a picture of it fades out over the page below, while the page
    // itself goes at once with all it holds.
    const RouteDefinition* leaving = route(m_stack.back().path);
    QPixmap picture;
    if (leaving && leaving->transition == RouteTransition::custom && leaving->durationMs > 0 && isVisible() &&
        m_stack.back().page)
        picture = m_stack.back().page->grab();
    dropTop();
    const Entry& top = m_stack.back();
    makeCurrent(top);
    if (top.page) m_layout->setCurrentWidget(top.page);
    if (!picture.isNull()) {
        auto* fading = new FadingPicture(std::move(picture), rect(), leaving->durationMs, QEasingCurve::InCubic, this);
        fading->setObjectName(QStringLiteral("routeLeaving"));
    }
    // The window may now be as narrow as the page that came back allows.
    m_layout->invalidate();
    emit routeChanged(top.path);
}

QString Router::currentPath() const { return m_stack.empty() ? QString() : m_stack.back().path; }

QWidget* Router::currentPage() const { return m_stack.empty() ? nullptr : m_stack.back().page.data(); }

QStringList Router::stackPaths() const {
    QStringList paths;
    for (const auto& e : m_stack) paths << e.path;
    return paths;
}
