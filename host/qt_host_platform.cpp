/*
 * Gives the host its main window, notification-area icon, small settings store and sign-in entry
 * through Qt and plain files. The window's events come back through MainWidget, and the icon's and
 * menu's through Qt signals; both are passed on to m_events, which may be null and is tested
 * before each use. Rectangles are exchanged with the caller in physical pixels and converted to
 * Qt's logical ones by toLogical and toPhysical. Work that would destroy the window or menu while
 * one of its own handlers is running is put off to the event loop.
 */
#include "host/qt_host_platform.h"

#include "platform/base/atomic_file.h"
#include "platform/base/errors.h"
#include "host/sign_in_entry.h"
#include "host/window_geometry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

QScreen* primaryScreen() { return QGuiApplication::primaryScreen(); }

// 96 is the DPI at a ratio of 1, so 1.25 gives 120. The result is rounded, not cut: 1.1 gives
// 105.6 and so 106. No screen counts as 96.
int dpiOf(const QScreen* screen) { return screen ? int(std::lround(96.0 * screen->devicePixelRatio())) : 96; }

// The program's icon, drawn: a gold crescent on a dark disc.
QIcon programIcon() {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x1B, 0x3A, 0x2F));
        painter.drawEllipse(QRectF(0, 0, size, size));
        // The crescent is one circle with another cut out of it. At size 32 the first spans 5.76
        // to 26.24 across, and the second, shifted right and up, starts at 10.88, so gold is left
        // on the left and lower side. All measures are fractions of the size, so the shape is the
        // same in each pixmap.
        QPainterPath moon;
        moon.addEllipse(QRectF(size * 0.18, size * 0.18, size * 0.64, size * 0.64));
        QPainterPath bite;
        bite.addEllipse(QRectF(size * 0.34, size * 0.12, size * 0.60, size * 0.60));
        painter.setBrush(QColor(0xC5, 0xA0, 0x59));
        painter.drawPath(moon.subtracted(bite));
        icon.addPixmap(pixmap);
    }
    return icon;
}

// mkpath also succeeds when the folder already exists, so this can be called before each write.
bool ensureFolderFor(const QString& file) { return QDir().mkpath(QFileInfo(file).absolutePath()); }

}  // namespace

// The top-level window itself. It decides nothing: closing, framing and native messages go to the
// platform, which must outlive it. The layout has no margins or spacing, so attached content fills
// the whole client area.
class QtHostPlatform::MainWidget : public QWidget {
public:
    explicit MainWidget(QtHostPlatform* platform) : m_platform(platform) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        m_platform->onCloseEvent();
        // The window is only ever destroyed by the platform, never by Qt's
        // close handling.
        event->ignore();
    }

    bool event(QEvent* event) override {
        // QWidget handles the event first, so onFramed runs after Qt's own processing of the show,
        // move or resize.
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::Show || event->type() == QEvent::Move || event->type() == QEvent::Resize)
            m_platform->onFramed();
        return handled;
    }

    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override {
        // The platform sees each message first; when it returns true, QWidget does not get the
        // message at all.
        return m_platform->nativeWindowEvent(eventType, message, result) ||
               QWidget::nativeEvent(eventType, message, result);
    }

private:
    QtHostPlatform* m_platform;
};

// Needs the QApplication to exist already, since applicationFilePath depends on it. The values are
// matched to the struct's fields by position, so their order matters.
QtHostPlatform::Locations QtHostPlatform::defaultLocations() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return {
        config + QStringLiteral("/Sabelune/registry.ini"),
        config + QStringLiteral("/autostart/Sabelune.desktop"),
        QCoreApplication::applicationFilePath(),
    };
}

QtHostPlatform::QtHostPlatform(Locations locations) : m_locations(std::move(locations)) {}

QtHostPlatform::~QtHostPlatform() {
    // Cleared first, so that nothing set off by the deletions below calls back into the host.
    m_events = nullptr;
    // The icon goes before the menu it refers to. The menu and the window have no parent, so
    // nothing else would delete them.
    delete m_tray.data();
    delete m_menu.data();
    delete m_window.data();
}

double QtHostPlatform::scale() const {
    const QScreen* screen = primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

// Uses the primary screen's ratio for every rectangle, whichever screen it lies on, and toLogical
// divides by the same one. Fractions are dropped: at 1.5, x 101 becomes 151, and 400 wide becomes
// 600.
QRect QtHostPlatform::toPhysical(const QRect& logical) const {
    const double s = scale();
    return QRect(int(logical.x() * s), int(logical.y() * s), int(logical.width() * s), int(logical.height() * s));
}

QRect QtHostPlatform::toLogical(const QRect& physical) const {
    const double s = scale();
    return QRect(int(physical.x() / s), int(physical.y() / s), int(physical.width() / s), int(physical.height() / s));
}

QRect QtHostPlatform::primaryWorkArea() const {
    const QScreen* screen = primaryScreen();
    // The fixed rectangle stands in when there is no screen, so callers always get a usable area.
    return screen ? toPhysical(screen->availableGeometry()) : QRect(0, 0, 1100, 820);
}

// Picks the screen that shares the largest area with the rectangle. As bestArea starts at 0, a
// rectangle that touches no screen falls back to the primary one.
int QtHostPlatform::dpiForRect(const QRect& rect) const {
    QScreen* best = nullptr;
    qint64 bestArea = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect overlap = toPhysical(screen->geometry()).intersected(rect);
        // Widened before multiplying, so that a large overlap cannot overflow an int.
        const qint64 area = qint64(overlap.width()) * overlap.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return dpiOf(best ? best : primaryScreen());
}

int QtHostPlatform::dpiNearPoint(QPoint point) const {
    QScreen* nearest = primaryScreen();
    qint64 nearestDistance = -1;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect area = toPhysical(screen->geometry());
        // Distance to the screen's nearest edge, 0 while the point is within its span. For a
        // screen starting at x 0, a point at x -10 gives 10.
        const qint64 dx = point.x() < area.left()    ? area.left() - point.x()
                          : point.x() > area.right() ? point.x() - area.right()
                                                     : 0;
        const qint64 dy = point.y() < area.top()      ? area.top() - point.y()
                          : point.y() > area.bottom() ? point.y() - area.bottom()
                                                      : 0;
        // The squared distance orders the screens just as the true one would, so no root is
        // needed. On a tie the earlier screen is kept.
        const qint64 distance = dx * dx + dy * dy;
        if (nearestDistance < 0 || distance < nearestDistance) {
            nearest = screen;
            nearestDistance = distance;
        }
    }
    return dpiOf(nearest);
}

// A single shared pixel is enough, and the full screen counts, including parts covered by panels.
bool QtHostPlatform::rectOnAnyMonitor(const QRect& rect) const {
    for (const QScreen* screen : QGuiApplication::screens())
        if (toPhysical(screen->geometry()).intersects(rect)) return true;
    return false;
}

QRect QtHostPlatform::workAreaForRect(const QRect& rect) const {
    const QScreen* best = nullptr;
    // Starts below zero, unlike in dpiForRect, so with no overlap anywhere the first screen listed
    // is chosen; the primary work area is used only when there are no screens.
    qint64 bestArea = -1;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect overlap = toPhysical(screen->geometry()).intersected(rect);
        const qint64 area = overlap.isEmpty() ? 0 : qint64(overlap.width()) * overlap.height();
        if (area > bestArea) {
            bestArea = area;
            best = screen;
        }
    }
    return best ? toPhysical(best->availableGeometry()) : primaryWorkArea();
}

bool QtHostPlatform::createWindow(const QString& title, const QRect& physicalRect) {
    if (m_window) destroyWindow();
    auto* window = new MainWidget(this);
    window->setWindowTitle(title);
    window->setWindowIcon(programIcon());
    window->setMinimumSize(minimumTrackingSize(96));  // Qt scales logical sizes itself
    // Must be set before placeFrame, which works on m_window. The window is not shown yet; that is
    // left to showWindow or setWindowPlacement.
    m_window = window;
    placeFrame(toLogical(physicalRect));
    return true;
}

// The frame's thickness on each side: an inner left of 108 and an outer left of 100 give 8. All
// four are zero until the window has been framed.
QMargins QtHostPlatform::frameMargins() const {
    if (!m_window) return {};
    const QRect inner = m_window->geometry(), outer = m_window->frameGeometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

// The caller asks for the outer rectangle, but setGeometry takes the inner one. While the margins
// are still unknown the window is placed as if it had none, and m_placeOnceFramed has onFramed
// place it again.
void QtHostPlatform::placeFrame(const QRect& logicalFrame) {
    m_frame = logicalFrame;
    m_window->setGeometry(clientRectInFrame(logicalFrame, frameMargins()));
    m_placeOnceFramed = frameMargins().isNull();
}

void QtHostPlatform::onFramed() {
    if (!m_placeOnceFramed || !m_window || !m_window->isVisible()) return;
    // A minimized, maximized or full-screen window is left alone and the flag stays set, so the
    // correction waits until a later event finds the window in its normal state.
    if (m_window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QMargins margins = frameMargins();
    if (margins.isNull()) return;  // not framed yet (or never, offscreen)
    // Cleared before setGeometry, whose own move and resize events lead back into this method.
    m_placeOnceFramed = false;
    m_window->setGeometry(clientRectInFrame(m_frame, margins));
}

void QtHostPlatform::destroyWindow() {
    if (!m_window) return;
    // Told while the window and its content still exist, so the host can let go of them first.
    if (m_events) m_events->windowDestroyed();
    QWidget* window = m_window;
    // Cleared before hiding and deleting, so that events sent meanwhile find no window and a
    // nested call returns at once.
    m_window = nullptr;
    window->hide();
    delete window;
}

bool QtHostPlatform::isWindowVisible() const { return m_window && m_window->isVisible(); }

bool QtHostPlatform::isWindowMinimized() const { return m_window && m_window->isMinimized(); }

QSize QtHostPlatform::clientSize() const { return m_window ? m_window->size() : QSize(); }

void QtHostPlatform::showWindow(ShowMode mode) {
    if (!m_window) return;
    switch (mode) {
    case ShowMode::normal:
        m_window->showNormal();
        break;
    case ShowMode::maximized:
        m_window->showMaximized();
        break;
    case ShowMode::minimized:
        m_window->showMinimized();
        break;
    case ShowMode::restore:
        // Only the minimized bit is removed, so a window that was maximized before comes back
        // maximized; showNormal would lose that.
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
        m_window->show();
        break;
    case ShowMode::previous:
        m_window->show();
        break;
    }
}

void QtHostPlatform::hideWindow() {
    if (m_window) m_window->hide();
}

void QtHostPlatform::bringToForeground() {
    // A hidden window is not shown by this; call showWindow first.
    if (!m_window || !m_window->isVisible()) return;
    m_window->raise();
    m_window->activateWindow();
}

void QtHostPlatform::attachContent(QWidget* content) {
    if (!m_window || !content) return;
    // The window now owns the content and deletes it along with itself. Changing the parent hides
    // a widget, hence the show below.
    content->setParent(m_window);
    m_window->layout()->addWidget(content);
    content->show();
    content->setFocus();
}

std::optional<WindowPlacement> QtHostPlatform::windowPlacement() const {
    if (!m_window) return std::nullopt;
    WindowPlacement placement;
    const Qt::WindowStates state = m_window->windowState();
    if (state & Qt::WindowMinimized) {
        placement.showCommand = WindowPlacement::showMinimized;
        // Minimized and maximized can be set together; the flag keeps the second, which
        // showCommand alone could not hold.
        if (state & Qt::WindowMaximized) placement.flags |= WindowPlacement::restoreToMaximized;
    } else if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        // Full screen has no value of its own here and is recorded as maximized.
        placement.showCommand = WindowPlacement::showMaximized;
    } else {
        placement.showCommand = WindowPlacement::showNormal;
    }
    QRect normal = m_window->normalGeometry();
    // Falls back to the current geometry when Qt has no normal one to give.
    if (!normal.isValid() || normal.isEmpty()) normal = m_window->geometry();
    // Stored as the outer rectangle, as it is asked for.
    placement.setNormalRect(toPhysical(normal.marginsAdded(frameMargins())));
    return placement;
}

bool QtHostPlatform::setWindowPlacement(const WindowPlacement& placement) {
    if (!m_window) return false;
    const QRect rect = toLogical(placement.normalRect());
    // Rejected before anything is changed, so a false return leaves the window where it was.
    if (rect.isEmpty()) return false;
    placeFrame(rect);
    switch (placement.showCommand) {
    // Only the position is applied; whether the window is visible stays as it was.
    case WindowPlacement::showHide:
        break;
    case WindowPlacement::showMinimized:
    case WindowPlacement::minimize:
        m_window->showMinimized();
        break;
    case WindowPlacement::showMaximized:
        m_window->showMaximized();
        break;
    default:
        m_window->showNormal();
        break;
    }
    return true;
}

void QtHostPlatform::setDarkTitleBar(bool) {
    // The window manager draws the title bar here and follows the desktop's
    // own theme.
}

// exit(), not quit(): quit() first asks every window to close, and the main
// window answers a close by going to the notification area, so the program
// would stay running.
void QtHostPlatform::quit() { QCoreApplication::exit(0); }

bool QtHostPlatform::addTrayIcon(const QString& tip) {
    // Makes a repeated call replace the icon instead of adding a second one.
    removeTrayIcon();
    // Created also without a notification area: one that appears later (a
    // panel started after the program at sign-in) picks the icon up.
    auto* tray = new QSystemTrayIcon(programIcon(), this);
    tray->setToolTip(tip);
    auto* menu = new QMenu;
    menu->setLayoutDirection(Qt::RightToLeft);
    // The menu is built afresh each time it opens, so that the stop item
    // follows the adhan.
    connect(menu, &QMenu::aboutToShow, this, [this] {
        if (!m_events) return;
        // Tells showIconMenu, called from within iconEvent, that the menu is already opening and
        // needs only to be filled, not popped up again.
        m_menuOpening = true;
        m_events->iconEvent(IconEvent::contextMenu);
        m_menuOpening = false;
    });
    tray->setContextMenu(menu);
    connect(tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (!m_events) return;
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            m_events->iconEvent(IconEvent::select);
        // The context menu itself reports its opening through aboutToShow.
    });
    connect(tray, &QSystemTrayIcon::messageClicked, this, [this] {
        if (m_events) m_events->iconEvent(IconEvent::balloonClick);
    });
    tray->show();
    m_tray = tray;
    m_menu = menu;
    // False means only that the icon cannot be seen now; it is kept all the same.
    return trayIconAvailable();
}

bool QtHostPlatform::trayIconAvailable() const {
    return m_tray && m_tray->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

void QtHostPlatform::removeTrayIcon() {
    // Removal can be asked from inside the menu's own signal: delete later.
    if (m_tray) {
        m_tray->hide();
        m_tray->deleteLater();
    }
    if (m_menu) m_menu->deleteLater();
    // Cleared at once although the objects live until the event loop runs, so that addTrayIcon can
    // put new ones in their place straight away.
    m_tray = nullptr;
    m_menu = nullptr;
}

void QtHostPlatform::setTrayTip(const QString& tip) {
    if (m_tray) m_tray->setToolTip(tip);
}

void QtHostPlatform::showBalloon(const QString& title, const QString& text, bool) {
    // Qt offers no quiet-time choice; the desktop's do-not-disturb applies.
    if (trayIconAvailable()) m_tray->showMessage(title, text, QSystemTrayIcon::Information, 10000);
}

void QtHostPlatform::showIconMenu(const QList<IconMenuItem>& items) {
    if (!m_menu) return;
    // Also deletes the old actions, which the menu owns, and with them their connections.
    m_menu->clear();
    for (const IconMenuItem& item : items) {
        if (item.isSeparator()) {
            m_menu->addSeparator();
            continue;
        }
        QAction* action = m_menu->addAction(item.text);
        // Copied out because the action can be triggered long after the list has gone.
        const int id = item.id;
        connect(action, &QAction::triggered, this, [this, id] { deliverCommand(id); });
        if (item.isDefault) m_menu->setDefaultAction(action);
    }
    if (!m_menuOpening) m_menu->popup(QCursor::pos());
}

// Commands run after the menu has closed, so that Exit may remove the icon
// and its menu.
void QtHostPlatform::deliverCommand(int id) {
    // m_events is tested when the timer fires, not when it is set, since it may have been cleared
    // in between. With this object as context, the call is dropped if the platform is destroyed
    // first.
    QTimer::singleShot(0, this, [this, id] {
        if (m_events) m_events->menuCommand(id);
    });
}

void QtHostPlatform::onCloseEvent() {
    // The call comes from inside the window's own closeEvent, so deleting the window here would
    // destroy the object still running it. The host decides: if closeRequested returns false, the
    // window stays.
    if (m_events && m_events->closeRequested()) QTimer::singleShot(0, this, [this] { destroyWindow(); });
}

bool QtHostPlatform::nativeWindowEvent(const QByteArray&, void*, qintptr*) { return false; }

std::optional<quint32> QtHostPlatform::readDword(const QString& name) const {
    const QSettings settings(m_locations.registryFile, QSettings::IniFormat);
    const QVariant value = settings.value(name);
    // The INI file gives numbers back as text; a byte array is another type.
    if (value.metaType().id() != QMetaType::QString) return std::nullopt;
    bool ok = false;
    // Text that is no number, is negative or exceeds 4294967295 fails to convert and reads as no
    // value, the same as a missing name.
    const quint32 number = value.toString().toUInt(&ok);
    return ok ? std::optional<quint32>(number) : std::nullopt;
}

bool QtHostPlatform::writeDword(const QString& name, quint32 value) {
    if (!ensureFolderFor(m_locations.registryFile)) return false;
    QSettings settings(m_locations.registryFile, QSettings::IniFormat);
    // Stored as text because readDword accepts nothing but a QString.
    settings.setValue(name, QString::number(value));
    // Writes to the file now, so that the status below tells whether saving worked.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

std::optional<QByteArray> QtHostPlatform::readBinary(const QString& name) const {
    const QSettings settings(m_locations.registryFile, QSettings::IniFormat);
    const QVariant value = settings.value(name);
    // A missing name or a value stored as a number is refused here, so the two kinds are never
    // mistaken for each other.
    if (value.metaType().id() != QMetaType::QByteArray) return std::nullopt;
    return value.toByteArray();
}

bool QtHostPlatform::writeBinary(const QString& name, const QByteArray& value) {
    if (!ensureFolderFor(m_locations.registryFile)) return false;
    QSettings settings(m_locations.registryFile, QSettings::IniFormat);
    settings.setValue(name, value);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

std::optional<QString> QtHostPlatform::signInEntry() const {
    QFile file(m_locations.autostartFile);
    // A file that cannot be opened counts as no entry, whatever the reason.
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return commandFromAutostartFile(file.readAll());
}

bool QtHostPlatform::writeSignInEntry(const QString& command) {
    if (!ensureFolderFor(m_locations.autostartFile)) return false;
    // Turns a file system failure into the false that callers expect; other exceptions pass
    // through.
    try {
        writeFileAtomically(m_locations.autostartFile, autostartFileContent(command));
        return true;
    } catch (const FileSystemError&) {
        return false;
    }
}

bool QtHostPlatform::removeSignInEntry() {
    QFile file(m_locations.autostartFile);
    // An entry that is already absent counts as removed, so repeating the call does no harm.
    return !file.exists() || file.remove();
}

#ifndef Q_OS_WIN
std::unique_ptr<HostPlatform> createNativeHostPlatform() { return std::make_unique<QtHostPlatform>(); }
#endif
