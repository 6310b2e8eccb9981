#include "ui/widgets/kit_badge.h"

#include <QPainter>

KitBadgeStyle KitBadgeStyle::of(const Look& look, const QString& variant) {
    const QString at = QStringLiteral("badge.") + variant + QLatin1Char('.');
    KitBadgeStyle s;
    s.size = look.length(at + QStringLiteral("size"));
    s.inset = look.length(at + QStringLiteral("inset"));
    s.borderWidth = look.length(at + QStringLiteral("borderWidth"));
    s.longAfter = look.length(at + QStringLiteral("longAfter"));
    s.fill = look.color(at + QStringLiteral("fill"));
    s.border = look.color(at + QStringLiteral("border"));
    s.ink = look.color(at + QStringLiteral("ink"));
    s.label = look.font(at + QStringLiteral("label"));
    s.longLabel = look.font(at + QStringLiteral("longLabel"));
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
    return m_text.size() > s.longAfter ? s.longLabel : s.label;
}

void KitBadge::paintEvent(QPaintEvent*) {
    const KitBadgeStyle& s = style();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor border = s.borderWidth > 0 ? s.border : QColor(Qt::transparent);
    p.setPen(border.alpha() > 0 ? QPen(border, s.borderWidth) : QPen(Qt::NoPen));
    p.setBrush(s.fill);
    p.drawEllipse(QRectF(rect()).adjusted(s.inset, s.inset, -s.inset, -s.inset));
    p.setPen(s.ink);
    p.setFont(labelFont());
    p.drawText(rect(), Qt::AlignCenter, m_text);
}
