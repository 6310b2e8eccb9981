/*
 * Reads a pill's measures, colours and font from the look tables, then sizes and paints a widget
 * from them. The size hint and the painting both go through style(), so the room reserved for
 * label, glyph and padding matches what is drawn. Setters that can change the size also call
 * updateGeometry(), while a change of tone only repaints.
 */
#include "ui/widgets/kit_pill.h"

#include "ui/widgets/kit_leading_glyph.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

KitPillStyle KitPillStyle::of(const Look& look, const QString& variant) {
    const LookPart part(look, "pill", variant);
    KitPillStyle s;
    s.height = part.length("height");
    s.padX = part.length("padX");
    s.padY = part.length("padY");
    s.inset = part.length("inset");
    s.radius = part.length("radius");
    s.borderWidth = part.length("borderWidth");
    s.glyphSize = part.length("glyphSize");
    s.glyphGap = part.length("glyphGap");
    s.wholeMetrics = part.length("wholeMetrics");
    s.fill = part.color("fill");
    s.border = part.color("border");
    s.ink = part.color("ink");
    s.label = part.font("label");
    return s;
}

QStringList KitPill::variants() {
    return {QStringLiteral("hadithNumber"), QStringLiteral("reciterStat"),  QStringLiteral("asmaIndex"),
            QStringLiteral("asmaCitation"), QStringLiteral("asmaPosition"), QStringLiteral("asmaViewer"),
            QStringLiteral("cardFlag"),     QStringLiteral("homeOpenHint")};
}

KitPill::KitPill(QString variant, const QString& text, QWidget* parent)
    : QWidget(parent), m_variant(std::move(variant)), m_text(text) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
    setFont(style().label);
}

void KitPill::setText(const QString& text) {
    m_text = text;
    setAccessibleName(text);
    // The size policy is Fixed, so the layout must ask for the hint again or the new label would
    // keep the old width.
    updateGeometry();
    update();
}

void KitPill::setGlyph(std::optional<FaGlyph> glyph) {
    m_glyph = glyph;
    updateGeometry();
    update();
}

void KitPill::setTone(std::optional<QColor> tone, std::optional<QColor> ink) {
    m_tone = tone;
    m_ink = ink;
    update();
}

// Takes the hue from the tone and the alpha from the table: a tone at alpha 0.5 on a fill at alpha
// 0.1 is painted at 0.1.
QColor KitPill::toned(const QColor& part) const {
    if (!m_tone) return part;
    QColor c = *m_tone;
    c.setAlphaF(part.alphaF());
    return c;
}

QSize KitPill::sizeHint() const {
    const KitPillStyle& s = style();
    int advance = 0;
    int line = 0;
    if (s.wholeMetrics != 0) {
        const QFontMetrics fm(s.label);
        advance = fm.horizontalAdvance(m_text);
        line = fm.height();
    } else {
        const QFontMetricsF fm(s.label);
        // Rounding up keeps a fractional label from being cut: 40.2 becomes 41.
        advance = int(std::ceil(fm.horizontalAdvance(m_text)));
        line = int(std::ceil(fm.height()));
    }
    const int glyph = m_glyph ? qRound(s.glyphSize + s.glyphGap) : 0;
    const int height = s.height > 0 ? qRound(s.height) : line + qRound(2 * s.padY);
    return {advance + glyph + qRound(2 * s.padX), height};
}

void KitPill::paintEvent(QPaintEvent*) {
    const KitPillStyle& s = style();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(s.inset, s.inset, -s.inset, -s.inset);
    const qreal r = s.radius < 0 ? box.height() / 2 : s.radius;
    const QColor border = toned(s.border);
    // A QPen of width 0 still draws a one-pixel cosmetic line, so a variant without a border needs
    // NoPen.
    p.setPen(s.borderWidth > 0 && border.alpha() > 0 ? QPen(border, s.borderWidth) : QPen(Qt::NoPen));
    p.setBrush(toned(s.fill));
    p.drawRoundedRect(box, r, r);
    // The caller's ink wins, then the tone with its own alpha, then the table's ink.
    const QColor ink = m_ink.value_or(m_tone.value_or(s.ink));
    const QRectF label = paintLeadingGlyph(p, *this, m_glyph, s.padX, s.glyphSize, s.glyphGap, ink);
    p.setFont(s.label);
    p.setPen(ink);
    p.drawText(label, Qt::AlignCenter, m_text);
}
