/*
 * Sizes and draws a button by hand on top of QAbstractButton, from options fixed at construction.
 * The size hint and the painting measure the label with the same font, so the space asked for
 * matches what is drawn. Mouse presses go to the ripple and then to the base class, whose clicked
 * signal runs the owner's callback; without a callback the button starts out disabled.
 */
#include "ui/widgets/adaptive_button.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_text_style.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

constexpr qreal kGlyphSize = 16;
constexpr qreal kGlyphGap = 8;

}  // namespace

AdaptiveButton::AdaptiveButton(Options options, QWidget* parent)
    : QAbstractButton(parent), m_options(std::move(options)), m_ink(this) {
    // From here on only m_options may be read, as the parameter has been moved from.
    setText(m_options.label);
    setAccessibleName(m_options.label);
    setCursor(Qt::PointingHandCursor);
    setEnabled(bool(m_options.onPressed));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_options.onPressed) m_options.onPressed();
    });
    if (m_options.width && m_options.height) {
        setFixedSize(qCeil(*m_options.width), qCeil(*m_options.height));
    } else {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
}

QFont AdaptiveButton::labelFont() const {
    AppTextStyle s;
    s.families = {AppFonts::interface, AppFonts::interfaceLatin};
    s.size = m_options.fontSize;
    s.weight = 800;
    return s.font();
}

// Adds the label, the glyph and the gap between them, which counts only when both are there, and
// rounds up so that a fraction of a pixel cannot cut the text. A label 40.3 wide with a glyph
// needs 40.3 + 16 + 8 = 64.3, so 65, and with the default padding 97.
QSize AdaptiveButton::sizeHint() const {
    if (m_options.width && m_options.height) return {qCeil(*m_options.width), qCeil(*m_options.height)};
    const QFontMetricsF fm(labelFont());
    qreal w = m_options.label.isEmpty() ? 0 : fm.horizontalAdvance(m_options.label);
    if (m_options.glyph) w += kGlyphSize + (m_options.label.isEmpty() ? 0 : kGlyphGap);
    const qreal h = qMax(fm.height(), m_options.glyph ? kGlyphSize : 0.0);
    const QMargins& p = m_options.padding;
    return {qCeil(w) + p.left() + p.right(), qCeil(h) + p.top() + p.bottom()};
}

// Prominent is tested first and so wins when both flags are set. The dark fills other than the
// prominent one are translucent and let the background through, while their light counterparts are
// opaque.
AdaptiveButton::Colors AdaptiveButton::colorsFor(bool dark, bool prominent, bool subtle, const QColor& onSurface) {
    const QColor accent = argb(AppColors::kAccentGold);
    Colors c;
    c.content = prominent ? QColor(Qt::white) : subtle ? withOpacity(onSurface, 0.66) : accent;
    if (prominent)
        c.fill = accent;
    else if (subtle)
        c.fill = dark ? withOpacity(Qt::white, 0.08) : argb(0xFFEDE8DD);
    else
        c.fill = dark ? withOpacity(accent, 0.16) : argb(0xFFF8EEDB);
    c.outline = prominent ? QColor(Qt::transparent) : withOpacity(accent, dark ? 0.34 : 0.28);
    return c;
}

void AdaptiveButton::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::of(this);
    const Colors c = colorsFor(theme.dark, m_options.prominent, m_options.subtle, theme.onSurface);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Set before the drawing starts, so that fill, outline and text fade alike.
    if (!isEnabled()) p.setOpacity(0.5);
    // The half-pixel inset puts a 1 px stroke on pixel centres, so it stays sharp and is not
    // clipped at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(r, m_options.radius, m_options.radius);
    p.fillPath(shape, c.fill);
    // The ripple comes after the fill, which would otherwise hide it, and before the label, which
    // it would otherwise tint.
    m_ink.paint(p, shape, withOpacity(c.content, 0.16));
    if (c.outline.alpha() > 0) {
        p.setPen(QPen(c.outline, 1));
        p.drawPath(shape);
    }
    if (hasFocus()) {
        p.setPen(QPen(withOpacity(argb(AppColors::kAccentGold), 0.9), 1.5));
        p.drawPath(shape);
    }
    const QFont font = labelFont();
    const QFontMetricsF fm(font);
    const qreal textW = m_options.label.isEmpty() ? 0 : fm.horizontalAdvance(m_options.label);
    const qreal glyphW = m_options.glyph ? kGlyphSize + (textW > 0 ? kGlyphGap : 0) : 0;
    // When the content is too wide only the label gives way. With 99 available, a label of 120 and
    // 24 for glyph and gap, the total is 99 and the label is elided to 75.
    const qreal total = qMin(textW + glyphW, r.width());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    qreal x = r.center().x() - total / 2;
    // The glyph comes first in reading order.
    if (m_options.glyph) {
        const qreal gx = rtl ? x + total - kGlyphSize : x;
        FaIcon::paint(p, QRectF(gx, r.center().y() - kGlyphSize / 2, kGlyphSize, kGlyphSize), *m_options.glyph,
                      kGlyphSize, c.content);
        // Right to left the glyph sits at the right end and the label starts at x itself, so only
        // the other direction moves x past the glyph.
        if (!rtl) x += glyphW;
    }
    if (textW > 0) {
        p.setFont(font);
        p.setPen(c.content);
        const QString text = fm.elidedText(m_options.label, Qt::ElideRight, total - glyphW);
        QTextOption option(Qt::AlignCenter);
        // The box can be exactly as wide as the text, so without this a rounding difference could
        // break a label of several words onto a second line.
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(layoutDirection());
        p.drawText(QRectF(x, r.top(), total - glyphW, r.height()), text, option);
    }
}

void AdaptiveButton::mousePressEvent(QMouseEvent* e) {
    m_ink.press(e->position());
    QAbstractButton::mousePressEvent(e);
}

void AdaptiveButton::mouseReleaseEvent(QMouseEvent* e) {
    // Must come before the base call: that call can emit clicked, and if the callback deletes the
    // button, m_ink is gone afterwards.
    m_ink.release();
    QAbstractButton::mouseReleaseEvent(e);
}
