#include "features/quran_base/services/page_drawing/mushaf_page_compiler.h"
#include "features/quran_base/services/page_drawing/mushaf_picture.h"
#include "features/quran_base/services/page_drawing/mushaf_svg_document.h"
#include "platform/compress/compression.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <QString>

namespace {

// A synthetic page of the size of the opening pages: 3,000 glyph-like
// paths (two closed contours of cubic and line segments each, numbers with
// two decimals as the pages write them) in role groups, 15 lines of text.
QString syntheticPage() {
    QRandomGenerator rng(31);
    auto num = [&rng](double lo, double hi) { return QString::number(lo + (hi - lo) * rng.generateDouble(), 'f', 2); };
    static const char* const fills[] = {"var(--mushaf-text,#101010)", "var(--mushaf-ink,var(--mushaf-text,#101010))",
                                        "var(--mushaf-gold,#B8912F)", "var(--mushaf-mark,var(--mushaf-text,#101010))"};
    QString svg;
    svg.reserve(3'000'000);
    svg += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 4800 7020\">");
    svg += QStringLiteral("<path fill=\"var(--mushaf-bg,#FBF6E9)\" d=\"M0 0H4800V7020H0Z\"/>");
    int written = 1;
    for (int group = 0; written < 3000; ++group) {
        svg += QStringLiteral("<g fill=\"%1\">").arg(QLatin1String(fills[group % 4]));
        for (int i = 0; i < 100 && written < 3000; ++i, ++written) {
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

}  // namespace
