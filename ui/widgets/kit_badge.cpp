/*
 * Paints a short label centred on a disc, with sizes, colors and fonts taken from the look for the
 * badge's variant. The constructor fixes the widget's size from that style, and painting asks for
 * the style again. The label's length decides which of two fonts is used.
 */
#include "ui/widgets/kit_badge.h"

#include <QPainter>

KitBadgeStyle KitBadgeStyle::of(const Look& look, const QString& variant) {
    const LookPart part(look, "badge", variant);
    KitBadgeStyle s;
    s.size = part.length("size");
    s.inset = part.length("inset");
    s.borderWidth = part.length("borderWidth");
    s.longAfter = part.length("longAfter");
    s.fill = part.color("fill");
    s.border = part.color("border");
    s.ink = part.color("ink");
    s.label = part.font("label");
    s.longLabel = part.font("longLabel");
    return s;
}

QStringList KitBadge::variants() { return {QStringLiteral("recitationPicker"), QStringLiteral("pageBookmark")}; }

KitBadge::KitBadge(QString variant, QString text, QWidget* parent)
    : QWidget(parent), m_variant(std::move(variant)), m_text(std::move(text)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(m_text);
    const int size = qRound(style().size);
    setFixedSize(size, size);
}

const QFont& KitBadge::labelFont() const {
    const KitBadgeStyle& s = style();
    // The limit itself still takes the normal face: with longAfter 2, "12" uses label and "123"
    // uses longLabel.
    return m_text.size() > s.longAfter ? s.longLabel : s.label;
}

void KitBadge::paintEvent(QPaintEvent*) {
    const KitBadgeStyle& s = style();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor border = s.borderWidth > 0 ? s.border : QColor(Qt::transparent);
    // Without a visible border the pen must be off, as QPainter would otherwise outline the disc.
    p.setPen(border.alpha() > 0 ? QPen(border, s.borderWidth) : QPen(Qt::NoPen));
    p.setBrush(s.fill);
    p.drawEllipse(QRectF(rect()).adjusted(s.inset, s.inset, -s.inset, -s.inset));
    p.setPen(s.ink);
    p.setFont(labelFont());
    p.drawText(rect(), Qt::AlignCenter, m_text);
}
