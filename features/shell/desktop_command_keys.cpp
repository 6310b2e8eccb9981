/*
 * Turns Ctrl key presses anywhere in the application into desktop commands. An event filter on the
 * application object passes each press to handleKey(), which asks desktopCommandFor() for the
 * command and runs the matching callback. A press that yields no command, or one that cannot apply
 * now, goes on to its normal receiver.
 */
#include "features/shell/desktop_command_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>

DesktopKeyCommand desktopCommandFor(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
    // A held key acts once; its repeats are not consumed here.
    if (autoRepeat) return {};
    if (!modifiers.testFlag(Qt::ControlModifier)) return {};
    // AltGr arrives as Ctrl+Alt on Windows, so typing characters with it must not trigger
    // commands.
    if (modifiers.testFlag(Qt::AltModifier) || modifiers.testFlag(Qt::MetaModifier)) return {};
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    if (key == Qt::Key_Equal || key == Qt::Key_Plus) return {DesktopCommand::zoomIn};
    if (key == Qt::Key_Minus) return {DesktopCommand::zoomOut};
    // Comes after the zoom keys because many layouts need Shift to type a plus.
    if (modifiers.testFlag(Qt::ShiftModifier)) return {};
    if (key == Qt::Key_0) return {DesktopCommand::zoomReset};
    if (key == Qt::Key_B) return {DesktopCommand::toggleSidebar};
    if (key == Qt::Key_Comma) return {DesktopCommand::openSettings};
    if (key == Qt::Key_Period) return {DesktopCommand::stopAdhan};
    // Pages count from 0: Ctrl+1 gives 0 and Ctrl+9 gives 8. Keypad digits select no page, though
    // keypad 0 still resets the zoom.
    if (!keypad && key >= Qt::Key_1 && key <= Qt::Key_9) return {DesktopCommand::selectPage, key - Qt::Key_1};
    return {};
}

WindowsCommandKeys::WindowsCommandKeys(Actions actions, QObject* parent)
    : QObject(parent), m_actions(std::move(actions)) {
    if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
}

WindowsCommandKeys::~WindowsCommandKeys() {
    if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool WindowsCommandKeys::readerPresent() const { return m_actions.hasReader && m_actions.hasReader(); }

bool WindowsCommandKeys::handleKey(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
    const auto call = [](const std::function<void()>& fn) {
        if (fn) fn();
    };
    const DesktopKeyCommand c = desktopCommandFor(key, modifiers, autoRepeat);
    switch (c.command) {
    case DesktopCommand::none:
        return false;
    case DesktopCommand::zoomIn:
    case DesktopCommand::zoomOut:
    case DesktopCommand::zoomReset:
        // Without a reader the zoom keys stay free for the focused widget.
        if (!readerPresent()) return false;
        call(c.command == DesktopCommand::zoomIn    ? m_actions.zoomIn
             : c.command == DesktopCommand::zoomOut ? m_actions.zoomOut
                                                    : m_actions.zoomReset);
        return true;
    case DesktopCommand::toggleSidebar:
        call(m_actions.onToggleSidebar);
        return true;
    case DesktopCommand::openSettings:
        call(m_actions.onOpenSettings);
        return true;
    case DesktopCommand::stopAdhan:
        call(m_actions.onStopAdhan);
        return true;
    case DesktopCommand::selectPage:
        // With five pages, Ctrl+6 gives page 5 and is passed on.
        if (c.page >= m_actions.pageCount) return false;
        if (m_actions.onSelectPage) m_actions.onSelectPage(c.page);
        return true;
    }
    return false;
}

bool WindowsCommandKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Returning true stops the event before the watched object receives it.
        if (handleKey(key->key(), key->modifiers(), key->isAutoRepeat())) return true;
    }
    return QObject::eventFilter(watched, event);
}
