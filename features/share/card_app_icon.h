#pragma once

#include <QImage>

// The program's icon for the brand mark of a card, 128 × 128, decoded once
// and kept for the rest of the run; a null image while it cannot be read
// (the next call tries again).
QImage cardAppIcon();
