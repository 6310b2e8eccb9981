#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// Corner radii in the order top-left, top-right, bottom-right, bottom-left.
struct CornerRadii {
    qreal topLeft = 0, topRight = 0, bottomRight = 0, bottomLeft = 0;
    static CornerRadii all(qreal r) { return {r, r, r, r}; }
};

// The colours of a glass surface for a theme brightness and optional tint.
struct GlassColors {
    bool dark = false;
    QColor upper;    // at the top
    QColor lower;    // from half height down
    QColor outline;  // 0.8 px
    static GlassColors resolve(bool themeDark, const QColor& tint);
};

// Frosted glass: whatever lies under the surface, blurred (Gaussian, sigma
// `blur`) and clipped to its shape, under a vertical gradient of the tint
// and a thin light outline; the content is painted on top. The blurred copy
// is taken from the window each time the surface paints, so it follows what
// scrolls beneath it.
class GlassSurface : public QWidget {
    Q_OBJECT

public:
    explicit GlassSurface(QWidget* child = nullptr, CornerRadii radius = {}, qreal blur = 20, bool superellipse = false,
                          QColor tint = {}, QWidget* parent = nullptr);

    void setChild(QWidget* child);
    void setTint(const QColor& tint);
    void setRadius(CornerRadii radius);
    GlassColors colors() const;

    // What lies under `rect` (local coordinates) of `widget`: the widgets
    // of its window stacked below it. Empty while such a render is already
    // running.
    static QImage backdropUnder(QWidget* widget, const QRect& rect);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    CornerRadii m_radius;
    qreal m_blur;
    bool m_superellipse;
    QColor m_tint;
};

// A rounded glass panel behind a child: a superellipse GlassSurface with one
// radius for all corners.
class LiquidGlassPanel : public GlassSurface {
    Q_OBJECT

public:
    explicit LiquidGlassPanel(QWidget* child = nullptr, qreal radius = 18, QColor tint = {}, QWidget* parent = nullptr);
};

// A child whose top edge fades into a colour (the page background unless
// given) over `fadeHeight`; the fade lets pointers through.
class TopEdgeFade : public QWidget {
    Q_OBJECT

public:
    explicit TopEdgeFade(QWidget* child, QColor color = {}, qreal fadeHeight = 18, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    QWidget* m_band;
    qreal m_fadeHeight;
};
