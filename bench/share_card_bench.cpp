#include "features/share/card_files.h"
#include "bench/shipped_data.h"
#include "features/share/share_background_art.h"
#include "features/share/test_support/share_fixture.h"

#include "ui/theme/app_fonts.h"
#include "platform/assets/asset_bundle.h"

#include <benchmark/benchmark.h>

namespace {

// Six printed lines of one ayah with its numeral, as a passage card cuts
// them from a page.
MushafCardSubject sixLines() {
    std::vector<share_fixture::InkBox> boxes;
    for (int line = 0; line < 6; ++line)
        for (int word = 0; word < 9; ++word) boxes.push_back({line, 0, 80.0 + word * 95, 80.0 + word * 95 + 70});
    boxes.push_back({5, 0, 940, 975, MushafInkKind::numeral});
    MushafCardSubject subject;
    subject.map = share_fixture::inkMap(boxes);
    subject.ayahs = {0};
    subject.caption = QStringLiteral("سُورَةُ البقرة ﴿2﴾");
    return subject;
}

}  // namespace

// A portrait card over a drawn background: painted at 2160 × 2700 with its
// halo and veil, then encoded as the JPEG a photo card becomes. Goal: under
// 150 ms on one core.
static void BM_ShareCardPaintAndEncodePortrait(benchmark::State& state) {
    AssetBundle::setRootFolder(shippedDataFolder());
    AppFonts::install(AssetBundle::root().filePath(QStringLiteral("assets")));
    MushafCardOptions options;
    options.backgroundId = QStringLiteral("desert-dunes_01");
    options.shape = MushafCardShape::portrait;
    const QImage photo = *decodeShareBackground(options.backgroundId);
    const MushafCardSubject subject = sixLines();
    const MushafInks inks = share_fixture::inks();
    for (auto _ : state) {
        const QImage card = renderMushafCard(&photo, options, inks, subject).convertToFormat(QImage::Format_RGBA8888);
        const QByteArray jpeg =
            encodeCardJpeg(QByteArray::fromRawData(reinterpret_cast<const char*>(card.constBits()), card.sizeInBytes()),
                           card.width(), card.height());
        benchmark::DoNotOptimize(jpeg.size());
    }
}
BENCHMARK(BM_ShareCardPaintAndEncodePortrait)->Unit(benchmark::kMillisecond)->UseRealTime();
