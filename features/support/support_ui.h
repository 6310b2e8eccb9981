#pragma once

#include "ui/widgets/fa_glyph.h"
#include "data/support/support_records.h"

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// Small pieces every part of the support chat draws with.
namespace support_ui {

// The icon a file of this kind is shown with.
FaGlyph kindGlyph(SupportFileKind kind);

// A label that shows its text as written, in the font and colour given.
QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);

}  // namespace support_ui
