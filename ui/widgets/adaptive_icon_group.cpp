/*
 * Splits one capsule into equal segments and turns a click or key press into the action of the
 * segment it reaches. Painting, hit testing and the placing of custom icons divide the width the
 * same way, so a click lands on what is drawn there. A press records its segment and starts the
 * ink, and the release runs the action only on that same segment. The keyboard pick is a separate
 * index that focus entry resets and the arrows move.
 */
#include "ui/widgets/adaptive_icon_group.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/round_glyph_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

AdaptiveSegmentedIconActionGroup::AdaptiveSegmentedIconActionGroup(QList<AdaptiveIconButtonGroupItem> items,
                                                                   qreal width, qreal height, qreal glyphSize,
                                                                   QWidget* parent)
    : QWidget(parent), m_items(std::move(items)), m_glyphSize(glyphSize), m_ink(this) {
    setAttribute(Qt::WA_TranslucentBackground);
    setLayoutDirection(Qt::LeftToRight);
    setFixedSize(qCeil(width), qCeil(height));
    setCursor(Qt::PointingHandCursor);
    // A click runs its segment without taking the focus from the page.
    setFocusPolicy(m_items.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
    const QString tip = tooltipFor(m_items);
    if (!tip.isEmpty()) {
        setToolTip(tip);
        setAccessibleName(tip);
    }
    // The group becomes the Qt parent of the custom icons, so they are deleted with it and
    // resizeEvent can place them in its own coordinates.
    for (auto& item : m_items)
        if (item.customIcon) item.customIcon->setParent(this);
}

QString AdaptiveSegmentedIconActionGroup::tooltipFor(const QList<AdaptiveIconButtonGroupItem>& items) {
    QStringList labels;
    for (const auto& item : items)
        if (!item.label.isEmpty()) labels << item.label;
    return labels.join(QStringLiteral("، "));
}

// The count is at least 1 here, so an empty group does not divide by zero. With a width of 120 and
// three items, index 1 covers x from 40 to 80.
QRectF AdaptiveSegmentedIconActionGroup::segmentRect(int index) const {
    const int n = qMax(1, int(m_items.size()));
    const qreal w = qreal(width()) / n;
    return QRectF(index * w, 0, w, height());
}

// Clamps to the nearest segment instead of failing outside the widget: with three segments over
// 120, x = 120 gives 3 and becomes 2, and x = -5 becomes 0. Only an empty group gives -1, and y is
// not looked at.
int AdaptiveSegmentedIconActionGroup::indexAt(const QPointF& at) const {
    const int n = int(m_items.size());
    if (n == 0) return -1;
    return qBound(0, int(qFloor(at.x() / (qreal(width()) / n))), n - 1);
}

void AdaptiveSegmentedIconActionGroup::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    for (int i = 0; i < m_items.size(); ++i) {
        QWidget* icon = m_items[i].customIcon;
        if (!icon) continue;
        // A fixed-size drawing without a size hint keeps its own size.
        const QSize s = icon->sizeHint().isValid() ? icon->sizeHint() : icon->size();
        const QPointF c = segmentRect(i).center();
        icon->setGeometry(qRound(c.x() - s.width() / 2.0), qRound(c.y() - s.height() / 2.0), s.width(), s.height());
    }
}

void AdaptiveSegmentedIconActionGroup::paintEvent(QPaintEvent*) {
    const bool dark = AppColors::isDark(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    // Half the height turns both ends into semicircles: 44 high gives a radius of 22.
    const qreal r = qMin(999.0, height() / 2.0);
    capsule.addRoundedRect(rect(), r, r);
    p.fillPath(capsule, SolidChromeIconButton::neutralFill(dark));
    m_ink.paint(p, capsule, withOpacity(SolidChromeIconButton::neutralGlyph(dark), 0.14));
    for (int i = 0; i < m_items.size(); ++i) {
        const auto& item = m_items[i];
        // A custom icon is a child widget that paints itself. An item with neither icon nor glyph
        // stays blank but still takes clicks.
        if (item.customIcon || !item.glyph) continue;
        const qreal size = item.glyphSize.value_or(m_glyphSize);
        FaIcon::paint(p, segmentRect(i), *item.glyph, size, SolidChromeIconButton::neutralGlyph(dark));
    }
    if (focusedIndex() >= 0) {
        const QColor ring = dark ? QColor::fromRgba(AppColors::kAccentGold) : AppColors::accentMark(this);
        // The pen is 2 wide and reaches 1 beyond its path, so the inset of 2 keeps the ring inside
        // its own segment.
        const QRectF segment = segmentRect(m_focused).adjusted(2, 2, -2, -2);
        const qreal radius = segment.height() / 2;
        p.setPen(QPen(ring, 2.0));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(segment, radius, radius);
    }
}

void AdaptiveSegmentedIconActionGroup::keyPressEvent(QKeyEvent* e) {
    const int n = int(m_items.size());
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // The segments lie left to right in list order whatever the
        // reading direction, so the arrows move the way they point.
        const int next = m_focused + (e->key() == Qt::Key_Right ? 1 : -1);
        // At either end the pick does not wrap. The key goes on to QWidget, which ignores it, so a
        // parent can still use the arrow.
        if (next < 0 || next >= n) break;
        m_focused = next;
        update();
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_focused >= 0 && m_focused < n && m_items[m_focused].onPressed) {
            // The action may open a page that deletes this group.
            const std::function<void()> action = m_items[m_focused].onPressed;
            // The local copy keeps the callable alive during the call, and no member is read
            // afterwards.
            action();
        }
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(e);
}

// Shift+Tab enters at the last segment, other ways of gaining focus at the first, so an earlier
// pick is not remembered.
void AdaptiveSegmentedIconActionGroup::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    m_focused = e->reason() == Qt::BacktabFocusReason ? int(m_items.size()) - 1 : 0;
    update();
}

void AdaptiveSegmentedIconActionGroup::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    update();
}

void AdaptiveSegmentedIconActionGroup::mousePressEvent(QMouseEvent* e) {
    m_pressed = indexAt(e->position());
    if (m_pressed >= 0) m_ink.press(e->position());
}

void AdaptiveSegmentedIconActionGroup::mouseReleaseEvent(QMouseEvent* e) {
    m_ink.release();
    const int index = indexAt(e->position());
    const bool inside = rect().contains(e->position().toPoint());
    // indexAt clamps, so a drag past the right end still yields the last segment; the separate
    // test of the rectangle is what cancels such a release.
    if (inside && index == m_pressed && index >= 0 && m_items[index].onPressed) m_items[index].onPressed();
    m_pressed = -1;
}
