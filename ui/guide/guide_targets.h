#pragma once

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

// Removes what a registration added; calling it twice does nothing more.
using GuideRemover = std::function<void()>;

// Where the parts a guided tour points at are on screen now, by dotted id
// ("home.city"), and what state their screen is in. Screens register while
// they live and call the returned removers when they go; a tour names ids
// only, so a step whose part no screen provides is passed over. Rectangles
// and outlines are in the coordinates of the root view, the window the tour
// overlay covers. UI thread only.
class GuideTargets {
public:
    using RectFn = std::function<std::optional<QRectF>()>;
    using OutlineFn = std::function<std::optional<QPainterPath>()>;
    using StateFn = std::function<QVariant()>;

    // One provider of a target id; the object is also the target's identity.
    struct Source {
        RectFn rect;
        OutlineFn outline;
    };
    using SourcePtr = std::shared_ptr<const Source>;

    // Below this clipped width or height a target counts as absent.
    static constexpr qreal kMinSide = 8;

    static GuideTargets& instance();

    GuideRemover provide(const QString& id, RectFn rect, OutlineFn outline = {});
    GuideRemover provideState(const QString& id, StateFn probe);

    // The largest visible provider of the id, clipped to the root view.
    std::optional<QRectF> rectOf(const QString& id) const;
    SourcePtr identityOf(const QString& id) const;
    std::optional<QPainterPath> outlineOf(const QString& id) const;
    // The latest probe's answer; an invalid value when the id has none.
    QVariant stateOf(const QString& id) const;

    // The window rectangles are clipped to; without one nothing is clipped.
    void setRootView(QWidget* root) { m_root = root; }
    QWidget* rootView() const { return m_root; }

    // A widget's own box in the coordinates of its window: nothing when it
    // is gone, not shown, has no size yet, or sits under a fully transparent
    // ancestor.
    static std::optional<QRectF> rectOfWidget(const QWidget* widget);
    static bool hiddenByAncestor(const QWidget* widget);

    bool hasSources(const QString& id) const { return m_sources.contains(id); }
    bool hasStates(const QString& id) const { return m_states.contains(id); }

private:
    GuideTargets() = default;
    struct Best {
        QRectF rect;
        SourcePtr source;
    };
    std::optional<Best> best(const QString& id) const;

    QHash<QString, QList<SourcePtr>> m_sources;
    QHash<QString, QList<std::shared_ptr<const StateFn>>> m_states;
    QPointer<QWidget> m_root;
};

// Named asynchronous actions that put a screen into the state a tour step
// needs, or take it back out ("home.today.reset").
class GuideActions {
public:
    using Action = std::function<QCoro::Task<void>()>;

    static GuideActions& instance();

    GuideRemover provide(const QString& id, Action action);
    // Awaits each action of the id in registration order; an id without
    // actions completes at once. A failing action fails the run there.
    QCoro::Task<void> run(QString id);
    bool has(const QString& id) const { return m_actions.contains(id); }

private:
    GuideActions() = default;
    QHash<QString, QList<std::shared_ptr<const Action>>> m_actions;
};

// Registers `widget` as the target `id` while it lives; the registration
// goes with the widget. Returns the remover for an earlier removal.
GuideRemover provideGuideTarget(const QString& id, QWidget* widget);

// Keeps removers and calls them all when destroyed (a screen's member).
class GuideRegistrations {
public:
    GuideRegistrations() = default;
    GuideRegistrations(const GuideRegistrations&) = delete;
    GuideRegistrations& operator=(const GuideRegistrations&) = delete;
    ~GuideRegistrations() { clear(); }
    void add(GuideRemover remover) { m_removers.append(std::move(remover)); }
    void clear();

private:
    QList<GuideRemover> m_removers;
};
