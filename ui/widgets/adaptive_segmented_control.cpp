/*
 * Draws equal choices from right to left and reports presses without moving the selection itself.
 * A press is matched against segmentRect and handed to onChanged; the selection moves when
 * setSelectedIndex is called, which restarts the fill animation. While that runs, paintEvent fades
 * the fill out of the previous segment and into the new one.
 */
#include "ui/widgets/adaptive_segmented_control.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_text_style.h"
#include "ui/theme/color_contrast.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

AdaptiveSegmentedControl::AdaptiveSegmentedControl(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(qCeil(m_options.height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Starting at the end value paints the initial selection at full strength, with no fade on
    // first show.
    m_fill.setValue(1);
    connect(&m_fill, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    setAccessibleName(m_options.labels.join(QStringLiteral("، ")));
}

// trueBlack matters only together with dark; the light palette ignores it.
AdaptiveSegmentedControl::Palette AdaptiveSegmentedControl::paletteFor(bool dark, bool trueBlack) {
    if (!dark) return {argb(0xFFFAF8F2), withOpacity(argb(0xFF2E251B), 0.28), argb(0xFF3D5558)};
    return {trueBlack ? argb(0xFF0A0A0A) : argb(0xFF1E1C18), withOpacity(Qt::white, 0.18),
            trueBlack ? argb(0xFFB0B0B0) : argb(0xFFB0ACA2)};
}

// The old index has to be saved before it is overwritten, since paintEvent fades that segment out.
// Resetting the fill to 0 gives each change the full duration, even when it interrupts another.
// onChanged is not called from here, so an owner may call this inside its own callback.
void AdaptiveSegmentedControl::setSelectedIndex(int index) {
    if (index == m_options.selectedIndex) return;
    m_previous = m_options.selectedIndex;
    m_options.selectedIndex = index;
    m_fill.setValue(0);
    m_fill.forward();
}

QSize AdaptiveSegmentedControl::sizeHint() const { return {qMax(1, count()) * 80, qCeil(m_options.height)}; }

// With a width of 300 and three labels, index 0 starts at x = 200 and index 2 at x = 0. Hit
// testing, fills, separators and labels all take their place from here.
QRectF AdaptiveSegmentedControl::segmentRect(int index) const {
    const int n = qMax(1, count());
    const qreal w = qreal(width()) / n;
    // Right to left: segment 0 at the right end.
    return QRectF(width() - (index + 1) * w, 0, w, height());
}

// Contrast is measured against the full fill, not the blend of a running fade, so a label changes
// colour at once when the selection moves.
QColor AdaptiveSegmentedControl::labelColor(int index) const {
    const bool dark = AppColors::isDark(this);
    const Palette pal = paletteFor(dark, AppColors::trueBlack());
    const QColor fill = m_options.selectedFill.isValid() ? m_options.selectedFill : argb(AppColors::kAccentGold);
    if (index == m_options.selectedIndex) {
        const QColor c = m_options.selectedLabelColor;
        return contrastRatio(c, fill) < 4.5 ? inkOn(fill) : c;
    }
    const QColor c = m_options.unselectedLabelColor.isValid() ? m_options.unselectedLabelColor : pal.defaultUnselected;
    return contrastRatio(c, pal.track) < 3.0 ? pal.defaultUnselected : c;
}

void AdaptiveSegmentedControl::changeEvent(QEvent* e) {
    // Colours are looked up on each paint and not stored, so a repaint is enough to follow a new
    // palette.
    if (e->type() == QEvent::PaletteChange) update();
    QWidget::changeEvent(e);
}

void AdaptiveSegmentedControl::paintEvent(QPaintEvent*) {
    const bool dark = AppColors::isDark(this);
    const Palette pal = paletteFor(dark, AppColors::trueBlack());
    const QColor fill = m_options.selectedFill.isValid() ? m_options.selectedFill : argb(AppColors::kAccentGold);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(track, radius, radius);
    p.fillPath(shape, pal.track);

    const qreal t = m_fill.curved(QEasingCurve::OutCubic, QEasingCurve::OutCubic);
    p.save();
    // The clip cuts the square corners of the end segments to the rounded track. It is lifted
    // before the outline, which would otherwise lose the outer half of its stroke.
    p.setClipPath(shape);
    for (int i = 0; i < count(); ++i) {
        // At t = 0.25 the new segment has a quarter of the fill's alpha and the previous one three
        // quarters; at t = 1 the previous one is skipped.
        qreal level = i == m_options.selectedIndex ? t : (i == m_previous ? 1 - t : 0);
        if (level > 0) p.fillRect(segmentRect(i), withOpacity(fill, fill.alphaF() * level));
    }
    p.restore();
    p.setPen(QPen(pal.outline, 1));
    // Segment 0 is left out because its right edge is the end of the track. At a width of 300 with
    // three labels the lines fall at 200 and 100.
    for (int i = 1; i < count(); ++i) {
        // The start side of segment i (its right edge, right to left).
        const qreal x = segmentRect(i).right();
        p.drawLine(QPointF(x, track.top()), QPointF(x, track.bottom()));
    }
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);

    AppTextStyle style;
    style.families = {AppFonts::interface, AppFonts::interfaceLatin};
    style.size = m_options.fontSize.value_or(13);
    style.weight = m_options.fontWeight;
    style.height = 1.1;
    const QFont base = style.font();
    QTextOption option(Qt::AlignCenter);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::RightToLeft);
    for (int i = 0; i < count(); ++i) {
        const QRectF box = segmentRect(i).adjusted(6, 0, -6, 0);
        QFont font = base;
        const qreal natural = QFontMetricsF(font).horizontalAdvance(m_options.labels[i]);
        // Shrinks a label that is too wide in proportion: 120 wide in a box of 88 at size 13 gives
        // about 9.5. Each label starts again from the base font, so a long one does not shrink the
        // others.
        if (natural > box.width() && natural > 0) setLogicalPixelSize(font, style.size * box.width() / natural);
        p.setFont(font);
        p.setPen(labelColor(i));
        p.drawText(box, m_options.labels[i], option);
    }
}

void AdaptiveSegmentedControl::mousePressEvent(QMouseEvent* e) {
    for (int i = 0; i < count(); ++i) {
        // The choice is made on press, not on release. Neighbours share an edge and contains
        // accepts edges, so a press exactly on one goes to the lower index.
        if (segmentRect(i).contains(e->position())) {
            if (m_options.onChanged) m_options.onChanged(i);
            return;
        }
    }
}
