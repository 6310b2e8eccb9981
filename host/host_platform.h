#pragma once

#include "host/window_placement.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <optional>

class QWidget;

// What happens at the notification-area icon, in the host's terms.
enum class IconEvent {
    contextMenu,   // right click or the keyboard's menu key: open the icon menu
    select,        // left click or the keyboard's select
    balloonClick,  // a click on a balloon shown from the icon
    other,
};

// How the window is to be shown.
enum class ShowMode {
    normal,  // restored, at its normal position
    maximized,
    minimized,
    restore,   // out of the minimised state, back to what it was before
    previous,  // visible again in the state it had when hidden
};

// One entry of the icon menu; a separator has id 0 and no text.
struct IconMenuItem {
    int id = 0;
    QString text;
    bool isDefault = false;

    bool isSeparator() const { return id == 0; }
    friend bool operator==(const IconMenuItem&, const IconMenuItem&) = default;
};

// The window's callbacks into the host's logic. Every one runs on the UI
// thread.
class HostWindowEvents {
public:
    virtual ~HostWindowEvents() = default;
    // The user asked to close the window. True lets the window be destroyed.
    virtual bool closeRequested() = 0;
    virtual void iconEvent(IconEvent event) = 0;
    virtual void menuCommand(int id) = 0;
    // The system's colour choice changed: the title bar is themed again.
    virtual void themeChanged() = 0;
    // The window is about to go away; it still exists during the call.
    virtual void windowDestroyed() = 0;
};

// Every operating-system service the host uses, so that its logic is written
// once and tested with a recording fake. Failures are reported through the
// results only; none of these throws.
//
// "Registry values" are the per-user values of the program's own key
// ("Software\Corvantis\Sabelune"); the sign-in entry is the per-user command
// that starts the program when the user signs in.
class HostPlatform {
public:
    virtual ~HostPlatform() = default;

    virtual void setEvents(HostWindowEvents* events) = 0;

    // Monitors, in physical pixels.
    virtual QRect primaryWorkArea() const = 0;
    // DPI of the monitor holding `rect`, the primary one when none does.
    virtual int dpiForRect(const QRect& rect) const = 0;
    // DPI of the monitor nearest to `point`.
    virtual int dpiNearPoint(QPoint point) const = 0;
    virtual bool rectOnAnyMonitor(const QRect& rect) const = 0;
    // The work area of the monitor a window at `rect` opens on: the one it
    // overlaps most. Here the primary one unless a platform knows better.
    virtual QRect workAreaForRect(const QRect& rect) const {
        Q_UNUSED(rect);
        return primaryWorkArea();
    }

    // The main window. It is created hidden.
    virtual bool createWindow(const QString& title, const QRect& physicalRect) = 0;
    // Runs HostWindowEvents::windowDestroyed, then removes the window.
    virtual void destroyWindow() = 0;
    virtual bool windowExists() const = 0;
    virtual bool isWindowVisible() const = 0;
    virtual bool isWindowMinimized() const = 0;
    virtual QSize clientSize() const = 0;
    virtual void showWindow(ShowMode mode) = 0;
    virtual void hideWindow() = 0;
    virtual void bringToForeground() = 0;
    // Puts `content` over the whole client area and gives it the focus.
    virtual void attachContent(QWidget* content) = 0;
    virtual std::optional<WindowPlacement> windowPlacement() const = 0;
    virtual bool setWindowPlacement(const WindowPlacement& placement) = 0;
    virtual void setDarkTitleBar(bool dark) = 0;
    // Ends the event loop.
    virtual void quit() = 0;

    // The notification-area icon. False when there is no notification area
    // (yet) or the icon could not be added.
    virtual bool addTrayIcon(const QString& tip) = 0;
    // Whether the icon can be seen and used right now.
    virtual bool trayIconAvailable() const = 0;
    virtual void removeTrayIcon() = 0;
    virtual void setTrayTip(const QString& tip) = 0;
    virtual void showBalloon(const QString& title, const QString& text, bool respectQuietTime) = 0;
    // Shows the menu at the cursor; a chosen item comes back as menuCommand.
    virtual void showIconMenu(const QList<IconMenuItem>& items) = 0;

    // Registry values. A value of another type reads as absent.
    virtual std::optional<quint32> readDword(const QString& name) const = 0;
    virtual bool writeDword(const QString& name, quint32 value) = 0;
    virtual std::optional<QByteArray> readBinary(const QString& name) const = 0;
    virtual bool writeBinary(const QString& name, const QByteArray& value) = 0;
    // The system's "AppsUseLightTheme" choice, when it has one.
    virtual std::optional<quint32> appsUseLightTheme() const = 0;

    // The sign-in entry: its command text, absent when there is none.
    virtual std::optional<QString> signInEntry() const = 0;
    virtual bool writeSignInEntry(const QString& command) = 0;
    // True when the entry is gone afterwards (also when there was none).
    virtual bool removeSignInEntry() = 0;
    // The full path of the running executable; empty when it cannot be read.
    virtual QString executablePath() const = 0;
};
