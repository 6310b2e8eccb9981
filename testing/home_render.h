#pragma once

#include <QImage>
#include <QString>

class QWidget;

// The home tests' renders: the shipped fonts, the theme, and PNGs kept for a
// person to look at when the run keeps renders (testing/kept_renders.h).
namespace home_render {

void useTheme(bool dark);
// The widget laid out and painted at twice its size, kept as <name>.png.
QImage save(QWidget* widget, const QString& name);
// Lets timers and animations run for about `ms` milliseconds.
void settle(int ms);

}  // namespace home_render
