/*
 * Keeps two least-recently-used stores keyed by row address: recorded pictures, and tiles drawn by
 * replaying them. Asking for a tile goes through the picture first, so both stores see the same
 * palette check. In each store a list holds the order and owns the entries, while a map finds an
 * entry's place in the list.
 */
#include "features/quran/reflow/reflow_row_cache.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

std::shared_ptr<const QPicture> ReflowRowCache::picture(const ReflowRowRef& row, const MushafPalette& palette,
                                                        const MushafInks& inks, double scale) {
    // Only the palette is compared, so the inks passed in must belong to it and a new scale needs
    // clear() from the caller.
    if (!m_palette || !(*m_palette == palette)) {
        clear();
        m_palette = palette;
    }
    if (auto it = m_pictureIndex.find(row.get()); it != m_pictureIndex.end()) {
        // Splicing moves the node without invalidating its iterator, so the index stays right.
        m_pictures.splice(m_pictures.end(), m_pictures, it->second);
        return m_pictures.back().second;
    }
    auto picture = std::make_shared<const QPicture>(recordReflowRow(*row, inks, scale));
    m_pictures.emplace_back(row, picture);
    m_pictureIndex[row.get()] = std::prev(m_pictures.end());
    while (int(m_pictures.size()) > kPictureCapacity) {
        // The index entry goes first, as its key is read from the front node. That node's shared
        // pointer keeps the row alive, so its address cannot be reused while indexed.
        m_pictureIndex.erase(m_pictures.front().first.get());
        m_pictures.pop_front();
    }
    return picture;
}

void ReflowRowCache::clear() {
    m_pictures.clear();
    m_pictureIndex.clear();
    m_tiles.clear();
    m_tileIndex.clear();
}

const QPixmap& ReflowRowCache::tile(const ReflowRowRef& row, const MushafPalette& palette, const MushafInks& inks,
                                    double scale, double width, double ratio) {
    // Runs even when the tile is already drawn: a changed palette clears the old tiles here,
    // before the lookup below.
    const std::shared_ptr<const QPicture> recorded = picture(row, palette, inks, scale);
    if (auto it = m_tileIndex.find(row.get());
        it != m_tileIndex.end() && it->second->second.devicePixelRatio() == ratio) {
        m_tiles.splice(m_tiles.end(), m_tiles, it->second);
        return m_tiles.back().second;
    }
    // Replaying a row's outlines costs far more than copying its pixels, and
    // a scroll frame shows the same rows again: the rows near the screen
    // are kept drawn.
    const double right = std::max(1.0, width) + 2 * kTilePadX;
    const double pad = tilePad(*row, scale);
    // At width 700 and ratio 2 the tile is (700 + 24) * 2 = 1448 device pixels wide.
    QPixmap tile(QSize(int(std::ceil(right * ratio)), int(std::ceil((row->height * scale + 2 * pad) * ratio)) + 1));
    tile.setDevicePixelRatio(ratio);
    tile.fill(Qt::transparent);
    {
        QPainter p(&tile);
        p.translate(0, pad);
        ReflowRowPainter{recorded, kTilePadX}.paint(p);
    }
    // A tile still indexed here was drawn at another ratio, and is replaced.
    if (auto it = m_tileIndex.find(row.get()); it != m_tileIndex.end()) {
        m_tiles.erase(it->second);
        m_tileIndex.erase(it);
    }
    m_tiles.emplace_back(row, std::move(tile));
    m_tileIndex[row.get()] = std::prev(m_tiles.end());
    while (int(m_tiles.size()) > kTileCapacity) {
        m_tileIndex.erase(m_tiles.front().first.get());
        m_tiles.pop_front();
    }
    // The reference lasts only until its tile is evicted, replaced or cleared.
    return m_tiles.back().second;
}
