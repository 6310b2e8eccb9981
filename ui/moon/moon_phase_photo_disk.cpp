/*
 * Draws the moon for one phase in a square widget of fixed size. The constructor and setDark go
 * through applySize, because the theme changes the side, while setPhase only asks for a repaint.
 * paintEvent works from back to front: the glow over the whole view, then the image, the shading
 * and the rim, all three clipped to the disk's circle.
 */
#include "ui/moon/moon_phase_photo_disk.h"

#include "ui/moon/moon_phase_painter.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

MoonPhasePhotoDisk::MoonPhasePhotoDisk(qreal diameter, qreal illumination, double ageDays, bool isDark,
                                       qreal photoScale, QWidget* parent)
    : QWidget(parent), m_diameter(diameter), m_illumination(illumination), m_ageDays(ageDays), m_isDark(isDark),
      m_photoScale(photoScale) {
    setAttribute(Qt::WA_TranslucentBackground);
    applySize();
}

void MoonPhasePhotoDisk::setPhase(qreal illumination, double ageDays) {
    if (illumination == m_illumination && ageDays == m_ageDays) return;
    m_illumination = illumination;
    m_ageDays = ageDays;
    update();
}

void MoonPhasePhotoDisk::setDark(bool isDark) {
    if (isDark == m_isDark) return;
    m_isDark = isDark;
    applySize();
    update();
}

void MoonPhasePhotoDisk::applySize() {
    // Rounded up so that a fractional side is not cut off: a diameter of 72.5 gives 73 in the
    // light theme and, from 100.5, 101 in the dark one.
    const int side = static_cast<int>(std::ceil(viewSide(m_diameter, m_isDark)));
    setFixedSize(side, side);
    updateGeometry();
}

QSize MoonPhasePhotoDisk::sizeHint() const {
    const int side = static_cast<int>(std::ceil(viewSide(m_diameter, m_isDark)));
    return {side, side};
}

void MoonPhasePhotoDisk::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF view = rect();
    if (hasGlow()) MoonDiskGlowPainter{m_isDark, m_illumination}.paint(painter, view);

    const QRectF disk(view.center().x() - m_diameter / 2, view.center().y() - m_diameter / 2, m_diameter, m_diameter);
    QPainterPath clip;
    clip.addEllipse(disk);
    painter.save();
    painter.setClipPath(clip);
    // Counted in device pixels to keep the image sharp on a scaled screen: 72 at a ratio of 1.5
    // asks for 108.
    const int px = static_cast<int>(std::ceil(m_diameter * devicePixelRatioF()));
    painter.drawImage(disk, moonNearSideImage(px, m_photoScale));
    MoonPhaseUnlitOverlayPainter{m_illumination, m_ageDays, m_isDark}.paint(painter, disk);
    MoonDiskRimPainter{m_isDark}.paint(painter, disk);
    painter.restore();
}
