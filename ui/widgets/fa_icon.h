#pragma once

#include "ui/widgets/fa_glyph.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <optional>

class QPainter;

struct FaShadow {
    QColor color;
    QPointF offset;
    qreal blurRadius = 0;
};

// The ambient icon size of a subtree (the icon theme); icons without a size
// of their own take the nearest one, else 14.
namespace IconTheme {
void setSize(QWidget* scope, std::optional<qreal> size);
std::optional<qreal> sizeOf(const QWidget* context);
}  // namespace IconTheme

// One glyph of the icon font drawn in a square box of a settled size, so
// glyphs of different widths line up. Glyphs are always drawn left to
// right, never mirrored.
class FaIcon : public QWidget {
    Q_OBJECT

public:
    explicit FaIcon(std::optional<FaGlyph> icon = std::nullopt, std::optional<qreal> size = std::nullopt,
                    QColor color = {}, QWidget* parent = nullptr);

    void setIcon(std::optional<FaGlyph> icon);
    std::optional<FaGlyph> icon() const { return m_icon; }
    void setIconSize(std::optional<qreal> size);
    void setColor(const QColor& color);
    void setShadows(QList<FaShadow> shadows);

    // size, else the ambient icon size, else 14.
    qreal resolvedSize() const;
    QSize sizeHint() const override;

    // The font that draws a face at a size (no fallback fonts merged in).
    static QFont fontFor(FaFace face, qreal size);
    // The face that actually draws a glyph: a regular glyph missing from the
    // free regular face is drawn from the solid face rather than as a box.
    static FaFace drawnFace(const FaGlyph& glyph);
    // Draws a glyph centred in `box` at `size` logical pixels.
    static void paint(QPainter& painter, const QRectF& box, const FaGlyph& glyph, qreal size, const QColor& color,
                      const QList<FaShadow>& shadows = {});
    // A glyph drawn once into an icon (for buttons and line-edit actions):
    // a `box`-sized square at `ratio` device pixels per logical pixel, the
    // glyph centred in it at `size`.
    static QIcon icon(const FaGlyph& glyph, qreal box, qreal size, const QColor& color, qreal ratio = 2);

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;

private:
    void resize();

    std::optional<FaGlyph> m_icon;
    std::optional<qreal> m_size;
    QColor m_color;
    QList<FaShadow> m_shadows;
};
