#include "bench/home_bench_world.h"
#include "features/qibla/qibla_map_panel.h"
#include "features/qibla/tile_map_view.h"
#include "features/qibla/tile_math.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

// One frame of panning the qibla map: a pointer drag step on the tile map,
// then the whole panel (tiles, arrow, credit) painted into a window-sized
// image at a device pixel ratio of 1. The 768 × 512 panel sits off the tile
// grid, so every frame draws 12 cached tiles (4 × 3).
static void BM_QiblaMapPanFrame(benchmark::State& state) {
    QiblaMapPanel::Inputs inputs;
    inputs.latitude = 32.9029;
    inputs.longitude = 13.1803;
    inputs.bearing = 109.19;
    inputs.zoom = 15;
    inputs.interactive = true;
    QiblaMapPanel panel(inputs, QStringLiteral("http://127.0.0.1:9"));
    panel.resize(768, 512);
    TileMapView* map = panel.map();
    map->setFetching(false);
    map->resize(768, 512);

    // Every tile the drag can reach is already in the cache.
    QImage tile(256, 256, QImage::Format_RGB32);
    const QList<TileMath::TileKey> visible = map->visibleTiles(map->size());
    int minX = visible.first().x, maxX = minX, minY = visible.first().y, maxY = minY;
    for (const auto& key : visible) {
        minX = std::min(minX, key.x), maxX = std::max(maxX, key.x);
        minY = std::min(minY, key.y), maxY = std::max(maxY, key.y);
    }
    for (int x = minX - 1; x <= maxX + 1; ++x)
        for (int y = minY - 1; y <= maxY + 1; ++y) {
            tile.fill(QColor::fromHsv((x * 37 + y * 91) % 360, 120, 160));
            map->insertTile({15, x, y}, tile);
        }

    QImage frame(768, 512, QImage::Format_ARGB32_Premultiplied);
    const QPointF start(384, 256);
    QMouseEvent press(QEvent::MouseButtonPress, start, map->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(map, &press);
    int step = 0;
    std::int64_t tilesDrawn = 0;
    for (auto _ : state) {
        // Back and forth by a few pixels, so the frame keeps its 12 tiles.
        const QPointF at = start + QPointF((step++ % 2) ? 3 : -3, 0);
        QMouseEvent move(QEvent::MouseMove, at, map->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(map, &move);
        QPainter painter(&frame);
        panel.render(&painter);
        painter.end();
        tilesDrawn += map->visibleTiles(map->size()).size();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["tiles_per_frame"] = double(tilesDrawn) / double(std::max<int64_t>(1, state.iterations()));
    QMouseEvent release(QEvent::MouseButtonRelease, start, map->mapToGlobal(start), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(map, &release);
}
BENCHMARK(BM_QiblaMapPanFrame)->Unit(benchmark::kMillisecond);
