/*
 * Times two stages of reflow: cutting a drawn page into units, and laying units out in rows at a
 * new width. A page goes as a request to buildReflowPage, which gives its geometry; reflowSequence
 * joins the geometries of many pages into items, and layoutReflow turns those into rows. Two
 * benchmarks use a page drawn in code, and one uses shipped page 300. Inputs are prepared before
 * each timed loop, so loading and drawing stay out of the result.
 */
#include "features/quran_base/reflow/reflow_layout.h"
#include "bench/shipped_data.h"
#include "features/quran_base/reflow/reflow_source.h"
#include "features/quran_base/reflow/test_support/synthetic_page.h"
#include "features/quran_base/services/page_drawing/mushaf_page_source.h"
#include "features/quran_base/services/words/mushaf_word_repository.h"
#include "features/quran_base/view/regions/mushaf_geometry_repository.h"
#include "platform/assets/asset_bundle.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QRandomGenerator>

namespace {

constexpr int kLines = 15;
constexpr int kWordsPerLine = 12;
constexpr int kContoursPerWord = 8;  // 15 × 12 × 8 = 1,440 letter contours, plus counters and numerals
constexpr double kWidth = 3904, kHeight = 5504, kTop = 300, kPitch = 353;

// A body page as the pages are drawn: each word a run of curved letter
// contours with a counter inside its first letter, every fourth word ending
// an ayah with a gold roundel and its numeral, and the lines sloping a
// little.
SyntheticPage benchPage() {
    // The fixed seed gives the same letter shapes in every run, so timings can be compared.
    QRandomGenerator rng(85);
    SyntheticPage page;
    int ayah = 1, wordInAyah = 1;
    // A line has 15 equal slots: 12 for words and 3 for the roundels after the fourth, eighth and
    // twelfth word. A slot is 3504 / 15 = 233.6 wide, so a full line ends at the left margin of
    // 200.
    const double slot = (kWidth - 400) / (kWordsPerLine + kWordsPerLine / 4);
    for (int line = 0; line < kLines; ++line) {
        double right = kWidth - 200;
        const double baseline = kTop + line * kPitch;
        for (int w = 0; w < kWordsPerLine; ++w) {
            const int word = page.word(2, ayah, wordInAyah++);
            QString letters;
            std::vector<quint16> codes;
            const double letterWidth = (slot - 40) / kContoursPerWord;
            for (int c = 0; c < kContoursPerWord; ++c) {
                // Letters run from right to left. The slope turns about the middle of the page: at
                // x = 3684 it adds 0.01 × 1732 = 17.32 to y.
                const double x = right - 20 - c * letterWidth, y = baseline - 40 + 0.01 * (x - kWidth / 2);
                const double h = 60 + rng.bounded(0, 120), d = rng.bounded(0, 60);
                // %1 and %2 stand twice so that the contour ends where it began; one arg call
                // fills both places, and %10 is read as the tenth marker.
                letters += QStringLiteral("M%1 %2C%3 %4 %5 %6 %7 %8S%9 %10 %1 %2Z")
                               .arg(x)
                               .arg(y)
                               .arg(x - letterWidth * 0.2)
                               .arg(y - h)
                               .arg(x - letterWidth * 0.8)
                               .arg(y - h)
                               .arg(x - letterWidth * 0.9)
                               .arg(y)
                               .arg(x - letterWidth * 0.5)
                               .arg(y + d);
                // Codes follow the order of the contours, so each word ends with nine: eight
                // letters, then the counter.
                codes.push_back(SyntheticPage::codeOf(word));
            }
            // A counter the word map gives to the next word, inside the first letter.
            const double cx = right - 20 - letterWidth * 0.5, cy = baseline - 60 + 0.01 * (right - 20 - kWidth / 2);
            letters += SyntheticPage::rect(cx - 6, cy - 6, cx + 6, cy + 6);
            // At word 179 the next number, 180, is past the page's 15 × 12 words, so that counter
            // keeps its own word's code.
            codes.push_back(SyntheticPage::codeOf(word + 1 < kLines * kWordsPerLine ? word + 1 : word));
            page.text(letters, codes);
            right -= slot;
            // Holds for w = 3, 7 and 11. The word's slot is already taken off, so the roundel
            // fills the one to its left, and the second step keeps the next word clear of it.
            if (w % 4 == 3) {
                const double y = baseline - 60;
                page.drawing(QStringLiteral("gold"), SyntheticPage::rect(right - 100, y - 60, right - 10, y + 30));
                page.text(SyntheticPage::rect(right - 70, y - 30, right - 40, y), 0);
                page.marker(2, ayah, right - 110, y - 70, right, y + 40);
                right -= slot;
                ++ayah;
                wordInAyah = 1;
            }
        }
    }
    return page;
}

void BM_ReflowCutSyntheticPage(benchmark::State& state) {
    const ReflowPageRequest request = benchPage().request(50);
    for (auto _ : state) {
        std::optional<ReflowPageGeom> built = buildReflowPage(request);
        benchmark::DoNotOptimize(built);
    }
}
BENCHMARK(BM_ReflowCutSyntheticPage)->Unit(benchmark::kMillisecond);

// A surah of 48 such pages laid out again at a new width, as a change of
// zoom does.
void BM_ReflowRelayout48Pages(benchmark::State& state) {
    const ReflowPageGeom built = *buildReflowPage(benchPage().request(50));
    std::vector<ReflowPageGeomRef> pages;
    std::set<int> marks;
    for (int p = 0; p < 48; ++p) {
        // Each page needs its own copy because the page number is written into it; they run from
        // 50 to 97.
        auto page = std::make_shared<ReflowPageGeom>(built);
        page->page = 50 + p;
        pages.push_back(page);
        if (p % 4 == 0) marks.insert(50 + p);
    }
    const std::vector<ReflowItem> items = reflowSequence(2, pages, marks);
    // The words alone make 48 × 15 × 12 = 8,640 items. An error set before the loop keeps it from
    // running, so a short sequence gives no timing.
    if (items.size() < 48 * kLines * kWordsPerLine) state.SkipWithError("the synthetic surah lost units");
    int step = 0;
    for (auto _ : state) {
        // Goes from 1.0 to 2.9 in steps of 0.1 and starts over, so no two iterations in a row
        // share a zoom.
        const double zoom = 1.0 + (step++ % 20) * 0.1;
        std::vector<ReflowRow> rows = layoutReflow(items, ReflowLayoutParams::forZoom(zoom));
        benchmark::DoNotOptimize(rows);
    }
    state.counters["units"] = double(items.size());
}
BENCHMARK(BM_ReflowRelayout48Pages)->Unit(benchmark::kMillisecond);

// A shipped body page (300) cut as the reflow source cuts it, from the
// installed drawing, word table and regions.
void BM_ReflowCutShippedPage(benchmark::State& state) {
    AssetBundle::setRootFolder(shippedDataFolder());
    const AssetBundle& bundle = AssetBundle::root();
    if (!bundle.contains(MushafPageSource::assetPath(300))) {
        state.SkipWithError("the shipped pages are not installed: build the program first");
        return;
    }
    const MushafWordChoice words =
        chooseMushafWords(bundle.load(QString::fromLatin1(MushafWordRepository::kAssetName)));
    const MushafPageWordsRef page = MushafWordAsset::parse(words.bytes)->page(300);
    const MushafRegionMapRef regions =
        parseMushafRegionMap(bundle.load(QString::fromLatin1(MushafGeometryRepository::kAssetName)));
    QList<MushafAyahRegionRef> onPage;
    for (const MushafAyahRegionRef& ayah : regions->ayahs)
        for (const MushafPageRegion& region : ayah->regions)
            if (region.page == 300) {
                // An ayah can have several regions on the page; leaving the inner loop at the
                // first one lists it once.
                onPage.append(ayah);
                break;
            }
    const ReflowPageRequest request =
        reflowPageRequest(300, bundle.load(MushafPageSource::assetPath(300)), *page, onPage);
    for (auto _ : state) {
        std::optional<ReflowPageGeom> built = buildReflowPage(request);
        if (!built || built->units.empty()) state.SkipWithError("page 300 gave no units");
        benchmark::DoNotOptimize(built);
    }
}
BENCHMARK(BM_ReflowCutShippedPage)->Unit(benchmark::kMillisecond);

}  // namespace
