#pragma once

#include <QColor>
#include <QFont>

class QWidget;

// The colours of the tasbih screen and of its menu, sheet and prompt, taken
// from the theme in force each time they are built.
struct TasbihPalette {
    bool isDark = false;
    bool oled = false;
    QColor background;
    QColor surface;
    QColor foreground;

    static TasbihPalette of(const QWidget* context);

    QColor barrier() const;
    QColor chipFill() const;
    QColor chipFillSelected() const;
    QColor counterText() const;
    QColor iconBorder() const;
    QColor iconColor() const;
    QColor iconFill() const;
    QColor muted() const;
    QColor phraseText() const;
    QColor sheetBorder() const;
    QColor sheetBorderSelected() const;
    QColor sheetCaption() const;
    QColor sheetHandle() const;
    QColor sheetRowText() const;
    QColor sheetTitle() const;
    QColor toggleActive() const;
    QColor toggleInactive() const;
    QColor gold() const;

    // The foreground at an opacity.
    QColor fg(qreal alpha) const;
};

// The interface face at a size in logical pixels and a weight.
QFont tasbihFont(qreal size, int weight);
// A colour at a fraction of its own opacity.
QColor tasbihAlpha(QColor color, qreal alpha);
