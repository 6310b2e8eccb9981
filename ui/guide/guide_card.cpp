/*
 * Draws the pieces a tour's card is made of: the rounded panel, the step counter with its bar, and
 * the small text buttons, all coloured from one GuideInk. The caller gets that palette from
 * guideInkFor() and hands it to each piece; the panel and the counter keep a copy and the button
 * writes it into its style sheet, so a change of theme shows only in pieces built anew. The panel
 * paints itself once into a picture and then copies from it, while the counter is drawn afresh on
 * each paint.
 */
#include "ui/guide/guide_card.h"

#include "ui/guide/guide_paint.h"
#include "core/l10n/numerals.h"
#include "ui/theme/app_colors.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

GuideInk guideInkFor(const QWidget* context) {
    if (!AppColors::isDark(context))
        return {Qt::white, QColor::fromRgba(0x1A1A2C2E), QColor::fromRgba(0xFF5C7A7E), QColor::fromRgba(0xFF3D5558),
                QColor::fromRgba(0xFF1A2C2E)};
    if (AppColors::trueBlack())
        return {QColor::fromRgba(0xFF0A0A0A), QColor::fromRgba(0xFF1F1F1F), QColor::fromRgba(0xFFA3A3A3),
                QColor::fromRgba(0xFFB0B0B0), QColor::fromRgba(0xFFF0EDE6)};
    return {QColor::fromRgba(0xFF1E1C18), QColor::fromRgba(0xFF36342E), QColor::fromRgba(0xFFA29E94),
            QColor::fromRgba(0xFFB0ACA2), QColor::fromRgba(0xFFF0EDE6)};
}

void GuideCardFrame::mousePressEvent(QMouseEvent* e) { e->accept(); }

void GuideCardFrame::paintEvent(QPaintEvent* event) {
    // Drawn once for its size: the panel lies over the screen, and is
    // repainted wherever what is below it changes (a countdown each second).
    const qreal dpr = devicePixelRatioF();
    // The picture is checked against size and pixel ratio alone: m_ink never changes after
    // construction. A 300x200 panel at ratio 2 gets a 600x400 picture.
    if (m_picture.size() != size() * dpr || m_picture.devicePixelRatio() != dpr) {
        m_picture = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(dpr);
        m_picture.fill(Qt::transparent);
        QPainter q(&m_picture);
        q.setRenderHint(QPainter::Antialiasing);
        // The insets leave room for the shadow below: its widest layer (i = 3) reaches 3 px out at
        // the sides, 1 up and 5 down, so 1.5 px stay free at each edge.
        const QRectF r = QRectF(rect()).adjusted(4.5, 2.5, -4.5, -6.5);
        for (int i = 3; i >= 1; --i) {
            q.setPen(Qt::NoPen);
            q.setBrush(QColor(0, 0, 0, 14));
            q.drawRoundedRect(r.adjusted(-i, -i + 2, i, i + 2), 22 + i, 22 + i);
        }
        q.setBrush(m_ink.surface);
        q.setPen(QPen(m_ink.border, 1));
        q.drawRoundedRect(r, 22, 22);
    }
    QPainter p(this);
    for (const QRect& part : event->region()) drawGuideRows(p, QPoint(0, 0), m_picture, part);
}

GuideProgress::GuideProgress(int index, int count, GuideInk ink, QWidget* parent)
    : QWidget(parent), m_index(index), m_count(count), m_ink(ink) {
    setFixedHeight(26);
    setMinimumWidth(90);
    setObjectName(QStringLiteral("guideProgress"));
    setAccessibleName(text());
}

QString GuideProgress::text() const {
    return QCoreApplication::translate("GuideCard", "%1 من %2")
        .arg(formatNumerals(QString::number(m_index + 1)), formatNumerals(QString::number(m_count)));
}

void GuideProgress::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The counter is Arabic text in every interface language; laid out
    // in the application's direction an English window shows its parts
    // in the wrong order.
    p.setLayoutDirection(layoutDirection());
    QFont f = font();
    f.setPixelSize(12);
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(m_ink.progress);
    p.drawText(QRectF(0, 0, width(), 16), Qt::AlignCenter, text());
    const QRectF track(8, 19, width() - 16, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(guideGold(0.16));
    p.drawRoundedRect(track, 2, 2);
    // m_index counts from zero: the second step of four fills 100 * 2 / 4 = 50 px of a 100 px
    // track. The max() guards the division when the count is zero.
    const qreal w = track.width() * (m_index + 1) / std::max(1, m_count);
    QRectF fill = track;
    fill.setWidth(w);
    if (layoutDirection() == Qt::RightToLeft) fill.moveRight(track.right());
    p.setBrush(guideGold());
    p.drawRoundedRect(fill, 2, 2);
}

QPushButton* guideTextAction(const QString& label, bool emphasised, const GuideInk& ink, QWidget* parent) {
    auto* b = new QPushButton(label, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    // The colours go in with their alpha (HexArgb); a plain name() would drop it and turn the
    // faint gold fill solid.
    b->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:%2;border:%"
                                    "3;border-radius:14px;padding:5px 12px;"
                                    "font-size:13px;font-weight:600;}")
                         .arg(ink.title.name(QColor::HexArgb),
                              emphasised ? guideGold(0.10).name(QColor::HexArgb) : QStringLiteral("transparent"),
                              emphasised ? QStringLiteral("1px solid ") + guideGold(0.45).name(QColor::HexArgb)
                                         : QStringLiteral("none")));
    return b;
}
