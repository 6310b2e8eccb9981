/*
 * Stores flags as dynamic Qt properties and resolves them by walking up the parent chain, so a
 * mark on an inner widget overrides one further out.
 */
#include "ui/widgets/scope_markers.h"

#include "core/startup/platform_flags.h"

#include <QWidget>

void ScopeMarkers::mark(QWidget* scope, const char* marker, const QVariant& value) {
    if (scope) scope->setProperty(marker, value);
}

QVariant ScopeMarkers::find(const QWidget* context, const char* marker) {
    for (const QWidget* w = context; w; w = w->parentWidget()) {
        const QVariant v = w->property(marker);
        // A stored false is still a valid QVariant, so it ends the walk and hides a true above it.
        if (v.isValid()) return v;
    }
    return {};
}

void LiquidGlassControlsScope::set(QWidget* scope, bool allowed) {
    ScopeMarkers::mark(scope, ScopeMarkers::kLiquidGlassAllowed, allowed);
}

bool LiquidGlassControlsScope::resolve(const QWidget* context) {
    const QVariant v = ScopeMarkers::find(context, ScopeMarkers::kLiquidGlassAllowed);
    return !v.isValid() || v.toBool();
}

bool liquidGlassControlsEnabled(const QWidget* context) {
    return LiquidGlassControlsScope::resolve(context) && kIsIOS26OrHigher;
}

bool useToolkitDrawnControls(const QWidget*) { return true; }
