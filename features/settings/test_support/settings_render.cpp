/*
 * Puts the whole application into a chosen language, direction and theme for as long as a Look
 * lives, and offers helpers to photograph and click widgets in that state. The state is global, so
 * a Look should be created before the widgets it is meant to affect and outlive their renders.
 */
#include "features/settings/test_support/settings_render.h"

#include "core/l10n/app_language.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "testing/home_render.h"
#include "testing/kept_renders.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLayout>
#include <QLocale>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

namespace settings_render {

namespace {

// The environment variable wins; without it the data folder beside the executable is used.
QString dataFolder() {
    const QString data = qEnvironmentVariable("SABELUNE_DATA_DIR");
    return data.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data")) : data;
}

// Reads the current language, so it must run after AppLanguage::adopt.
void direction() {
    const auto d = AppLanguage::isArabic() ? Qt::RightToLeft : Qt::LeftToRight;
    QApplication::setLayoutDirection(d);
}

}  // namespace

Look::Look(bool english, bool dark, bool trueBlack) {
    // A function-level static, so the fonts are installed once per process however many Looks are
    // made.
    static const bool fonts = [] {
        return AppFonts::install(QDir(dataFolder()).filePath(QStringLiteral("assets"))) >= 0;
    }();
    Q_UNUSED(fonts);
    AppLanguage::adopt(QLocale(english ? QLocale::English : QLocale::Arabic));
    direction();
    applyAppTheme(dark ? buildAppDarkTheme(trueBlack) : lightTheme());
}

// Resets to fixed defaults and not to the look before, so ending a nested Look also ends the outer
// one's effect.
Look::~Look() {
    AppLanguage::adopt(QLocale(QLocale::Arabic));
    direction();
    applyAppTheme(lightTheme());
}

QImage save(QWidget* widget, const QString& name, int width, int height) {
    widget->ensurePolished();
    // Activated before measuring, so that the size hints are current.
    if (widget->layout()) widget->layout()->activate();
    int h = height;
    if (h <= 0) h = widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    widget->resize(width, std::max(1, h));
    widget->show();
    settle(40);
    if (widget->layout()) widget->layout()->activate();
    QImage image(widget->size() * 2, QImage::Format_ARGB32_Premultiplied);
    // With a ratio of 2 the widget still paints in logical coordinates: 400 wide fills 800 pixels.
    image.setDevicePixelRatio(2);
    image.fill(widget->palette().color(QPalette::Window));
    widget->render(&image);
    kept_renders::keep(image, QStringLiteral("settings"), name);
    return image;
}

void settle(int ms) { home_render::settle(ms); }

// Events go straight to this widget without hit testing, so a child lying over the centre is
// bypassed.
void click(QWidget* widget) {
    const QPointF at = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    // The buttons still held are NoButton, since the left one is already up on release.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

}  // namespace settings_render
