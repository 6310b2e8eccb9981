#pragma once

#include "features/quran_base/view/geometry/print_full_page_geometry.h"

#include <QPainterPath>
#include <QTransform>

#include <optional>

class QPainter;

// How the layers that belong to the text block (the page drawing, its
// highlights, the hover glow) follow the frame reveal: at rest they stay
// where they are; while the frame is revealed they move with the text block
// and, when asked, are clipped to its printed outline.
struct PrintFraming {
    QTransform transform;
    // Empty for no clip: not revealed, not asked, or fewer than three corners.
    QPainterPath clip;

    static PrintFraming at(const PrintFullPageGeometry* geometry, double reveal, bool clipToText);
    // Applies it on top of what the painter already does.
    void apply(QPainter& painter) const;
};
