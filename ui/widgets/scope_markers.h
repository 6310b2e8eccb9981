#pragma once

#include <QVariant>

class QWidget;

// Markers placed on a widget for its whole subtree, looked up from the
// nearest ancestor (the widget itself included). Used for the scopes that
// shared controls ask about: glass allowed, inside a sheet, inside a sheet's
// floating footer, inside the floating route chrome, page visibility.
namespace ScopeMarkers {

inline constexpr char kLiquidGlassAllowed[] = "sabelune_liquidGlassAllowed";
inline constexpr char kSheetGuard[] = "sabelune_sheetGuard";
inline constexpr char kSheetFloatingChrome[] = "sabelune_sheetFloatingChrome";
inline constexpr char kFloatingRouteChrome[] = "sabelune_floatingRouteChrome";
inline constexpr char kStackVisible[] = "sabelune_glassStackVisible";

void mark(QWidget* scope, const char* marker, const QVariant& value = true);
// The value of the nearest ancestor carrying the marker, or an invalid
// QVariant when none does.
QVariant find(const QWidget* context, const char* marker);
inline bool encloses(const QWidget* context, const char* marker) { return find(context, marker).toBool(); }

}  // namespace ScopeMarkers

// Whether glass (native) controls may be used below a widget: the flag of the
// nearest scope, true when there is none.
namespace LiquidGlassControlsScope {
void set(QWidget* scope, bool allowed);
bool resolve(const QWidget* context);
}  // namespace LiquidGlassControlsScope

// True only where glass is allowed and the system offers glass controls,
// which this desktop build never does.
bool liquidGlassControlsEnabled(const QWidget* context);
// The controls are drawn by the toolkit unless the theme targets iOS; the
// application's themes set no platform.
bool useToolkitDrawnControls(const QWidget* context);
