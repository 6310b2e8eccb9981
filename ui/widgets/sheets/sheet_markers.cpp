/*
 * Answers whether a widget stands inside a sheet or its floating footer by looking up scope
 * markers, and tells stacked pages which one of them is visible.
 */
#include "ui/widgets/sheets/sheet_markers.h"

#include "ui/widgets/native_view_guard.h"
#include "ui/widgets/scope_markers.h"

bool SheetGuardScope::isActive(const QWidget* context) {
    // The scope's value is not consulted: being inside one is what counts.
    return ScopeMarkers::find(context, ScopeMarkers::kSheetGuard).isValid();
}

void SheetFloatingChrome::mark(QWidget* footer) { ScopeMarkers::mark(footer, ScopeMarkers::kSheetFloatingChrome); }

bool SheetFloatingChrome::isActive(const QWidget* context) {
    return ScopeMarkers::find(context, ScopeMarkers::kSheetFloatingChrome).isValid();
}

QList<QWidget*> glassVisibleOnly(const QList<QWidget*>& pages, int visibleIndex) {
    // An index that matches no page, such as -1, marks every page as not visible.
    for (int i = 0; i < pages.size(); ++i) GlassStackVisibility::set(pages[i], i == visibleIndex);
    return pages;
}
