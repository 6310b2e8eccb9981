/*
 * Paints frosted glass by rendering the widgets beneath a surface into an image, blurring it and
 * laying a translucent gradient and a thin outline over it. Each paint resolves the colours from
 * the tint or the theme and asks backdropUnder() for a new picture. That render can reach other
 * glass surfaces, so one flag shared by them makes a nested request return an empty image.
 * TopEdgeFade works without blur: it keeps a gradient band above its child.
 */
#include "ui/widgets/glass_surface.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/color_contrast.h"
#include "ui/theme/smooth_shape.h"
#include "ui/widgets/blur.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

namespace {

// One flag for all surfaces. Without it, a glass surface met during a backdrop render would start
// a render of its own from inside its paint.
bool& renderingBackdrop() {
    static bool active = false;
    return active;
}

class FadeBand : public QWidget {
public:
    FadeBand(QColor color, QWidget* parent) : QWidget(parent), m_color(std::move(color)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The palette is read at paint time, so a band without a colour of its own follows a
        // change of theme.
        const QColor c = m_color.isValid() ? m_color : palette().color(QPalette::Window);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, c);
        g.setColorAt(1, withOpacity(c, 0));
        QPainter(this).fillRect(rect(), g);
    }

private:
    QColor m_color;
};

}  // namespace

GlassColors GlassColors::resolve(bool themeDark, const QColor& tint) {
    GlassColors c;
    // A valid tint decides the brightness by itself: a dark tint gives dark glass even in a light
    // theme.
    c.dark = tint.isValid() ? isDarkColor(tint) : themeDark;
    const QColor base = tint.isValid() ? tint : argb(c.dark ? 0xFF201D18 : 0xFFFDFBF6);
    const QColor mixed = c.dark ? mixColors(base, Qt::black, 0.28) : mixColors(base, Qt::white, 0.72);
    // The lower colour comes first because the upper one is built from it with a white veil of 8 %
    // or 30 %. At 84 % or 92 % opacity, 16 % or 8 % of the blurred backdrop shows through.
    c.lower = withOpacity(mixed, c.dark ? 0.84 : 0.92);
    c.upper = overlayColor(c.lower, withOpacity(Qt::white, c.dark ? 0.08 : 0.30));
    c.outline = withOpacity(Qt::white, c.dark ? 0.14 : 0.55);
    return c;
}

GlassSurface::GlassSurface(QWidget* child, CornerRadii radius, qreal blur, bool superellipse, QColor tint,
                           QWidget* parent)
    : QWidget(parent), m_radius(radius), m_blur(blur), m_superellipse(superellipse), m_tint(std::move(tint)) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child) setChild(child);
}

// Deletes the layout items only: a previous child widget stays alive under its parent, and what
// becomes of it is up to the caller. Null leaves the layout empty.
void GlassSurface::setChild(QWidget* child) {
    while (QLayoutItem* item = layout()->takeAt(0)) delete item;
    if (child) layout()->addWidget(child);
}

void GlassSurface::setTint(const QColor& tint) {
    m_tint = tint;
    update();
}

void GlassSurface::setRadius(CornerRadii radius) {
    m_radius = radius;
    update();
}

GlassColors GlassSurface::colors() const { return GlassColors::resolve(AppColors::isDark(this), m_tint); }

QImage GlassSurface::backdropUnder(QWidget* widget, const QRect& rect) {
    if (renderingBackdrop() || rect.isEmpty()) return {};
    QWidget* window = widget->window();
    const qreal dpr = widget->devicePixelRatioF();
    // The image is sized in device pixels and then told its ratio, so painting goes on in logical
    // units: 100 × 40 at a ratio of 1.5 makes 150 × 60 pixels.
    QImage img(rect.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(window->palette().color(QPalette::Window));
    // Set before the first render and cleared after the last, so the flag covers each widget
    // painted in between.
    renderingBackdrop() = true;
    {
        QPainter painter(&img);
        // From the window down to the surface's parent: each level paints
        // itself, then the children stacked below the next level; the surface
        // and whatever lies above it are never drawn.
        QList<QWidget*> path;
        // Prepending while climbing gives the order from the top down. The window itself is left
        // out because the walk starts with it.
        for (QWidget* w = widget; w && w != window; w = w->parentWidget()) path.prepend(w);
        QWidget* level = window;
        for (QWidget* next : path) {
            const QPoint origin = widget->mapTo(level, rect.topLeft());
            const QRect area(origin, rect.size());
            level->render(&painter, -origin, QRegion(area), QWidget::DrawWindowBackground);
            for (QObject* o : level->children()) {
                // Qt keeps children in stacking order from the bottom up, so whatever follows this
                // one lies above it.
                if (o == next) break;
                auto* sibling = qobject_cast<QWidget*>(o);
                // A dialog can be a child here and still have a window of its own, so it is not
                // part of what lies under the glass.
                if (!sibling || sibling->isWindow() || !sibling->isVisible()) continue;
                const QRect overlap = sibling->geometry().intersected(area);
                if (overlap.isEmpty()) continue;
                // For a sibling at (10, 20) whose overlap starts at (30, 40), the part to draw
                // starts at (20, 20) in its own coordinates.
                const QPoint inSibling = overlap.topLeft() - sibling->pos();
                sibling->render(&painter, overlap.topLeft() - origin, QRegion(QRect(inSibling, overlap.size())),
                                QWidget::DrawWindowBackground | QWidget::DrawChildren);
            }
            level = next;
        }
    }
    renderingBackdrop() = false;
    return img;
}

void GlassSurface::paintEvent(QPaintEvent*) {
    const QRectF r = rect();
    const QPainterPath shape =
        m_superellipse
            ? roundedSuperellipsePath(r, m_radius.topLeft, m_radius.topRight, m_radius.bottomRight, m_radius.bottomLeft)
            : roundedRectPath(r, m_radius.topLeft, m_radius.topRight, m_radius.bottomRight, m_radius.bottomLeft);
    const GlassColors c = colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(shape);
    const QImage backdrop = backdropUnder(this, rect());
    // The image is null for an empty rect and during another surface's backdrop render; the
    // gradient then stands alone.
    if (!backdrop.isNull()) p.drawImage(QPointF(0, 0), gaussianBlurred(backdrop, m_blur));
    QLinearGradient g(0, 0, 0, r.height());
    g.setColorAt(0, c.upper);
    g.setColorAt(0.5, c.lower);
    // The same colour at both stops keeps the lower half flat.
    g.setColorAt(1, c.lower);
    p.fillPath(shape, g);
    // The pen is centred on the edge of the shape, so the clip would cut off its outer half around
    // the corners.
    p.setClipping(false);
    p.setPen(QPen(c.outline, 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

LiquidGlassPanel::LiquidGlassPanel(QWidget* child, qreal radius, QColor tint, QWidget* parent)
    : GlassSurface(child, CornerRadii::all(radius), 20, true, std::move(tint), parent) {}

TopEdgeFade::TopEdgeFade(QWidget* child, QColor color, qreal fadeHeight, QWidget* parent)
    : QWidget(parent), m_fadeHeight(fadeHeight) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child) layout->addWidget(child);
    // The band stays out of the layout, so it covers the child's top instead of taking space from
    // it.
    m_band = new FadeBand(std::move(color), this);
    m_band->raise();
}

void TopEdgeFade::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // No layout places the band, so each resize does. Rounding up keeps a fractional height whole:
    // 18.4 becomes 19.
    m_band->setGeometry(0, 0, width(), qCeil(m_fadeHeight));
    m_band->raise();
}
