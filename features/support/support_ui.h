#pragma once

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

// A one-line plain label that ends in "…" where its whole text does not
// fit; text() keeps the whole text. It asks for room for all of it and can
// be squeezed to a few letters.
class ElidedLabel : public QLabel {
public:
    ElidedLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);
    // What it shows at its present width.
    QString shownText() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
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
