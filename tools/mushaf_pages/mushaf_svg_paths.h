#pragma once

#include <QByteArray>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <initializer_list>
#include <vector>

// Path data as the page drawings write it: whole page units, one command
// letter followed by its numbers, a minus sign standing for the separator.
void appendCommand(QByteArray& out, char command, std::initializer_list<QPointF> points);

// Appends an outline moved to `origin`, one closed contour per subpath
// written with relative steps, and the exact bounds of each contour as
// written with its start point. Quadratic curves that Qt hands over as
// cubics are written back as the quadratics they are.
void appendOutline(QByteArray& out, const QPainterPath& outline, QPointF origin, double scaleX,
                   std::vector<QRectF>* bounds = nullptr, std::vector<QPointF>* starts = nullptr);

// `<path d="…"/>` on a line of its own; nothing for empty data.
void appendPath(QByteArray& out, const QByteArray& d);
