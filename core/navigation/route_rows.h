#pragma once

#include "core/navigation/route_definition.h"

#include <optional>

// Helpers for the rooms' route rows.
namespace route_rows {

// Why a page cannot open, for the routes whose screen rests on a service
// that this run did not start.
QString serviceNotStartedText();

// A row whose page says, under `title`, that its service did not start;
// a room gives it its builder, which falls back on this one. `title` is a
// QT_TRANSLATE_NOOP("RouteTitles", …) text that outlives the row.
RouteDefinition unavailable(const char* path, const char* title,
                            RouteTransition transition = RouteTransition::platformDefault, int durationMs = 350,
                            QEasingCurve curve = QEasingCurve::OutCubic);
// A row whose page takes no arguments.
RouteDefinition screen(const char* path, std::function<QWidget*()> build);

// Whether an argument holds a number (a bool or a text "7" does not).
bool isNumber(const QVariant& value);
// A number argument as a whole number cut toward zero; none for anything
// that is not a finite number.
std::optional<int> wholeNumber(const QVariant& value);

}  // namespace route_rows
