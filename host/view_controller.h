#pragma once

#include "platform/engine/engine.h"

#include <QObject>
#include <QPointer>
#include <QSize>

#include <memory>

class QLibrary;
#include <QWidget>

// Owns the engine and the view that shows the application library's root
// widget. The view exists from construction; the engine exists only when the
// library was loaded and its entry point succeeded.
class ViewController : public QObject {
    Q_OBJECT
public:
    // Runs `entry` (when given) on a new engine for `project`. An entry that
    // returns non-zero leaves the controller without an engine.
    ViewController(const EngineProject& project, QSize size, SabeluneAppMain entry);
    ~ViewController() override;

    // Loads the library named by `project.libraryPath` and runs its entry
    // point. The library is never unloaded: its code may still be referenced
    // by queued calls and static objects until the process ends.
    static std::unique_ptr<ViewController> load(const EngineProject& project, QSize size);

    HostEngine* engine() const { return m_engine.get(); }
    QWidget* view() const { return m_view; }
    // The host's end of the named channels; requires an engine.
    BinaryMessenger& messenger() const { return m_engine->hostMessenger(); }

    // Repaints the view (into an image while it is hidden); the engine
    // learns of the frame once that paint has happened.
    void forceRedraw();
    // Paint events the view has received so far.
    int paintedFrames() const { return m_paintedFrames; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleFrame();
    void paintHiddenFrame();

    std::unique_ptr<QLibrary> m_library;
    std::unique_ptr<HostEngine> m_engine;
    QPointer<QWidget> m_view;
    QPointer<QWidget> m_watchedWindow;
    bool m_framePending = false;
    int m_paintedFrames = 0;
};
