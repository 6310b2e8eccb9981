#include "features/support/support_identity.h"

#include "features/support/support_push.h"
#include "platform/base/atomic_file.h"
#include "platform/base/platform_key.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTimeZone>
#include <QWindow>

namespace {

// The program's own window: the one in front, else the first shown one,
// else the first there is (hidden to the tray it still has its size).
const QWindow* programWindow() {
    if (const QWindow* focused = QGuiApplication::focusWindow())
        if (focused->type() == Qt::Window) return focused;
    const QWindow* first = nullptr;
    for (const QWindow* w : QGuiApplication::topLevelWindows()) {
        if (w->type() != Qt::Window) continue;
        if (w->isVisible()) return w;
        if (!first) first = w;
    }
    return first;
}

}  // namespace

bool isValidSupportInstallId(const QString& id) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{16,128}\\z"));
    return pattern.match(id).hasMatch();
}

QCoro::Task<std::optional<QString>> supportInstallId(QString directory, SupportPush* push) {
    SupportPush& bridge = push ? *push : SupportPush::instance();
    // Awaited into a local, not inside the condition: GCC 12 leaks a task
    // awaited in a condition, and crashes when that task has to wait.
    std::optional<QString> given = co_await bridge.installId();
    if (given) co_return given;
    try {
        const QString path = QDir(directory).filePath(QStringLiteral("install_id"));
        QFile file(path);
        if (file.exists() && file.open(QIODevice::ReadOnly)) {
            const QString stored = QString::fromUtf8(file.readAll()).trimmed();
            if (isValidSupportInstallId(stored)) co_return stored;
            file.close();
        }
        QString id;
        QRandomGenerator* secure = QRandomGenerator::system();
        for (int i = 0; i < 32; ++i) id.append(QString::number(secure->bounded(16), 16));
        if (!QDir().mkpath(directory)) co_return std::nullopt;
        writeFileAtomically(path, id.toUtf8());
        co_return id;
    } catch (...) {
        co_return std::nullopt;
    }
}

OrderedJsonFields supportDeviceMeta() {
    OrderedJsonFields meta;
    meta.append({QStringLiteral("platform"), platformKey()});
    meta.append({QStringLiteral("locale"), QLocale::system().bcp47Name()});
    meta.append({QStringLiteral("timezone"), QString::fromUtf8(QTimeZone::systemTimeZoneId())});
    // What the user sees the program in: its window, in logical units, with
    // the pixel ratio it is drawn at. None while the program has no window.
    if (const QWindow* window = programWindow()) {
        const QSize size = window->size();
        meta.append({QStringLiteral("screen"), QStringLiteral("%1×%2 @%3")
                                                   .arg(size.width())
                                                   .arg(size.height())
                                                   .arg(window->devicePixelRatio(), 0, 'f', 1)});
    }
    // The desktop has no text scale apart from the pixel ratio above.
    meta.append({QStringLiteral("textScale"), 1.0});
    const QString product = QSysInfo::prettyProductName();
    meta.append({QStringLiteral("osVersion"), product.isEmpty() ? QSysInfo::kernelVersion() : product});
    meta.append({QStringLiteral("deviceModel"),
                 QSysInfo::machineHostName().isEmpty() ? QJsonValue() : QJsonValue(QStringLiteral("PC"))});
    return meta;
}
