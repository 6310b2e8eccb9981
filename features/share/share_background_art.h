#pragma once

#include "features/share/mushaf_card_model.h"

#include <QImage>
#include <QSize>

// The drawing of a catalogue background at `size`: a gradient of its theme's
// colours with a simple figure of the theme (dunes, trees, arches, hills,
// stars, grain, waves, a low sun, minarets), brought to the catalogue's
// luminance so that the card picks the same text colour for it.
QImage drawShareBackground(const ShareBackground& background, QSize size = QSize(1080, 1920));

// Mean of (0.2126 R + 0.7152 G + 0.0722 B) / 255 over a 64 × 64 reduction;
// 0 for an empty image.
double measureImageLuminance(const QImage& image);
