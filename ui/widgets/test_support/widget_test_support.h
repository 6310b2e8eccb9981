#pragma once

#include <QImage>
#include <QPoint>
#include <QString>

class QWidget;
struct AppTheme;

// Shared by the widget tests: the shipped fonts, theme switching and PNG
// renders that a person can look at, kept only when the run keeps renders
// (testing/kept_renders.h).
namespace widget_test {

// Loads the fonts of the build's assets folder once; false when the icon
// font is not there.
bool ensureFonts();
QString assetsFolder();
QString renderFolder();

// Applies the light theme or a dark one to the whole application.
void useTheme(bool dark, bool trueBlack = false);

// Renders a widget (after laying it out) and saves it as <name>.png.
QImage render(QWidget* widget);
QString saveRender(QWidget* widget, const QString& name);
QString saveImage(const QImage& image, const QString& name);

// Presses and releases the left button at `pos` (widget coordinates).
void click(QWidget* widget, const QPoint& pos);

// Lets timers and animations run for about `ms` milliseconds.
void pump(int ms);

}  // namespace widget_test
