/*
 * Moves the keyboard focus with plain arrow keys to the nearest control in that direction. An
 * event filter on the whole application catches the key press at the focused widget and hands it
 * to handleKey, which gathers the possible targets, lets nearest choose one by geometry, scrolls
 * to it and focuses it. Wherever a step does not apply, the result is false and the key goes on to
 * the widget as usual.
 */
#include "features/home/screen/home_arrow_keys.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>

#include <limits>
#include <algorithm>
#include <cmath>

namespace {

// These controls use the arrows themselves, to move a cursor, change a value or select an item, so
// the keys are left to them.
bool usesArrows(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QAbstractItemView*>(w);
}

// Far larger than any distance in pixels on a screen, so a control beside the focused one wins
// only when none lies wholly beyond it.
constexpr double kBesidePenalty = 1e6;

bool isArrow(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}

}  // namespace

HomeArrowKeys::HomeArrowKeys(QWidget* scope, QScrollArea* scroller)
    : QObject(scope), m_scope(scope), m_scroller(scroller) {
    qApp->installEventFilter(this);
}

HomeArrowKeys::~HomeArrowKeys() {
    // qApp is null once the application object is gone, which can happen before this object is
    // destroyed.
    if (qApp) qApp->removeEventFilter(this);
}

// Returns the index of the lowest score, or -1 if nothing lies that way. Down from a 100 by 40
// control at (0, 0): one of the same size at (0, 60) scores 60 - 39 = 21. Another at (200, 50) is
// only 11 away but 150 off to the side, so it scores 11 + 3 * 150 = 461 and loses.
int HomeArrowKeys::nearest(const QRect& from, const QList<QRect>& candidates, int key) {
    const QPointF c = QRectF(from).center();
    int best = -1;
    double bestScore = std::numeric_limits<double>::infinity();
    for (int i = 0; i < candidates.size(); ++i) {
        const QRect& r = candidates[i];
        // The focused control is normally among the candidates itself and must not be its own
        // target.
        if (r == from) continue;
        const QPointF o = QRectF(r).center();
        double along = 0, across = 0;
        switch (key) {
        case Qt::Key_Down:
            // A candidate must start no higher than the middle of the focused control and have its
            // centre below it. The other directions mirror this test.
            if (r.top() < from.top() + from.height() / 2 || o.y() <= c.y()) continue;
            along = std::max(0, r.top() - from.bottom());
            // A sideways offset of up to half the average width of the two controls costs nothing;
            // only the rest counts.
            across = std::max(0.0, std::abs(o.x() - c.x()) - (from.width() + r.width()) / 4.0);
            break;
        case Qt::Key_Up:
            if (r.bottom() > from.bottom() - from.height() / 2 || o.y() >= c.y()) continue;
            along = std::max(0, from.top() - r.bottom());
            across = std::max(0.0, std::abs(o.x() - c.x()) - (from.width() + r.width()) / 4.0);
            break;
        case Qt::Key_Right:
            if (o.x() <= c.x() || r.left() < from.left() + from.width() / 2) continue;
            along = std::max(0, r.left() - from.right());
            across = std::max(0.0, std::abs(o.y() - c.y()) - (from.height() + r.height()) / 4.0);
            break;
        case Qt::Key_Left:
            if (o.x() >= c.x() || r.right() > from.right() - from.width() / 2) continue;
            along = std::max(0, from.left() - r.right());
            across = std::max(0.0, std::abs(o.y() - c.y()) - (from.height() + r.height()) / 4.0);
            break;
        default:
            return -1;
        }
        // A control that overlaps the focused one across the direction lies
        // beside it more than beyond it (a button of the card in the next
        // column): any control wholly beyond comes first.
        bool beyond = true;
        switch (key) {
        case Qt::Key_Down:
            // QRect's bottom is the last row inside it, so a control that touches the focused one
            // without overlapping already counts as beyond.
            beyond = r.top() > from.bottom();
            break;
        case Qt::Key_Up:
            beyond = r.bottom() < from.top();
            break;
        case Qt::Key_Right:
            beyond = r.left() > from.right();
            break;
        case Qt::Key_Left:
            beyond = r.right() < from.left();
            break;
        default:
            break;
        }
        const double score = along + 3.0 * across + (beyond ? 0.0 : kBesidePenalty);
        // The strict comparison lets the earlier candidate win a tie.
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

QList<QWidget*> HomeArrowKeys::focusables() const {
    QList<QWidget*> out;
    if (!m_scope) return out;
    for (QWidget* w : m_scope->findChildren<QWidget*>()) {
        // isVisibleTo asks about hiding, not clipping, so controls scrolled out of view remain
        // reachable.
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(m_scope) || w->width() < 4 ||
            w->height() < 4)
            continue;
        // A control whose focus goes elsewhere is reached through that one.
        if (w->focusProxy()) continue;
        out << w;
    }
    return out;
}

bool HomeArrowKeys::handleKey(QWidget* focused, int key) {
    if (!m_scope || !focused || !m_scope->isVisible() || !m_scope->isAncestorOf(focused)) return false;
    if (usesArrows(focused)) return false;
    const QList<QWidget*> all = focusables();
    QList<QRect> rects;
    rects.reserve(all.size());
    // All positions are mapped to the scope, so controls with different parents can be compared.
    // The order matches the widget list, which lets the index from nearest pick the widget.
    for (QWidget* w : all) rects << QRect(w->mapTo(m_scope, QPoint(0, 0)), w->size());
    const QRect from(focused->mapTo(m_scope, QPoint(0, 0)), focused->size());
    const int i = nearest(from, rects, key);
    if (i < 0) return false;
    QWidget* target = all[i];
    // Only a target inside the scrolled content needs scrolling; the 96 pixels keep some space
    // above or below it.
    if (m_scroller && m_scroller->widget() && m_scroller->widget()->isAncestorOf(target))
        m_scroller->ensureWidgetVisible(target, 0, 96);
    // As Tab would: the focus ring shows where the keyboard is.
    target->setFocus(Qt::TabFocusReason);
    return true;
}

bool HomeArrowKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // With Shift, Ctrl or another modifier held, the key is left alone.
    if (!isArrow(key->key()) || key->modifiers() != Qt::NoModifier) return false;
    // Seen once, at the control that has the focus.
    QWidget* focused = QApplication::focusWidget();
    // This also covers the case without a focused widget, as watched is never null.
    if (watched != focused) return false;
    // True ends the event here, so the widget that had the focus does not act on the same key.
    return handleKey(focused, key->key());
}
