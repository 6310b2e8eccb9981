#include "ui/widgets/kit_divider.h"

#include <QPainter>

KitDividerStyle KitDividerStyle::of(const Look& look, const QString& variant) {
    const QString at = QStringLiteral("divider.") + variant + QLatin1Char('.');
    KitDividerStyle s;
    s.height = look.length(at + QStringLiteral("height"));
    s.top = look.length(at + QStringLiteral("top"));
    s.thickness = look.length(at + QStringLiteral("thickness"));
    s.startInset = look.length(at + QStringLiteral("startInset"));
    s.endInset = look.length(at + QStringLiteral("endInset"));
    s.color = look.color(at + QStringLiteral("color"));
    return s;
}

QStringList KitDivider::variants() {
    return {QStringLiteral("recitationList"), QStringLiteral("recitationSheet"), QStringLiteral("reciterRow"),
            QStringLiteral("settingsPanel"), QStringLiteral("studyRows")};
}

KitDivider::KitDivider(QString variant, QWidget* parent) : QWidget(parent), m_variant(std::move(variant)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(qRound(style().height));
}

// Drawn without antialiasing, so that a hairline stays one sharp pixel.
void KitDivider::paintEvent(QPaintEvent*) {
    const KitDividerStyle& s = style();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal left = rtl ? s.endInset : s.startInset;
    QPainter p(this);
    p.fillRect(QRectF(left, s.top, qMax(0.0, width() - s.startInset - s.endInset), s.thickness), s.color);
}
