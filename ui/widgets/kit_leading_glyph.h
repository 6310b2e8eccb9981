#pragma once

#include "ui/widgets/fa_glyph.h"

#include <QColor>
#include <QRectF>

#include <optional>

class QPainter;
class QWidget;

// The kit's labels with an optional glyph before them: the glyph stands at
// the start of the reading direction, inside the padding, and the label is
// centred in what is left. Without a glyph the label takes the whole widget
// (a label measured in whole pixels may be a fraction wider than its room).
// Paints the glyph and returns the label's room.
QRectF paintLeadingGlyph(QPainter& painter, const QWidget& widget, const std::optional<FaGlyph>& glyph, qreal padX,
                         qreal glyphSize, qreal glyphGap, const QColor& ink);
