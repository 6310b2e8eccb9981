#include "host/host_window.h"

#include "host/host_startup.h"
#include "host/window_geometry.h"

#include <QTextBoundaryFinder>
#include <QTimer>

#include <memory>

namespace {

const QString programName = QStringLiteral("Sabelune");
const QString openItemText = QStringLiteral("فتح Sabelune");
const QString exitItemText = QStringLiteral("خروج");
const QString closeToTrayText =
    QStringLiteral("ما زال Sabelune يعمل هنا ليرفع الأذان في وقته. للخروج، انقر بزر الفأرة الأيمن.");

const QString placementValue = QStringLiteral("WindowPlacement");
const QString trayExplainedValue = QStringLiteral("TrayExplained");

// The longest title and text a notification balloon holds.
constexpr int balloonTitleUnits = 63;
constexpr int balloonTextUnits = 255;

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity pathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity pathCase = Qt::CaseSensitive;
#endif

bool isOfType(const QVariant& value, QMetaType::Type type) { return value.metaType().id() == type; }

// The text under `key`, empty when it is missing or not a text.
QString argumentText(const QVariantMap& map, const QString& key) {
    const QVariant value = map.value(key);
    return isOfType(value, QMetaType::QString) ? value.toString() : QString();
}

}  // namespace

QString cutBalloonText(const QString& text, int maxUnits) {
    if (text.size() <= maxUnits) return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(maxUnits);
    const qsizetype end = finder.isAtBoundary() ? maxUnits : finder.toPreviousBoundary();
    return text.left(end < 0 ? 0 : end);
}

QString signInCommand(const QString& executablePath) {
    return QLatin1Char('"') + executablePath + QStringLiteral("\" --background");
}

HostWindow::HostWindow(HostPlatform& platform, EngineProject project, bool startHidden,
                       ViewControllerFactory viewFactory)
    : m_platform(platform), m_project(std::move(project)), m_viewFactory(std::move(viewFactory)),
      m_startHidden(startHidden) {
    if (!m_viewFactory) m_viewFactory = &ViewController::load;
}

HostWindow::~HostWindow() {
    // Leaving without Exit (the event loop ended some other way) still
    // stores the placement and releases the library's widgets in order.
    m_quitOnDestroy = false;
    destroy();
    onDestroyed();
    m_platform.setEvents(nullptr);
}

bool HostWindow::create(const QString& title, QPoint origin, QSize size) {
    destroy();
    m_platform.setEvents(this);
    const int dpi = m_platform.dpiNearPoint(origin);
    if (!m_platform.createWindow(title, physicalWindowRect(origin, size, dpi))) return false;
    applyTitleBarTheme();
    return onCreated();
}

void HostWindow::destroy() {
    if (m_platform.windowExists()) m_platform.destroyWindow();
}

bool HostWindow::onCreated() {
    m_viewController.reset();
    m_viewController = m_viewFactory(m_project, m_platform.clientSize());
    if (!m_viewController || !m_viewController->engine() || !m_viewController->view()) return false;

    m_platform.attachContent(m_viewController->view());

    m_desktopChannel.reset();
    m_desktopChannel = std::make_unique<MethodChannel>(m_viewController->messenger(), desktopChannelName);
    m_desktopChannel->setMethodCallHandler(
        MethodChannel::Handler([this](const MethodCall& call) { return handleDesktopCall(call); }));

    m_viewController->engine()->addNextFrameCallback([this] { onFirstFrame(); });
    m_platform.addTrayIcon(programName);
    m_trayIconAdded = true;
    m_viewController->forceRedraw();
    return true;
}

void HostWindow::onDestroyed() {
    savePlacement();
    if (m_trayIconAdded) {
        m_platform.removeTrayIcon();
        m_trayIconAdded = false;
    }
    m_desktopChannel.reset();
    m_viewController.reset();
}

void HostWindow::windowDestroyed() {
    onDestroyed();
    if (m_quitOnDestroy) m_platform.quit();
}

void HostWindow::onFirstFrame() {
    // A start for the background stays hidden also without a notification
    // area: the adhan and the reminders still come, and starting the
    // program again opens the window.
    if (!m_startHidden) firstShow();
}

void HostWindow::applyTitleBarTheme() {
    if (const auto light = m_platform.appsUseLightTheme()) m_platform.setDarkTitleBar(*light == 0);
}

void HostWindow::themeChanged() { applyTitleBarTheme(); }

bool HostWindow::closeRequested() {
    if (m_quitting) return true;
    savePlacement();
    if (!m_platform.trayIconAvailable()) {
        // No icon to come back from: keep the program reachable (and the
        // adhan running) by minimising instead of hiding.
        m_platform.showWindow(ShowMode::minimized);
        return false;
    }
    m_platform.hideWindow();
    const auto explained = m_platform.readDword(trayExplainedValue);
    if (explained && *explained != 0) return false;
    showBalloon(programName, closeToTrayText, true);
    m_platform.writeDword(trayExplainedValue, 1);
    return false;
}

void HostWindow::iconEvent(IconEvent event) {
    switch (event) {
    case IconEvent::contextMenu:
        openIconMenu();
        break;
    case IconEvent::select:
    case IconEvent::balloonClick:
        showAndFocus();
        break;
    case IconEvent::other:
        break;
    }
}

QList<IconMenuItem> HostWindow::iconMenuItems() const {
    QList<IconMenuItem> items;
    if (m_adhanPlaying && !m_stopLabel.isEmpty()) {
        items.append(IconMenuItem{stopCommand, m_stopLabel, false});
        items.append(IconMenuItem{});
    }
    items.append(IconMenuItem{openCommand, openItemText, true});
    items.append(IconMenuItem{});
    items.append(IconMenuItem{exitCommand, exitItemText, false});
    return items;
}

void HostWindow::openIconMenu() { m_platform.showIconMenu(iconMenuItems()); }

void HostWindow::menuCommand(int id) {
    switch (id) {
    case openCommand:
        showAndFocus();
        break;
    case exitCommand:
        exitProgram();
        break;
    case stopCommand:
        sendStopAdhan();
        break;
    default:
        break;
    }
}

// Fire and forget: the host never waits for the application, so a library
// that does not answer cannot hold the icon menu or the window up.
void HostWindow::sendStopAdhan() {
    if (!m_desktopChannel || !m_viewController || !m_viewController->engine()) return;
    m_viewController->messenger().send(
        desktopChannelName, StandardMethodCodec::encodeMethodCall({QLatin1String(desktop_channel::kStopAdhan), {}}));
}

// Exit ends the program: a playing adhan is stopped first (the voice must
// not outlive the window), then the window, the icon, the channel and the
// engine go, and the event loop ends.
void HostWindow::exitProgram() {
    if (m_exitPending) return;
    m_exitPending = true;
    m_quitting = true;
    if (!m_adhanPlaying || !m_desktopChannel || !m_viewController || !m_viewController->engine()) {
        finishExit();
        return;
    }
    auto finished = std::make_shared<bool>(false);
    const auto finish = [this, finished] {
        if (*finished) return;
        *finished = true;
        finishExit();
    };
    // A library that does not answer cannot hold the exit up.
    QTimer::singleShot(kStopOnExitMs, m_viewController.get(), finish);
    m_viewController->messenger().send(
        desktopChannelName, StandardMethodCodec::encodeMethodCall({QLatin1String(desktop_channel::kStopAdhan), {}}),
        [finish](const QByteArray&) { finish(); });
}

void HostWindow::finishExit() {
    destroy();
    // Also when the window was already gone.
    onDestroyed();
    m_platform.quit();
}

void HostWindow::anotherStart(const QStringList& arguments) {
    if (m_quitting || startsHidden(arguments)) return;
    showAndFocus();
}

void HostWindow::showAndFocus() {
    if (!m_platform.windowExists()) return;
    if (m_platform.isWindowMinimized()) {
        m_platform.showWindow(ShowMode::restore);
    } else if (!m_platform.isWindowVisible()) {
        if (!m_shownOnce)
            firstShow();
        else
            m_platform.showWindow(ShowMode::previous);
    }
    m_platform.bringToForeground();
}

void HostWindow::firstShow() {
    m_shownOnce = true;
    m_platform.showWindow(m_startMaximized ? ShowMode::maximized : ShowMode::normal);
}

void HostWindow::showBalloon(const QString& title, const QString& text, bool respectQuietTime) {
    m_platform.showBalloon(cutBalloonText(title, balloonTitleUnits), cutBalloonText(text, balloonTextUnits),
                           respectQuietTime);
}

void HostWindow::savePlacement() {
    if (!m_platform.windowExists()) return;
    auto placement = m_platform.windowPlacement();
    if (!placement) return;
    // A stored placement is never minimised: the next start opens the window
    // in the state it had before it was minimised.
    if (placement->isMinimized()) {
        placement->showCommand = (placement->flags & WindowPlacement::restoreToMaximized)
                                     ? WindowPlacement::showMaximized
                                     : WindowPlacement::showNormal;
    }
    placement->length = WindowPlacement::byteSize;
    m_platform.writeBinary(placementValue, placement->toBytes());
}

bool HostWindow::restorePlacement() {
    const auto bytes = m_platform.readBinary(placementValue);
    if (!bytes) return false;
    auto placement = WindowPlacement::fromBytes(*bytes);
    if (!placement || placement->length != WindowPlacement::byteSize) return false;
    if (!m_platform.rectOnAnyMonitor(placement->normalRect())) return false;
    placement->setNormalRect(
        fitRectToWorkArea(placement->normalRect(), m_platform.workAreaForRect(placement->normalRect())));
    m_startMaximized = placement->showCommand == WindowPlacement::showMaximized;
    // Applied hidden: this only moves and sizes the window.
    placement->flags = 0;
    placement->showCommand = WindowPlacement::showHide;
    return m_platform.setWindowPlacement(*placement);
}

MethodResult HostWindow::handleDesktopCall(const MethodCall& call) {
    const QString& method = call.method;
    const bool isMap = isOfType(call.arguments, QMetaType::QVariantMap);

    if (method == QLatin1String(desktop_channel::kAdhanStarted)) {
        m_adhanPlaying = true;
        if (isMap) {
            const QVariantMap map = call.arguments.toMap();
            m_stopLabel = argumentText(map, QStringLiteral("stopLabel"));
            // The desktop's notification service already shows this adhan.
            const bool notified = map.value(QStringLiteral("notified")).toBool();
            if (!notified && m_platform.windowExists() &&
                (!m_platform.isWindowVisible() || m_platform.isWindowMinimized()))
                showBalloon(argumentText(map, QStringLiteral("title")), argumentText(map, QStringLiteral("body")),
                            false);
        }
        return MethodResult::success();
    }
    if (method == QLatin1String(desktop_channel::kAdhanStopped)) {
        m_adhanPlaying = false;
        return MethodResult::success();
    }
    if (method == QLatin1String(desktop_channel::kGetLaunchAtSignIn)) {
        // Only an entry that starts this very executable counts: one left by
        // a moved or older copy would start something else, or nothing.
        const auto entry = m_platform.signInEntry();
        const QString path = m_platform.executablePath();
        const bool current = entry && !path.isEmpty() && entry->compare(signInCommand(path), pathCase) == 0;
        return MethodResult::success(current);
    }
    if (method == QLatin1String(desktop_channel::kSetLaunchAtSignIn)) return setLaunchAtSignIn(call.arguments);
    if (method == QLatin1String(desktop_channel::kSetTrayTip)) {
        if (!isOfType(call.arguments, QMetaType::QString))
            return MethodResult::error(QStringLiteral("bad_args"), QStringLiteral("setTrayTip expects a text"));
        const QString next = call.arguments.toString();
        // The program's name stays first; the next prayer follows it.
        m_platform.setTrayTip(next.isEmpty() ? programName : programName + u'\n' + next);
        return MethodResult::success();
    }
    return MethodResult::notImplemented();
}

MethodResult HostWindow::setLaunchAtSignIn(const QVariant& argument) {
    if (!isOfType(argument, QMetaType::Bool))
        return MethodResult::error(QStringLiteral("bad_args"), QStringLiteral("setLaunchAtSignIn expects a bool"));
    if (!argument.toBool()) return MethodResult::success(m_platform.removeSignInEntry());
    const QString path = m_platform.executablePath();
    if (path.isEmpty())
        return MethodResult::error(QStringLiteral("no_path"), QStringLiteral("could not read the executable's path"));
    // Always written, so that an entry pointing at another copy is replaced.
    return MethodResult::success(m_platform.writeSignInEntry(signInCommand(path)));
}
