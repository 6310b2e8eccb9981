/*
 * Watches the whole application's events to keep one overlay around the focused control of a
 * scope. A focus change either follows the new control or drops the old one, and moves, resizes
 * and shows of the control or its ancestors place the ring again. The target is held weakly, so a
 * deleted control reads as null. The filter returns false throughout, so the events still reach
 * their receivers.
 */
#include "ui/widgets/focus_ring.h"

#include "ui/theme/app_colors.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Focus set from code counts only if the caller passes one of these reasons; the default of
// setFocus() doesn't.
bool byKeyboard(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

}  // namespace

FocusRing* FocusRing::install(QWidget* scope) {
    if (!scope) return nullptr;
    // Looks at direct children only, so a ring belonging to a scope nested inside this one isn't
    // taken for its own.
    if (auto* existing = scope->findChild<FocusRing*>(QString(), Qt::FindDirectChildrenOnly)) return existing;
    return new FocusRing(scope);
}

FocusRing::FocusRing(QWidget* scope) : QWidget(scope), m_scope(scope) {
    setObjectName(QStringLiteral("focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    // Focus events go to the control itself: the application's filter sees
    // them with their reason.
    qApp->installEventFilter(this);
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !m_scope || widget == m_scope || !m_scope->isAncestorOf(widget)) break;
        if (m_keyboardInUse && byKeyboard(static_cast<QFocusEvent*>(event)->reason()))
            follow(widget);
        else
            drop();
        break;
    }
    case QEvent::FocusOut:
        if (watched == m_target) {
            // Another control of the scope takes over on its own FocusIn.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
                static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                drop();
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        // Scrolling moves an ancestor and leaves the control's own geometry unchanged, so the
        // ancestors' events count too.
        if (m_target && watched != this && watched->isWidgetType() &&
            (watched == m_target || static_cast<QWidget*>(watched)->isAncestorOf(m_target)))
            place();
        break;
    case QEvent::Hide:
        if (watched == m_target) drop();
        break;
    case QEvent::MouseButtonPress:
        m_keyboardInUse = false;
        if (m_target) drop();
        break;
    case QEvent::KeyPress:
        // The filter sees a Tab press before the focus moves, so the flag is already set when the
        // FocusIn arrives.
        m_keyboardInUse = true;
        break;
    default:
        break;
    }
    return false;
}

void FocusRing::follow(QWidget* target) {
    if (target == m_target) {
        place();
        return;
    }
    drop();
    m_target = target;
    place();
}

void FocusRing::drop() {
    m_target = nullptr;
    hide();
}

void FocusRing::place() {
    if (!m_target || !m_scope || !m_target->isVisible()) {
        hide();
        return;
    }
    const QRect inScope(m_target->mapTo(m_scope, QPoint(0, 0)), m_target->size());
    // Only what the scrolled page shows of the control.
    QRect visible = inScope;
    for (QWidget* w = m_target->parentWidget(); w && w != m_scope; w = w->parentWidget())
        visible &= QRect(w->mapTo(m_scope, QPoint(0, 0)), w->size());
    // A control scrolled wholly out of view hides the ring but stays the target, so scrolling it
    // back shows the ring again.
    if (visible.isEmpty()) {
        hide();
        return;
    }
    // 3 + 2 + 1 = 6 on each side. The line's centre runs 3 outside the control and its outer edge
    // 4, so the rest is room for antialiasing.
    const int pad = kGap + int(kWidth) + 1;
    setGeometry(inScope.adjusted(-pad, -pad, pad, pad) & m_scope->rect());
    raise();
    show();
    update();
}

void FocusRing::paintEvent(QPaintEvent*) {
    if (!m_target || !m_scope) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect inScope(m_target->mapTo(m_scope, QPoint(0, 0)), m_target->size());
    // Subtracting pos() keeps the ring on the control even where the scope's edge has cut this
    // widget's geometry short.
    const QRectF ring = QRectF(inScope.translated(-pos())).adjusted(-kGap, -kGap, kGap, kGap);
    // Capped at half the shorter side: a control 20 high has a ring 26 high and a radius of 13.
    const qreal radius = std::min<qreal>(14.0, std::min(ring.width(), ring.height()) / 2);
    QColor gold = QColor::fromRgba(AppColors::kAccentGold);
    if (!AppColors::isDark(this)) gold = AppColors::accentMark(this);
    p.setPen(QPen(gold, kWidth));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(ring, radius, radius);
}
