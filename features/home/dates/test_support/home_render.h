#pragma once

// Renders of the home date cards and sheets for a person to look at, saved
// as PNG under the build folder's test-renders; the interface language and
// theme switched per render.

#include "core/l10n/app_language.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "testing/event_wait.h"
#include "testing/kept_renders.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLayout>
#include <QLocale>
#include <QWidget>

#include <algorithm>

namespace home_render {

inline QString dataFolder() {
    const QString data = qEnvironmentVariable("SABELUNE_DATA_DIR");
    return data.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data")) : data;
}

inline void ensureFonts() {
    static const bool done = [] {
        AppFonts::install(QDir(dataFolder()).filePath(QStringLiteral("assets")));
        return true;
    }();
    Q_UNUSED(done);
}

// The language and theme a render is made in; restored to Arabic and light.
class Look {
public:
    Look(bool english, bool dark) {
        ensureFonts();
        AppLanguage::adopt(QLocale(english ? QLocale::English : QLocale::Arabic));
        applyAppTheme(dark ? buildAppDarkTheme(false) : lightTheme());
    }
    ~Look() {
        AppLanguage::adopt(QLocale(QLocale::Arabic));
        applyAppTheme(lightTheme());
    }
    Look(const Look&) = delete;
    Look& operator=(const Look&) = delete;
};

inline Qt::LayoutDirection direction() { return AppLanguage::isArabic() ? Qt::RightToLeft : Qt::LeftToRight; }

inline void pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) testing_support::processEventsFor(5);
}

// Lays the widget out at `width` (its preferred height unless given) and
// paints it over the page background at twice the resolution.
inline QImage render(QWidget* widget, int width, int height = 0) {
    widget->setLayoutDirection(direction());
    widget->ensurePolished();
    if (widget->layout()) widget->layout()->activate();
    const int h = height > 0 ? height
                             : std::max(1, widget->heightForWidth(width) > 0 ? widget->heightForWidth(width)
                                                                             : widget->sizeHint().height());
    widget->resize(width, h);
    widget->show();
    pump(30);
    if (widget->layout()) widget->layout()->activate();
    QImage image(widget->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(widget->palette().color(QPalette::Window));
    widget->render(&image);
    return image;
}

// Kept for a person to look at when the run keeps renders.
inline void save(const QImage& image, const QString& name) { kept_renders::keep(image, QStringLiteral("dates"), name); }

}  // namespace home_render
