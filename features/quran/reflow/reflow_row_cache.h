#pragma once

#include "features/quran_base/reflow/reflow_paint.h"
#include "features/quran_base/view/palettes/mushaf_palette.h"

#include <QPicture>
#include <QPixmap>

#include <list>
#include <memory>
#include <optional>
#include <unordered_map>

using ReflowRowRef = std::shared_ptr<const ReflowRow>;

// The reflowed rows as the view draws them: each row's outlines recorded
// once at the view's scale (the least recently drawn let go past
// kPictureCapacity), and the rows about the screen kept as pixels, which a
// scroll frame copies instead of replaying the outlines. Another palette
// drops both; the view drops them on a new scale.
class ReflowRowCache {
public:
    static constexpr int kPictureCapacity = 240;
    static constexpr int kTileCapacity = 48;  // drawn rows, a few screens' worth
    static constexpr double kTilePadX = 12;

    // Ink stacked by its skyline reaches into the neighbouring rows' slots:
    // a tile has this much room above and below its own.
    static double tilePad(const ReflowRow& row, double scale) { return 0.6 * row.height * scale; }

    std::shared_ptr<const QPicture> picture(const ReflowRowRef& row, const MushafPalette& palette,
                                            const MushafInks& inks, double scale);
    // The row drawn into a tile `width` pixels wide (without its side pads)
    // at the device pixel ratio.
    const QPixmap& tile(const ReflowRowRef& row, const MushafPalette& palette, const MushafInks& inks, double scale,
                        double width, double ratio);
    void clear();
    int pictures() const { return int(m_pictures.size()); }

private:
    std::list<std::pair<ReflowRowRef, std::shared_ptr<const QPicture>>> m_pictures;  // least recent first
    std::unordered_map<const ReflowRow*, decltype(m_pictures)::iterator> m_pictureIndex;
    std::optional<MushafPalette> m_palette;
    std::list<std::pair<ReflowRowRef, QPixmap>> m_tiles;  // least recent first
    std::unordered_map<const ReflowRow*, decltype(m_tiles)::iterator> m_tileIndex;
};
