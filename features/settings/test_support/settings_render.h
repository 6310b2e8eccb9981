#pragma once

#include <QImage>
#include <QString>

class QWidget;

// Renders of the settings screens for a person to look at: the shipped
// fonts, the interface language and theme, and PNGs kept when the run keeps
// renders (testing/kept_renders.h).
namespace settings_render {

// The language and theme a render or test runs in; Arabic and light again
// when it ends.
class Look {
public:
    Look(bool english, bool dark, bool trueBlack = false);
    ~Look();
    Look(const Look&) = delete;
    Look& operator=(const Look&) = delete;
};

// Lays the widget out at `width` (its preferred height unless given), paints
// it at twice its size and saves it as <name>.png.
QImage save(QWidget* widget, const QString& name, int width, int height = 0);
// Lets timers, animations and deferred deletes run for about `ms`.
void settle(int ms);
// Presses and releases the left button at the centre of a widget.
void click(QWidget* widget);

}  // namespace settings_render
