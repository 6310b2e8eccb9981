/*
 * Times the stages a page drawing goes through: compiling gzipped SVG into picture bytes, reading
 * the SVG alone, decoding the bytes back into paths, and painting a page frame. The first three
 * share one generated page, so their times can be set against each other, and each prepares its
 * input before its timed loop. The frame benchmark instead reads installed art and skips itself
 * when that is absent; its snapshot run must also see the snapshot verified before timing begins.
 */
#include "features/quran_base/services/page_drawing/mushaf_page_compiler.h"
#include "features/quran_base/services/page_drawing/mushaf_picture.h"
#include "features/quran_base/services/page_drawing/mushaf_svg_document.h"
#include "features/quran_base/view/frame/print_frame_art.h"
#include "features/quran_base/view/frame/print_frame_painter.h"
#include "features/quran_base/view/pictures/mushaf_raster.h"
#include "core/constants/mushaf_assets.h"
#include "platform/compress/compression.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>

namespace {

// A synthetic page of the size of the opening pages: 3,000 glyph-like
// paths (two closed contours of cubic and line segments each, numbers with
// two decimals as the pages write them) in role groups, 15 lines of text.
QString syntheticPage() {
    // The fixed seed makes every call return the same text, so the path count and sizes reported
    // after the compile loop describe the page that was compiled.
    QRandomGenerator rng(31);
    auto num = [&rng](double lo, double hi) { return QString::number(lo + (hi - lo) * rng.generateDouble(), 'f', 2); };
    static const char* const fills[] = {"var(--mushaf-text,#101010)", "var(--mushaf-ink,var(--mushaf-text,#101010))",
                                        "var(--mushaf-gold,#B8912F)", "var(--mushaf-mark,var(--mushaf-text,#101010))"};
    QString svg;
    // Coordinates stay below 10,000, so a number takes at most 7 characters and a path about 814.
    // The page comes to under 2.5 million, and the string does not reallocate while growing.
    svg.reserve(3'000'000);
    svg += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 4800 7020\">");
    svg += QStringLiteral("<path fill=\"var(--mushaf-bg,#FBF6E9)\" d=\"M0 0H4800V7020H0Z\"/>");
    // The paper path above is counted as the first, so the loops add 2,999 glyphs and the total is
    // the 3,000 checked later.
    int written = 1;
    for (int group = 0; written < 3000; ++group) {
        svg += QStringLiteral("<g fill=\"%1\">").arg(QLatin1String(fills[group % 4]));
        // Only this loop advances the count. Groups hold 100 paths, except the thirtieth, which
        // stops at 99 when the total is reached.
        for (int i = 0; i < 100 && written < 3000; ++i, ++written) {
            // Each line has 200 places, 21 units apart. Path 201 lands at x 321, y 830 (second
            // place, second line); the last, 2999, at x 4479, y 6420, still inside the 4800 × 7020
            // view box.
            const double x = 300 + (written % 200) * 21;
            const double y = 400 + (written / 200) * 430;
            svg += QStringLiteral("<path d=\"");
            for (int contour = 0; contour < 2; ++contour) {
                svg += QStringLiteral("M") + num(x, x + 4) + QLatin1Char(' ') + num(y, y + 4);
                for (int seg = 0; seg < 6; ++seg) {
                    svg += QStringLiteral("C") + num(x, x + 20) + QLatin1Char(' ') + num(y, y + 60) + QLatin1Char(' ') +
                           num(x, x + 20) + QLatin1Char(' ') + num(y, y + 60) + QLatin1Char(' ') + num(x, x + 20) +
                           QLatin1Char(' ') + num(y, y + 60);
                    svg += QStringLiteral("L") + num(x, x + 20) + QLatin1Char(' ') + num(y, y + 60);
                }
                svg += QLatin1Char('Z');
            }
            svg += QStringLiteral("\"/>");
        }
        svg += QStringLiteral("</g>");
    }
    svg += QStringLiteral("</svg>");
    return svg;
}

const QByteArray& compressedPage() {
    // Built on the first call and kept, so later callers pay for neither generation nor gzip.
    static const QByteArray bytes = Compression::gzip(syntheticPage().toUtf8());
    return bytes;
}

// The whole worker step: inflate, sentinel substitution, reading and
// encoding into picture bytes.
void BM_PageDrawingCompile(benchmark::State& state) {
    const QByteArray& page = compressedPage();
    qsizetype out = 0;
    for (auto _ : state) {
        const QByteArray picture = compileMushafPage(page);
        out = picture.size();
        benchmark::DoNotOptimize(out);
    }
    // The count is checked on the uncompressed text, outside the timing. A wrong count marks the
    // run as failed, since its time would be for a different load.
    const auto doc = readMushafSvg(syntheticPage());
    if (!doc || doc->paths.size() != 3000) state.SkipWithError("the synthetic page does not hold 3,000 paths");
    state.counters["paths"] = doc ? double(doc->paths.size()) : 0;
    state.counters["svg_kib"] = double(syntheticPage().toUtf8().size()) / 1024;
    state.counters["picture_kib"] = double(out) / 1024;
}
BENCHMARK(BM_PageDrawingCompile)->Unit(benchmark::kMillisecond);

// Reading alone, as the ink builder and the exports do.
void BM_PageDrawingRead(benchmark::State& state) {
    const QString svg = syntheticPage();
    for (auto _ : state) {
        auto doc = readMushafSvg(svg);
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_PageDrawingRead)->Unit(benchmark::kMillisecond);

// Decoding the compiled bytes back into paths, as recolouring will.
void BM_PageDrawingDecode(benchmark::State& state) {
    const QByteArray picture = compileMushafPage(compressedPage());
    for (auto _ : state) {
        auto decoded = MushafPictureBytes::decode(picture);
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_PageDrawingDecode)->Unit(benchmark::kMillisecond);

// The installed odd frame as a single page shows it (its outer ornament
// mirrored to the spine side, the ruled box), in light sentinel inks; none
// when the build has not installed the frame art.
std::shared_ptr<const PrintFramePicture> installedOddFrame() {
    QString data = QStringLiteral(SABELUNE_QURAN_DB);
    // Cuts by length without comparing the text, so the configured path must end in exactly this
    // suffix. What remains is the folder that the asset paths are appended to.
    data.chop(QStringLiteral("assets/data/quran.db").size());
    QFile file(data + QLatin1String(mushaf_assets::kFullPageFolder) + QStringLiteral("/frame_odd.svg.br"));
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    const QByteArray svg = file.readAll();
    // A part that compiles to nothing becomes a null layer rather than an empty picture.
    auto layer = [&svg](PrintFramePart part) {
        const QByteArray bytes = compilePrintFrameLayer(svg, part);
        return bytes.isEmpty() ? nullptr : std::make_shared<const MushafPicture>(MushafPictureBytes::decode(bytes));
    };
    auto frame = std::make_shared<PrintFramePicture>();
    frame->layout = PrintFrameLayout::of(true, false);
    frame->background = qRgb(251, 246, 233);
    frame->outer = layer(PrintFramePart::outer);
    frame->box = layer(PrintFramePart::box);
    // Only the outer ornament is required: a frame without its box is still returned, with that
    // layer null.
    return frame->outer ? frame : nullptr;
}

// One repaint of a revealed frame 1000 px high, at rest: from its vectors
// (argument 0) and from the frame's verified snapshot (argument 1).
void BM_PageDrawingFramePaint(benchmark::State& state) {
    const std::shared_ptr<const PrintFramePicture> frame = installedOddFrame();
    if (!frame) {
        state.SkipWithError("the frame art is not installed in this build");
        return;
    }
    // Multiplying by the double first keeps the ratio from being truncated, even if the size holds
    // integers.
    const double height = 1000, width = height * frame->size().width() / frame->size().height();
    PrintPagePlacement placement;
    placement.matrix = PrintMat3({1, 0, 658, 0, 1, 893.5, 0, 0, 1});
    const QRectF frameRect(0, 0, width, height);
    // The inner rectangle leaves 12% on every side: at this height it runs from y 120 to 880.
    const PrintFullPageGeometry geometry(placement, QRectF(width * 0.12, height * 0.12, width * 0.76, height * 0.76),
                                         frameRect, frame->layout);
    QImage target(frameRect.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    // Declared outside the paint lambda so that one snapshot lasts across all frames; the raster
    // below holds a pointer to it.
    MushafPageRasterSlot slot;
    const bool fromSnapshot = state.range(0) == 1;
    const PrintFrameRaster raster = fromSnapshot ? PrintFrameRaster{&slot, 1, 1} : PrintFrameRaster{};
    // Clearing the image is part of both timed variants, so they differ only in the raster passed.
    // The painter ends with the lambda, before the pixels are read.
    auto paint = [&] {
        target.fill(Qt::transparent);
        QPainter p(&target);
        paintPrintFrame(p, geometry, 1, frame, raster);
    };
    if (fromSnapshot) {
        // This untimed paint gives the slot its first use. Its verification arrives through the
        // event loop, hence the pumping below for up to a second; without it the loop could time
        // frames not served from a verified snapshot.
        paint();
        QElapsedTimer waited;
        waited.start();
        while (!slot.verified() && waited.elapsed() < 1000) QCoreApplication::processEvents();
        if (!slot.verified()) {
            state.SkipWithError("the frame's snapshot was not verified");
            return;
        }
    }
    for (auto _ : state) {
        paint();
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetLabel(fromSnapshot ? "snapshot" : "vectors");
    state.counters["snapshot_px"] = double(slot.width()) * slot.height();
}
BENCHMARK(BM_PageDrawingFramePaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
