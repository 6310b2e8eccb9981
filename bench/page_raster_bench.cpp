#include "features/quran_base/services/page_drawing/mushaf_page_compiler.h"
#include "features/quran_base/services/page_drawing/mushaf_picture.h"
#include "features/quran_base/view/palettes/mushaf_palette.h"
#include "features/quran_base/view/pictures/mushaf_page_inks.h"
#include "features/quran_base/view/pictures/mushaf_raster.h"
#include "core/constants/mushaf_assets.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QSvgRenderer>

namespace {

// A compiled page of a text page's size (3904 × 5504 units): paper, 15 lines
// of 200 glyph-like outlines (two closed contours of cubic and line segments
// each) in the text, ink, mark and gold roles, and a green frame.
const QByteArray& compiledPage() {
    static const QByteArray bytes = [] {
        using namespace MushafInkSentinels;
        QRandomGenerator rng(46);
        auto at = [&rng](double lo, double hi) { return lo + (hi - lo) * rng.generateDouble(); };
        MushafPictureWriter w(QSizeF(3904, 5504));
        QPainterPath paper;
        paper.addRect(0, 0, 3904, 5504);
        w.addFill(paper, bg, false);
        QPainterPath frame;
        frame.addRect(60, 60, 3784, 5384);
        frame.addRect(110, 110, 3684, 5284);
        w.addFill(frame, green, true);
        const QRgb roles[] = {text, ink, mark, gold};
        for (int line = 0; line < 15; ++line)
            for (int i = 0; i < 200; ++i) {
                const double x = 200 + i * 17.5, y = 300 + line * 340;
                QPainterPath glyph;
                for (int contour = 0; contour < 2; ++contour) {
                    glyph.moveTo(at(x, x + 4), at(y, y + 4));
                    for (int seg = 0; seg < 6; ++seg) {
                        glyph.cubicTo(at(x, x + 16), at(y, y + 60), at(x, x + 16), at(y, y + 60), at(x, x + 16),
                                      at(y, y + 60));
                        glyph.lineTo(at(x, x + 16), at(y, y + 60));
                    }
                    glyph.closeSubpath();
                }
                w.addFill(glyph, roles[(line * 200 + i) / 97 % 4], false);
            }
        return w.finish();
    }();
    return bytes;
}

MushafRecolourMap mapOf(int i) {
    const auto& all = MushafPalettes::everyPalette();
    return mushafRecolourMap(mushafInks(*all[size_t(i) % all.size()]));
}

// Until the slots' probes answered, within a second.
void settleProbes(const std::vector<MushafPageRasterSlot*>& waiting) {
    QElapsedTimer t;
    t.start();
    auto done = [&] {
        for (auto* s : waiting)
            if (s->holds() && !s->verified()) return false;
        return true;
    };
    while (!done() && t.elapsed() < 1000) QCoreApplication::processEvents();
}

// A page view meeting a palette it has not drawn yet: the recolouring decode
// of the compiled bytes, then the whole-page snapshot at 1400 × 2000.
void BM_PageRasterRecolourAndSnapshot(benchmark::State& state) {
    const QByteArray& bytes = compiledPage();
    MushafPageRasterSlot slot;
    int i = 0;
    for (auto _ : state) {
        const MushafPictureHandle picture = decodeRecolouredMushafPage(bytes, mapOf(i++));
        slot.imageFor(picture, picture->size, QSizeF(1400, 2000), 1);
        benchmark::DoNotOptimize(slot.bytes());
    }
    state.counters["fills"] = double(decodeRecolouredMushafPage(bytes, mapOf(0))->fills.size());
}
BENCHMARK(BM_PageRasterRecolourAndSnapshot)->Unit(benchmark::kMillisecond);

// The snapshot alone, for a picture already decoded.
void BM_PageRasterSnapshotOnly(benchmark::State& state) {
    std::vector<MushafPictureHandle> pictures;
    for (int i = 0; i < 4; ++i) pictures.push_back(decodeRecolouredMushafPage(compiledPage(), mapOf(i)));
    MushafPageRasterSlot slot;
    int i = 0;
    for (auto _ : state) {
        const MushafPictureHandle& picture = pictures[size_t(i++) % pictures.size()];
        slot.imageFor(picture, picture->size, QSizeF(1400, 2000), 1);
        benchmark::DoNotOptimize(slot.bytes());
    }
}
BENCHMARK(BM_PageRasterSnapshotOnly)->Unit(benchmark::kMillisecond);

// The same page settled at zoom 2 in a 700 × 1000 window onto its middle: a
// zoom-1 base plus a detail snapshot of the visible part, wherever drawn.
void BM_PageRasterRecolourAndSnapshotAtZoomTwo(benchmark::State& state) {
    const QByteArray& bytes = compiledPage();
    MushafPageRasterSlot base, detail;
    const QRectF visible(350, 500, 700, 1000);
    int i = 0;
    for (auto _ : state) {
        MushafPageSnapshotPainter painter;
        painter.picture = decodeRecolouredMushafPage(bytes, mapOf(i++));
        painter.pictureSize = painter.picture->size;
        painter.base = &base;
        painter.detail = &detail;
        painter.devicePixelRatio = 1;
        painter.view = {2.0, 1};
        painter.visibleRect = [&] { return std::optional<QRectF>(visible); };
        painter.prepare(QSizeF(1400, 2000));
        // The detail is drawn on a worker: the settle is done when it is in.
        while (detail.filling()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        benchmark::DoNotOptimize(detail.bytes());
    }
    state.counters["detail_px"] = double(detail.width()) * detail.height();
}
BENCHMARK(BM_PageRasterRecolourAndSnapshotAtZoomTwo)->Unit(benchmark::kMillisecond);

// An installed page (the third, a full text page) recoloured and
// snapshotted at 1400 × 2000, when the build has installed the pages.
void BM_PageRasterInstalledPageThree(benchmark::State& state) {
    QString data = QStringLiteral(SABELUNE_QURAN_DB);
    data.chop(QStringLiteral("assets/data/quran.db").size());
    QFile file(data + QLatin1String(mushaf_assets::kPagesFolder) + QStringLiteral("/003.svgz"));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the page set is not installed in this build");
        return;
    }
    const QByteArray compiled = compileMushafPage(file.readAll());
    MushafPageRasterSlot slot;
    int i = 0;
    for (auto _ : state) {
        const MushafPictureHandle picture = decodeRecolouredMushafPage(compiled, mapOf(i++));
        slot.imageFor(picture, picture->size, QSizeF(1400, 2000), 1);
        benchmark::DoNotOptimize(slot.bytes());
    }
    state.counters["fills"] = double(decodeRecolouredMushafPage(compiled, mapOf(0))->fills.size());
}
BENCHMARK(BM_PageRasterInstalledPageThree)->Unit(benchmark::kMillisecond);

// The same page drawn the general way, every outline through QPainter's
// antialiased fill, as the snapshots were made before their own fill.
void BM_PageRasterInstalledPageThreePainterReference(benchmark::State& state) {
    QString data = QStringLiteral(SABELUNE_QURAN_DB);
    data.chop(QStringLiteral("assets/data/quran.db").size());
    QFile file(data + QLatin1String(mushaf_assets::kPagesFolder) + QStringLiteral("/003.svgz"));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the page set is not installed in this build");
        return;
    }
    const QByteArray compiled = compileMushafPage(file.readAll());
    QImage image(1400, 2000, QImage::Format_ARGB32_Premultiplied);
    int i = 0;
    for (auto _ : state) {
        const MushafPictureHandle picture = decodeRecolouredMushafPage(compiled, mapOf(i++));
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        picture->paint(p, QRectF(0, 0, 1400, 2000));
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PageRasterInstalledPageThreePainterReference)->Unit(benchmark::kMillisecond);

// The reference for the page-three snapshot: Qt SVG drawing the same installed page
// from its file (parsed once, outside the timing) into an image of the
// same size.
void BM_PageRasterInstalledPageThreeQtSvgReference(benchmark::State& state) {
    QString data = QStringLiteral(SABELUNE_QURAN_DB);
    data.chop(QStringLiteral("assets/data/quran.db").size());
    QSvgRenderer renderer(data + QLatin1String(mushaf_assets::kPagesFolder) + QStringLiteral("/003.svgz"));
    if (!renderer.isValid()) {
        state.SkipWithError("the page set is not installed in this build");
        return;
    }
    QImage image(1400, 2000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        renderer.render(&p, QRectF(0, 0, 1400, 2000));
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PageRasterInstalledPageThreeQtSvgReference)->Unit(benchmark::kMillisecond);

// Repainting a page whose snapshots are resident: the blit of a verified
// 1400 × 2000 base into the view.
void BM_PageRasterRepaintResident(benchmark::State& state) {
    MushafPageRasterSlot base, detail;
    MushafPageSnapshotPainter painter;
    painter.picture = decodeRecolouredMushafPage(compiledPage(), mapOf(0));
    painter.pictureSize = painter.picture->size;
    painter.base = &base;
    painter.detail = &detail;
    painter.devicePixelRatio = 1;
    painter.view = {1.0, 1};
    const QSizeF layout(1400, 2000);
    painter.prepare(layout);
    settleProbes({&base});
    if (!base.verified()) {
        state.SkipWithError("the snapshot never passed its probe");
        return;
    }
    QImage target(1400, 2000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&target);
        painter.paint(p, layout);
        p.end();
        benchmark::DoNotOptimize(target.bits());
    }
}
BENCHMARK(BM_PageRasterRepaintResident)->Unit(benchmark::kMillisecond);

}  // namespace
