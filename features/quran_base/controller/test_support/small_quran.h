#pragma once

#include "data/quran/thumun_repository.h"
#include "features/quran_base/view/regions/mushaf_geometry_repository.h"
#include "platform/compress/compression.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

// The data tests' small text database set on six pages: page 1 holds
// surah 1, page 2 opens surah 2, whose second ayah runs on to page 3, page
// 4 has no ayahs, page 5 ends surah 2 and opens surah 3, page 6 ends it.
// The thumns (1 and 2 in hizb 1, 9 in hizb 3, 17 in hizb 5) open at 1:1,
// 2:3 and 2:5; thumn 17 names an ayah the text lacks. Writes "quran.db",
// the region asset and the thumun asset into the folder.
inline void shipSmallQuran(TempDir& dir) {
    fixtures::buildDatabaseFromFile(dir.file("quran.db"), QStringLiteral("data/quran/quran_fixture.sql"));
    dir.write(QString::fromLatin1(MushafGeometryRepository::kAssetName),
              Compression::gzip(
                  fixtures::readSource(QStringLiteral("features/quran_base/controller/testdata/regions.json"))));
    dir.write(QString::fromLatin1(ThumunRepository::kAssetName),
              fixtures::readSource(QStringLiteral("features/quran_base/controller/testdata/thumuns.json")));
}
