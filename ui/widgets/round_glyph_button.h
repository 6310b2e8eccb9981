#pragma once

#include "ui/widgets/fa_glyph.h"
#include "ui/widgets/ink_ripple.h"

#include <QAbstractButton>

#include <functional>

// A round icon button: a circle of a fixed diameter in the neutral round
// fill (0xFFF2ECE0 light, white at 8 % dark) with a glyph centred in the
// neutral glyph colour (0xFF4E4538 light, white at 86 % dark) unless given,
// never mirrored, and a ripple on press. It keeps its own size whatever its
// parent offers. Without a press action it is disabled and shows no ink.
class SolidChromeIconButton : public QAbstractButton {
    Q_OBJECT

public:
    SolidChromeIconButton(FaGlyph glyph, std::function<void()> onPressed, qreal diameter, qreal glyphSize,
                          QWidget* parent = nullptr);

    void setGlyph(FaGlyph glyph);
    FaGlyph glyph() const { return m_glyph; }
    void setGlyphColor(const QColor& color);
    void setOnPressed(std::function<void()> onPressed);
    qreal diameter() const { return m_diameter; }
    qreal glyphSize() const { return m_glyphSize; }

    QSize sizeHint() const override;

    static QColor neutralFill(bool dark);
    static QColor neutralGlyph(bool dark);

protected:
    // The glyph to draw now (the back button turns with the direction).
    virtual FaGlyph currentGlyph() const { return m_glyph; }
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    FaGlyph m_glyph;
    std::function<void()> m_onPressed;
    qreal m_diameter;
    qreal m_glyphSize;
    QColor m_glyphColor;
    InkRipple m_ink;
};

// The shared round icon button of the adaptive controls (always its drawn
// form on the desktop), with an optional tooltip over the whole button.
class AdaptiveIconButton : public SolidChromeIconButton {
    Q_OBJECT

public:
    AdaptiveIconButton(FaGlyph glyph, std::function<void()> onPressed, QString tooltip = {}, qreal glyphSize = 18,
                       qreal diameter = 42, QColor glyphColor = {}, QWidget* parent = nullptr);
};

// The round back button: a chevron pointing back in the reading direction
// (solid U+F054 right to left, U+F053 left to right) at 0.4 of the diameter.
// Without an action of its own it goes back one route. One accessible
// button labelled "رجوع".
class GlassBackButton : public SolidChromeIconButton {
    Q_OBJECT

public:
    explicit GlassBackButton(std::function<void()> onPressed = {}, qreal diameter = 42, QWidget* parent = nullptr);

protected:
    FaGlyph currentGlyph() const override;
    void changeEvent(QEvent* e) override;
};

// The round close button: solid U+F00D, diameter 40, glyph 15.2.
class GlassCloseButton : public SolidChromeIconButton {
    Q_OBJECT

public:
    explicit GlassCloseButton(std::function<void()> onPressed, qreal diameter = 40, QWidget* parent = nullptr);
};
