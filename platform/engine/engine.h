#pragma once

#include "platform/channel/binary_messenger.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// What the host tells the application library about where it runs.
struct EngineProject {
    QString assetsPath;     // the shipped assets folder ("data/assets" beside the host)
    QString libraryPath;    // the application library that was loaded
    QStringList arguments;  // the host's command line, without the program name
};

// The engine the host embeds. The library sees only this interface, so the
// two sides never share objects other than through it.
class Engine {
public:
    virtual ~Engine() = default;

    virtual const EngineProject& project() const = 0;
    // Hands the library's root widget to the host, which owns it from then on.
    virtual void setRootWidget(QWidget* root) = 0;
    // Runs `callback` once after the next frame has been painted.
    virtual void addNextFrameCallback(std::function<void()> callback) = 0;
    // The library's end of the named channels.
    virtual BinaryMessenger& messenger() = 0;
    // Runs `callback` when the engine goes, after the root widget and while
    // the application object still lives: the library's services end there,
    // not among the process's static objects after the application is gone.
    // Callbacks run the last added first.
    virtual void addShutdownCallback(std::function<void()> callback) = 0;
};

// The host's engine: the window content slot, a duplex messenger and the
// frame callbacks, all driven by the Qt event loop.
class HostEngine : public Engine {
public:
    explicit HostEngine(EngineProject project);
    ~HostEngine() override;

    const EngineProject& project() const override { return m_project; }
    void setRootWidget(QWidget* root) override;
    void addNextFrameCallback(std::function<void()> callback) override;
    BinaryMessenger& messenger() override { return m_messenger.appSide(); }
    void addShutdownCallback(std::function<void()> callback) override;

    BinaryMessenger& hostMessenger() { return m_messenger.hostSide(); }
    QWidget* rootWidget() const { return m_root; }
    // Called with the root widget when the library hands it over.
    void onRootWidget(std::function<void(QWidget*)> fn) { m_onRoot = std::move(fn); }
    // The host calls this after it painted a frame of the root widget.
    void frameRendered();

private:
    EngineProject m_project;
    DuplexMessenger m_messenger;
    QWidget* m_root = nullptr;
    std::function<void(QWidget*)> m_onRoot;
    std::vector<std::function<void()>> m_frameCallbacks;
    std::vector<std::function<void()>> m_shutdownCallbacks;
};

// The one entry point the application library exports.
extern "C" {
using SabeluneAppMain = int (*)(Engine* engine);
}
