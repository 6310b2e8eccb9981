#pragma once

#include "host/host_platform.h"
#include "host/view_controller.h"
#include "platform/channel/method_channel.h"
#include "platform/engine/engine.h"
#include "platform/channel/desktop_channel.h"

#include <QSize>
#include <QString>

#include <functional>
#include <memory>

// The name of the channel between the host and the application library.
inline const QString desktopChannelName = QLatin1String(desktop_channel::kName);

// The first `maxUnits` UTF-16 units of `text`, shortened further to the last
// whole character so that a cut never splits a pair or a grapheme.
QString cutBalloonText(const QString& text, int maxUnits);

// The command that starts this executable hidden at sign-in.
QString signInCommand(const QString& executablePath);

// The main window: it hosts the engine's view and keeps the notification-area
// icon, close-to-tray, the stored placement and the desktop channel. The
// window itself and every system call go through `HostPlatform`.
class HostWindow : public HostWindowEvents {
public:
    using ViewControllerFactory =
        std::function<std::unique_ptr<ViewController>(const EngineProject& project, QSize size)>;

    // Without a factory the application library named by the project is loaded.
    HostWindow(HostPlatform& platform, EngineProject project, bool startHidden, ViewControllerFactory viewFactory = {});
    ~HostWindow() override;
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // Creates the hidden window at a logical origin and size, then the
    // engine, the channel and the icon. False when any of them fails.
    bool create(const QString& title, QPoint origin, QSize size);
    void destroy();
    void setQuitOnDestroy(bool value) { m_quitOnDestroy = value; }

    bool restorePlacement();
    void savePlacement();
    void showAndFocus();
    void firstShow();
    void showBalloon(const QString& title, const QString& text, bool respectQuietTime);
    QList<IconMenuItem> iconMenuItems() const;

    MethodResult handleDesktopCall(const MethodCall& call);
    // A later start of the program handed over its arguments: the window
    // opens unless that start asked for the background.
    void anotherStart(const QStringList& arguments);

    bool closeRequested() override;
    void iconEvent(IconEvent event) override;
    void menuCommand(int id) override;
    void themeChanged() override;
    void windowDestroyed() override;

    const EngineProject& project() const { return m_project; }
    ViewController* viewController() const { return m_viewController.get(); }
    MethodChannel* desktopChannel() const { return m_desktopChannel.get(); }
    bool startMaximized() const { return m_startMaximized; }
    bool startHidden() const { return m_startHidden; }
    bool adhanPlaying() const { return m_adhanPlaying; }
    const QString& stopLabel() const { return m_stopLabel; }
    bool quitting() const { return m_quitting; }
    bool shownOnce() const { return m_shownOnce; }
    bool trayIconAdded() const { return m_trayIconAdded; }

    enum MenuCommand { openCommand = 1, exitCommand = 2, stopCommand = 3 };
    // How long Exit waits for the application to stop a playing adhan.
    static constexpr int kStopOnExitMs = 1500;

private:
    bool onCreated();
    void onDestroyed();
    void onFirstFrame();
    void applyTitleBarTheme();
    void openIconMenu();
    void sendStopAdhan();
    void exitProgram();
    void finishExit();
    MethodResult setLaunchAtSignIn(const QVariant& argument);

    HostPlatform& m_platform;
    EngineProject m_project;
    ViewControllerFactory m_viewFactory;
    std::unique_ptr<ViewController> m_viewController;
    bool m_startMaximized = false;
    std::unique_ptr<MethodChannel> m_desktopChannel;
    bool m_adhanPlaying = false;
    QString m_stopLabel;
    bool m_startHidden = false;
    bool m_quitting = false;
    bool m_shownOnce = false;
    bool m_trayIconAdded = false;
    bool m_quitOnDestroy = false;
    bool m_exitPending = false;
};
