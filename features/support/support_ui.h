#pragma once

#include "ui/widgets/elided_line.h"
#include "ui/widgets/fa_glyph.h"
#include "data/support/support_records.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

// Small pieces every part of the support chat draws with.
namespace support_ui {

// The icon a file of this kind is shown with.
FaGlyph kindGlyph(SupportFileKind kind);

// A label that shows its text as written, in the font and colour given.
QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);

// The kit's one-line label in the font and colour given; it can be
// squeezed to a few letters, not to nothing.
class ElidedLabel : public ElidedLine {
public:
    ElidedLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;
};

// A small ring that fills clockwise with the progress (0 to 1) over a
// faint track of its own colour.
class ProgressRing : public QWidget {
public:
    ProgressRing(int size, qreal stroke, const QColor& color, QWidget* parent = nullptr);
    void setProgress(double progress);
    double progress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    qreal m_stroke;
    QColor m_color;
    double m_progress = 0;
};

}  // namespace support_ui
