/*
 * Prepares fonts and theme, paints widgets into double-size images and runs the event loop for a
 * bounded time.
 */
#include "testing/home_render.h"

#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "testing/kept_renders.h"
#include "testing/event_wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLayout>
#include <QWidget>

namespace home_render {

namespace {

QString dataFolder() {
    const QString data = qEnvironmentVariable("SABELUNE_DATA_DIR");
    return data.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data")) : data;
}

}  // namespace

void useTheme(bool dark) {
    // The static initialiser runs once per process, so later calls change only the theme.
    static const bool fonts = [] {
        return AppFonts::install(QDir(dataFolder()).filePath(QStringLiteral("assets"))) >= 0;
    }();
    Q_UNUSED(fonts);
    applyAppTheme(dark ? buildAppDarkTheme(true) : lightTheme());
}

QImage save(QWidget* widget, const QString& name) {
    // A widget that was never shown may not have had its layout applied, so its children are put
    // in place before painting.
    if (widget->layout()) widget->layout()->activate();
    QImage image(widget->size() * 2, QImage::Format_ARGB32_Premultiplied);
    // The ratio keeps painting in widget coordinates: a 300 by 200 widget fills the whole 600 by
    // 400 image.
    image.setDevicePixelRatio(2);
    image.fill(widget->palette().color(QPalette::Window));
    widget->render(&image);
    kept_renders::keep(image, QStringLiteral("home"), name);
    return image;
}

void settle(int ms) {
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        testing_support::processEventsFor(5);
        // processEvents can leave deleteLater() objects alive when no outer event loop runs, so
        // their deletion is sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace home_render
