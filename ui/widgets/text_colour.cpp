/*
 * Changes one role in a copy of the palette, then sets it back.
 */
#include "ui/widgets/text_colour.h"

#include <QPalette>
#include <QWidget>

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}
