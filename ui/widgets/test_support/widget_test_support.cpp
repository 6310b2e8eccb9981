/*
 * Helpers that set up fonts and theme, draw widgets into images and feed them events. Setting a
 * theme loads the fonts first, and saving a render draws the widget, then writes the image if
 * there is a render folder.
 */
#include "ui/widgets/test_support/widget_test_support.h"

#include "testing/kept_renders.h"

#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "testing/event_wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLayout>
#include <QMouseEvent>
#include <QWidget>

namespace widget_test {

QString assetsFolder() {
    // The environment variable wins; unset or empty, the data folder beside the executable is
    // used.
    QString data = qEnvironmentVariable("SABELUNE_DATA_DIR");
    if (data.isEmpty()) data = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
    return QDir(data).filePath(QStringLiteral("assets"));
}

QString renderFolder() { return kept_renders::folder(QStringLiteral("widgets")); }

bool ensureFonts() {
    // The static runs its initialiser once, so later calls repeat the first answer, even a false
    // one.
    static const bool ok = [] {
        AppFonts::install(assetsFolder());
        return AppFonts::iconFontLoaded();
    }();
    return ok;
}

void useTheme(bool dark, bool trueBlack) {
    ensureFonts();
    applyAppTheme(dark ? buildAppDarkTheme(trueBlack) : lightTheme());
}

QImage render(QWidget* widget) {
    // A widget that was never shown may still lack its style and layout, so both are brought up to
    // date before drawing.
    widget->ensurePolished();
    if (widget->layout()) widget->layout()->activate();
    // Two pixels per logical unit: a 100 by 40 widget gives a 200 by 80 image.
    QImage img(widget->size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    // A new QImage holds undefined pixels, so it needs a background before the widget paints over
    // it.
    img.fill(widget->palette().color(QPalette::Window));
    widget->render(&img);
    return img;
}

QString saveImage(const QImage& image, const QString& name) {
    const QString folder = renderFolder();
    if (folder.isEmpty()) return {};
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    image.save(path);
    return path;
}

QString saveRender(QWidget* widget, const QString& name) { return saveImage(render(widget), name); }

void click(QWidget* widget, const QPoint& pos) {
    const QPointF global = widget->mapToGlobal(QPointF(pos));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(pos), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(pos), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

void pump(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        testing_support::processEventsFor(5);
        // Processing events alone can leave deleteLater() objects waiting, so their deletion is
        // delivered here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace widget_test
