#include "features/quran_base/services/page_drawing/mushaf_page_source.h"
#include "bench/shipped_data.h"
#include "features/quran_base/services/page_drawing/mushaf_svg.h"
#include "ui/widgets/snapping_pager.h"
#include "features/quran/view/page/mushaf_page.h"
#include "features/quran_base/view/pictures/mushaf_page_pictures.h"
#include "features/quran_base/view/pictures/mushaf_vector_page.h"
#include "platform/assets/asset_bundle.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QImage>

#include <memory>

namespace {

bool waitFor(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// Whether the page widget showing `page` (leaf page − 1) has its snapshot ready.
bool snapshotReady(const SnappingPager& pager, int page) {
    const auto* p = static_cast<const MushafPage*>(pager.leafAt(page - 1));
    return p && p->vectorPage()->baseSlot().verified();
}

// One frame of a page turn in a 1400 × 2000 view over the shipped pages:
// the next page, resident and drawn ahead beside the view, moves into place
// and the view is painted. The pages turn back and forth between 300 and
// 301, so both neighbours stay ready; their snapshots are made before the
// timing starts.
void BM_MushafPageTurnFrame(benchmark::State& state) {
    AssetBundle::setRootFolder(shippedDataFolder());
    if (!AssetBundle::root().contains(MushafPageSource::assetPath(302))) {
        state.SkipWithError("the shipped pages are not installed: build the program first");
        return;
    }
    auto svg = std::make_shared<MushafSvg>();
    MushafPagePictures pictures(svg);
    MushafPage::Inputs inputs;
    inputs.page = 300;
    inputs.isTablet = true;
    const MushafPageServices services{pictures};
    SnappingPager pager(604, 1.0,
                        {[&](QWidget* parent) -> QWidget* { return new MushafPage(inputs, services, parent); },
                         [](QWidget* leaf, int index) {
                             auto* p = static_cast<MushafPage*>(leaf);
                             MushafPage::Inputs in = p->inputs();
                             in.page = index + 1;
                             p->setInputs(std::move(in));
                         }},
                        inputs.page - 1);
    pager.resize(1400, 2000);
    pager.show();
    if (!waitFor([&] { return snapshotReady(pager, 299) && snapshotReady(pager, 300) && snapshotReady(pager, 301); },
                 60000)) {
        state.SkipWithError("the pages' snapshots did not become ready");
        return;
    }
    QImage frame(pager.size(), QImage::Format_ARGB32_Premultiplied);
    int page = 300;
    for (auto _ : state) {
        page = page == 300 ? 301 : 300;
        pager.jumpTo(page - 1);
        pager.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        // The turned-away page's replacement is drawn ahead between frames,
        // as the event loop does while the reader looks at the page.
        waitFor([&] { return snapshotReady(pager, page - 1) && snapshotReady(pager, page + 1); }, 20000);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MushafPageTurnFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
