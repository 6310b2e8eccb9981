#pragma once

#include <QImage>
#include <QString>

class QWidget;

// The home tests' renders: the shipped fonts, the theme, and PNGs saved
// under the build folder's test-renders for a person to look at.
namespace home_render {

void useTheme(bool dark);
// The widget laid out and painted at twice its size, saved as <name>.png.
QImage save(QWidget* widget, const QString& name);
// Lets timers and animations run for about `ms` milliseconds.
void settle(int ms);

}  // namespace home_render
