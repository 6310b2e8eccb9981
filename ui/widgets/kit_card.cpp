/*
 * Resolves a card's colours and lengths from the look tables and paints a filled rounded rectangle
 * with an optional outline. Each paint asks for the style again, so a change of variant only has
 * to store the name and schedule a repaint.
 */
#include "ui/widgets/kit_card.h"

#include <QPainter>
#include <QPainterPath>

KitCardStyle KitCardStyle::of(const Look& look, const QString& variant) {
    const LookPart part(look, "card", variant);
    KitCardStyle s;
    s.radius = part.length("radius");
    s.borderWidth = part.length("borderWidth");
    s.fill = part.color("fill");
    s.border = part.color("border");
    return s;
}

QStringList KitCard::variants() {
    return {QStringLiteral("adhkarList"), QStringLiteral("calendarTable"), QStringLiteral("readerMenu"),
            QStringLiteral("studyRows"),  QStringLiteral("zakatDue"),      QStringLiteral("zakatNisab"),
            QStringLiteral("zakatPlain")};
}

KitCard::KitCard(QString variant, QWidget* parent) : QWidget(parent), m_variant(std::move(variant)) {}

void KitCard::setVariant(QString variant) {
    if (variant == m_variant) return;
    m_variant = std::move(variant);
    update();
}

void KitCard::paintEvent(QPaintEvent*) {
    const KitCardStyle& s = style();
    // A pen straddles its path: with a border of 1 the path lies 0.5 in, and the stroke covers
    // just the outermost pixel.
    const qreal half = s.borderWidth / 2;
    QPainter p(this);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), s.radius, s.radius);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(path, s.fill);
    // QPen treats width 0 as a one-pixel cosmetic line, so a borderless card must stop here.
    if (s.borderWidth <= 0) return;
    p.setPen(QPen(s.border, s.borderWidth));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}
