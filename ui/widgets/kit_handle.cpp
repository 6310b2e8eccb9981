/*
 * Paints a small rounded bar that fills its whole widget, so the widget's size is the bar's size.
 * Whatever changes the style source, be it the variant or the pinned look, must run applySize and
 * then repaint. The style comes from the pinned look if there is one, and otherwise from the look
 * in force for the widget.
 */
#include "ui/widgets/kit_handle.h"

#include "ui/theme/look.h"

#include <QPainter>

KitHandleStyle KitHandleStyle::of(const Look& look, const QString& variant) {
    const LookPart part(look, "handle", variant);
    KitHandleStyle s;
    s.width = part.length("width");
    s.height = part.length("height");
    s.radius = part.length("radius");
    s.color = part.color("color");
    return s;
}

QStringList KitHandle::variants() {
    return {QStringLiteral("notice"),      QStringLiteral("home"),
            QStringLiteral("surahIndex"),  QStringLiteral("surahIndexCompact"),
            QStringLiteral("adhkarSheet"), QStringLiteral("asmaAbout")};
}

KitHandle::KitHandle(QString variant, QWidget* parent) : QWidget(parent), m_variant(std::move(variant)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    applySize();
}

void KitHandle::setVariant(QString variant) {
    if (variant == m_variant) return;
    m_variant = std::move(variant);
    applySize();
    // Two variants may share a size and differ in colour, and then resizing alone would cause no
    // repaint.
    update();
}

void KitHandle::setLook(const Look* look) {
    // Only the pointer is kept, so the look must outlive its use here; nullptr goes back to the
    // widget's own.
    m_pinned = look;
    applySize();
    update();
}

void KitHandle::applySize() {
    const KitHandleStyle& s = style();
    setFixedSize(qRound(s.width), qRound(s.height));
}

const KitHandleStyle& KitHandle::style() const { return m_style.of(m_pinned ? *m_pinned : Look::of(this), m_variant); }

void KitHandle::paintEvent(QPaintEvent*) {
    const KitHandleStyle& s = style();
    // Dividing by 2.0 keeps the half pixel: a height of 5 gives 2.5.
    const qreal r = s.radius < 0 ? height() / 2.0 : s.radius;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(s.color);
    p.drawRoundedRect(QRectF(rect()), r, r);
}
