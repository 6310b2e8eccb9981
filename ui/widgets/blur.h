#pragma once

#include <QImage>

// An approximate Gaussian blur of standard deviation `sigma` (logical
// pixels of the image's device pixel ratio), done as three box passes on a
// downscaled copy: cheap enough to run on every paint of a glass surface.
// The result has the input's size, format ARGB32 premultiplied, and keeps
// its device pixel ratio.
QImage gaussianBlurred(const QImage& image, qreal sigma);
