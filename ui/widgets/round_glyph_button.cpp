/*
 * Draws round icon buttons and runs one stored action on a click. The base class owns the fill,
 * the ripple, the focus ring and the action; its subclasses add a tooltip, a direction-dependent
 * glyph or fixed measures. Whether a button is enabled follows from whether it has an action, so
 * actions have to be set through setOnPressed.
 */
#include "ui/widgets/round_glyph_button.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/route_navigator.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

SolidChromeIconButton::SolidChromeIconButton(FaGlyph glyph, std::function<void()> onPressed, qreal diameter,
                                             qreal glyphSize, QWidget* parent)
    : QAbstractButton(parent), m_glyph(glyph), m_diameter(diameter), m_glyphSize(glyphSize), m_ink(this) {
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // The action is looked up at each click, so setOnPressed can replace it without a new
    // connection.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onPressed) m_onPressed();
    });
    setOnPressed(std::move(onPressed));
}

void SolidChromeIconButton::setGlyph(FaGlyph glyph) {
    m_glyph = glyph;
    update();
}

void SolidChromeIconButton::setGlyphColor(const QColor& color) {
    m_glyphColor = color;
    update();
}

void SolidChromeIconButton::setOnPressed(std::function<void()> onPressed) {
    m_onPressed = std::move(onPressed);
    // This tests the member, because the parameter has already been moved from.
    setEnabled(bool(m_onPressed));
}

// Rounded up so that a fractional circle fits: 41.5 gives a widget of 42, and paintEvent leaves
// 0.25 free on each side.
QSize SolidChromeIconButton::sizeHint() const {
    const int d = qCeil(m_diameter);
    return {d, d};
}

QColor SolidChromeIconButton::neutralFill(bool dark) { return dark ? withOpacity(Qt::white, 0.08) : argb(0xFFF2ECE0); }

QColor SolidChromeIconButton::neutralGlyph(bool dark) { return dark ? withOpacity(Qt::white, 0.86) : argb(0xFF4E4538); }

// Paints from back to front: fill, ripple, focus ring, then the glyph, so that the ripple never
// covers the glyph.
void SolidChromeIconButton::paintEvent(QPaintEvent*) {
    const bool dark = AppColors::isDark(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle((width() - m_diameter) / 2, (height() - m_diameter) / 2, m_diameter, m_diameter);
    QPainterPath clip;
    clip.addEllipse(circle);
    // A bar that tints its round buttons to its own colours gives the fill
    // as the "fillColor" property; otherwise the neutral round fill.
    const QColor fill = property("fillColor").value<QColor>();
    p.fillPath(clip, fill.isValid() ? fill : neutralFill(dark));
    m_ink.paint(p, clip, withOpacity(neutralGlyph(dark), 0.14));
    if (hasFocus()) {
        p.setPen(QPen(withOpacity(argb(AppColors::kAccentGold), 0.8), 1.5));
        // Moved in by 1, the 1.5 wide line reaches 0.75 outwards and so stays inside the circle.
        p.drawEllipse(circle.adjusted(1, 1, -1, -1));
    }
    FaIcon::paint(p, circle, currentGlyph(), m_glyphSize, m_glyphColor.isValid() ? m_glyphColor : neutralGlyph(dark));
}

void SolidChromeIconButton::mousePressEvent(QMouseEvent* e) {
    if (isEnabled()) m_ink.press(e->position());
    QAbstractButton::mousePressEvent(e);
}

void SolidChromeIconButton::mouseReleaseEvent(QMouseEvent* e) {
    // The base handler emits clicked, and the action may destroy this button, so the ink is
    // released first.
    m_ink.release();
    QAbstractButton::mouseReleaseEvent(e);
}

AdaptiveIconButton::AdaptiveIconButton(FaGlyph glyph, std::function<void()> onPressed, QString tooltip, qreal glyphSize,
                                       qreal diameter, QColor glyphColor, QWidget* parent)
    : SolidChromeIconButton(glyph, std::move(onPressed), diameter, glyphSize, parent) {
    if (!tooltip.isEmpty()) {
        setToolTip(tooltip);
        setAccessibleName(tooltip);
    }
    if (glyphColor.isValid()) setGlyphColor(glyphColor);
}

// The glyph given here is only the stored one; painting asks currentGlyph(), so setGlyph does not
// change what this button shows.
GlassBackButton::GlassBackButton(std::function<void()> onPressed, qreal diameter, QWidget* parent)
    : SolidChromeIconButton(faSolid(0xF054), {}, diameter, diameter * 0.4, parent) {
    setAccessibleName(QCoreApplication::translate("RoundGlyphButton", "رجوع"));
    if (onPressed) {
        setOnPressed(std::move(onPressed));
    } else {
        // With no route to go back to, maybePop returns false and the click does nothing.
        setOnPressed([this] { RouteNavigator::maybePop(this); });
    }
}

FaGlyph GlassBackButton::currentGlyph() const {
    return faSolid(layoutDirection() == Qt::RightToLeft ? 0xF054 : 0xF053);
}

void GlassBackButton::changeEvent(QEvent* e) {
    // The chevron is chosen while painting, so a repaint is enough to turn it.
    if (e->type() == QEvent::LayoutDirectionChange) update();
    SolidChromeIconButton::changeEvent(e);
}

GlassCloseButton::GlassCloseButton(std::function<void()> onPressed, qreal diameter, QWidget* parent)
    : SolidChromeIconButton(faSolid(0xF00D), std::move(onPressed), diameter, 15.2, parent) {}
