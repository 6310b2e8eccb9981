#pragma once

#include "ui/theme/color_contrast.h"

#include <QColor>

// Colours that stay legible on a given background. Luminance, contrast and
// inkOn are the shared theme helpers (ui/theme/color_contrast.h).

// `colour` itself when it reaches contrast 3 with `background`; otherwise the
// first of 24 even steps towards `ink` that does; otherwise `ink`.
QColor readableOn(const QColor& colour, const QColor& background, const QColor& ink, qreal minimum = 3.0);

// An accent made readable on the background, stepping towards black or white.
QColor accentOn(const QColor& accent, const QColor& background);
