/*
 * Draws two thin vertical lines beside a mushaf page: the crease at the spine and a soft line off
 * the opposite edge. For the crease, margin() finds the line's ends and the gutter's width,
 * blending from the text block to the printed frame as the reveal grows. paint() uses that width
 * only to decide whether there is a gutter; the line itself stands at x 0. Both lines fade out at
 * their ends through a vertical gradient.
 */
#include "features/quran_base/view/frame/mushaf_crease.h"

#include "features/quran_base/view/palettes/mushaf_palette.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

double channel(double c) {
    c /= 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Weighted sum of linearised channels, 0 for black and 1 for white. The 0.002 limit in of() falls
// between grey 6 (about 0.0018) and grey 7 (about 0.0021), so only near-black paper gets the white
// line.
double luminance(const QColor& c) {
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

bool isNaN(double v) { return std::isnan(v); }

}  // namespace

MushafCreaseInks MushafCreaseInks::of(const MushafPalette& palette) {
    QColor band;
    if (palette.isDark) {
        band = luminance(palette.background) < 0.002 ? QColor(255, 255, 255) : QColor(0, 0, 0);
        band.setAlphaF(luminance(palette.background) < 0.002 ? 0.075 : 0.55);
    } else {
        const QColor bg = palette.background;
        const QColor brown(0x3A, 0x28, 0x12);
        // Moves a channel 62% of the way to the brown: a paper red of 255 becomes 255 − 197 ·
        // 0.62, rounded to 133.
        auto mix = [](int a, int b) { return int(std::lround(a + (b - a) * 0.62)); };
        band = QColor(mix(bg.red(), brown.red()), mix(bg.green(), brown.green()), mix(bg.blue(), brown.blue()));
        band.setAlphaF(0.22);
        return {band, QPainter::CompositionMode_Multiply};
    }
    return {band};
}

double MushafCreaseInsets::of(int page) const {
    // Page 0 must be turned away here, or page − 1 would wrap to a huge index.
    if (page < 1 || page > 602 || size_t(page) > m_table.size()) return 0;
    return std::max(0, m_table[size_t(page) - 1] - 6);
}

MushafCreasePainter::Margin MushafCreasePainter::margin(const QSizeF& size) const {
    const double t = geometry ? reveal : 0;
    const QRectF body = geometry && (t > 0 || isNaN(t)) ? geometry->rectFromBody(bodyRect, t) : bodyRect;
    // The inset is in units of a body 3904 wide: 100 units on a body 400 wide add about 10.2.
    const double a = fromSpine(size, spineLeft ? body.left() : body.right()) + extraMargin * body.width() / 3904;
    const double opacity = geometry ? printFrameOpacity(t) : 0;
    // NaN fails the > test, so it is let through by name and makes the margin NaN, which the
    // negated comparisons in paint() then refuse.
    if (opacity > 0 || isNaN(opacity)) {
        const PrintMat3 m = geometry->canvasToPage(t);
        const double ex = geometry->layout().spineEdge(spineLeft) + (spineLeft ? 276 : -276);
        double c = fromSpine(size, m.apply(QPointF(ex, 3645.5)).x());
        // The frame's margin is capped at the text block's own, so the blend can narrow the gutter
        // but not widen it.
        if (a < c) c = a;
        const double yTop = m.apply(QPointF(ex, 548)).y();
        const double yBottom = m.apply(QPointF(ex, 6736)).y();
        return {body.bottom() + (yBottom - body.bottom()) * opacity, body.top() + (yTop - body.top()) * opacity,
                a + (c - a) * opacity};
    }
    return {bodyRect.bottom(), bodyRect.top(), a};
}

void MushafCreasePainter::paint(QPainter& painter, const QSizeF& size) const {
    const double s = 1 - fade;
    if (!(s > 0) || !(size.width() > 0) || !(size.height() > 0)) return;
    const Margin m = margin(size);
    if (!(m.width > 1) || !(m.bottom > m.top)) return;
    // The partner page, whose spine is on its right, draws nothing, so the
    // spine carries exactly one line.
    if (!spineLeft || inks.band.alpha() == 0) return;
    const double height = m.bottom - m.top;
    // Each end fades over 6% of the height, held between 8 and 48, so heights above 800 stay at
    // 48.
    const double f = std::clamp(height * 0.06, 8.0, 48.0);
    const QRectF band(0, m.top, hairline, height);
    QColor colour = inks.band;
    colour.setAlphaF(inks.band.alphaF() * s);
    QLinearGradient g(band.topLeft(), band.bottomLeft());
    QColor clear = colour;
    clear.setAlpha(0);
    g.setColorAt(0, clear);
    g.setColorAt(f / height, colour);
    g.setColorAt(1 - f / height, colour);
    g.setColorAt(1, clear);
    painter.save();
    painter.setCompositionMode(inks.blend);
    painter.fillRect(band, g);
    painter.restore();
}

double MushafEdgeLinePainter::lineX(const QSizeF& size) const {
    const double gap = std::clamp(pageRect.width() * 0.022, 4.0, 14.0);
    if (rightSide) {
        const double room = size.width() - pageRect.right() - width;
        return room > 0 ? pageRect.right() + std::min(gap, room) : pageRect.right() - 1 - width / 2;
    }
    // Here room is also the x at which the line would touch the page, so the gap is taken off it.
    const double room = pageRect.left() - width;
    return room > 0 ? room - std::min(gap, room) : pageRect.left() - width + 1;
}

void MushafEdgeLinePainter::paint(QPainter& painter, const QSizeF& size) const {
    const double x = lineX(size);
    const QRectF line(QPointF(x, pageRect.top()), QPointF(x + width, pageRect.bottom()));
    QLinearGradient g(line.topLeft(), line.bottomLeft());
    QColor clear = colour;
    clear.setAlpha(0);
    g.setColorAt(0, clear);
    g.setColorAt(0.18, colour);
    g.setColorAt(0.82, colour);
    g.setColorAt(1, clear);
    painter.fillRect(line, g);
}

QColor mushafEdgeLineColour(const QColor& accent, bool dark) {
    QColor c = accent;
    c.setAlphaF(dark ? 0.3 : 0.45);
    return c;
}
