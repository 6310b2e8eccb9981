#pragma once

#include <QColor>

class QPainter;

// How a row of page dots looks: pills of one height, the current one longer.
struct PageDotsLook {
    double dotWidth = 4;
    double currentWidth = 14;
    double height = 4;
    double gap = 4;
    QColor current;
    QColor other;
};

// Paints one dot per page, centred across `width` and running right to left
// (page 0 at the right end), with the current page's dot long. While a page
// change is under way, `progress` (0 to 1) is how far the `previous` dot has
// shrunk back and the current one grown, in width and in colour.
void paintPageDots(QPainter& painter, double width, int count, int current, const PageDotsLook& look, int previous = -1,
                   double progress = 1.0);
