/*
 * Makes small synthetic mushaf pages and palettes for share tests, and measures the images drawn
 * from them. inkMap() writes each box as a rectangular path into one shared text and records a
 * contour that points back into it, so the outline and its bounds agree. The colour helpers
 * compare exact RGB values, so blended edge pixels do not count.
 */
#pragma once

#include "features/quran_base/reflow/reflow_paint.h"
#include "features/quran_base/services/ink/mushaf_ink_map.h"
#include "features/quran_base/services/page_drawing/mushaf_path_data.h"
#include "features/quran_base/services/page_drawing/mushaf_svg_document.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace share_fixture {

// A 1000 × 1500 page with lines every 0.06 of its height from 0.1; each
// contour is a plain rectangle in page units.
struct InkBox {
    int line;
    int ayah;
    double left, right;  // page units
    MushafInkKind kind = MushafInkKind::ayah;
};

inline constexpr double kWidth = 1000;
inline constexpr double kHeight = 1500;
inline constexpr double kPitch = 0.06;

inline double lineCentre(int line) { return 0.1 + kPitch * line; }

inline std::shared_ptr<const MushafPageInkMap>
inkMap(const std::vector<InkBox>& boxes, QStringList keys = {QStringLiteral("2:1"), QStringLiteral("2:2")}) {
    auto map = std::make_shared<MushafPageInkMap>();
    map->page = 10;
    map->size = QSizeF(kWidth, kHeight);
    map->pitch = kPitch;
    for (int i = 0; i < 15; ++i) map->lines.push_back(lineCentre(i));
    map->keys = std::move(keys);
    for (const InkBox& b : boxes) {
        const double top = (lineCentre(b.line) - 0.02) * kHeight;
        const double bottom = (lineCentre(b.line) + 0.02) * kHeight;
        // The second %1 closes the rectangle back at its left edge, as arg() fills every place
        // with the same number. The final space keeps the next path apart.
        const QString data = QStringLiteral("M%1 %2 H%3 V%4 H%1 Z ").arg(b.left).arg(top).arg(b.right).arg(bottom);
        // Taken before the append: splitContours() counts from the start of `data`, and this
        // offset turns its positions into positions in the shared text.
        const qsizetype offset = map->text.size();
        map->text += data;
        const MushafSubpath c = splitContours(data).front();
        MushafInkContour k;
        // Contour bounds are fractions of the page, while the path text stays in page units.
        k.left = b.left / kWidth;
        k.right = b.right / kWidth;
        k.top = top / kHeight;
        k.bottom = bottom / kHeight;
        k.kind = b.kind;
        k.line = b.line;
        k.ayah = b.ayah;
        k.start = int(offset + c.start);
        k.end = int(offset + c.end);
        k.startX = c.startX;
        k.startY = c.startY;
        k.relative = c.relative;
        map->contours.push_back(k);
    }
    return map;
}

inline MushafSvgPath rectPath(MushafLayerRole role, const QRectF& r) {
    MushafSvgPath p;
    p.role = role;
    p.d = QStringLiteral("M%1 %2 H%3 V%4 H%1 Z").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
    return p;
}

// Paper, cream ground with dark ink; `dark` a night palette.
inline MushafInks inks(bool dark = false) {
    MushafInks i;
    i.background = dark ? QColor(0x101418) : QColor(0xF7F3E8);
    i.text = dark ? QColor(0xE8E2D0) : QColor(0x1A1A1A);
    i.gold = QColor(0xB8912F);
    i.ornament = QColor(0x3A5A40);
    i.green = QColor(0x2E7D32);
    i.dark = dark;
    return i;
}

// Pixels of `image` equal to `colour` (alpha ignored) inside `area`.
inline int countColour(const QImage& image, QColor colour, QRect area = {}) {
    // A null area means the whole image. Any other area must lie inside the image, since pixel()
    // is called for every point, and QRect's right() and bottom() are inclusive.
    if (area.isNull()) area = image.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour.rgb() & 0xFFFFFF)) ++n;
    return n;
}

// Smallest rectangle of the pixels equal to `colour`.
inline QRect boundsOfColour(const QImage& image, QColor colour) {
    // Starts null, and uniting with a null rectangle gives the other one, so the result stays null
    // when no pixel matches.
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour.rgb() & 0xFFFFFF)) r |= QRect(x, y, 1, 1);
    return r;
}

}  // namespace share_fixture
