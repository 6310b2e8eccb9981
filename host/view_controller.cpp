#include "host/view_controller.h"

#include <QEvent>
#include <QImage>
#include <QLibrary>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

ViewController::ViewController(const EngineProject& project, QSize size, SabeluneAppMain entry)
    : m_engine(std::make_unique<HostEngine>(project)), m_view(new QWidget) {
    m_view->setObjectName(QStringLiteral("engineView"));
    m_view->resize(size);
    auto* layout = new QVBoxLayout(m_view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_view->installEventFilter(this);

    QPointer<QWidget> view = m_view;
    m_engine->onRootWidget([view](QWidget* root) {
        if (!view || !root) return;
        view->layout()->addWidget(root);
        root->show();
    });
    if (entry && entry(m_engine.get()) != 0) m_engine.reset();
}

ViewController::~ViewController() {
    if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
    // The library's widgets go first, while its engine still exists.
    delete m_view.data();
    m_engine.reset();
}

std::unique_ptr<ViewController> ViewController::load(const EngineProject& project, QSize size) {
    auto library = std::make_unique<QLibrary>(project.libraryPath);
    SabeluneAppMain entry = nullptr;
    if (library->load()) entry = reinterpret_cast<SabeluneAppMain>(library->resolve("sabelune_app_main"));
    if (!entry) {
        qWarning().noquote() << "Sabelune: cannot start the application library:" << library->errorString();
        auto controller = std::make_unique<ViewController>(project, size, nullptr);
        controller->m_engine.reset();
        return controller;
    }
    auto controller = std::make_unique<ViewController>(project, size, entry);
    controller->m_library = std::move(library);  // QLibrary's destructor leaves it loaded
    return controller;
}

void ViewController::forceRedraw() {
    if (!m_view) return;
    // Any repaint of the window, also one of a single child widget,
    // passes through the window's update request.
    QWidget* window = m_view->window();
    if (window != m_view && window != m_watchedWindow) {
        if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
        window->installEventFilter(this);
        m_watchedWindow = window;
    }
    if (m_view->isVisible()) {
        m_view->update();  // its paint reports the frame
        return;
    }
    // A window that is still hidden paints nothing on screen, yet its first
    // frame decides whether it is shown or stays in the notification area:
    // the view is painted into an image instead, once the queued start-up
    // work has run, and that paint reports the frame.
    QTimer::singleShot(0, this, [this] { paintHiddenFrame(); });
}

void ViewController::paintHiddenFrame() {
    if (!m_view) return;
    if (m_view->isVisible()) {
        m_view->update();
        return;
    }
    const qreal ratio = m_view->devicePixelRatioF();
    QImage frame((QSizeF(m_view->size().expandedTo(QSize(1, 1))) * ratio).toSize(),
                 QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(ratio);
    frame.fill(Qt::transparent);
    m_view->render(&frame);
}

bool ViewController::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == m_view && event->type() == QEvent::Paint) ||
        (watched == m_watchedWindow && event->type() == QEvent::UpdateRequest)) {
        m_paintedFrames += watched == m_view ? 1 : 0;
        scheduleFrame();
    }
    return QObject::eventFilter(watched, event);
}

// The frame is reported once the paint that is under way has finished.
void ViewController::scheduleFrame() {
    if (m_framePending || !m_engine) return;
    m_framePending = true;
    QTimer::singleShot(0, this, [this] {
        m_framePending = false;
        if (m_engine) m_engine->frameRendered();
    });
}
