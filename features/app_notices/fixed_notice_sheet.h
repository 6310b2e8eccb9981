#pragma once

#include "ui/widgets/sheets/smooth_draggable_sheet.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

// A notice sheet the user cannot put away: neither a tap beside it, a drag
// nor Escape closes it, only its own buttons. It takes `size` of the
// window's height. Completes when the sheet has closed.
QCoro::Task<void> presentFixedNoticeSheet(QWidget* context, SmoothDraggableSheet::Builder builder, qreal size);
// The same, handing back the route at once (tests, and the awaiting form).
SheetRoute* openFixedNoticeSheet(QWidget* context, SmoothDraggableSheet::Builder builder, qreal size);
