#pragma once

#include <QList>

class QWidget;

// Where a shared control stands: inside a sheet, inside a sheet's floating
// footer. Sheets place the guard scope around their content themselves.
namespace SheetGuardScope {
bool isActive(const QWidget* context);
}  // namespace SheetGuardScope

namespace SheetFloatingChrome {
// Marks `footer` (and everything below it) as a sheet's floating footer.
void mark(QWidget* footer);
bool isActive(const QWidget* context);
}  // namespace SheetFloatingChrome

// Marks each page as visible exactly when it is the one at `visibleIndex`,
// and hands the pages back.
QList<QWidget*> glassVisibleOnly(const QList<QWidget*>& pages, int visibleIndex);
