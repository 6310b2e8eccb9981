#pragma once

#include "features/quran_base/view/geometry/print_full_page_geometry.h"

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

class MushafPalette;

// The crease's hairline colour for a palette, and how it is laid on the
// page: light paper takes it multiplied, so the line darkens the paper's own
// tone instead of greying it.
struct MushafCreaseInks {
    QColor band;
    QPainter::CompositionMode blend = QPainter::CompositionMode_SourceOver;

    static MushafCreaseInks of(const MushafPalette& palette);
    bool operator==(const MushafCreaseInks& o) const { return band.rgba() == o.band.rgba() && blend == o.blend; }
    bool operator!=(const MushafCreaseInks& o) const { return !(*this == o); }
};

// How far each page's gutter reaches past its text block, in page units,
// from a table of one whole number per page 1 … 602. With no table the
// crease runs flat along every text block.
class MushafCreaseInsets {
public:
    MushafCreaseInsets() = default;
    explicit MushafCreaseInsets(std::vector<int> table) : m_table(std::move(table)) {}

    // max(0, entry − 6) for a page in the table, else 0.
    double of(int page) const;

private:
    std::vector<int> m_table;
};

// The spine's crease: a one-device-pixel line on the spine side of a
// right-hand page, its ends faded, following the text block at rest and
// the frame's inner margin as the frame is revealed.
struct MushafCreasePainter {
    bool spineLeft = true;
    QRectF bodyRect;
    double extraMargin = 0;  // page units
    MushafCreaseInks inks;
    double hairline = 1;
    const PrintFullPageGeometry* geometry = nullptr;
    double reveal = 0;  // read only with a geometry
    double fade = 0;    // 1 hides the crease

    struct Margin {
        double bottom;
        double top;
        double width;
    };
    Margin margin(const QSizeF& size) const;
    void paint(QPainter& painter, const QSizeF& size) const;

private:
    double fromSpine(const QSizeF& size, double x) const { return spineLeft ? x : size.width() - x; }
};

// A soft line just outside the page on the side away from the spine.
struct MushafEdgeLinePainter {
    QRectF pageRect;
    bool rightSide = true;
    QColor colour;
    double width = 1;

    // Where the line's left edge goes for a page view of this size.
    double lineX(const QSizeF& size) const;
    void paint(QPainter& painter, const QSizeF& size) const;
};

// The edge line's colour: the chrome accent at 0.3 alpha on dark pages and
// 0.45 on light ones.
QColor mushafEdgeLineColour(const QColor& accent, bool dark);
