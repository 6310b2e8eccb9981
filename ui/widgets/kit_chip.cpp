/*
 * Sizes and paints a checkable label whose measurements and colours come from the look tables.
 * Both sizeHint and paintEvent read the same resolved style, so the room reserved for padding,
 * glyph and text matches what is drawn. The setters ask for a new layout because text and glyph
 * both change the width. Checked, pressed and focus states are read from the button base class at
 * each paint.
 */
#include "ui/widgets/kit_chip.h"

#include "ui/widgets/kit_leading_glyph.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

KitChipStyle KitChipStyle::of(const Look& look, const QString& variant) {
    const LookPart part(look, "chip", variant);
    KitChipStyle s;
    s.minHeight = part.length("minHeight");
    s.padX = part.length("padX");
    s.padY = part.length("padY");
    s.inset = part.length("inset");
    s.radius = part.length("radius");
    s.borderWidth = part.length("borderWidth");
    s.focusBorderWidth = part.length("focusBorderWidth");
    s.pressedDarker = part.length("pressedDarker");
    s.glyphSize = part.length("glyphSize");
    s.glyphGap = part.length("glyphGap");
    s.fill = part.color("fill");
    s.checkedFill = part.color("checkedFill");
    s.border = part.color("border");
    s.checkedBorder = part.color("checkedBorder");
    s.focusBorder = part.color("focusBorder");
    s.ink = part.color("ink");
    s.checkedInk = part.color("checkedInk");
    s.label = part.font("label");
    return s;
}

QStringList KitChip::variants() { return {QStringLiteral("corpusLetter"), QStringLiteral("corpusForm")}; }

KitChip::KitChip(QString variant, const QString& text, QWidget* parent)
    : QAbstractButton(parent), m_variant(std::move(variant)) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The style lookup needs m_variant, which the initialiser list has already set.
    setFont(style().label);
    setLabel(text);
}

// Keeps the accessible name equal to the text; calling setText alone would leave the earlier name
// in place.
void KitChip::setLabel(const QString& text) {
    setText(text);
    setAccessibleName(text);
    updateGeometry();
}

void KitChip::setGlyph(std::optional<FaGlyph> glyph) {
    m_glyph = glyph;
    updateGeometry();
    update();
}

QSize KitChip::sizeHint() const {
    const KitChipStyle& s = style();
    const QFontMetrics fm(s.label);
    // Size and gap are rounded as one sum: 12.4 and 6.3 give 19, where rounding each would give
    // 18.
    const int glyph = m_glyph ? qRound(s.glyphSize + s.glyphGap) : 0;
    // With a least height of 36 and padY of 6, a 20-pixel line gives 32 and is raised to 36, while
    // a 28-pixel line gives 40.
    const int height = std::max(qRound(s.minHeight), fm.height() + qRound(2 * s.padY));
    return {fm.horizontalAdvance(text()) + glyph + qRound(2 * s.padX), height};
}

void KitChip::paintEvent(QPaintEvent*) {
    const KitChipStyle& s = style();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(s.inset, s.inset, -s.inset, -s.inset);
    // Half the inset box, not the widget: 40 high with an inset of 2 gives a radius of 18.
    const qreal r = s.radius < 0 ? box.height() / 2 : s.radius;
    const bool checked = isChecked();
    const QColor fill = checked ? s.checkedFill : s.fill;
    // Focus outranks checked for the border, while fill and ink go on showing the checked state.
    const QColor border = hasFocus() ? s.focusBorder : checked ? s.checkedBorder : s.border;
    const qreal width = hasFocus() ? s.focusBorderWidth : s.borderWidth;
    // A pen of width 0 would still draw a hairline, so no border means no pen at all.
    p.setPen(width > 0 && border.alpha() > 0 ? QPen(border, width) : QPen(Qt::NoPen));
    p.setBrush(isDown() ? fill.darker(qRound(s.pressedDarker)) : fill);
    p.drawRoundedRect(box, r, r);
    const QColor ink = checked ? s.checkedInk : s.ink;
    // The helper draws with the same painter, so the label's font and pen are set after it
    // returns; the label is centred in the rectangle it hands back.
    const QRectF label = paintLeadingGlyph(p, *this, m_glyph, s.padX, s.glyphSize, s.glyphGap, ink);
    p.setFont(s.label);
    p.setPen(ink);
    p.drawText(label, Qt::AlignCenter | Qt::TextSingleLine, text());
}
