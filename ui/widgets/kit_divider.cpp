/*
 * Paints a single filled line inside a widget of fixed height, with its position and colour taken
 * from the look tables. The height is read once, at construction, while the line's own
 * measurements are looked up at each paint. A colour set by the caller outranks the table's until
 * it is cleared.
 */
#include "ui/widgets/kit_divider.h"

#include <QPainter>

KitDividerStyle KitDividerStyle::of(const Look& look, const QString& variant) {
    const LookPart part(look, "divider", variant);
    KitDividerStyle s;
    s.height = part.length("height");
    s.top = part.length("top");
    s.thickness = part.length("thickness");
    s.startInset = part.length("startInset");
    s.endInset = part.length("endInset");
    s.color = part.color("color");
    return s;
}

QStringList KitDivider::variants() {
    return {QStringLiteral("recitationList"), QStringLiteral("recitationSheet"), QStringLiteral("reciterRow"),
            QStringLiteral("settingsPanel"),  QStringLiteral("glassMenu"),       QStringLiteral("studyRows")};
}

KitDivider::KitDivider(QString variant, QWidget* parent) : QWidget(parent), m_variant(std::move(variant)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(qRound(style().height));
}

void KitDivider::setColor(std::optional<QColor> color) {
    m_color = color;
    update();
}

// Drawn without antialiasing, so that a hairline stays one sharp pixel.
void KitDivider::paintEvent(QPaintEvent*) {
    const KitDividerStyle& s = style();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // With insets of 56 at the start and 16 at the end, a 300-pixel row is drawn from 16 to 244 in
    // right to left, and from 56 to 284 otherwise.
    const qreal left = rtl ? s.endInset : s.startInset;
    QPainter p(this);
    // Insets wider than the row would give a negative width; the clamp draws nothing instead.
    p.fillRect(QRectF(left, s.top, qMax(0.0, width() - s.startInset - s.endInset), s.thickness),
               m_color.value_or(s.color));
}
