#pragma once

#include <QObject>
#include <QPointer>
#include <Qt>

#include <functional>

class QKeyEvent;

// The window-wide Control-key commands of the desktop layout.
enum class DesktopCommand { none, zoomIn, zoomOut, zoomReset, toggleSidebar, openSettings, stopAdhan, selectPage };

struct DesktopKeyCommand {
    DesktopCommand command = DesktopCommand::none;
    int page = -1;  // for selectPage: 0 for the "1" key ... 8 for "9"

    bool operator==(const DesktopKeyCommand&) const = default;
};

// What a key press asks for, before knowing whether it applies. Only key
// presses with Control held and neither Alt nor Meta count; on Windows AltGr
// arrives as Control+Alt, so characters typed with it are never taken.
// Shift blocks every command but zooming ("+" is Shift+"=" on most layouts).
DesktopKeyCommand desktopCommandFor(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);

// Installs the commands as an application event filter, so that they are seen
// before the focused control; a command that does not apply lets the key pass.
class WindowsCommandKeys : public QObject {
    Q_OBJECT

public:
    struct Actions {
        int pageCount = 0;
        std::function<void(int)> onSelectPage;
        std::function<void()> onToggleSidebar;
        std::function<void()> onOpenSettings;
        std::function<void()> onStopAdhan;
        // The reader's zoom; without a reader (hasReader unset or false)
        // zoom keys pass on to the focused control.
        std::function<bool()> hasReader;
        std::function<void()> zoomIn;
        std::function<void()> zoomOut;
        std::function<void()> zoomReset;
    };

    explicit WindowsCommandKeys(Actions actions, QObject* parent = nullptr);
    ~WindowsCommandKeys() override;

    // True when the key was handled and goes no further. A key that passes on
    // has had no effect, so seeing it again while Qt offers it to the parents
    // of the focused widget is harmless.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool readerPresent() const;

    Actions m_actions;
};
