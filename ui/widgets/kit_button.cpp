/*
 * Paints a push button whose shape, colors and fonts come from a look variant, while
 * QAbstractButton handles the clicking. The style is read from a pinned look if one is set,
 * otherwise from the look found for the widget. Painting goes from the fill to the pressed veil,
 * then the focus ring or border, and last the label, alone or with a glyph beside it.
 */
#include "ui/widgets/kit_button.h"

#include "ui/theme/color_contrast.h"
#include "ui/theme/look.h"
#include "ui/widgets/fa_icon.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// A negative radius means fully rounded ends: a box 40 high gets a radius of 20.
QPainterPath outline(const QRectF& box, qreal radius) {
    const qreal r = radius < 0 ? box.height() / 2 : radius;
    QPainterPath path;
    path.addRoundedRect(box, r, r);
    return path;
}

// A fully clear fill paints nothing, whatever the lift and sink. With both at zero the fill is
// flat; otherwise it runs from a mix with white at the top to a mix with black at the bottom.
void fillShape(QPainter& p, const QPainterPath& shape, const QRectF& box, const QColor& fill, const KitButtonStyle& s) {
    if (fill.alpha() == 0) return;
    if (s.fillLift == 0 && s.fillSink == 0) {
        p.fillPath(shape, fill);
        return;
    }
    QLinearGradient wash(box.topLeft(), box.bottomLeft());
    wash.setColorAt(0, mixColors(fill, Qt::white, s.fillLift));
    wash.setColorAt(1, mixColors(fill, Qt::black, s.fillSink));
    p.fillPath(shape, wash);
}

}  // namespace

KitButtonStyle KitButtonStyle::of(const Look& look, const QString& variant) {
    const LookPart part(look, "button", variant);
    KitButtonStyle s;
    s.height = part.length("height");
    s.radius = part.length("radius");
    s.inset = part.length("inset");
    s.focusInset = part.length("focusInset");
    s.labelInset = part.length("labelInset");
    s.hintPadding = part.length("hintPadding");
    s.borderWidth = part.length("borderWidth");
    s.focusWidth = part.length("focusWidth");
    s.fillLift = part.length("fillLift");
    s.fillSink = part.length("fillSink");
    s.glyphSize = part.length("glyphSize");
    s.glyphGap = part.length("glyphGap");
    s.fill = part.color("fill");
    s.downFill = part.color("downFill");
    s.downVeil = part.color("downVeil");
    s.border = part.color("border");
    s.focusBorder = part.color("focusBorder");
    s.ink = part.color("ink");
    s.label = part.font("label");
    return s;
}

QStringList KitButton::variants() {
    return {QStringLiteral("sheetPrimary"),   QStringLiteral("sheetOutlined"),   QStringLiteral("sheetText"),
            QStringLiteral("releasePrimary"), QStringLiteral("releaseOutlined"), QStringLiteral("readerPrimary"),
            QStringLiteral("readerLink"),     QStringLiteral("goldLink")};
}

KitButton::KitButton(QString variant, const QString& text, QWidget* parent)
    : QAbstractButton(parent), m_variant(std::move(variant)) {
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // m_variant must be set before this call, since style() looks the style up by it.
    const KitButtonStyle& s = style();
    setFont(s.label);
    setFixedHeight(qRound(s.height));
}

// The pointer is kept, not a copy, so the look must outlive its use here. Null goes back to the
// look found for the widget. The height fixed in the constructor does not change.
void KitButton::setLook(const Look* look) {
    m_pinned = look;
    setFont(style().label);
    update();
}

void KitButton::setGlyph(std::optional<FaGlyph> glyph) {
    m_glyph = glyph;
    update();
}

const KitButtonStyle& KitButton::style() const { return m_style.of(m_pinned ? *m_pinned : Look::of(this), m_variant); }

QSize KitButton::sizeHint() const {
    const KitButtonStyle& s = style();
    // hintPadding is the total for both sides: a label 90 wide with a padding of 40 asks for 130.
    return {QFontMetrics(s.label).horizontalAdvance(text()) + qRound(s.hintPadding), height()};
}

// Lets a layout make the button narrower than its label, which paintEvent() then elides when there
// is no glyph.
QSize KitButton::minimumSizeHint() const { return {48, height()}; }

void KitButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) update();
    QAbstractButton::changeEvent(event);
}

void KitButton::paintEvent(QPaintEvent*) {
    const KitButtonStyle& s = style();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(s.inset, s.inset, -s.inset, -s.inset);
    const QPainterPath shape = outline(box, s.radius);
    fillShape(p, shape, box, isDown() ? s.downFill : s.fill, s);
    // The veil goes over the fill but under the outline and the label, so those keep their full
    // color.
    if (isDown() && s.downVeil.alpha() > 0) p.fillPath(shape, s.downVeil);
    // The focus ring takes the place of the border and has its own inset. With a negative radius
    // its rounding follows the ring's height, not the fill's.
    if (hasFocus()) {
        const QRectF ring = QRectF(rect()).adjusted(s.focusInset, s.focusInset, -s.focusInset, -s.focusInset);
        p.setPen(QPen(s.focusBorder, s.focusWidth));
        p.drawPath(outline(ring, s.radius));
    } else if (s.borderWidth > 0 && s.border.alpha() > 0) {
        p.setPen(QPen(s.border, s.borderWidth));
        p.drawPath(shape);
    }
    p.setPen(s.ink);
    p.setFont(s.label);
    if (m_glyph) {
        paintLabelAndGlyph(p, s, *m_glyph);
        return;
    }
    const QRectF textBox = box.adjusted(s.labelInset, 0, -s.labelInset, 0);
    p.drawText(textBox, Qt::AlignCenter,
               QFontMetrics(s.label).elidedText(text(), Qt::ElideRight, int(textBox.width())));
}

// The label and the glyph after it in reading order, centred as one run on
// whole pixels.
void KitButton::paintLabelAndGlyph(QPainter& p, const KitButtonStyle& s, FaGlyph glyph) {
    const int textWidth = QFontMetrics(s.label).horizontalAdvance(text());
    const int glyphSize = qRound(s.glyphSize);
    const int gap = qRound(s.glyphGap);
    // In a button 200 wide, a label of 80, a gap of 8 and a glyph of 16 make a run of 104 that
    // starts at 48. Left to right, the label is at 48 and the glyph at 136; right to left, the
    // glyph is at 48 and the label at 72.
    const int start = (width() - (textWidth + gap + glyphSize)) / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int textLeft = rtl ? start + glyphSize + gap : start;
    const int glyphLeft = rtl ? start : start + textWidth + gap;
    p.drawText(QRect(textLeft, 0, textWidth, height()), Qt::AlignCenter, text());
    FaIcon::paint(p, QRectF(glyphLeft, (height() - glyphSize) / 2.0, glyphSize, glyphSize), glyph, glyphSize, s.ink);
}
