#pragma once

#include <QColor>

class QWidget;

// Sets the colour a label (or any widget drawing with the window-text role)
// writes its text in, leaving the rest of its palette as it was.
void setTextColour(QWidget* widget, const QColor& colour);
