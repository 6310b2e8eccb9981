/*
 * Keeps lists of providers, state probes and actions under string ids and answers from them at the
 * moment of asking. Registration appends an entry and hands back a remover tied to that one entry.
 * Rectangle, identity and outline queries go through the same selection, which calls the providers
 * afresh, so an answer follows the layout as it is now. State queries ask only the newest probe,
 * while an action run awaits the registered actions one after another. Widget targets join the
 * same lists through a provider that measures the widget on demand.
 */
#include "ui/guide/guide_targets.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

#include <cmath>

namespace {

template <typename List, typename Item>
GuideRemover removerFor(QHash<QString, List>& map, const QString& id, const Item& item) {
    // The raw pointer relies on the map outliving the remover; the maps passed here belong to
    // function-local statics.
    auto* mapPtr = &map;
    std::weak_ptr<typename Item::element_type> weak = item;
    // Matches by entry pointer, so other providers of the id stay. A second call finds the weak
    // pointer expired or no equal entry. Erasing the emptied list keeps `contains` truthful for
    // hasSources, hasStates and has.
    return [mapPtr, id, weak] {
        auto it = mapPtr->find(id);
        if (it == mapPtr->end()) return;
        const auto strong = weak.lock();
        if (!strong) return;
        it->removeIf([&](const auto& entry) { return entry == strong; });
        if (it->isEmpty()) mapPtr->erase(it);
    };
}

// A fade under way towards nothing already counts as hidden: the tour should
// not point at a part the user is watching disappear. The kit's fades are
// owned by the faded widget or by its effect.
bool fadingOut(const QWidget* widget, const QGraphicsOpacityEffect* effect) {
    const auto fades = [effect](const QObject* owner) {
        for (const auto* anim : owner->findChildren<QPropertyAnimation*>(Qt::FindDirectChildrenOnly))
            if (anim->targetObject() == effect && anim->propertyName() == "opacity" &&
                anim->state() == QAbstractAnimation::Running && anim->endValue().toReal() == 0.0)
                return true;
        return false;
    };
    return fades(effect) || fades(widget);
}

// Needed before the edge comparisons in `best`: a NaN edge makes `>=` false and would slip through
// them.
bool finiteRect(const QRectF& r) {
    return std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.right()) && std::isfinite(r.bottom());
}

}  // namespace

GuideTargets& GuideTargets::instance() {
    static GuideTargets targets;
    return targets;
}

GuideRemover GuideTargets::provide(const QString& id, RectFn rect, OutlineFn outline) {
    auto source = std::make_shared<const Source>(Source{std::move(rect), std::move(outline)});
    m_sources[id].append(source);
    return removerFor(m_sources, id, source);
}

GuideRemover GuideTargets::provideState(const QString& id, StateFn probe) {
    auto entry = std::make_shared<const StateFn>(std::move(probe));
    m_states[id].append(entry);
    return removerFor(m_states, id, entry);
}

// Picks the provider with the largest area after clipping to the root view.
std::optional<GuideTargets::Best> GuideTargets::best(const QString& id) const {
    const auto it = m_sources.constFind(id);
    if (it == m_sources.constEnd()) return std::nullopt;
    std::optional<QRectF> screen;
    if (m_root) screen = QRectF(QPointF(0, 0), QSizeF(m_root->size()));
    // A copy: a rect function may register or remove providers.
    const QList<SourcePtr> sources = *it;
    std::optional<Best> kept;
    qreal keptArea = -1;
    for (auto s = sources.crbegin(); s != sources.crend(); ++s) {
        const auto r = (*s)->rect ? (*s)->rect() : std::nullopt;
        if (!r || !finiteRect(*r) || r->left() >= r->right() || r->top() >= r->bottom()) continue;
        QRectF clipped = *r;
        if (screen) {
            clipped = QRectF(QPointF(std::max(r->left(), screen->left()), std::max(r->top(), screen->top())),
                             QPointF(std::min(r->right(), screen->right()), std::min(r->bottom(), screen->bottom())));
        }
        // A rectangle wholly outside the root clips to a negative side and is dropped here, before
        // two negative sides could multiply into a positive area. One spanning x from -50 to 5
        // keeps a width of 5, below 8, and is dropped too.
        if (clipped.width() < kMinSide || clipped.height() < kMinSide) continue;
        const qreal area = clipped.width() * clipped.height();
        // Visited newest first: an older source wins only with a larger area.
        if (area > keptArea) {
            // On equal areas the newer source stays: 100x40 registered last beats an older 100x40,
            // but loses to an older 100x50 (5000 against 4000).
            kept = Best{clipped, *s};
            keptArea = area;
        }
    }
    return kept;
}

std::optional<QRectF> GuideTargets::rectOf(const QString& id) const {
    const auto b = best(id);
    if (!b) return std::nullopt;
    return b->rect;
}

GuideTargets::SourcePtr GuideTargets::identityOf(const QString& id) const {
    const auto b = best(id);
    return b ? b->source : nullptr;
}

// The outline comes from the winning source and, unlike its rectangle, is not clipped to the root
// view.
std::optional<QPainterPath> GuideTargets::outlineOf(const QString& id) const {
    const auto b = best(id);
    if (!b || !b->source->outline) return std::nullopt;
    return b->source->outline();
}

QVariant GuideTargets::stateOf(const QString& id) const {
    const auto it = m_states.constFind(id);
    if (it == m_states.constEnd() || it->isEmpty()) return {};
    // The shared pointer copy keeps the probe alive should it remove itself while running.
    const auto probe = it->constLast();
    return (*probe) ? (*probe)() : QVariant();
}

// The walk begins at the widget itself and includes its window, then stops. A disabled effect is
// ignored, and an opacity just above zero counts as visible unless it is fading to zero.
bool GuideTargets::hiddenByAncestor(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect()))
            if (effect->isEnabled() && (effect->opacity() == 0.0 || fadingOut(w, effect))) return true;
        if (w->isWindow()) break;
    }
    return false;
}

std::optional<QRectF> GuideTargets::rectOfWidget(const QWidget* widget) {
    if (!widget || !widget->isVisible() || widget->width() <= 0 || widget->height() <= 0) return std::nullopt;
    if (hiddenByAncestor(widget)) return std::nullopt;
    const QWidget* window = widget->window();
    const QPoint origin = widget->mapTo(window, QPoint(0, 0));
    return QRectF(QPointF(origin), QSizeF(widget->size()));
}

GuideActions& GuideActions::instance() {
    static GuideActions actions;
    return actions;
}

GuideRemover GuideActions::provide(const QString& id, Action action) {
    auto entry = std::make_shared<const Action>(std::move(action));
    m_actions[id].append(entry);
    return removerFor(m_actions, id, entry);
}

// Works on the list as it stood at the start: an action added during the run waits for the next
// one, and one removed meanwhile still runs.
QCoro::Task<void> GuideActions::run(QString id) {
    const auto it = m_actions.constFind(id);
    if (it == m_actions.constEnd()) co_return;
    // A copy: an action may register or remove actions while the run goes on.
    const auto actions = *it;
    for (const auto& action : actions)
        if (*action) co_await (*action)();
}

GuideRemover provideGuideTarget(const QString& id, QWidget* widget) {
    QPointer<QWidget> guarded = widget;
    auto remover = GuideTargets::instance().provide(
        id, [guarded]() -> std::optional<QRectF> { return GuideTargets::rectOfWidget(guarded.data()); });
    // Shared by the destroyed handler and the returned remover, so either may come first. The
    // returned one also empties it, leaving the handler nothing to call later.
    auto shared = std::make_shared<GuideRemover>(remover);
    QObject::connect(widget, &QObject::destroyed, [shared] {
        if (*shared) (*shared)();
    });
    return [shared] {
        if (*shared) (*shared)();
        *shared = {};
    };
}

void GuideRegistrations::clear() {
    // The list is emptied before the calls, so a remover that reaches back into this object cannot
    // alter the list being walked.
    const auto removers = std::exchange(m_removers, {});
    for (const auto& remove : removers)
        if (remove) remove();
}
