#pragma once

#include "ui/widgets/glass_surface.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QWidget>

class QPainter;

// The corner radii of sheets: 20 on all four corners on the desktop, else
// 38 on the top corners only.
CornerRadii sheetRadius();
CornerRadii sheetRadiusFor(bool desktop);

// Black at 54 %: the barrier under every modal sheet.
QColor appModalBottomSheetBarrierColor();

// Blur sigma for a blur radius (0 when the radius is not positive).
qreal sheetBlurSigma(qreal radius);

// The shadows cast outside a sheet's outline. Screens wider than 640 get the
// floating edge (two soft shadows and a thin outline), narrower ones a soft
// shadow above the top edge. Nothing is painted inside the outline.
class SheetShadowPainter {
public:
    // The outline is drawn in `onSurface` at 18 % (dark) or 12 % (light).
    static void paintFloatingEdge(QPainter& painter, const QRectF& sheet, const CornerRadii& radius, bool dark,
                                  QColor onSurface);
    static void paintTopShadow(QPainter& painter, const QRectF& sheet, const CornerRadii& radius, bool dark);
    static bool usesFloatingEdge(qreal screenWidth) { return screenWidth > 640; }
};

// The surface of a sheet: the theme's surface colour in a rounded
// superellipse, a faint line along the top edge, and the content clipped to
// the sheet's rounded rectangle inside a sheet guard scope. The outer shadow
// lies outside the widget, so whoever places the sheet paints it with
// paintShadow.
class SheetLiquidChrome : public QWidget {
    Q_OBJECT

public:
    explicit SheetLiquidChrome(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    QWidget* clipBox() const { return m_clip; }
    CornerRadii radius() const { return m_radius; }

    // Paints the outer shadow for the sheet at `sheetRect` (painter
    // coordinates), chosen by the width of the screen it lies on.
    void paintShadow(QPainter& painter, const QRectF& sheetRect, qreal screenWidth) const;

    // The top edge line from the top-left arc end to the top-right one.
    static QPainterPath topEdgePath(const QSizeF& size, qreal topLeftRadius);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QWidget* m_content;
    QWidget* m_clip;
    CornerRadii m_radius;
};
