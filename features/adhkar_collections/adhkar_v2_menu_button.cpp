/*
 * Wraps one round icon button and turns a press on it into a popup menu built from a list of
 * actions, then reports the chosen action's id through a callback. The disabled flag is kept here
 * and enforced twice: the event filter swallows input before the button reacts, and openMenu
 * returns early for callers that reach it directly.
 */
#include "features/adhkar_collections/adhkar_v2_menu_button.h"

#include "core/startup/detached_task.h"
#include "ui/widgets/glass_popup_menu.h"
#include "ui/widgets/round_glyph_button.h"
#include "features/adhkar_collections/adhkar_reader_prefs.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

AdhkarV2ToolbarMenuButton::AdhkarV2ToolbarMenuButton(QList<AdhkarV2MenuAction> actions,
                                                     std::function<void(const QString&)> onSelected, qreal size,
                                                     QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)), m_onSelected(std::move(onSelected)) {
    setObjectName(QStringLiteral("adhkarV2ToolbarMenuButton"));
    m_button = new SolidChromeIconButton(
        faSolid(0xF141), [this] { openMenu(); }, size, size * 0.4, this);
    m_button->setToolTip(QCoreApplication::translate("AdhkarV2MenuButton", "المزيد"));
    m_button->setAccessibleName(QCoreApplication::translate("AdhkarV2MenuButton", "المزيد"));
    m_button->installEventFilter(this);
    setFixedSize(m_button->sizeHint());
}

QSize AdhkarV2ToolbarMenuButton::sizeHint() const { return m_button->sizeHint(); }

// Hides QWidget::setDisabled, which is not virtual, and leaves Qt's own enabled state alone.
// NoFocus also takes the button out of the tab order.
void AdhkarV2ToolbarMenuButton::setDisabled(bool disabled) {
    m_disabled = disabled;
    m_button->setFocusPolicy(disabled ? Qt::NoFocus : Qt::StrongFocus);
}

bool AdhkarV2ToolbarMenuButton::eventFilter(QObject* watched, QEvent* event) {
    // Just the input events listed are swallowed; paint, resize and the rest go on, so the button
    // still draws while disabled.
    if (watched == m_button && m_disabled) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::TouchBegin:
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AdhkarV2ToolbarMenuButton::openMenu() {
    if (m_disabled) return;
    adhkarSelectionClick();
    if (!m_button->isVisible() || m_button->size().isEmpty()) return;
    QList<GlassMenuOverlay::Row> rows;
    for (const AdhkarV2MenuAction& a : m_actions) rows.append({a.label, a.icon, a.destructive});
    QPointer<AdhkarV2ToolbarMenuButton> self(this);
    // The index handed back refers to the rows built above, so this copy keeps the two in step
    // even if setActions replaces the list while the menu is open.
    const QList<AdhkarV2MenuAction> actions = m_actions;
    startDetached(glass_menu_detail::show(m_button, m_button->mapToGlobal(QPoint(0, 0)), m_button->size(),
                                          std::move(rows), GlassPopupMenuPlacement::below, [self, actions](int index) {
                                              adhkarSelectionClick();
                                              // self turns null if the widget is deleted while the
                                              // menu is open; an index outside the list, such as
                                              // -1, picks nothing.
                                              if (self && self->m_onSelected && index >= 0 && index < actions.size())
                                                  self->m_onSelected(actions[index].id);
                                          }));
}
