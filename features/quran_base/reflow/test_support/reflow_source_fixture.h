#pragma once

// A reflow source over the fixture page: surah 3 printed on pages 10 to 18
// (a long surah with part boundaries), surah 1 on page 1, surah 4 after.

#include "features/quran_base/reflow/reflow_source.h"
#include "features/quran_base/reflow/test_support/reflow_fixture_page.h"
#include "features/quran_base/services/page_drawing/mushaf_page_source.h"
#include "features/quran_base/services/words/mushaf_word_repository.h"
#include "features/quran_base/services/words/test_support/word_table_bytes.h"
#include "features/quran_base/view/regions/mushaf_geometry_repository.h"
#include "platform/assets/asset_bundle.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <memory>
#include <vector>

namespace reflow_fixture {

namespace wt = word_table_bytes;

// The fixture page's word map as the word table stores it. Pages of surah 3
// hold its ayahs three by three, 1 to 3 on page 10, 4 to 6 on page 11, …,
// except that page 14 opens inside ayah 12 of the page before.
inline wt::Page tablePage(int page, const ReflowPageRequest& request) {
    wt::Page out;
    out.page = page;
    const bool third = page >= 10 && page <= 18;
    for (size_t i = 0; i + 2 < request.wordKeys.size(); i += 3) {
        wt::Word w{request.wordKeys[i], request.wordKeys[i + 1], request.wordKeys[i + 2]};
        if (third) {
            w.surah = 3;
            w.ayah += 3 * (page - 10);
            if (page == 14 && w.ayah == 13) {
                w.ayah = 12;
                w.position += 10;
            }
        }
        out.words.push_back(w);
    }
    out.owners = request.contourWords;
    for (const ReflowCutRecord& cut : request.wordCuts) {
        wt::Cut c{cut.contour, cut.first, cut.second, {}};
        for (size_t i = 0; i + 1 < cut.polygon.size(); i += 2)
            c.points.push_back(QPoint(int(cut.polygon[i]), int(cut.polygon[i + 1])));
        out.cuts.push_back(c);
    }
    return out;
}

// A bundle holding the fixture page as every page of `drawn`, a word table
// for every page of `worded`, and a region file placing surahs 1, 3 and 4.
struct Fixture {
    TempDir folder;
    AssetBundle bundle{folder.path()};
    std::shared_ptr<MushafGeometryRepository> geometry;
    std::shared_ptr<MushafWordRepository> words;
    std::unique_ptr<ReflowSource> source;

    Fixture(const std::vector<int>& drawn, const std::vector<int>& worded, bool offThread = false) {
        const ReflowPageRequest request = reflowFixturePage().request();
        for (int p : drawn) folder.write(MushafPageSource::assetPath(p), request.bytes);
        std::vector<wt::Page> pages;
        for (int p : worded) pages.push_back(tablePage(p, request));
        folder.write(QString::fromLatin1(MushafWordRepository::kAssetName),
                     Compression::brotliEncode(wt::table(pages)));
        folder.write(QString::fromLatin1(MushafGeometryRepository::kAssetName),
                     Compression::gzip(fixtures::readSource(
                         QStringLiteral("features/quran_base/reflow/testdata/reflow_regions.json"))));
        geometry = std::make_shared<MushafGeometryRepository>(&bundle);
        words = std::make_shared<MushafWordRepository>(&bundle);
        source = std::make_unique<ReflowSource>(geometry, words, &bundle, offThread);
    }
};

inline std::vector<int> range(int first, int last) {
    std::vector<int> out;
    for (int p = first; p <= last; ++p) out.push_back(p);
    return out;
}

}  // namespace reflow_fixture
