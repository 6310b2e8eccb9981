#pragma once

#include "host/host_platform.h"

#include <QMenu>
#include <QObject>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>
#include <QWidget>

#include <memory>

// The host's system services over Qt: the main window is a top-level
// widget, the icon a QSystemTrayIcon, monitors come from QScreen. The
// program's registry values live in an INI file in the configuration folder,
// and the sign-in entry is an XDG autostart file.
//
// Physical pixels are logical ones times the primary screen's device pixel
// ratio; a desktop with one scale for every monitor keeps them exact.
class QtHostPlatform : public QObject, public HostPlatform {
    Q_OBJECT
public:
    struct Locations {
        QString registryFile;   // the values of "Software\Corvantis\Sabelune"
        QString autostartFile;  // the sign-in entry
        QString executablePath;
    };
    // ~/.config/Sabelune/registry.ini, ~/.config/autostart/Sabelune.desktop
    // and the running executable.
    static Locations defaultLocations();

    explicit QtHostPlatform(Locations locations = defaultLocations());
    ~QtHostPlatform() override;

    QWidget* window() const { return m_window; }
    QSystemTrayIcon* trayIcon() const { return m_tray; }

    void setEvents(HostWindowEvents* events) override { m_events = events; }

    QRect primaryWorkArea() const override;
    int dpiForRect(const QRect& rect) const override;
    int dpiNearPoint(QPoint point) const override;
    bool rectOnAnyMonitor(const QRect& rect) const override;
    QRect workAreaForRect(const QRect& rect) const override;

    bool createWindow(const QString& title, const QRect& physicalRect) override;
    void destroyWindow() override;
    bool windowExists() const override { return m_window != nullptr; }
    bool isWindowVisible() const override;
    bool isWindowMinimized() const override;
    QSize clientSize() const override;
    void showWindow(ShowMode mode) override;
    void hideWindow() override;
    void bringToForeground() override;
    void attachContent(QWidget* content) override;
    std::optional<WindowPlacement> windowPlacement() const override;
    bool setWindowPlacement(const WindowPlacement& placement) override;
    void setDarkTitleBar(bool dark) override;
    void quit() override;

    bool addTrayIcon(const QString& tip) override;
    bool trayIconAvailable() const override;
    void removeTrayIcon() override;
    void setTrayTip(const QString& tip) override;
    void showBalloon(const QString& title, const QString& text, bool respectQuietTime) override;
    void showIconMenu(const QList<IconMenuItem>& items) override;

    std::optional<quint32> readDword(const QString& name) const override;
    bool writeDword(const QString& name, quint32 value) override;
    std::optional<QByteArray> readBinary(const QString& name) const override;
    bool writeBinary(const QString& name, const QByteArray& value) override;
    std::optional<quint32> appsUseLightTheme() const override { return std::nullopt; }

    std::optional<QString> signInEntry() const override;
    bool writeSignInEntry(const QString& command) override;
    bool removeSignInEntry() override;
    QString executablePath() const override { return m_locations.executablePath; }

    // Native messages of the main window, for platforms that need them.
    virtual bool nativeWindowEvent(const QByteArray& eventType, void* message, qintptr* result);

protected:
    HostWindowEvents* events() const { return m_events; }
    double scale() const;
    QRect toPhysical(const QRect& logical) const;
    QRect toLogical(const QRect& physical) const;

private:
    class MainWidget;
    friend class MainWidget;

    // The rectangles the host gives are the window's outer ones, frame and
    // title bar included; Qt places the inner one. The frame's size is
    // known only once the window manager has framed the window, so the
    // window is placed again then.
    QMargins frameMargins() const;
    void placeFrame(const QRect& logicalFrame);
    void onFramed();

    void onCloseEvent();
    void deliverCommand(int id);

    Locations m_locations;
    HostWindowEvents* m_events = nullptr;
    QPointer<QWidget> m_window;
    QRect m_frame;  // logical, the outer rectangle last asked for
    bool m_placeOnceFramed = false;
    QPointer<QSystemTrayIcon> m_tray;
    QPointer<QMenu> m_menu;
    bool m_menuOpening = false;
};

// The platform for the system the host was built for.
std::unique_ptr<HostPlatform> createNativeHostPlatform();
