#pragma once

class QAbstractScrollArea;

// Gives a scroll area thin scroll bars without arrow buttons: a rounded
// handle in the theme's text colour at low opacity over a clear track, a
// little stronger while hovered or dragged. They follow theme changes.
void useThinScrollBars(QAbstractScrollArea* area);
